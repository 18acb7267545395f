// The record pool every board record comes from.
#include <gtest/gtest.h>

#include "utils/RecordPool.h"

namespace {

// The value gives each record contents of its own, beside the slot number and in-use flag from
// PoolRecord, so the tests can check what a record holds as well as which one it is.
struct Record : PoolRecord {
  int value = 0;
};

TEST(RecordPool, HandsOutTheLowestFreeRecordWhateverOrderRecordsWereFreed) {
  RecordPool<Record> pool;
  pool.grow(6);
  std::vector<Record*> taken;
  for (int i = 0; i < 6; ++i) taken.push_back(pool.take());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(taken[static_cast<std::size_t>(i)]->getPoolSlot(), static_cast<std::size_t>(i));
  // Slots are freed as 4, 1, 3 but come back as 1, 3, 4, so neither the latest nor the earliest
  // freed record goes first.
  for (int slot : {4, 1, 3}) taken[static_cast<std::size_t>(slot)]->setInUse(false);
  EXPECT_EQ(pool.take(), taken[1]);
  EXPECT_EQ(pool.take(), taken[3]);
  EXPECT_EQ(pool.take(), taken[4]);
  Record* grown = pool.take();
  EXPECT_EQ(pool.size(), 7u) << "a full pool grows";
  EXPECT_EQ(grown->getPoolSlot(), 6u);
  EXPECT_TRUE(grown->isInUse());
}

TEST(RecordPool, ARefusedRecordStaysFreeAndANewOneIsMade) {
  RecordPool<Record> pool;
  pool.grow(3);
  pool[1].value = 7;  // free, but not to be handed out
  pool.take();
  const auto refuseSeven = [](const Record& r) { return r.value == 7; };
  // Slot 0 is taken and slot 1 is refused. Slot 2 is free and would pass, yet the record comes
  // from new slot 3: refusing the lowest free record ends the search.
  Record* fresh = pool.take(refuseSeven);
  EXPECT_EQ(fresh->getPoolSlot(), 3u);
  EXPECT_FALSE(pool[1].isInUse());
  EXPECT_EQ(pool.take(), &pool[1]) << "without the refusal the lowest free record is handed out";
}

TEST(RecordPool, ACopyHoldsEqualRecordsInTheSameSlotsAndMapsPointersOntoItsOwn) {
  RecordPool<Record> original;
  original.grow(4);
  for (int i = 0; i < 5; ++i) original.take()->value = 10 + i;
  original[2].setInUse(false);
  RecordPool<Record> copy;
  copy.grow(9);
  // The copy shrinks from 9 records to the original's 5: 4 grown and one added by the fifth take.
  copy.assign(original);
  ASSERT_EQ(copy.size(), original.size());
  for (std::size_t i = 0; i < copy.size(); ++i) {
    EXPECT_EQ(copy[i].value, original[i].value);
    EXPECT_EQ(copy[i].isInUse(), original[i].isInUse());
    EXPECT_EQ(copy[i].getPoolSlot(), i);
  }
  EXPECT_EQ(copy.counterpart(&original[3]), &copy[3]);
  EXPECT_EQ(copy.counterpart(nullptr), nullptr);
  // Freeing and taking in the copy leaves the original's records alone.
  copy[0].setInUse(false);
  EXPECT_EQ(copy.take(), &copy[0]);
  EXPECT_EQ(copy.take(), &copy[2]);
  EXPECT_FALSE(original[2].isInUse());
  EXPECT_EQ(original.take(), &original[2]);
}

}  // namespace
