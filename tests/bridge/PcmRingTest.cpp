/*
 * Tests PcmRing, the buffer between a writer that calls CanWrite and Write and a reader that calls
 * Read with a time limit. Each block takes one of 32 slots, whatever its size, and one Read
 * returns at most one block of up to 8200 bytes. An empty write marks the end of the stream, and
 * ResetRing drops what is held. Writers or readers are run on std::async so that a short wait_for
 * can show whether a call is still held.
 */
#include "PcmRing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace inbridge {
namespace {

using namespace std::chrono_literals;

// Each block has a single fill byte, so the first byte read shows which block came back.
std::vector<char> block(int n, char fill) { return std::vector<char>(static_cast<std::size_t>(n), fill); }

TEST(PcmRing, ThirtyOneBlocksAreStoredBeforeTheWriterWaitsForTwoFreeSlots) {
  PcmRing ring;
  EXPECT_EQ(ring.CanWrite(), 8200);
  EXPECT_EQ(ring.IsPlaying(), 0);
  // Each 100-byte block uses a whole slot: 31 blocks hold 3100 bytes and leave 1 of the 32 slots
  // free.
  for (int i = 0; i < 31; ++i) ASSERT_EQ(ring.Write(block(100, static_cast<char>(i)).data(), 100), 0);
  EXPECT_EQ(ring.freeSlots(), 1);
  EXPECT_EQ(ring.CanWrite(), 0);
  EXPECT_EQ(ring.IsPlaying(), 1);
  EXPECT_EQ(ring.bufferedBytes(), 3100);

  auto writer = std::async(std::launch::async, [&] { return ring.Write(block(5, 'x').data(), 5); });
  // After 50 ms the write still has not returned, so it is held back rather than refused.
  EXPECT_EQ(writer.wait_for(50ms), std::future_status::timeout);
  std::vector<char> out(8200);
  // Only the oldest block comes back: 100 bytes, with fill 0, although 8200 would fit.
  ASSERT_EQ(ring.Read(out.data(), 8200, 1s), 100);
  EXPECT_EQ(out[0], 0);
  // One free slot more is not enough: the writer goes on at two.
  EXPECT_EQ(writer.wait_for(50ms), std::future_status::ready);
  EXPECT_EQ(writer.get(), 0);
  // The held block took the freed slot, so one slot is free again and CanWrite reads 0.
  EXPECT_EQ(ring.CanWrite(), 0);
}

TEST(PcmRing, DataReadyFollowsTheFirstAndTheLastBlock) {
  PcmRing ring;
  EXPECT_FALSE(ring.dataReady());
  ring.Write(block(10, 'a').data(), 10);
  EXPECT_TRUE(ring.dataReady());
  ring.Write(block(20, 'b').data(), 20);
  std::vector<char> out(8200);
  // Blocks come back one per Read, 10 and then 20 bytes, never joined into 30.
  EXPECT_EQ(ring.Read(out.data(), 8200, 1s), 10);
  EXPECT_TRUE(ring.dataReady());
  EXPECT_EQ(ring.Read(out.data(), 8200, 1s), 20);
  EXPECT_FALSE(ring.dataReady());
  EXPECT_EQ(ring.Read(out.data(), 8200, 30ms), 0);  // nothing arrives: the time limit ends the wait
}

TEST(PcmRing, AnEmptyBlockEndsTheStream) {
  PcmRing ring;
  ring.Write(block(10, 'a').data(), 10);
  ring.Write(nullptr, 0);
  EXPECT_TRUE(ring.stopped());
  // Later blocks are still stored while slots are free.
  EXPECT_EQ(ring.Write(block(7, 'c').data(), 7), 0);
  std::vector<char> out(8200);
  EXPECT_EQ(ring.Read(out.data(), 8200, 1s), 10);
  // The end mark is read in its place, as a zero-length block.
  EXPECT_EQ(ring.Read(out.data(), 8200, 1s), 0);  // the empty block
  EXPECT_EQ(ring.Read(out.data(), 8200, 1s), 7);
  const auto start = std::chrono::steady_clock::now();
  // The 5 s bound leaves slack for a slow machine while still catching a full 10 s wait.
  EXPECT_EQ(ring.Read(out.data(), 8200, 10s), 0);  // empty ring, stopped: no wait
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(PcmRing, AFullRingRefusesWritesOnceStoppedAndKeepsItsBlocks) {
  PcmRing ring;
  for (int i = 0; i < 31; ++i) ring.Write(block(1, static_cast<char>(i)).data(), 1);
  ring.close();
  // A return of 1 means the write was refused at once instead of waiting for slots.
  EXPECT_EQ(ring.Write(block(1, 'z').data(), 1), 1);
  EXPECT_EQ(ring.Write(block(1, 'z').data(), 1), 1);
  EXPECT_EQ(ring.freeSlots(), 1);
  std::vector<char> out(8200);
  for (int i = 0; i < 31; ++i) {
    ASSERT_EQ(ring.Read(out.data(), 8200, 1s), 1);
    EXPECT_EQ(out[0], static_cast<char>(i));
  }
}

TEST(PcmRing, LongWritesAreSplitNeverTruncated) {
  PcmRing ring;
  std::vector<char> big(20000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  // The 20000 bytes become blocks of 8200, 8200 and 3600, and the call returns 0 as any stored
  // write does.
  ASSERT_EQ(ring.Write(big.data(), 20000), 0);
  std::vector<char> out(8200);
  std::vector<char> got;
  for (const int expected : {8200, 8200, 3600}) {
    ASSERT_EQ(ring.Read(out.data(), 8200, 1s), expected);
    got.insert(got.end(), out.begin(), out.begin() + expected);
  }
  EXPECT_EQ(got, big);
}

}  // namespace
}  // namespace inbridge

namespace inbridge {
namespace {

using namespace std::chrono_literals;

TEST(PcmRing, AShortReadLeavesTheRestOfTheBlockForTheNext) {
  PcmRing ring;
  std::vector<char> data(100);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i);
  ring.Write(data.data(), 100);
  char out[64];
  // A read shorter than the block takes its front, and the other 70 bytes stay in the same slot.
  ASSERT_EQ(ring.Read(out, 30, 1s), 30);
  EXPECT_EQ(out[29], 29);
  EXPECT_EQ(ring.bufferedBytes(), 70);
  EXPECT_EQ(ring.freeSlots(), 31);  // the block still holds a slot
  ASSERT_EQ(ring.Read(out, 64, 1s), 64);
  EXPECT_EQ(out[0], 30);
  ASSERT_EQ(ring.Read(out, 64, 1s), 6);
  EXPECT_EQ(out[5], 99);
  // The slot is freed only once the block's last byte has been read.
  EXPECT_EQ(ring.freeSlots(), 32);
}

TEST(PcmRing, ABlockWrittenAcrossAResetBelongsToTheOldPositionAndIsDropped) {
  PcmRing ring;
  for (int i = 0; i < 31; ++i) ring.Write(block(10, 'o').data(), 10);
  auto writer = std::async(std::launch::async, [&] { return ring.Write(block(10, 'x').data(), 10); });
  EXPECT_EQ(writer.wait_for(50ms), std::future_status::timeout);
  // The writer is held on a full ring; ResetRing releases it, and its block is dropped with the
  // rest.
  ring.ResetRing();
  EXPECT_EQ(writer.get(), 0);  // counted as written: the plug-in goes on
  EXPECT_EQ(ring.freeSlots(), 32);
  std::vector<char> out(8200);
  EXPECT_EQ(ring.Read(out.data(), 8200, 30ms), 0);
}

TEST(PcmRing, AfterASeekReadWaitsForTheWritersFlush) {
  PcmRing ring;
  ring.Write(block(10, 'a').data(), 10);
  ring.Write(nullptr, 0);
  ring.ResetRing();
  EXPECT_FALSE(ring.stopped());  // the end mark was of the old position
  ring.expectFlush(10s);
  ring.Write(block(10, 'o').data(), 10);  // decoded before the writer saw the seek
  auto reader = std::async(std::launch::async, [&] {
    std::vector<char> out(8200);
    const int n = ring.Read(out.data(), 8200, 10s);
    return n > 0 ? out[0] : '-';
  });
  EXPECT_EQ(reader.wait_for(50ms), std::future_status::timeout);
  // The 'o' block written before Flush is dropped, so the reader's first byte is from the 'n'
  // block.
  ring.Flush();
  ring.Write(block(10, 'n').data(), 10);
  EXPECT_EQ(reader.get(), 'n');
}

}  // namespace
}  // namespace inbridge
