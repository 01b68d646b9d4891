#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

// Jobs over many files, run in the background, their results handed back
// on the thread that asked for them.
namespace orvellan {

// Runs jobs 0 to count - 1 of a Start on a few threads of its own, each
// job's result handed to the owner on the owner's thread, through `post`
// (which queues a call to be made there: a window gives one that queues to
// its event loop). Only the latest Start's results ever come: a new Start
// makes those of older ones vanish, even those finished and not yet taken.
// The owner never waits for a thread: the destructor asks them to stop and
// returns, and a thread still on a job finishes it and drops the result.
// Every member is called on the owner's thread.
class JobRunner {
 public:
  using Post = std::function<void(std::function<void()>)>;
  // A job returns what to do with its result on the owner's thread.
  using Job = std::function<std::function<void()>(std::size_t index, std::stop_token stop)>;

  // `ahead`: how many jobs the threads may finish beyond the results the
  // owner has taken, so that a Cancel comes within that many jobs of what
  // the owner has seen, and an owner kept busy is not flooded.
  static constexpr std::size_t kAhead = 16;
  explicit JobRunner(Post post, unsigned threads = 2, std::size_t ahead = kAhead);
  ~JobRunner();
  JobRunner(const JobRunner&) = delete;
  JobRunner& operator=(const JobRunner&) = delete;

  // Jobs begin in order of their number as threads come free; their results
  // come in the order they finish, then `done`, once, after the last (after
  // a Cancel too).
  void Start(std::size_t count, Job job, std::function<void()> done = {});

  // The same with a result of any type, handed to `take` with the job's number.
  template <typename Result>
  void Start(std::size_t count, std::function<Result(std::size_t, std::stop_token)> job,
             std::function<void(std::size_t, Result)> take, std::function<void()> done = {}) {
    auto taker = std::make_shared<std::function<void(std::size_t, Result)>>(std::move(take));
    Start(
        count,
        [job = std::move(job), taker](std::size_t index, std::stop_token stop) -> std::function<void()> {
          auto result = std::make_shared<Result>(job(index, stop));
          return [taker, index, result] { (*taker)(index, std::move(*result)); };
        },
        std::move(done));
  }

  // Begins no further job of the latest Start, and asks those running to
  // stop where they can (their stop token); what they finish still comes.
  void Cancel();
  // A Start whose `done` has not come yet.
  bool Busy() const;

 private:
  struct Batch;
  struct Shared;
  static void Work(const std::shared_ptr<Shared>& shared);
  static void Deliver(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
};

// Calls posted from any thread, made on the thread that runs them: the
// owner's side of a JobRunner for a thread without an event loop.
class PostedCalls {
 public:
  void Post(std::function<void()> call);
  // Makes the calls posted so far, waiting for one when there is none.
  void RunSome();

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> calls_;
};

}  // namespace orvellan
