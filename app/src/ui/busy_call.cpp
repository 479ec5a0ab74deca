#include "ui/busy_call.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "core/link_call.h"

namespace kmx::app {
namespace {

bool Contains(QWidget* outer, QWidget* inner) {
  return inner != nullptr && (outer == inner || outer->isAncestorOf(inner));
}

}  // namespace

BusyCall::BusyCall(QWidget* window, SensorLink& link) : window_(window), link_(link) {}

void BusyCall::SetIndicator(QWidget* indicator) {
  indicator_ = indicator;
  QSizePolicy policy = indicator->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  indicator->setSizePolicy(policy);
  indicator->setVisible(Busy());
}

void BusyCall::KeepEnabled(QWidget* control) {
  keep_.emplace_back(control);
}

BusyCall::Scope::Scope(BusyCall& busy) : busy_(busy) {
  busy_.Enter();
}
BusyCall::Scope::~Scope() {
  busy_.Leave();
}

void BusyCall::Enter() {
  if (depth_++ > 0) return;
  aborted_ = false;
  QWidget* focus = QApplication::focusWidget();
  focus_ = Contains(window_, focus) ? focus : nullptr;
  // Disable the largest parts that hold no control to keep; descend into those that do (the
  // button box that holds Cancel). Parts disabled already stay as they are, and come back so.
  QList<QWidget*> parts = window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  while (!parts.empty()) {
    QWidget* part = parts.takeLast();
    if (part->isWindow() || part == indicator_ || part->testAttribute(Qt::WA_ForceDisabled))
      continue;
    const bool holdsKept =
        std::any_of(keep_.begin(), keep_.end(),
                    [part](const QPointer<QWidget>& k) { return Contains(part, k.data()); });
    if (!holdsKept) {
      part->setEnabled(false);
      disabled_.emplace_back(part);
    } else if (std::none_of(keep_.begin(), keep_.end(),
                            [part](const QPointer<QWidget>& k) { return k == part; })) {
      parts += part->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    }
  }
  if (indicator_) indicator_->setVisible(true);
  window_->setCursor(Qt::BusyCursor);
}

void BusyCall::Leave() {
  if (--depth_ > 0) return;
  for (const QPointer<QWidget>& part : disabled_) {
    if (part) part->setEnabled(true);
  }
  disabled_.clear();
  if (indicator_) indicator_->setVisible(false);
  window_->unsetCursor();
  if (focus_ && focus_->isEnabled() && focus_->isVisible()) focus_->setFocus();
  focus_ = nullptr;
}

int BusyCall::Run(std::function<int()> call, bool abortable) {
  Scope scope(*this);
  LinkCall linkCall(link_);
  QEventLoop loop;
  call_ = &linkCall;
  abortable_ = abortable;
  // The loop outlives the worker (Join below), so the worker may always post to it.
  linkCall.Start(std::move(call), [&loop] {
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  // The loop also ends when the program quits; a call that can be ended need not be waited for.
  if (!linkCall.Returned() && abortable) Abort();
  const int rc = linkCall.Join();
  call_ = nullptr;
  if (linkCall.Aborted()) aborted_ = true;
  return rc;
}

void BusyCall::Pause(int ms) {
  Scope scope(*this);
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  pause_ = &loop;
  loop.exec();
  pause_ = nullptr;
}

bool BusyCall::Abort() {
  if (pause_ != nullptr) {
    pause_->quit();
    aborted_ = true;
    return true;
  }
  if (call_ == nullptr || !abortable_) return false;
  // Also when the call has just returned: the user asked to give up, and the caller acts on it.
  call_->Abort();
  aborted_ = true;
  return true;
}

}  // namespace kmx::app
