#pragma once
// Record pools of the board model. A pool only grows: take() marks the lowest free record in use (a new record
// when every one is taken) and a record goes back by clearing its in-use flag. Each record knows its slot, so a
// copy of a pool can map a pointer to a record of one pool onto the record in the same slot of the other.

#include <cstddef>
#include <memory>
#include <vector>

// Base of every pooled record: the in-use flag, the blank flag and the slot. Copying a record copies the two flags;
// the slot stays with the pool the record belongs to.
//
// A blank record is free and holds its reset state: new records are blank, and whoever frees a record after
// resetting it marks it blank (markBlank). Taking or freeing a record clears the mark, and a free record is
// never changed, so a copy of a pool may skip the slots that are blank on both sides.
class PoolRecord {
 public:
  bool isInUse() const { return inUse_; }
  // Clearing the flag lowers the pool's first-free bound, so the pool's search can start there.
  void setInUse(bool v) {
    inUse_ = v;
    blank_ = false;
    if (!v && freeBound_ != nullptr && slot_ < *freeBound_) *freeBound_ = slot_;
  }
  bool isBlank() const { return blank_; }
  // The record is free and back in its reset state.
  void markBlank() { blank_ = !inUse_; }
  std::size_t getPoolSlot() const { return slot_; }

 protected:
  PoolRecord() = default;
  PoolRecord(const PoolRecord& other) : inUse_(other.inUse_), blank_(other.blank_) {}
  PoolRecord& operator=(const PoolRecord& other) {
    inUse_ = other.inUse_;
    blank_ = other.blank_;
    return *this;
  }
  ~PoolRecord() = default;

 private:
  template <typename T>
  friend class RecordPool;
  bool inUse_ = false;
  bool blank_ = true;
  std::size_t slot_ = 0;
  std::size_t* freeBound_ = nullptr;  // null outside a pool
};

template <typename T>
class RecordPool {
 public:
  RecordPool() = default;
  // A copy holds its own records, equal to the other's slot by slot; pointers the records hold are the
  // copier's to map (counterpart).
  RecordPool(const RecordPool& other) { assign(other); }
  RecordPool& operator=(const RecordPool& other) {
    if (this != &other) assign(other);
    return *this;
  }

  // Makes records until the pool holds n.
  void grow(std::size_t n) {
    while (size_ < n) append();
  }

  // The lowest free record, marked in use. A new record when none is free, or when refuse(record) says the
  // lowest free one must not be handed out yet.
  template <typename Refuse>
  T* take(Refuse&& refuse) {
    std::size_t first = freeBound_;
    while (first < size_ && at(first).isInUse()) ++first;
    freeBound_ = first;
    T* record = first < size_ ? &at(first) : nullptr;
    if (record != nullptr && refuse(*record)) record = nullptr;
    if (record == nullptr) record = append();
    record->setInUse(true);
    if (record == &at(first)) freeBound_ = first + 1;
    return record;
  }
  T* take() {
    return take([](const T&) { return false; });
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) const { return at(i); }

  // The record of this pool in the slot of record (a record of a pool copied from or to this one); null for null.
  T* counterpart(const T* record) const { return record != nullptr ? &at(record->getPoolSlot()) : nullptr; }

  // Makes this pool a copy of other: as many records, each equal to the record in the same slot (two blank
  // records are equal already).
  void assign(const RecordPool& other) {
    grow(other.size_);
    // Records past the other's end are set back to new ones, ready for a later growth.
    for (std::size_t i = other.size_; i < size_; ++i) at(i) = T();
    size_ = other.size_;
    for (std::size_t i = 0; i < size_; ++i) {
      T& mine = at(i);
      const T& theirs = other.at(i);
      if (!(mine.isBlank() && theirs.isBlank())) mine = theirs;
    }
    freeBound_ = other.freeBound_;
  }

  // Iteration over the records, as references.
  class Iterator {
   public:
    Iterator(const RecordPool* pool, std::size_t i) : pool_(pool), i_(i) {}
    T& operator*() const { return pool_->at(i_); }
    T* operator->() const { return &pool_->at(i_); }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return i_ != other.i_; }

   private:
    const RecordPool* pool_;
    std::size_t i_;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size_); }

 private:
  // Records live in chunks that never move, so a pointer to a record stays valid as the pool grows, and a pool
  // is walked (and copied) through memory in order.
  static constexpr std::size_t kChunk = 64;

  T& at(std::size_t i) const { return chunks_[i / kChunk][i % kChunk]; }

  T* append() {
    if (size_ == chunks_.size() * kChunk) {
      chunks_.push_back(std::make_unique<T[]>(kChunk));
      for (std::size_t k = 0; k < kChunk; ++k) {
        T& record = chunks_.back()[k];
        record.slot_ = size_ + k;
        record.freeBound_ = &freeBound_;
      }
    }
    return &at(size_++);
  }

  std::vector<std::unique_ptr<T[]>> chunks_;
  std::size_t size_ = 0;       // records in use by the pool (the chunks may hold more, kept new)
  std::size_t freeBound_ = 0;  // every record below this slot is in use
};
