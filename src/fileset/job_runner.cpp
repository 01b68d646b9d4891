#include "fileset/job_runner.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace orvellan {

struct JobRunner::Batch {
  std::size_t count = 0;
  Job job;
  std::function<void()> done;
  std::stop_source stop;
  std::size_t next = 0;     // the next job to begin
  std::size_t running = 0;  // begun and not finished
  std::size_t taken = 0;    // results the owner has taken
  bool doneCalled = false;
  bool Finished() const { return (next >= count || stop.stop_requested()) && running == 0; }
};

// What the runner and its threads share; a thread keeps it alive after the
// runner is gone, until its job is done.
struct JobRunner::Shared {
  Post post;
  unsigned threads;
  std::size_t ahead;
  std::mutex mutex;
  std::condition_variable wake;
  bool closed = false;
  std::shared_ptr<Batch> batch;  // the latest Start's
  unsigned alive = 0;            // threads
  unsigned inJob = 0;            // threads running a job, of any batch
  std::vector<std::function<void()>> results;  // of the latest batch, not yet taken
  bool deliveryPosted = false;
};

namespace {

// Under the lock: at most one delivery waits on the owner's thread, however
// many results come meanwhile.
template <typename Shared, typename Deliver>
void PostDelivery(const std::shared_ptr<Shared>& shared, Deliver deliver) {
  if (shared->deliveryPosted || shared->closed) return;
  shared->deliveryPosted = true;
  shared->post([shared, deliver] { deliver(shared); });
}

}  // namespace

JobRunner::JobRunner(Post post, unsigned threads, std::size_t ahead) : shared_(std::make_shared<Shared>()) {
  shared_->post = std::move(post);
  shared_->threads = std::max(1u, threads);
  shared_->ahead = std::max<std::size_t>(1, ahead);
}

JobRunner::~JobRunner() {
  std::vector<std::function<void()>> dropped;
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->closed = true;
    if (shared_->batch) shared_->batch->stop.request_stop();
    dropped.swap(shared_->results);
  }
  shared_->wake.notify_all();
}

void JobRunner::Start(std::size_t count, Job job, std::function<void()> done) {
  auto batch = std::make_shared<Batch>();
  batch->count = count;
  batch->job = std::move(job);
  batch->done = std::move(done);
  std::vector<std::function<void()>> dropped;
  unsigned spawn = 0;
  {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->batch) shared_->batch->stop.request_stop();
    shared_->batch = batch;
    dropped.swap(shared_->results);
    // A thread still on an older batch's job (a slow disk, a file held) is
    // not counted on: it joins in once that job is done, and the surplus ends.
    const unsigned wanted = static_cast<unsigned>(std::min<std::size_t>(shared_->threads, count));
    const unsigned free = shared_->alive - shared_->inJob;
    spawn = wanted > free ? wanted - free : 0;
    shared_->alive += spawn;
    if (count == 0) PostDelivery(shared_, &JobRunner::Deliver);
  }
  shared_->wake.notify_all();
  // Detached: a std::jthread's destructor would join, and the owner never
  // waits for a job; each thread keeps what it needs in `Shared`.
  for (unsigned t = 0; t < spawn; ++t) std::thread([shared = shared_] { Work(shared); }).detach();
}

void JobRunner::Cancel() {
  {
    const std::lock_guard lock(shared_->mutex);
    if (!shared_->batch) return;
    shared_->batch->stop.request_stop();
    // With no job running, no result will tell the owner that the batch ended.
    if (shared_->batch->running == 0) PostDelivery(shared_, &JobRunner::Deliver);
  }
  shared_->wake.notify_all();
}

bool JobRunner::Busy() const { return shared_->batch && !shared_->batch->doneCalled; }

void JobRunner::Work(const std::shared_ptr<Shared>& shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    const std::shared_ptr<Batch> batch = shared->batch;
    if (shared->closed || !batch || batch->next >= batch->count || batch->stop.stop_requested() ||
        shared->alive - shared->inJob > shared->threads) {
      break;
    }
    if (batch->next >= batch->taken + shared->ahead) {
      shared->wake.wait(lock);
      continue;
    }
    const std::size_t index = batch->next++;
    ++batch->running;
    ++shared->inJob;
    lock.unlock();
    std::function<void()> result = batch->job(index, batch->stop.get_token());
    lock.lock();
    --batch->running;
    --shared->inJob;
    if (batch == shared->batch && !shared->closed) {
      shared->results.push_back(std::move(result));
      PostDelivery(shared, &JobRunner::Deliver);
    } else {
      lock.unlock();
      result = nullptr;  // an older batch's: dropped, outside the lock
      lock.lock();
    }
  }
  --shared->alive;
}

void JobRunner::Deliver(const std::shared_ptr<Shared>& shared) {
  std::vector<std::function<void()>> results;
  std::shared_ptr<Batch> batch;
  {
    const std::lock_guard lock(shared->mutex);
    shared->deliveryPosted = false;
    if (shared->closed || !shared->batch) return;
    batch = shared->batch;
    results.swap(shared->results);
    batch->taken += results.size();
  }
  shared->wake.notify_all();
  // Only the owner's thread starts, cancels or ends the runner, so these
  // are read here without the lock; a result's call may do any of them.
  for (std::function<void()>& result : results) {
    if (shared->closed || shared->batch != batch) return;
    result();
  }
  bool finished = false;
  {
    const std::lock_guard lock(shared->mutex);
    finished = !shared->closed && shared->batch == batch && batch->Finished() && shared->results.empty() &&
               !batch->doneCalled;
    if (finished) batch->doneCalled = true;
  }
  if (finished && batch->done) batch->done();
}

void PostedCalls::Post(std::function<void()> call) {
  {
    const std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  posted_.notify_one();
}

void PostedCalls::RunSome() {
  std::deque<std::function<void()>> calls;
  {
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [this] { return !calls_.empty(); });
    calls.swap(calls_);
  }
  for (std::function<void()>& call : calls) call();
}

}  // namespace orvellan
