// The single-producer, single-consumer ring between the main and audio threads.
#include <gtest/gtest.h>

#include <thread>

#include "engine/audio/lock_free_queue.h"

namespace {

TEST(AudioQueueTest, KeepsOrderAndRefusesWhenFull) {
  engine::LockFreeQueue<int, 8> queue;
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(queue.TryPush(i));
  EXPECT_FALSE(queue.TryPush(99));
  EXPECT_EQ(queue.SizeApprox(), 8u);
  int v = -1;
  ASSERT_TRUE(queue.TryPop(v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(queue.TryPush(8));
  ASSERT_NE(queue.Front(), nullptr);
  EXPECT_EQ(*queue.Front(), 1);  // peeking leaves it in place
  for (int expected = 1; expected <= 8; ++expected) {
    ASSERT_TRUE(queue.TryPop(v));
    EXPECT_EQ(v, expected);
  }
  EXPECT_FALSE(queue.TryPop(v));
  EXPECT_EQ(queue.Front(), nullptr);
}

// Many more items than slots, pushed and popped from two threads: every one arrives, in order.
TEST(AudioQueueTest, CarriesEveryItemInOrderBetweenTwoThreads) {
  engine::LockFreeQueue<int, 64> queue;
  constexpr int COUNT = 200000;
  std::thread producer([&] {
    for (int i = 0; i < COUNT; ++i)
      while (!queue.TryPush(i)) std::this_thread::yield();
  });
  int expected = 0;
  bool inOrder = true;
  while (expected < COUNT) {
    int v;
    if (!queue.TryPop(v)) {
      std::this_thread::yield();
      continue;
    }
    inOrder = inOrder && v == expected;
    ++expected;
  }
  producer.join();
  EXPECT_TRUE(inOrder);
}

}  // namespace
