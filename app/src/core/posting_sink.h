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
    Count(PostAppEvent(receiver_, WM_OVERALL_UPDATED, 0, std::move(texts)));
  }
  void SamplesReady(std::unique_ptr<SampleBlock> block) override {
    const int kind = block->kind;
    Count(PostAppEvent(receiver_, WM_SAMPLES_READY, kind, std::move(block)));
  }
  void StatusText(const std::wstring& text) override {
    Count(PostAppEvent(receiver_, WM_STATUS_TEXT, 0, std::make_unique<std::wstring>(text)));
  }
  void RefreshControls() override {
    if (refreshPending_.exchange(true)) return;
    if (!Count(PostAppEvent(receiver_, WM_REFRESH_CONTROLS, 0))) refreshPending_ = false;
  }
  void AcquisitionError(const UserMessage& message) override {
    Count(PostAppEvent(receiver_, WM_ACQUISITION_ERROR, static_cast<long long>(message.icon),
                       std::make_unique<UserMessage>(message)));
  }

  // The receiver calls this when it handles WM_REFRESH_CONTROLS, before it refreshes, so that a
  // change after the refresh is never lost.
  void RefreshTaken() { refreshPending_ = false; }

  // Messages posted so far (the receiver counts those it handled; the difference is the queue).
  long long posted() const { return posted_; }

 private:
  QPointer<QObject> receiver_;
  bool Count(bool posted) {
    if (posted) ++posted_;
    return posted;
  }

  std::atomic<bool> refreshPending_{false};
  std::atomic<long long> posted_{0};
};

}  // namespace kmx::app
