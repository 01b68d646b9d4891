#include "fileset/job_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace orvellan {
namespace {

using namespace std::chrono_literals;

// The owner's side: the calls the runner posts, made on the test's thread.
struct Owner {
  JobRunner::Post Post() {
    return [this](std::function<void()> call) {
      ++posted;
      calls.Post(std::move(call));
    };
  }
  // Runs the posted calls until `until` holds.
  template <typename Until>
  void RunUntil(Until until) {
    while (!until()) calls.RunSome();
  }
  PostedCalls calls;
  std::atomic<int> posted{0};
};

// Waits, at most a minute, for a thread to make `done` true.
template <typename Done>
bool Eventually(Done done) {
  for (int i = 0; i < 6000 && !done(); ++i) std::this_thread::sleep_for(10ms);
  return done();
}

TEST(JobRunner, HandsEveryResultToTheOwnersThreadThenDone) {
  Owner owner;
  JobRunner runner(owner.Post(), 2, 4);
  std::vector<int> taken(100, 0);
  std::vector<std::thread::id> workers;
  std::size_t count = 0;
  std::size_t countAtDone = 0;
  bool done = false;
  runner.Start<std::thread::id>(
      taken.size(), [](std::size_t, std::stop_token) { return std::this_thread::get_id(); },
      [&](std::size_t i, std::thread::id worker) {
        EXPECT_FALSE(done);
        ++taken[i];
        ++count;
        workers.push_back(worker);
        EXPECT_TRUE(runner.Busy());
      },
      [&] {
        done = true;
        countAtDone = count;
      });
  owner.RunUntil([&] { return done; });
  EXPECT_FALSE(runner.Busy());
  EXPECT_EQ(taken, std::vector<int>(100, 1));
  EXPECT_EQ(countAtDone, 100u);
  for (std::thread::id worker : workers) EXPECT_NE(worker, std::this_thread::get_id());
  // Results come a batch to a post, not one post each.
  EXPECT_LE(owner.posted.load(), 100);

  // Nothing to do: done all the same.
  bool empty = false;
  runner.Start(0, [](std::size_t, std::stop_token) { return std::function<void()>(); }, [&] { empty = true; });
  owner.RunUntil([&] { return empty; });
}

// A job held while a new Start comes: its result, finished after, never
// comes; the new Start's jobs are not held up by it.
TEST(JobRunner, ANewStartMakesOlderResultsVanish) {
  Owner owner;
  JobRunner runner(owner.Post(), 2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> holding{false};
  std::vector<std::size_t> old;
  runner.Start<int>(
      3,
      [&holding, released](std::size_t i, std::stop_token) {  // the future's own copy: it outlives the test
        if (i == 0) {
          holding = true;
          released.wait();
        }
        return 0;
      },
      [&](std::size_t i, int) { old.push_back(i); }, [] { ADD_FAILURE() << "an older Start's done"; });
  ASSERT_TRUE(Eventually([&] { return holding.load(); }));

  std::vector<std::size_t> fresh;
  bool done = false;
  runner.Start<int>(
      5, [](std::size_t i, std::stop_token) { return static_cast<int>(i); },
      [&](std::size_t i, int value) {
        EXPECT_EQ(static_cast<std::size_t>(value), i);
        fresh.push_back(i);
      },
      [&] { done = true; });
  owner.RunUntil([&] { return done; });  // while job 0 of the first is still held
  EXPECT_EQ(fresh.size(), 5u);
  release.set_value();
  bool again = false;
  runner.Start(0, [](std::size_t, std::stop_token) { return std::function<void()>(); }, [&] { again = true; });
  owner.RunUntil([&] { return again; });
  EXPECT_TRUE(old.empty());  // those finished before the second Start too
}

// Cancel begins no further job: the threads run at most `ahead` beyond what
// the owner took, and a job running is asked to stop.
TEST(JobRunner, CancelBeginsNoFurtherJobAndStopsTheRunningOne) {
  Owner owner;
  constexpr std::size_t kAhead = 4;
  JobRunner runner(owner.Post(), 2, kAhead);
  std::atomic<std::size_t> begun{0};
  std::atomic<bool> stopped{false};
  std::size_t taken = 0;
  bool done = false;
  runner.Start<int>(
      1000,
      [&](std::size_t i, std::stop_token stop) {
        ++begun;
        if (i == 5) {  // runs until asked to stop
          while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
          stopped = true;
        }
        return 0;
      },
      [&](std::size_t, int) {
        if (++taken == 8) runner.Cancel();
      },
      [&] { done = true; });
  owner.RunUntil([&] { return done; });
  EXPECT_TRUE(stopped);
  EXPECT_GE(taken, 8u);
  EXPECT_LE(begun.load(), taken + 2 * kAhead);
  EXPECT_LE(taken, begun.load());
}

// The owner never waits: the runner ends while a job is held, and the job,
// released later, posts nothing and lets go of all it kept.
TEST(JobRunner, EndsWithoutWaitingForAJobHeld) {
  Owner owner;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> holding{false};
  auto kept = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = kept;
  {
    JobRunner runner(owner.Post(), 1);
    runner.Start<int>(
        2,
        [&holding, released, kept](std::size_t, std::stop_token) {
          holding = true;
          released.wait();
          return *kept;
        },
        [](std::size_t, int) { ADD_FAILURE() << "a result after the end"; });
    kept.reset();
    ASSERT_TRUE(Eventually([&] { return holding.load(); }));
  }
  const int posted = owner.posted.load();
  release.set_value();
  EXPECT_TRUE(Eventually([&] { return watch.expired(); }));
  EXPECT_EQ(owner.posted.load(), posted);
}

}  // namespace
}  // namespace orvellan
