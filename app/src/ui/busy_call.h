// Sensor-link calls that can wait on the line for seconds, run on a worker thread while their
// window shows that it is busy and keeps running: it repaints, its timers tick, and the controls
// left usable (its Cancel) can end the wait.
#pragma once

#include <QPointer>

#include <functional>
#include <vector>

class QEventLoop;
class QWidget;

namespace kmx::app {

class LinkCall;
class SensorLink;

class BusyCall {
 public:
  BusyCall(QWidget* window, SensorLink& link);
  BusyCall(const BusyCall&) = delete;
  BusyCall& operator=(const BusyCall&) = delete;

  // Shown while busy (a running bar, say); its place in the layout is kept while hidden.
  void SetIndicator(QWidget* indicator);
  // A control that stays usable while busy, such as Cancel.
  void KeepEnabled(QWidget* control);

  // Runs call on a worker thread and returns its result. Until then a local event loop runs and
  // every other control of the window is disabled. When abortable, Abort ends the call (the
  // link then refuses calls until its Disconnect: see Aborted).
  int Run(std::function<int()> call, bool abortable);
  // Waits ms the same way, without a call; Abort ends the wait.
  void Pause(int ms);

  // While a Scope lives, the window stays busy between runs and pauses (a loop of attempts), and
  // Aborted() keeps telling whether any of them was ended.
  class Scope {
   public:
    explicit Scope(BusyCall& busy);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    BusyCall& busy_;
  };

  bool Busy() const { return depth_ > 0; }
  // Ends the abortable call or the pause in progress; false when there is none (a call that
  // cannot be aborted, such as a write, is waited for).
  bool Abort();
  // Abort was asked for since the outermost Scope (or Run, or Pause) began: the user gave up,
  // whether or not the call had returned by then. The caller owes the link a Disconnect, which
  // lets an aborted link work again and only closes the port otherwise.
  bool Aborted() const { return aborted_; }

 private:
  void Enter();
  void Leave();

  QWidget* window_;
  SensorLink& link_;
  QPointer<QWidget> indicator_;
  std::vector<QPointer<QWidget>> keep_;
  std::vector<QPointer<QWidget>> disabled_;  // what Enter disabled, to enable again
  QPointer<QWidget> focus_;
  int depth_ = 0;
  bool aborted_ = false;
  bool abortable_ = false;
  LinkCall* call_ = nullptr;
  QEventLoop* pause_ = nullptr;
};

}  // namespace kmx::app
