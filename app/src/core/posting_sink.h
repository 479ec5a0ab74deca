// The acquisition sink of a view: every result becomes a private message posted to the view.
// Refresh requests are coalesced (one pending at a time), so fast polling cannot flood the queue.
#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>

#include "core/app_events.h"
#include "core/measurement_cycle.h"

namespace kmx::app {

class PostingSink final : public AcquisitionSink {
 public:
  explicit PostingSink(QObject* receiver) : receiver_(receiver) {}

  void OverallUpdated(std::unique_ptr<OverallTexts> texts) override {
    PostAppEvent(receiver_, WM_OVERALL_UPDATED, 0, std::move(texts));
  }
  void SamplesReady(std::unique_ptr<SampleBlock> block) override {
    const int kind = block->kind;
    PostAppEvent(receiver_, WM_SAMPLES_READY, kind, std::move(block));
  }
  void StatusText(const std::wstring& text) override {
    PostAppEvent(receiver_, WM_STATUS_TEXT, 0, std::make_unique<std::wstring>(text));
  }
  void RefreshControls() override {
    if (refreshPending_.exchange(true)) return;
    if (!PostAppEvent(receiver_, WM_REFRESH_CONTROLS, 0)) refreshPending_ = false;
  }
  void AcquisitionError(const UserMessage& message) override {
    PostAppEvent(receiver_, WM_ACQUISITION_ERROR, static_cast<long long>(message.icon),
                 std::make_unique<UserMessage>(message));
  }

  // The receiver calls this when it handles WM_REFRESH_CONTROLS, before it refreshes, so that a
  // change after the refresh is never lost.
  void RefreshTaken() { refreshPending_ = false; }

 private:
  QPointer<QObject> receiver_;
  std::atomic<bool> refreshPending_{false};
};

}  // namespace kmx::app
