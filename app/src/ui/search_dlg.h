// "Sensor Search": scans a range of server IDs with one set of serial settings, lists the IDs
// that answered and connects the chosen one; and "Progressing", which runs the scan on a thread.
#pragma once

#include <QDialog>

#include <kmxlink/kmxlink.h>

#include <memory>
#include <thread>
#include <vector>

#include "core/history.h"
#include "core/sensor_search.h"
#include "ui/busy_call.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kmx::app {

struct AppContext;

class SearchProgressDlg : public QDialog {
  Q_OBJECT
 public:
  SearchProgressDlg(SensorLink& link, SearchProgress& progress, QWidget* parent = nullptr);
  ~SearchProgressDlg() override;  // waits for a thread still running

  QLabel* statusText() const { return status_; }
  QPushButton* stopButton() const { return stop_; }
  // Stop aborted a probe: the link refuses calls until its Disconnect.
  bool aborted() const { return aborted_; }

 public slots:
  void reject() override;  // Stop and Escape

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;  // the title bar's close does nothing
  void timerEvent(QTimerEvent* event) override;

 private:
  void Finish(int result);

  SensorLink& link_;
  SearchProgress& progress_;
  std::thread thread_;
  int timer_ = 0;
  int phase_ = 0;
  bool aborted_ = false;
  QLabel* status_;
  QLabel* spinner_;
  QPushButton* stop_;
};

class SearchDlg : public QDialog {
  Q_OBJECT
 public:
  SearchDlg(AppContext& context, QWidget* parent = nullptr);

  int handle() const { return handle_; }
  const KmxSensorParams& params() const { return params_; }
  const std::vector<uint8_t>& foundIds() const { return foundIds_; }

  QComboBox* comPortCombo() const { return comPort_; }
  QLineEdit* firstIdEdit() const { return firstId_; }
  QLineEdit* lastIdEdit() const { return lastId_; }
  QComboBox* timeoutCombo() const { return timeout_; }
  QComboBox* baudRateCombo() const { return baudRate_; }
  QComboBox* parityCombo() const { return parity_; }
  QComboBox* stopBitsCombo() const { return stopBits_; }
  QTreeWidget* resultList() const { return results_; }
  QPushButton* scanButton() const { return scan_; }
  QPushButton* connectButton() const { return connect_; }
  QPushButton* cancelButton() const { return cancel_; }
  QProgressBar* busyIndicator() const { return busyBar_; }

 public slots:
  void OnScan();
  // The connect runs on a worker thread while the dialog shows that it is busy; Cancel or Escape
  // end it at once and remove the sensor again.
  void OnConnect();
  void reject() override;

 private:
  void ReadSerialSettings(int serverId);
  void OnResultClicked(QTreeWidgetItem* item);

  AppContext& context_;
  KmxSensorParams params_{};
  std::vector<uint8_t> foundIds_;
  HistoryList history_;
  std::vector<std::wstring> ports_;
  int handle_ = 0;
  std::unique_ptr<SearchProgress> progress_;
  bool cancelled_ = false;  // Cancel came while connecting
  BusyCall busy_;

  QComboBox* comPort_;
  QLineEdit* firstId_;
  QLineEdit* lastId_;
  QComboBox* timeout_;
  QComboBox* baudRate_;
  QComboBox* parity_;
  QComboBox* stopBits_;
  QTreeWidget* results_;
  QPushButton* scan_;
  QPushButton* connect_;
  QPushButton* cancel_;
  QProgressBar* busyBar_;
};

}  // namespace kmx::app
