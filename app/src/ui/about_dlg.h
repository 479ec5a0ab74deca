// The About box: program name, version and the moment the program was built.
#pragma once

#include <QDialog>

#include <string>

class QLabel;

namespace kmx::app {

// The product version in the version record of a program file (the running program's own when
// the path is empty); empty when it has none. Read it once at start and keep it: the file may be
// replaced or removed while the program runs (a rebuild, an upgrade).
QString ProductVersionText(const std::wstring& programFile = {});
// "Build Time MM/DD/YYYY hh:mm:ss" from the compiler's __DATE__ ("Mmm dd yyyy") and __TIME__
// ("hh:mm:ss") texts; empty when they cannot be read.
QString BuildTimeText(const char* date, const char* time);

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  // productVersion: the version the program read at start.
  explicit CAboutDlg(const QString& productVersion, QWidget* parent = nullptr);
  QLabel* versionLabel() const { return version_; }
  QLabel* buildTimeLabel() const { return buildTime_; }

 private:
  QLabel* version_;
  QLabel* buildTime_;
};

}  // namespace kmx::app
