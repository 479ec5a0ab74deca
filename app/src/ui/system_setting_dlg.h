// "System Setting" (service mode): writes a sensor's serial number and UUID.
#pragma once

#include <QDialog>

class QLineEdit;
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

 public slots:
  void OnSave();
  void OnGenerateUuid();

 private:
  SensorLink& link_;
  UserPrompt& prompt_;
  int handle_;
  QLineEdit* serial_;
  QLineEdit* uuid_;
  QPushButton* generate_;
  QPushButton* save_;
};

}  // namespace kmx::app
