// GoogleTest main for Qt tests: starts a QApplication before any test runs, so widgets, images with
// text and the clipboard work offscreen; fonts, style and DPI are pinned so sizes do not depend on
// the machine's desktop.
#include "kmx/qt_test_env.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyleFactory>
#include <clocale>
#include <cstdlib>
#include <gmock/gmock.h>

namespace kmx::qttest {

QFont PinnedFont() {
  QFont font(kFontFamily, kFontPointSize);
  font.setStyleHint(QFont::SansSerif);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

}  // namespace kmx::qttest

int main(int argc, char** argv) {
  // The environment of ctest sets these too; a test run by hand gets the same.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("QT_FONT_DPI", "96", 1);
  ::setenv("QT_SCALE_FACTOR", "1", 1);
  ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(kmx::qttest::PinnedFont());
  // Qt takes the process locale from the environment; numbers are always C-locale here.
  std::setlocale(LC_NUMERIC, "C");
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
