// TimeLineBlocks: timeline memory recycled by the thread that frees it.
#include "timer/time_line_blocks.h"

#include <gtest/gtest.h>

#include <thread>

#include "timer/time_line.h"

namespace quorvel {
namespace {

// Each thread keeps what it frees: a timeline let go on a worker thread leaves the main thread's
// list as it was (the worker hands its blocks back when it ends; the leak-checked build sees that).
TEST(TimeLineBlocksTest, ABlockFreedOnAnotherThreadStaysWithThatThread) {
  auto line = TimeLine::Create(1, 0, 0, 5, false, false, nullptr);
  const std::size_t mainSpare = TimeLineBlocks::Spare();
  std::size_t workerSpare = 0;
  std::thread([&] {
    line.reset();
    workerSpare = TimeLineBlocks::Spare();
  }).join();
  EXPECT_EQ(workerSpare, 1u);
  EXPECT_EQ(TimeLineBlocks::Spare(), mainSpare);
}

}  // namespace
}  // namespace quorvel
