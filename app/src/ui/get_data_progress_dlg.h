// The small dialog that shows a waveform or spectrum fetch's progress from the link's transfer
// counters, over FetchProgress.
#pragma once

#include <QDialog>

#include <functional>

#include "core/fetch_progress.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace kmx::app {

class GetDataProgressDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kTimerMs = 100;

  // running() tells whether the acquisition still runs; the dialog ends when it stops.
  GetDataProgressDlg(SensorLink& link, int handle, int mode, std::function<bool()> running,
                     QWidget* parent = nullptr);

  QLabel* textLabel() const { return text_; }
  QProgressBar* progressBar() const { return bar_; }
  void Tick();  // one timer tick

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  FetchProgress progress_;
  std::function<bool()> running_;
  QLabel* text_;
  QProgressBar* bar_;
  QTimer* timer_;
};

}  // namespace kmx::app
