/*
 * Service-mode dialog that lets a user edit a sensor's serial number and UUID and write both to
 * the sensor behind handle_. Run first asks the sensor for its firmware version and opens the
 * dialog only when that succeeds. OnSave checks the serial, normalises the UUID through
 * UuidToWrite, then runs WriteSerialAndUuid through busy_, which also drives the progress bar, and
 * reports the returned message before accepting. While busy_ reports busy, both Save and reject
 * return at once, so a write cannot be started twice or left midway.
 */
#include "ui/system_setting_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <kmxlink/kmxlink.h>

#include "core/identity_write.h"
#include "core/sensor_link.h"
#include "platform/user_prompt.h"
#include "ui/dialog_parts.h"

namespace kmx::app {

SystemSettingDlg::SystemSettingDlg(SensorLink& link, UserPrompt& prompt, int handle,
                                   const QString& serial, const QString& uuid, QWidget* parent)
    : QDialog(parent), link_(link), prompt_(prompt), handle_(handle), busy_(this, link) {
  setWindowTitle(QStringLiteral("System Setting"));
  setObjectName(QStringLiteral("SystemSettingDlg"));
  serial_ = new QLineEdit(serial, this);
  uuid_ = new QLineEdit(uuid, this);
  uuid_->setMinimumWidth(300);
  generate_ = new QPushButton(QStringLiteral("Generate UUID"), this);
  save_ = new QPushButton(QStringLiteral("Save"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* grid = new QGridLayout;
  grid->addWidget(FieldCaption(QStringLiteral("Device SN :"), serial_, this), 0, 0);
  grid->addWidget(serial_, 0, 1);
  grid->addWidget(FieldCaption(QStringLiteral("Device UUID :"), uuid_, this), 1, 0);
  grid->addWidget(uuid_, 1, 1);
  grid->addWidget(generate_, 1, 2);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(save_, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  // Save is the default button, so Enter in either field saves.
  save_->setDefault(true);
  busyBar_ = new QProgressBar(this);
  busyBar_->setRange(0, 0);  // runs without a known end
  busyBar_->setTextVisible(false);
  busyBar_->setAccessibleName(QStringLiteral("Waiting for the sensor"));
  busy_.SetIndicator(busyBar_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(busyBar_);
  layout->addWidget(buttons);
  NameFieldsByTheirLabels(this);
  connect(save_, &QPushButton::clicked, this, &SystemSettingDlg::OnSave);
  connect(cancel, &QPushButton::clicked, this, &SystemSettingDlg::reject);
  connect(generate_, &QPushButton::clicked, this, &SystemSettingDlg::OnGenerateUuid);
}

int SystemSettingDlg::Run() {
  int major = 0, minor = 0, patch = 0;
  // The version itself is not used, only the fact that the sensor answers; on failure the dialog
  // is never shown and Rejected is returned.
  if (link_.GetFirmwareVersion(handle_, &major, &minor, &patch) != KMX_OK) {
    prompt_.ShowMessage(this,
                        {QStringLiteral("Read firmware version failed."), MessageIcon::Error});
    return QDialog::Rejected;
  }
  return exec();
}

void SystemSettingDlg::OnGenerateUuid() {
  uuid_->setText(GenerateUuidText());
}

void SystemSettingDlg::OnSave() {
  // A second click while the write is running does nothing.
  if (busy_.Busy()) return;
  const QString serial = serial_->text();
  if (!SerialNumberValid(serial)) {
    prompt_.ShowMessage(this, {QStringLiteral("SN format error."), MessageIcon::Warning});
    return;
  }
  const auto uuid = UuidToWrite(uuid_->text());
  if (!uuid) {
    prompt_.ShowMessage(this, {QStringLiteral("UUID format error."), MessageIcon::Warning});
    return;
  }
  // The field now shows the text that will actually be written, which can differ from what was
  // typed.
  uuid_->setText(*uuid);
  UserMessage report;
  const QString uuidText = *uuid;
  busy_.Run(
      [&] {
        report = WriteSerialAndUuid(link_, handle_, serial, uuidText);
        return 0;
      },
      false);
  // report is filled inside the call and shown afterwards, whatever it says; the dialog is
  // accepted in either case.
  prompt_.ShowMessage(this, report);
  accept();
}

void SystemSettingDlg::reject() {
  // The sensor is being written: the dialog waits for the answers.
  if (busy_.Busy()) return;
  QDialog::reject();
}

}  // namespace kmx::app
