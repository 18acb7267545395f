#pragma once
// Record pools of the board model. A pool only grows: take() marks the lowest free record in use (a new record
// when every one is taken) and a record goes back by clearing its in-use flag. Each record knows its slot, so a
// copy of a pool can map a pointer to a record of one pool onto the record in the same slot of the other.

#include <cstddef>
#include <memory>
#include <vector>

// Base of every pooled record: the in-use flag and the slot. Copying a record copies its in-use flag only; the
// slot stays with the pool the record belongs to.
class PoolRecord {
 public:
  bool isInUse() const { return inUse_; }
  // Clearing the flag lowers the pool's first-free bound, so the pool's search can start there.
  void setInUse(bool v) {
    inUse_ = v;
    if (!v && freeBound_ != nullptr && slot_ < *freeBound_) *freeBound_ = slot_;
  }
  std::size_t getPoolSlot() const { return slot_; }

 protected:
  PoolRecord() = default;
  PoolRecord(const PoolRecord& other) : inUse_(other.inUse_) {}
  PoolRecord& operator=(const PoolRecord& other) {
    inUse_ = other.inUse_;
    return *this;
  }
  ~PoolRecord() = default;

 private:
  template <typename T>
  friend class RecordPool;
  bool inUse_ = false;
  std::size_t slot_ = 0;
  std::size_t* freeBound_ = nullptr;  // null outside a pool
};

template <typename T>
class RecordPool {
 public:
  RecordPool() = default;
  RecordPool(const RecordPool&) = delete;
  RecordPool& operator=(const RecordPool&) = delete;

  // Makes records until the pool holds n.
  void grow(std::size_t n) {
    while (records_.size() < n) append();
  }

  // The lowest free record, marked in use. A new record when none is free, or when refuse(record) says the
  // lowest free one must not be handed out yet.
  template <typename Refuse>
  T* take(Refuse&& refuse) {
    std::size_t first = freeBound_;
    while (first < records_.size() && records_[first]->isInUse()) ++first;
    freeBound_ = first;
    T* record = first < records_.size() ? records_[first].get() : nullptr;
    if (record != nullptr && refuse(*record)) record = nullptr;
    if (record == nullptr) record = append();
    record->setInUse(true);
    if (record == records_[first].get()) freeBound_ = first + 1;
    return record;
  }
  T* take() {
    return take([](const T&) { return false; });
  }

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  T& operator[](std::size_t i) const { return *records_[i]; }

  // The record of this pool in the slot of record (a record of a pool copied from or to this one); null for null.
  T* counterpart(const T* record) const { return record != nullptr ? records_[record->getPoolSlot()].get() : nullptr; }

  // Makes this pool a copy of other: as many records, each assigned from the record in the same slot.
  void assign(const RecordPool& other) {
    grow(other.records_.size());
    records_.resize(other.records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i) *records_[i] = *other.records_[i];
    freeBound_ = other.freeBound_;
  }

  // Iteration over the records, as references.
  class Iterator {
   public:
    explicit Iterator(typename std::vector<std::unique_ptr<T>>::const_iterator it) : it_(it) {}
    T& operator*() const { return **it_; }
    T* operator->() const { return it_->get(); }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return it_ != other.it_; }

   private:
    typename std::vector<std::unique_ptr<T>>::const_iterator it_;
  };
  Iterator begin() const { return Iterator(records_.begin()); }
  Iterator end() const { return Iterator(records_.end()); }

 private:
  T* append() {
    records_.push_back(std::make_unique<T>());
    T* record = records_.back().get();
    record->slot_ = records_.size() - 1;
    record->freeBound_ = &freeBound_;
    return record;
  }

  std::vector<std::unique_ptr<T>> records_;
  std::size_t freeBound_ = 0;  // every record below this slot is in use
};
