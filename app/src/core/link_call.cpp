#include "core/link_call.h"

#include "core/sensor_link.h"

namespace kmx::app {

LinkCall::~LinkCall() {
  if (worker_.joinable()) worker_.join();
}

void LinkCall::Start(std::function<int()> call, std::function<void()> whenDone) {
  if (worker_.joinable()) worker_.join();
  {
    std::lock_guard lock(mutex_);
    started_ = true;
    returned_ = false;
    aborted_ = false;
  }
  worker_ = std::thread([this, call = std::move(call), whenDone = std::move(whenDone)] {
    const int rc = call();
    {
      std::lock_guard lock(mutex_);
      result_ = rc;
      returned_ = true;
    }
    if (whenDone) whenDone();
  });
}

bool LinkCall::Returned() const {
  std::lock_guard lock(mutex_);
  return returned_;
}

bool LinkCall::Abort() {
  std::lock_guard lock(mutex_);
  // Under the lock, so that no abort lands after the worker recorded its return: the link's
  // abort stays set until Disconnect, and only a caller that saw Aborted() owes one.
  if (!started_ || returned_ || aborted_) return false;
  aborted_ = true;
  link_.AbortCall();
  return true;
}

bool LinkCall::Aborted() const {
  std::lock_guard lock(mutex_);
  return aborted_;
}

int LinkCall::Join() {
  if (worker_.joinable()) worker_.join();
  std::lock_guard lock(mutex_);
  started_ = false;
  return result_;
}

}  // namespace kmx::app
