// Shared pieces of the program's tests: a scripted link, scripted prompts, a private home for
// settings and data, and helpers that answer modal dialogs.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gmock/gmock.h>
#include <stdlib.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/sensor_link.h"
#include "platform/user_prompt.h"

namespace kmx::apptest {

class MockSensorLink : public kmx::app::SensorLink {
 public:
  MOCK_METHOD(int, AddSensor, (int* handle, const KmxSensorParams& params), (override));
  MOCK_METHOD(int, Connect, (int handle), (override));
  MOCK_METHOD(int, Disconnect, (), (override));
  MOCK_METHOD(int, RemoveSensor, (int handle), (override));
  MOCK_METHOD(int, StopRecv, (int handle), (override));
  MOCK_METHOD(int, GetSensorComPort, (int handle, int* comPort), (override));
  MOCK_METHOD(int, GetSensorServerID, (int handle, int* serverId), (override));
  MOCK_METHOD(int, GetFirmwareVersion, (int handle, int* major, int* minor, int* patch), (override));
  MOCK_METHOD(int, IsConnected, (int handle, bool* connected), (override));
  MOCK_METHOD(int, StartRecv, (int handle), (override));
  MOCK_METHOD(int, IsRecv, (int handle, bool* receiving), (override));
  MOCK_METHOD(int, CancelRecv, (int handle), (override));
  MOCK_METHOD(int, CalcTimewaveFFT, (int handle, int refresh), (override));
  MOCK_METHOD(int, GetTimewave, (int handle, float* buffer, int count), (override));
  MOCK_METHOD(int, GetFFT, (int handle, float* buffer, int count), (override));
  MOCK_METHOD(int, GetOverall_ST, (int handle, float* values, SYSTEMTIME* stamp, int metric), (override));
  MOCK_METHOD(int, GetSensorInterval, (int handle, int* intervalMs), (override));
  MOCK_METHOD(int, GetSensorDeltaFrequency, (int handle, float* hz), (override));
  MOCK_METHOD(int, GetSensorDeltaTime, (int handle, float* seconds), (override));
  MOCK_METHOD(int, ReadFFTTypeInfo, (int handle, int16_t* fftType), (override));
  MOCK_METHOD(int, WriteFFTTypeInfo, (int handle, int fftType), (override));
  MOCK_METHOD(int, GetProgress, (int handle, int* current, int* total), (override));
  MOCK_METHOD(int, ResetProgress, (int handle), (override));
  MOCK_METHOD(int, FindSensor, (const KmxSensorParams& params, int timeoutMs), (override));
  MOCK_METHOD(int, ReadRS485Info, (int handle, KmxRs485Info* info), (override));
  MOCK_METHOD(int, WriteRS485Info, (int handle, int startRegister, int count, const KmxRs485Info& info),
              (override));
  MOCK_METHOD(int, ReadSystemInfoBasic, (int handle, void* obj0, void* obj1, void* obj2), (override));
  MOCK_METHOD(int, ReadSystemInfoRegular, (int handle, void* obj3, void* obj4, void* obj5), (override));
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
inline void OnNextModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    if (modal.isNull() || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    action(modal.data());
    if (auto* dialog = qobject_cast<QDialog*>(modal.data()); dialog != nullptr && dialog->isVisible()) {
      ADD_FAILURE() << "the dialog " << dialog->windowTitle().toStdString() << " stayed open";
      dialog->reject();
    }
  });
  timer->start();
}

}  // namespace kmx::apptest
