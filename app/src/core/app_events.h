// The program's private messages as posted Qt events. An event owns the record it carries: the
// receiver takes it, and a record whose event reaches no window (the receiver is gone, or posting
// failed) is freed with the event.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

namespace kmx::app {

// Fixed numbers in Qt's user range, in the order of the messages they stand for.
enum AppEventType : int {
  WM_FW_UPDATE_RESULT = QEvent::User + 9,    // firmware update ended; value: its result
  WM_OVERALL_UPDATED = QEvent::User + 10,    // record: a set of overall texts
  WM_STATUS_TEXT = QEvent::User + 11,        // record: the status text to show
  WM_REFRESH_CONTROLS = QEvent::User + 40,   // no record
  WM_SENSOR_RELABEL = QEvent::User + 50,     // value: the sensor handle
  WM_SAMPLES_READY = QEvent::User + 60,      // value: 1 time wave, 2 spectrum; record: the samples
  WM_ACQUISITION_ERROR = QEvent::User + 61,  // value: icon; record: the message text
};

// A private message with a value and, optionally, a record of type Record.
template <typename Record = void>
class AppEvent : public QEvent {
 public:
  AppEvent(AppEventType type, long long value, std::unique_ptr<Record> record)
      : QEvent(static_cast<QEvent::Type>(type)), value_(value), record_(std::move(record)) {}
  long long value() const { return value_; }
  Record* record() const { return record_.get(); }
  std::unique_ptr<Record> TakeRecord() { return std::move(record_); }

 private:
  long long value_;
  std::unique_ptr<Record> record_;
};

template <>
class AppEvent<void> : public QEvent {
 public:
  AppEvent(AppEventType type, long long value)
      : QEvent(static_cast<QEvent::Type>(type)), value_(value) {}
  long long value() const { return value_; }

 private:
  long long value_;
};

// Posts the message to receiver; false (the record freed) when there is no receiver. Qt deletes
// events still queued for an object that is destroyed, and the record with them.
template <typename Record>
bool PostAppEvent(const QPointer<QObject>& receiver, AppEventType type, long long value,
                  std::unique_ptr<Record> record) {
  if (receiver.isNull()) return false;
  QCoreApplication::postEvent(receiver.data(),
                              new AppEvent<Record>(type, value, std::move(record)));
  return true;
}

inline bool PostAppEvent(const QPointer<QObject>& receiver, AppEventType type, long long value) {
  if (receiver.isNull()) return false;
  QCoreApplication::postEvent(receiver.data(), new AppEvent<>(type, value));
  return true;
}

}  // namespace kmx::app
