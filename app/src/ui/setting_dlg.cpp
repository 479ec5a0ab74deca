/*
 * Shows and edits one registered sensor's RS-485 settings and identification. Run checks the
 * service marker, shows the dialog and queues Open, which reads the settings and six
 * identification objects on BusyCall's worker and then checks the firmware version. A failed read
 * closes the dialog; an aborted one disconnects the link first. Edit switches the fields on, and a
 * second press validates, writes, posts a relabel event and updates the history. Firmware update
 * and serial-number dialogs run nested and reread the sensor after success.
 */
#include "ui/setting_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <kmxlink/kmxlink.h>

#include <algorithm>

#include "core/app_events.h"
#include "core/history.h"
#include "core/name_tables.h"
#include "core/sensor_link.h"
#include "core/service_marker.h"
#include "platform/user_prompt.h"
#include "ui/app_context.h"
#include "ui/dialog_parts.h"
#include "ui/system_setting_dlg.h"
#include "ui/update_fw_dlg.h"

namespace kmx::app {
namespace {

// Each buffer holds 256 bytes, so the strnlen below never looks past it.
constexpr int kIdObjectSize = 256;  // the longest identification object and a zero

// An identification object as text: 8-bit characters up to the first zero, at most 63.
QString ObjectText(const char* bytes) {
  // The length stops at the first zero or at the buffer's end and is then capped, so "ABC"
  // followed by zeros gives 3 characters; Latin-1 maps each byte to one character.
  const std::size_t n = std::min<std::size_t>(::strnlen(bytes, kIdObjectSize), KMX_ID_TEXT_MAX);
  return QString::fromLatin1(bytes, static_cast<qsizetype>(n));
}

void SelectOrNone(QComboBox* combo, int index) {
  // An index outside the combo, such as a baud code of 3 giving -3, leaves the combo blank instead
  // of selecting a wrong entry.
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// The six identification objects as the two reads deliver them, with each read's result.
struct Identity {
  char basic[3][kIdObjectSize] = {};    // company name, serial number, firmware version
  char regular[3][kIdObjectSize] = {};  // website, UUID, model name
  // The results start at -1, so a read that never ran because an earlier one failed counts as
  // failed.
  int basicResult = -1;
  int regularResult = -1;
  int versionResult = -1;
};

// The link's side of reading the identification; runs on the worker thread. Stops at the first
// failing read.
int ReadIdentity(SensorLink& link, int handle, Identity& id) {
  id.basicResult = link.ReadSystemInfoBasic(handle, id.basic[0], id.basic[1], id.basic[2]);
  if (id.basicResult != KMX_OK) return id.basicResult;
  id.regularResult =
      link.ReadSystemInfoRegular(handle, id.regular[0], id.regular[1], id.regular[2]);
  if (id.regularResult != KMX_OK) return id.regularResult;
  unsigned known = 0;
  id.versionResult = ProbeFirmwareVersion(link, handle, &known);
  return id.versionResult;
}

}  // namespace

SettingDlg::SettingDlg(AppContext& context, int handle, QObject* relabelTarget, QWidget* parent,
                       std::filesystem::path markerFolder)
    : QDialog(parent),
      context_(context),
      handle_(handle),
      relabelTarget_(relabelTarget),
      markerFolder_(std::move(markerFolder)),
      busy_(this, context.link) {
  setWindowTitle(QStringLiteral("Sensor Setting"));
  setObjectName(QStringLiteral("SettingDlg"));
  // sleep waits through busy_.Pause; OnUpdateFirmware uses it between identification retries.
  sleep = [this](int ms) { busy_.Pause(ms); };

  // The caption order fixes the info_ indices: 0 company, 1 model, 2 serial, 3 website, 4
  // firmware, 5 UUID. That is why the reads below fill the labels out of order.
  static const char* const kCaptions[6] = {
      "Company Name:",    "Model Name:",       "Serial Number:",
      "Company Website:", "Firmware Version:", "Device UUID:"};
  auto* system = new QGroupBox(QStringLiteral("System Information"), this);
  auto* systemGrid = new QGridLayout(system);
  for (int i = 0; i < 6; ++i) {
    info_[i] = new QLabel(system);
    info_[i]->setTextFormat(Qt::PlainText);
    info_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    info_[i]->setFocusPolicy(Qt::TabFocus);
    info_[i]->setAccessibleName(QString::fromLatin1(kCaptions[i]));
    systemGrid->addWidget(FieldCaption(QString::fromLatin1(kCaptions[i]), info_[i], system), i, 0);
    systemGrid->addWidget(info_[i], i, 1);
  }
  updateFirmware_ = new QPushButton(QStringLiteral("Update Firmware"), system);
  // The doubled ampersand shows as one in the button text; the accessible name gives it plainly.
  writeSn_ = new QPushButton(QStringLiteral("Write SN && UUID"), system);
  writeSn_->setAccessibleName(QStringLiteral("Write SN & UUID"));
  // The button stays hidden until the service marker passes or the access code is typed into the
  // server ID field.
  writeSn_->setVisible(false);
  auto* systemButtons = new QHBoxLayout;
  systemButtons->addWidget(updateFirmware_);
  systemButtons->addWidget(writeSn_);
  systemButtons->addStretch(1);
  systemGrid->addLayout(systemButtons, 6, 0, 1, 2);

  auto* rs485 = new QGroupBox(QStringLiteral("RS-485 Setting"), this);
  serverId_ = new QLineEdit(rs485);
  baudRate_ = new QComboBox(rs485);
  parity_ = new QComboBox(rs485);
  stopBits_ = new QComboBox(rs485);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), rs485);
  edit_ = new QPushButton(QStringLiteral("Edit"), rs485);
  auto* grid = new QGridLayout(rs485);
  grid->addWidget(FieldCaption(QStringLiteral("Server ID:"), serverId_, rs485), 0, 0);
  grid->addWidget(serverId_, 0, 1);
  grid->addWidget(FieldCaption(QStringLiteral("Baud Rate:"), baudRate_, rs485), 1, 0);
  grid->addWidget(baudRate_, 1, 1);
  grid->addWidget(FieldCaption(QStringLiteral("Data Bits:"), nullptr, rs485), 2, 0);
  grid->addWidget(FieldCaption(QStringLiteral("8"), nullptr, rs485), 2, 1);
  grid->addWidget(FieldCaption(QStringLiteral("Parity:"), parity_, rs485), 3, 0);
  grid->addWidget(parity_, 3, 1);
  grid->addWidget(FieldCaption(QStringLiteral("Stop Bits:"), stopBits_, rs485), 4, 0);
  grid->addWidget(stopBits_, 4, 1);
  auto* editButtons = new QHBoxLayout;
  editButtons->addStretch(1);
  editButtons->addWidget(cancel_);
  editButtons->addWidget(edit_);
  grid->addLayout(editButtons, 5, 0, 1, 2);

  busyBar_ = new QProgressBar(this);
  busyBar_->setRange(0, 0);  // runs without a known end
  busyBar_->setTextVisible(false);
  busyBar_->setAccessibleName(QStringLiteral("Waiting for the sensor"));
  busy_.SetIndicator(busyBar_);

  auto* groups = new QHBoxLayout;
  groups->addWidget(system, 1);
  groups->addWidget(rs485);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addWidget(busyBar_);

  FillCombo(baudRate_, BaudRateTexts);
  FillCombo(parity_, ParityTexts);
  FillCombo(stopBits_, StopBitsTexts);

  NameFieldsByTheirLabels(this);

  connect(edit_, &QPushButton::clicked, this, &SettingDlg::OnEditOrWrite);
  connect(cancel_, &QPushButton::clicked, this, &SettingDlg::OnCancelEdit);
  connect(updateFirmware_, &QPushButton::clicked, this, &SettingDlg::OnUpdateFirmware);
  connect(writeSn_, &QPushButton::clicked, this, &SettingDlg::OnWriteSnAndUuid);
}

int SettingDlg::Run() {
  // The marker file is a local file, looked at before the sensor is read.
  if (MarkerFilePasses(markerFolder_, context_.serviceMode.markerToken)) writeSn_->setVisible(true);
  // The fields are set to match editing_ before anything has been read.
  UpdateEditState();
  // The dialog shows itself first and then reads, so that the wait is seen and can be ended.
  QTimer::singleShot(0, this, &SettingDlg::Open);
  return exec();
}

void SettingDlg::Open() {
  if (!isVisible()) return;  // closed before the reads began
  const bool read = ReadSensorSettings();
  // An abort is handled before the failure message, so a user who stopped the wait gets no error.
  if (EndIfAborted()) return;
  if (!read) {
    context_.prompt.ShowMessage(this, {QStringLiteral("Read setting failed."), MessageIcon::Error});
    QDialog::reject();
    return;
  }
  int major = 0, minor = 0, patch = 0;
  // A sensor whose firmware version cannot be fetched closes the dialog, just as a failed read
  // does.
  if (context_.link.GetFirmwareVersion(handle_, &major, &minor, &patch) != KMX_OK) {
    context_.prompt.ShowMessage(
        this, {QStringLiteral("Read firmware version failed."), MessageIcon::Error});
    QDialog::reject();
    return;
  }
  UpdateEditState();
}

bool SettingDlg::EndIfAborted() {
  if (!busy_.Aborted()) return false;
  // The aborted read left the link refusing calls until it is disconnected.
  context_.link.Disconnect();
  QDialog::reject();
  return true;
}

void SettingDlg::reject() {
  if (busy_.Busy()) {
    // A read ends now and the dialog with it; a write is waited for, since the sensor may take
    // its new settings whether or not the answer is heard.
    busy_.Abort();
    return;
  }
  QDialog::reject();
}

bool SettingDlg::ReadSensorSettings() {
  KmxRs485Info info{};
  Identity id;
  // infoResult is kept apart from Run's result, so the RS-485 fields are filled whenever that
  // first read worked, even if an identification read failed.
  int infoResult = -1;
  busy_.Run(
      [&] {
        infoResult = context_.link.ReadRS485Info(handle_, &info);
        // The identification reads run only after ReadRS485Info has succeeded.
        return infoResult != KMX_OK ? infoResult : ReadIdentity(context_.link, handle_, id);
      },
      true);
  if (infoResult != KMX_OK) return false;
  // These are the same offsets as in the search: baud code 6 is index 0 and one stop bit is index
  // 0; an out-of-range value blanks the combo.
  SelectOrNone(baudRate_, static_cast<int>(info.baudCode) - 6);
  SelectOrNone(parity_, static_cast<int>(info.parity));
  SelectOrNone(stopBits_, static_cast<int>(info.stopBits) - 1);
  serverId_->setText(QString::number(info.serverId));
  // Each group of three labels is set only when its own read succeeded; otherwise the previous
  // text stays.
  if (id.basicResult == KMX_OK) {
    info_[0]->setText(ObjectText(id.basic[0]));  // company name
    info_[2]->setText(ObjectText(id.basic[1]));  // serial number
    info_[4]->setText(ObjectText(id.basic[2]));  // firmware version
  }
  if (id.regularResult == KMX_OK) {
    info_[3]->setText(ObjectText(id.regular[0]));  // website
    info_[5]->setText(ObjectText(id.regular[1]));  // UUID
    info_[1]->setText(ObjectText(id.regular[2]));  // model name
  }
  // This is true only when every read passed, since the version probe runs only after both
  // identification reads succeeded.
  return id.versionResult == KMX_OK;
}

bool SettingDlg::ReadSystemInformation() {
  Identity id;
  // Used after a firmware update, where the RS-485 fields are not read again.
  busy_.Run([&] { return ReadIdentity(context_.link, handle_, id); }, true);
  if (id.basicResult == KMX_OK) {
    info_[0]->setText(ObjectText(id.basic[0]));
    info_[2]->setText(ObjectText(id.basic[1]));
    info_[4]->setText(ObjectText(id.basic[2]));
  }
  if (id.regularResult == KMX_OK) {
    info_[3]->setText(ObjectText(id.regular[0]));
    info_[5]->setText(ObjectText(id.regular[1]));
    info_[1]->setText(ObjectText(id.regular[2]));
  }
  return id.versionResult == KMX_OK;
}

void SettingDlg::UpdateEditState() {
  for (QWidget* w : {static_cast<QWidget*>(serverId_), static_cast<QWidget*>(baudRate_),
                     static_cast<QWidget*>(parity_), static_cast<QWidget*>(stopBits_),
                     static_cast<QWidget*>(cancel_)}) {
    // The fields and Cancel are usable only while editing, and Write SN & UUID only outside
    // editing.
    w->setEnabled(editing_);
  }
  writeSn_->setEnabled(!editing_);
  edit_->setText(editing_ ? QStringLiteral("Write to Sensor") : QStringLiteral("Edit"));
}

void SettingDlg::OnEditOrWrite() {
  // The first press only enters edit mode; the next press writes.
  if (!editing_) {
    editing_ = true;
    UpdateEditState();
    return;
  }
  const QString typed = serverId_->text();
  // The access code typed into the server ID field reveals Write SN & UUID and leaves edit mode,
  // rereading the sensor instead of writing.
  if (context_.serviceMode.MatchesAccessCode(typed)) {
    writeSn_->setVisible(true);
    OnCancelEdit();
    return;
  }
  // Server IDs from 1 to 247 are accepted.
  const auto id = IntegerInRange(typed, 1, 247);
  if (!id) {
    context_.prompt.ShowMessage(this, {RangeMessageText(1, 247), MessageIcon::Warning});
    return;
  }
  if (!context_.prompt.AskYesNo(
          this,
          QStringLiteral("Write settings has to reset and reconnect sensor.\n\nAre you sure?"))) {
    return;
  }
  KmxRs485Info info{};
  // The combos map back as in the reads, so baud index 2 becomes code 8 and stop-bits index 0
  // becomes 1.
  info.baudCode = static_cast<uint16_t>(baudRate_->currentIndex() + 6);
  info.dataBits = 8;
  info.parity = static_cast<uint16_t>(parity_->currentIndex());
  info.stopBits = static_cast<uint16_t>(stopBits_->currentIndex() + 1);
  info.serverId = static_cast<uint16_t>(*id);
  // Not abortable: the sensor may take the new settings whether or not its answer is heard.
  const int rc =
      busy_.Run([&] { return context_.link.WriteRS485Info(handle_, 0, 5, info); }, false);
  if (rc != KMX_OK) {
    context_.prompt.ShowMessage(
        this,
        {QStringLiteral("Write setting failed!\n Error code=%1").arg(static_cast<unsigned>(rc)),
         MessageIcon::Error});
    // The write has already returned, so reject finds nothing busy and closes the dialog.
    reject();
    return;
  }
  // The relabel event is posted with the handle to relabelTarget_, so the sensor's label can
  // follow the new settings.
  PostAppEvent(relabelTarget_, WM_SENSOR_RELABEL, handle_);
  int port = 0, serverId = 0;
  // The port and server ID are asked from the link after the write rather than taken from the
  // form.
  context_.link.GetSensorComPort(handle_, &port);
  context_.link.GetSensorServerID(handle_, &serverId);
  HistoryList history;
  // The history is read again here so that the entry is written against the file's current
  // contents.
  ReadHistory(context_.runtime.historyPath, history);
  WriteHistory(context_.runtime.historyPath,
               {static_cast<uint32_t>(port), static_cast<uint32_t>(serverId), info.baudCode,
                info.parity, info.dataBits, info.stopBits},
               history);
  context_.prompt.ShowMessage(this,
                              {QStringLiteral("Write setting success!"), MessageIcon::Information});
  editing_ = false;
  UpdateEditState();
}

void SettingDlg::OnCancelEdit() {
  // Leaving edit mode rereads the sensor, which throws away anything typed.
  editing_ = false;
  const bool read = ReadSensorSettings();
  if (EndIfAborted()) return;
  if (!read) {
    context_.prompt.ShowMessage(this, {QStringLiteral("Read setting failed."), MessageIcon::Error});
    reject();
    return;
  }
  UpdateEditState();
}

void SettingDlg::OnUpdateFirmware() {
  int result = 0, transferResult = 0;
  {
    UpdateFwProgressDlg dlg(context_.link, context_.prompt, handle_, this);
    result = dlg.exec();
    transferResult = dlg.transferResult();
  }
  // Results other than kSucceeded and kFailed show no message.
  if (result == UpdateFwProgressDlg::kSucceeded) {
    bool identified = false;
    bool aborted = false;
    {
      // One scope covers all attempts and pauses; an abort through busy_ ends the loop early.
      BusyCall::Scope wait(busy_);
      // Up to ten reads run one second apart, so the wait lasts about ten seconds plus the read
      // time.
      for (int attempt = 0; attempt < 10 && !identified && !busy_.Aborted(); ++attempt) {
        identified = ReadSystemInformation();
        if (!identified && !busy_.Aborted()) sleep(1000);
      }
      // The abort state is taken before the scope ends.
      aborted = busy_.Aborted();
    }
    // The transfer's success is reported even when the sensor was not identified afterwards.
    context_.prompt.ShowMessage(
        this, {QStringLiteral("Firmware update sucessfully!"), MessageIcon::Information});
    // The user stopped waiting for the sensor: the transfer's outcome is told, then it ends.
    if (aborted && EndIfAborted()) return;
    if (!identified) {
      context_.prompt.ShowMessage(this,
                                  {QStringLiteral("Read setting failed!"), MessageIcon::Error});
      reject();
      return;
    }
    UpdateEditState();
  } else if (result == UpdateFwProgressDlg::kFailed) {
    context_.prompt.ShowMessage(this, {QStringLiteral("Firmware update failed! Error code=%1.")
                                           .arg(static_cast<unsigned>(transferResult)),
                                       MessageIcon::Error});
  }
}

void SettingDlg::OnWriteSnAndUuid() {
  // The current serial number and UUID labels, info_[2] and info_[5], prefill the nested dialog.
  SystemSettingDlg dlg(context_.link, context_.prompt, handle_, info_[2]->text(), info_[5]->text(),
                       this);
  if (dlg.Run() != QDialog::Accepted) return;
  // After a write the sensor is reread, so the labels show what it now reports.
  const bool read = ReadSensorSettings();
  if (EndIfAborted()) return;
  if (!read) {
    context_.prompt.ShowMessage(this, {QStringLiteral("Read setting failed."), MessageIcon::Error});
    reject();
    return;
  }
  UpdateEditState();
}

}  // namespace kmx::app
