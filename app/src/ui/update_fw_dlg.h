// The firmware update's progress dialog: asks for the image file, transfers it on a worker thread
// and follows the link's block counter. Only the worker's result ends it.
#pragma once

#include <QDialog>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

class QProgressBar;

namespace kmx::app {

class SensorLink;
class UserPrompt;

class UpdateFwProgressDlg : public QDialog {
  Q_OBJECT
 public:
  // Results of exec().
  static constexpr int kSucceeded = 1;
  static constexpr int kCancelled = 2;
  static constexpr int kFailed = 8;

  UpdateFwProgressDlg(SensorLink& link, UserPrompt& prompt, int handle, QWidget* parent = nullptr);
  ~UpdateFwProgressDlg() override;

  // The link's code of a failed transfer; 0 after success or a file error.
  int transferResult() const { return transferResult_; }
  QProgressBar* progressBar() const { return bar_; }

 public slots:
  void accept() override {}
  void reject() override {}

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Begin();

  SensorLink& link_;
  UserPrompt& prompt_;
  int handle_;
  std::filesystem::path file_;
  std::thread worker_;
  std::atomic<int> transferResult_{0};
  bool rangeSet_ = true;  // the bar's range still waits for a total
  bool started_ = false;
  int timer_ = 0;
  QProgressBar* bar_;
};

}  // namespace kmx::app
