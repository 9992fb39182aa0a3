#include "PcmRing.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace inbridge {
namespace {

using namespace std::chrono_literals;

std::vector<char> block(int n, char fill) { return std::vector<char>(static_cast<std::size_t>(n), fill); }

TEST(PcmRing, ThirtyOneBlocksAreStoredBeforeTheWriterWaitsForTwoFreeSlots) {
  PcmRing ring;
  ring.ResetRing();
  ring.stopevent.reset();
  EXPECT_EQ(ring.CanWrite(), 8200);
  EXPECT_EQ(ring.IsPlaying(), 0);
  for (int i = 0; i < 31; ++i) ASSERT_EQ(ring.Write(block(100, static_cast<char>(i)).data(), 100), 0);
  EXPECT_EQ(ring.freeSlots(), 1);
  EXPECT_EQ(ring.CanWrite(), 0);
  EXPECT_EQ(ring.IsPlaying(), 1);
  EXPECT_EQ(ring.bufferedBytes(), 3100);

  auto writer = std::async(std::launch::async, [&] { return ring.Write(block(5, 'x').data(), 5); });
  EXPECT_EQ(writer.wait_for(50ms), std::future_status::timeout);
  std::vector<char> out(8200);
  ASSERT_EQ(ring.Read(out.data(), 1s), 100);
  EXPECT_EQ(out[0], 0);
  // One free slot more is not enough: the writer goes on at two.
  EXPECT_EQ(writer.wait_for(50ms), std::future_status::ready);
  EXPECT_EQ(writer.get(), 0);
  EXPECT_EQ(ring.CanWrite(), 0);
}

TEST(PcmRing, DataReadyFollowsTheFirstAndTheLastBlock) {
  PcmRing ring;
  ring.ResetRing();
  ring.stopevent.reset();
  EXPECT_FALSE(ring.dataready.isSet());
  ring.Write(block(10, 'a').data(), 10);
  EXPECT_TRUE(ring.dataready.isSet());
  ring.Write(block(20, 'b').data(), 20);
  std::vector<char> out(8200);
  EXPECT_EQ(ring.Read(out.data(), 1s), 10);
  EXPECT_TRUE(ring.dataready.isSet());
  EXPECT_EQ(ring.Read(out.data(), 1s), 20);
  EXPECT_FALSE(ring.dataready.isSet());
  EXPECT_EQ(ring.Read(out.data(), 30ms), 0);  // nothing arrives: the time limit ends the wait
}

TEST(PcmRing, AnEmptyBlockEndsTheStream) {
  PcmRing ring;
  ring.ResetRing();
  ring.stopevent.reset();
  ring.Write(block(10, 'a').data(), 10);
  ring.Write(nullptr, 0);
  EXPECT_TRUE(ring.stopevent.isSet());
  // Later blocks are still stored while slots are free.
  EXPECT_EQ(ring.Write(block(7, 'c').data(), 7), 0);
  std::vector<char> out(8200);
  EXPECT_EQ(ring.Read(out.data(), 1s), 10);
  EXPECT_EQ(ring.Read(out.data(), 1s), 0);  // the empty block
  EXPECT_EQ(ring.Read(out.data(), 1s), 7);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ring.Read(out.data(), 10s), 0);  // empty ring, stopped: no wait
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(PcmRing, AFullRingRefusesWritesOnceStoppedAndKeepsItsBlocks) {
  PcmRing ring;
  ring.ResetRing();
  ring.stopevent.reset();
  for (int i = 0; i < 31; ++i) ring.Write(block(1, static_cast<char>(i)).data(), 1);
  ring.stopevent.set();
  EXPECT_EQ(ring.Write(block(1, 'z').data(), 1), 1);
  EXPECT_EQ(ring.Write(block(1, 'z').data(), 1), 1);
  EXPECT_EQ(ring.freeSlots(), 1);
  std::vector<char> out(8200);
  for (int i = 0; i < 31; ++i) {
    ASSERT_EQ(ring.Read(out.data(), 1s), 1);
    EXPECT_EQ(out[0], static_cast<char>(i));
  }
}

TEST(PcmRing, LongWritesAreSplitNeverTruncated) {
  PcmRing ring;
  ring.ResetRing();
  ring.stopevent.reset();
  std::vector<char> big(20000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  ASSERT_EQ(ring.Write(big.data(), 20000), 0);
  std::vector<char> out(8200);
  std::vector<char> got;
  for (const int expected : {8200, 8200, 3600}) {
    ASSERT_EQ(ring.Read(out.data(), 1s), expected);
    got.insert(got.end(), out.begin(), out.begin() + expected);
  }
  EXPECT_EQ(got, big);
}

}  // namespace
}  // namespace inbridge
