/*
 * Runs the firmware update behind a modal progress dialog. The first show defers Begin to the
 * event loop. Begin asks for a .bin image and either ends the dialog as cancelled or starts a
 * worker thread. The worker runs the update and posts any file error, then the result, back to the
 * dialog. Meanwhile a 100 ms timer polls the link's block counter into the bar. The result message
 * stops the timer, joins the worker and ends exec() with the posted value, while close requests,
 * Enter, Escape, accept and reject leave the dialog open.
 */
#include "ui/update_fw_dlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

#include "core/app_events.h"
#include "core/firmware_image.h"
#include "core/sensor_link.h"
#include "platform/user_prompt.h"

namespace kmx::app {

UpdateFwProgressDlg::UpdateFwProgressDlg(SensorLink& link, UserPrompt& prompt, int handle,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint),
      link_(link),
      prompt_(prompt),
      handle_(handle) {
  setObjectName(QStringLiteral("UpdateFwProgressDlg"));
  auto* text = new QLabel(QStringLiteral("Updating firmware. Please wait..."), this);
  bar_ = new QProgressBar(this);
  bar_->setAccessibleName(text->text());
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(bar_);
}

UpdateFwProgressDlg::~UpdateFwProgressDlg() {
  if (worker_.joinable()) worker_.join();
}

void UpdateFwProgressDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The dialog can be shown more than once, and started_ keeps Begin to a single run.
  if (started_) return;
  started_ = true;
  // Queued with zero delay so the show completes before the modal file prompt opens.
  QTimer::singleShot(0, this, &UpdateFwProgressDlg::Begin);
}

void UpdateFwProgressDlg::Begin() {
  const QString chosen = prompt_.OpenFileName(this, QStringLiteral("Open"), QString(),
                                              QStringLiteral("Binary Files (*.bin)"));
  if (chosen.isEmpty()) {
    done(kCancelled);
    return;
  }
  file_ = chosen.toStdString();
  // A guarded pointer turns null if the dialog is destroyed, and PostAppEvent then posts nothing.
  QPointer<QObject> self(this);
  worker_ = std::thread([this, self] {
    // The worker touches no window: it reports through posted messages only.
    const FirmwareUpdateOutcome outcome = RunFirmwareUpdate(link_, handle_, file_);
    if (outcome.fileError) {
      PostAppEvent(self, WM_ACQUISITION_ERROR, static_cast<long long>(outcome.fileError->icon),
                   std::make_unique<UserMessage>(*outcome.fileError));
    }
    // Stored before the result is posted, so transferResult() already holds the code when exec()
    // returns.
    transferResult_ = outcome.transferCode;
    PostAppEvent(self, WM_FW_UPDATE_RESULT, outcome.result);
  });
  timer_ = startTimer(std::chrono::milliseconds(100));
}

void UpdateFwProgressDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_) return QDialog::timerEvent(event);
  int current = 0, total = 0;
  // A link error or a total still at 0 skips the tick and leaves the bar at its initial 0–100
  // range.
  if (link_.GetProgress(handle_, &current, &total) != 0 || total == 0) return;
  if (rangeSet_) {
    // The range is taken once, from the first nonzero total, and later ticks only move the value.
    bar_->setRange(0, total & 0xFFFF);
    rangeSet_ = false;
  }
  bar_->setValue(current);
}

bool UpdateFwProgressDlg::event(QEvent* event) {
  if (event->type() == static_cast<QEvent::Type>(WM_ACQUISITION_ERROR)) {
    // The posted event owns the message until TakeRecord hands it over, and a null record shows
    // nothing.
    auto* posted = static_cast<AppEvent<UserMessage>*>(event);
    if (auto message = posted->TakeRecord()) prompt_.ShowMessage(this, *message);
    return true;
  }
  if (event->type() == static_cast<QEvent::Type>(WM_FW_UPDATE_RESULT)) {
    if (timer_ != 0) killTimer(timer_);
    timer_ = 0;
    // The worker posts this message last, so the join waits at most for its thread to return.
    if (worker_.joinable()) worker_.join();
    done(static_cast<int>(static_cast<AppEvent<>*>(event)->value()));
    return true;
  }
  return QDialog::event(event);
}

void UpdateFwProgressDlg::closeEvent(QCloseEvent* event) {
  // Every close request is ignored, which leaves the worker's result as the only way to end the
  // dialog.
  event->ignore();
}

void UpdateFwProgressDlg::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape would end the dialog while the sensor is being written.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace kmx::app
