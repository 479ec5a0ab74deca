/*
 * Builds the About box from the version text read at start and from the build stamp.
 * ProductVersionText reads the product version from a file's version record, and BuildTimeText
 * reformats the compiler's date and time texts. The dialog lays these out beside the window icon
 * as selectable plain-text labels.
 */
#include "ui/about_dlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cstring>

#include <quarn/version_info.h>

namespace kmx::app {

// The moment this file was compiled, as the build tools stamp it.
extern const char* const kBuildDate;
// Both are defined from the compiler's __DATE__ and __TIME__ in a translation unit of their own,
// in the same namespace.
extern const char* const kBuildTime;

QString ProductVersionText(const std::wstring& programFile) {
  // An empty path reads the version record of the running module instead of a file.
  const Quarn::FileVersion version = programFile.empty() ? Quarn::FileVersion{Quarn::ModuleHandle{}}
                                                         : Quarn::FileVersion{programFile};
  return QString::fromStdWString(version.GetProductVersionText());
}

QString BuildTimeText(const char* date, const char* time) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The fixed lengths guarantee that the offsets below stay inside both texts.
  if (date == nullptr || time == nullptr || std::strlen(date) != 11 || std::strlen(time) != 8)
    return {};
  int month = 0;
  for (int m = 0; m < 12; ++m) {
    // A month name that matches none of the twelve leaves month 0, and that makes the result
    // empty.
    if (std::strncmp(date, kMonths[m], 3) == 0) month = m + 1;
  }
  bool okDay = false, okYear = false, okH = false, okM = false, okS = false;
  // The day is two characters that start with a blank for days below ten, so it is trimmed before
  // parsing.
  const int day = QByteArray(date + 4, 2).trimmed().toInt(&okDay);
  const int year = QByteArray(date + 7, 4).toInt(&okYear);
  const int hours = QByteArray(time, 2).toInt(&okH);
  const int minutes = QByteArray(time + 3, 2).toInt(&okM);
  const int seconds = QByteArray(time + 6, 2).toInt(&okS);
  if (month == 0 || !(okDay && okYear && okH && okM && okS)) return {};
  return QString::asprintf("Build Time %02d/%02d/%04d %02d:%02d:%02d", month, day, year, hours,
                           minutes, seconds);
}

CAboutDlg::CAboutDlg(const QString& productVersion, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About KMX Utility"));
  auto* icon = new QLabel(this);
  // Falls back to the style's information icon when the application has no window icon.
  icon->setPixmap(QApplication::windowIcon().isNull()
                      ? style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32)
                      : QApplication::windowIcon().pixmap(32, 32));
  auto* name = new QLabel(QStringLiteral("KMX Utility"), this);
  version_ = new QLabel(QStringLiteral("v ") + productVersion, this);
  buildTime_ = new QLabel(BuildTimeText(kBuildDate, kBuildTime), this);
  for (QLabel* label : {name, version_, buildTime_}) {
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(name);
  texts->addWidget(version_);
  texts->addWidget(buildTime_);
  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addLayout(texts, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
}

}  // namespace kmx::app
