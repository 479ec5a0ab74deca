/*
 * A frameless modal dialog that follows a data fetch. A 100 ms timer asks FetchProgress for the
 * next outcome, giving it whether the acquisition still runs and which requests are still pending.
 * It then copies the progress text into the label and the bar's accessible name, and the position
 * into the bar. The timer starts with the first show and stops when the dialog finishes. Every
 * outcome other than Continue ends the dialog with its own result code.
 */
#include "ui/get_data_progress_dlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kmx::app {

GetDataProgressDlg::GetDataProgressDlg(SensorLink& link, int handle, int mode,
                                       std::function<bool()> running, std::function<int()> pending,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      mode_(mode),
      progress_(link, handle, mode),
      running_(std::move(running)),
      pending_(std::move(pending)),
      text_(new QLabel(QString::fromStdWString(progress_.text()), this)),
      bar_(new QProgressBar(this)),
      timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("GetDataProgressDlg"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar_);
  layout->addWidget(text_);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  bar_->setAccessibleName(text_->text());
  text_->setBuddy(bar_);
  resize(360, 80);
  timer_->setInterval(kTimerMs);
  connect(timer_, &QTimer::timeout, this, &GetDataProgressDlg::Tick);
  connect(this, &QDialog::finished, timer_, &QTimer::stop);
}

void GetDataProgressDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Guarded so that a second show event, after a hide, does not open the progress a second time or
  // restart a running timer.
  if (!timer_->isActive()) {
    progress_.Open();
    timer_->start();
  }
}

void GetDataProgressDlg::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape end the wait early, as with a dialog's default buttons.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void GetDataProgressDlg::Tick() {
  // With no running callback the acquisition counts as running; with no pending callback -1 is
  // passed.
  const FetchProgress::Outcome outcome =
      progress_.Tick(!running_ || running_(), pending_ ? pending_() : -1);
  const QString text = QString::fromStdWString(progress_.text());
  // The text and the accessible name change only when the text differs, so an unchanged tick does
  // not make a screen reader announce the bar again.
  if (text_->text() != text) {
    text_->setText(text);
    bar_->setAccessibleName(text);
  }
  bar_->setValue(progress_.position());
  switch (outcome) {
    case FetchProgress::Outcome::Continue:
      break;
    case FetchProgress::Outcome::Complete:
      done(QDialog::Accepted);
      break;
    case FetchProgress::Outcome::CountersReset:
      done(FetchProgress::kResetResult);
      break;
    case FetchProgress::Outcome::AcquisitionStopped:
      done(QDialog::Rejected);
      break;
  }
}

}  // namespace kmx::app
