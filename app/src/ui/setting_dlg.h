// "Sensor Setting": a connected sensor's identification, its RS-485 settings (read, edited and
// written), the firmware update and, in service mode, the serial-number and UUID dialog.
#pragma once

#include <QDialog>
#include <QPointer>

#include <filesystem>
#include <functional>

#include "ui/busy_call.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kmx::app {

struct AppContext;

class SettingDlg : public QDialog {
  Q_OBJECT
 public:
  // relabelTarget receives WM_SENSOR_RELABEL after a successful write; markerFolder is where
  // the service-mode marker file is looked for (the working directory).
  SettingDlg(AppContext& context, int handle, QObject* relabelTarget, QWidget* parent = nullptr,
             std::filesystem::path markerFolder = std::filesystem::current_path());

  // Shows the dialog, reads the sensor and runs the dialog; Rejected as soon as the first reads
  // fail.
  int Run();

  // The reads and writes run on a worker thread while the dialog shows that it is busy and keeps
  // running. Escape or closing the window during a read ends the read and the dialog; during a
  // write they wait for it.
  bool ReadSensorSettings();
  bool ReadSystemInformation();
  void UpdateEditState();

  // The pause between re-identification attempts after a firmware update (tests shorten it). By
  // default the dialog keeps running, and Escape ends the pause with the dialog.
  std::function<void(int ms)> sleep;

  bool editing() const { return editing_; }
  QLabel* infoText(int index) const {
    return info_[index];
  }  // company, model, SN, website, FW, UUID
  QLineEdit* serverIdEdit() const { return serverId_; }
  QComboBox* baudRateCombo() const { return baudRate_; }
  QComboBox* parityCombo() const { return parity_; }
  QComboBox* stopBitsCombo() const { return stopBits_; }
  QPushButton* editButton() const { return edit_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* updateFirmwareButton() const { return updateFirmware_; }
  QPushButton* writeSnButton() const { return writeSn_; }
  QProgressBar* busyIndicator() const { return busyBar_; }
  bool busy() const { return busy_.Busy(); }

 public slots:
  void OnEditOrWrite();
  void OnCancelEdit();
  void OnUpdateFirmware();
  void OnWriteSnAndUuid();
  void reject() override;

 private:
  void Open();
  // A read ended by the user: the link is let go and the dialog ends without a message. True
  // when that happened.
  bool EndIfAborted();

  AppContext& context_;
  int handle_;
  QPointer<QObject> relabelTarget_;
  std::filesystem::path markerFolder_;
  bool editing_ = false;
  BusyCall busy_;

  QLabel* info_[6];
  QLineEdit* serverId_;
  QComboBox* baudRate_;
  QComboBox* parity_;
  QComboBox* stopBits_;
  QPushButton* edit_;
  QPushButton* cancel_;
  QPushButton* updateFirmware_;
  QPushButton* writeSn_;
  QProgressBar* busyBar_;
};

}  // namespace kmx::app
