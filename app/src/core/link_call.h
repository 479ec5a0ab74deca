// One sensor-link call on a worker thread, so that the window that asked for it keeps running,
// and the abort of that call from the window's thread.
#pragma once

#include <functional>
#include <mutex>
#include <thread>

namespace kmx::app {

class SensorLink;

class LinkCall {
 public:
  explicit LinkCall(SensorLink& link) : link_(link) {}
  ~LinkCall();  // waits for the worker
  LinkCall(const LinkCall&) = delete;
  LinkCall& operator=(const LinkCall&) = delete;

  // Runs call on a new worker thread. whenDone runs on the worker once the call has returned (to
  // wake the thread that waits for it); Join then gives the result. One call per Start and Join.
  void Start(std::function<int()> call, std::function<void()> whenDone = {});

  // The call has returned (its result is ready for Join).
  bool Returned() const;

  // Ends the call now when it has not returned yet (SensorLink::AbortCall); false when there was
  // nothing to end. After an abort the link refuses calls until its Disconnect, which the caller
  // owes it once Aborted() is true: an abort that crossed the call's return is still pending.
  bool Abort();
  bool Aborted() const;

  // Waits for the worker; the call's result.
  int Join();

 private:
  SensorLink& link_;
  std::thread worker_;
  mutable std::mutex mutex_;
  bool started_ = false;   // guarded by mutex_
  bool returned_ = false;  // guarded by mutex_
  bool aborted_ = false;   // guarded by mutex_
  int result_ = 0;         // written by the worker before returned_, read after Join
};

}  // namespace kmx::app
