// "Sensor Connect": the user picks a COM port, a server ID and the serial settings, or takes them
// from the connection history, and connects one sensor.
#pragma once

#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

#include "core/history.h"
#include "ui/busy_call.h"

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace kmx::app {

class SensorLink;
class UserPrompt;

class ConnectDlg : public QDialog {
  Q_OBJECT
 public:
  // ports: the friendly port names, in the order the COM Port list shows them.
  ConnectDlg(SensorLink& link, UserPrompt& prompt, std::filesystem::path historyFile,
             std::vector<std::wstring> ports, QWidget* parent = nullptr);

  // Valid after the dialog ended with Accepted.
  int handle() const { return handle_; }
  bool connected() const { return connected_; }

  // The controls, for tests and for the keyboard order.
  QComboBox* comPortCombo() const { return comPort_; }
  QLineEdit* serverIdEdit() const { return serverId_; }
  QComboBox* baudRateCombo() const { return baudRate_; }
  QComboBox* parityCombo() const { return parity_; }
  QComboBox* stopBitsCombo() const { return stopBits_; }
  QTreeWidget* historyList() const { return historyList_; }
  QPushButton* removeButton() const { return remove_; }
  QPushButton* connectButton() const { return connect_; }
  QPushButton* cancelButton() const { return cancel_; }
  // Runs while a connect waits for the sensor.
  QProgressBar* busyIndicator() const { return busyBar_; }
  bool connecting() const { return busy_.Busy(); }
  // The entry behind the selected history row; -1 for none.
  int selectedHistoryEntry() const { return selectedEntry_; }

 public slots:
  void OnConnect();
  void OnRemove();
  // Cancel, Escape and the window's close: while a connect runs, they end it at once, and the
  // dialog closes when the sensor is removed again.
  void reject() override;

 private:
  void FillHistoryList();
  void TakeEntry(const HistoryEntry& entry);
  void OnHistorySelection();

  SensorLink& link_;
  UserPrompt& prompt_;
  std::filesystem::path historyFile_;
  std::vector<std::wstring> ports_;
  HistoryList history_;
  int selectedEntry_ = -1;
  int handle_ = 0;
  bool connected_ = false;
  bool filling_ = false;
  bool cancelled_ = false;  // Cancel came while connecting
  BusyCall busy_;

  QComboBox* comPort_;
  QLineEdit* serverId_;
  QComboBox* baudRate_;
  QComboBox* parity_;
  QComboBox* stopBits_;
  QTreeWidget* historyList_;
  QPushButton* remove_;
  QPushButton* connect_;
  QPushButton* cancel_;
  QProgressBar* busyBar_;
};

}  // namespace kmx::app
