// The About box: program name, version and the moment the program was built.
#pragma once

#include <QDialog>

class QLabel;

namespace kmx::app {

// The product version of the running program's version record; empty when it has none.
QString ProductVersionText();
// "Build Time MM/DD/YYYY hh:mm:ss" from the compiler's __DATE__ ("Mmm dd yyyy") and __TIME__
// ("hh:mm:ss") texts; empty when they cannot be read.
QString BuildTimeText(const char* date, const char* time);

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
  QLabel* versionLabel() const { return version_; }
  QLabel* buildTimeLabel() const { return buildTime_; }

 private:
  QLabel* version_;
  QLabel* buildTime_;
};

}  // namespace kmx::app
