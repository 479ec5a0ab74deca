// Shared pieces of the program's tests: a scripted link, scripted prompts, a private home for
// settings and data, and helpers that answer modal dialogs.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gmock/gmock.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/sensor_link.h"
#include "platform/user_prompt.h"

namespace kmx::apptest {

// The COM number the end-to-end tests give the simulated sensor.
inline constexpr int kComPort = 7;

// Where the tests on a window system save their screenshots (KMX_SCREENSHOT_DIR); empty: none.
QString ScreenshotDir();

class MockSensorLink : public kmx::app::SensorLink {
 public:
  // Out of line: a mock's constructor and destructor instantiate every mocked method's machinery,
  // which is then compiled once instead of in every test source.
  MockSensorLink();
  ~MockSensorLink() override;

  MOCK_METHOD(int, AddSensor, (int* handle, const KmxSensorParams& params), (override));
  MOCK_METHOD(int, Connect, (int handle), (override));
  MOCK_METHOD(int, Disconnect, (), (override));
  MOCK_METHOD(int, RemoveSensor, (int handle), (override));
  MOCK_METHOD(int, StopRecv, (int handle), (override));
  MOCK_METHOD(int, GetSensorComPort, (int handle, int* comPort), (override));
  MOCK_METHOD(int, GetSensorServerID, (int handle, int* serverId), (override));
  MOCK_METHOD(int, GetFirmwareVersion, (int handle, int* major, int* minor, int* patch),
              (override));
  MOCK_METHOD(int, IsConnected, (int handle, bool* connected), (override));
  MOCK_METHOD(int, StartRecv, (int handle), (override));
  MOCK_METHOD(int, IsRecv, (int handle, bool* receiving), (override));
  MOCK_METHOD(int, CancelRecv, (int handle), (override));
  MOCK_METHOD(int, CalcTimewaveFFT, (int handle, int refresh), (override));
  MOCK_METHOD(int, GetTimewave, (int handle, float* buffer, int count), (override));
  MOCK_METHOD(int, GetFFT, (int handle, float* buffer, int count), (override));
  MOCK_METHOD(int, GetOverall_ST, (int handle, float* values, SYSTEMTIME* stamp, int metric),
              (override));
  MOCK_METHOD(int, GetSensorInterval, (int handle, int* intervalMs), (override));
  MOCK_METHOD(int, GetSensorDeltaFrequency, (int handle, float* hz), (override));
  MOCK_METHOD(int, GetSensorDeltaTime, (int handle, float* seconds), (override));
  MOCK_METHOD(int, ReadFFTTypeInfo, (int handle, int16_t* fftType), (override));
  MOCK_METHOD(int, WriteFFTTypeInfo, (int handle, int fftType), (override));
  MOCK_METHOD(int, GetProgress, (int handle, int* current, int* total), (override));
  MOCK_METHOD(int, ResetProgress, (int handle), (override));
  MOCK_METHOD(int, FindSensor, (const KmxSensorParams& params, int timeoutMs), (override));
  MOCK_METHOD(int, ReadRS485Info, (int handle, KmxRs485Info* info), (override));
  MOCK_METHOD(int, WriteRS485Info,
              (int handle, int startRegister, int count, const KmxRs485Info& info), (override));
  MOCK_METHOD(int, ReadSystemInfoBasic, (int handle, void* obj0, void* obj1, void* obj2),
              (override));
  MOCK_METHOD(int, ReadSystemInfoRegular, (int handle, void* obj3, void* obj4, void* obj5),
              (override));
  MOCK_METHOD(int, WriteSystemInfo, (int handle, int idAndLength, const uint8_t* data), (override));
  MOCK_METHOD(int, FirmwareUpdate, (int handle, unsigned size, const uint8_t* image), (override));
  MOCK_METHOD(int, AbortCall, (), (override));

  // Sensor handle h answers COM port ports[h] and server ID ids[h].
  void KnowSensors(std::vector<int> ports, std::vector<int> ids) {
    using ::testing::_;
    ON_CALL(*this, GetSensorComPort(_, _)).WillByDefault([ports](int h, int* port) {
      if (h < 0 || h >= static_cast<int>(ports.size())) return KMX_ERR_UNKNOWN_HANDLE;
      *port = ports[h];
      return KMX_OK;
    });
    ON_CALL(*this, GetSensorServerID(_, _)).WillByDefault([ids](int h, int* id) {
      if (h < 0 || h >= static_cast<int>(ids.size())) return KMX_ERR_UNKNOWN_HANDLE;
      *id = ids[h];
      return KMX_OK;
    });
  }
};

// Message boxes are recorded, file dialogs answered from a queue.
class ScriptedPrompt : public kmx::app::UserPrompt {
 public:
  void ShowMessage(QWidget*, const kmx::app::UserMessage& message) override {
    messages.push_back(message);
  }
  bool AskYesNo(QWidget*, const QString& question) override {
    questions.push_back(question);
    if (yesNoAnswers.empty()) return true;
    const bool yes = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return yes;
  }
  std::vector<QString> questions;
  std::deque<bool> yesNoAnswers;  // Yes when empty
  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return Next();
  }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return Next();
  }
  std::vector<kmx::app::UserMessage> messages;
  std::deque<QString> fileAnswers;

 private:
  QString Next() {
    if (fileAnswers.empty()) return {};
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
};

// A fresh $XDG_DATA_HOME and QSettings folder for one test.
class PrivateHome {
 public:
  PrivateHome() {
    ::setenv("XDG_DATA_HOME", data().c_str(), 1);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.filePath("config"));
  }
  std::string data() const { return dir_.filePath("data").toStdString(); }
  std::filesystem::path historyFile() const {
    return std::filesystem::path(data()) / "Norvane" / "KMXUtility" / "History.txt";
  }
  std::filesystem::path root() const { return dir_.path().toStdString(); }

 private:
  QTemporaryDir dir_;
};

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Runs action on the next modal window once it shows (modal dialogs run their own loop). A dialog
// the action leaves open is cancelled, so that a failing test ends instead of waiting for a person.
// A dialog that was waiting for the sensor link closes once the link's call has ended, so it is
// given a second for that.
inline void OnNextModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    if (modal.isNull() || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    action(modal.data());
    QPointer<QDialog> dialog = qobject_cast<QDialog*>(modal.data());
    if (dialog.isNull() || !dialog->isVisible()) return;
    QTimer::singleShot(1000, [dialog] {
      if (dialog.isNull() || !dialog->isVisible()) return;
      ADD_FAILURE() << "the dialog " << dialog->windowTitle().toStdString() << " stayed open";
      dialog->reject();
    });
  });
  timer->start();
}

// A sensor that never answers, for a link call on a worker thread: Wait blocks until Abort (the
// link's AbortCall) or, so that a failing test still ends, until a bound of 10 s.
class SilentSensor {
 public:
  int Wait() {
    std::unique_lock lock(mutex_);
    waiting_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return aborted_ || released_; });
    waiting_ = false;
    return aborted_ ? KMX_ERR_ABORTED : released_ ? KMX_OK : KMX_ERR_TIMEOUT;
  }
  int Abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    changed_.notify_all();
    return KMX_OK;
  }
  // Lets the call return as if the sensor had answered.
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  bool Waiting() {
    std::lock_guard lock(mutex_);
    return waiting_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool waiting_ = false;
  bool aborted_ = false;
  bool released_ = false;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The controls of a window that a screen reader cannot name as the user sees them: a button whose
// name is not its caption, a list, box or field whose name is not its label's text (or empty when
// it has no label), a progress bar without a name.
inline std::vector<std::string> UnnamedControls(QWidget* window) {
  std::map<QWidget*, QString> labels;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (label->buddy() != nullptr) labels[label->buddy()] = label->text();
  }
  std::vector<std::string> unnamed;
  auto check = [&](QWidget* w, const QString& expected) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    const QString name = w->accessibleName().isEmpty() && iface != nullptr
                             ? iface->text(QAccessible::Name)
                             : w->accessibleName();
    if (name.isEmpty() || (!expected.isEmpty() && name != expected)) {
      unnamed.push_back(std::string(w->metaObject()->className()) + " '" + name.toStdString() +
                        "' expected '" + expected.toStdString() + "'");
    }
  };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      // A caption's "&&" shows one "&"; a single "&" marks the mnemonic and is not shown.
      QString caption = button->text();
      caption.replace(QStringLiteral("&&"), QChar(1))
          .remove(QLatin1Char('&'))
          .replace(QChar(1), QLatin1Char('&'));
      check(w, caption);
    } else if (qobject_cast<QComboBox*>(w) != nullptr ||
               qobject_cast<QAbstractItemView*>(w) != nullptr ||
               (qobject_cast<QLineEdit*>(w) != nullptr &&
                qobject_cast<QComboBox*>(w->parentWidget()) == nullptr)) {
      // The drop-down list of a combo box is the box's own; a list's header is the list's.
      if (qobject_cast<QAbstractItemView*>(w) != nullptr && w->window() != window) continue;
      if (qobject_cast<QHeaderView*>(w) != nullptr) continue;
      check(w, labels.count(w) != 0 ? labels[w] : QString());
    } else if (qobject_cast<QProgressBar*>(w) != nullptr) {
      check(w, QString());
    }
  }
  return unnamed;
}

}  // namespace kmx::apptest
