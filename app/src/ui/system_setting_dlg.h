// "System Setting" (service mode): writes a sensor's serial number and UUID.
#pragma once

#include <QDialog>

#include "ui/busy_call.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kmx::app {

class SensorLink;
class UserPrompt;

class SystemSettingDlg : public QDialog {
  Q_OBJECT
 public:
  SystemSettingDlg(SensorLink& link, UserPrompt& prompt, int handle, const QString& serial,
                   const QString& uuid, QWidget* parent = nullptr);

  // Checks that the sensor answers for its firmware version, then runs the dialog.
  int Run();

  QLineEdit* serialEdit() const { return serial_; }
  QLineEdit* uuidEdit() const { return uuid_; }
  QPushButton* generateButton() const { return generate_; }
  QPushButton* saveButton() const { return save_; }
  QProgressBar* busyIndicator() const { return busyBar_; }

 public slots:
  // The two writes run on a worker thread while the dialog shows that it is busy; Escape waits
  // for them.
  void OnSave();
  void OnGenerateUuid();
  void reject() override;

 private:
  SensorLink& link_;
  UserPrompt& prompt_;
  int handle_;
  QLineEdit* serial_;
  QLineEdit* uuid_;
  QPushButton* generate_;
  QPushButton* save_;
  QProgressBar* busyBar_;
  BusyCall busy_;
};

}  // namespace kmx::app
