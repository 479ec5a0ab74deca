// What every Qt test runs under: an offscreen QApplication, pinned fonts, a fixed style and DPI,
// and numbers in the C locale. Tests that need the application use qApp; nothing else is shared.
#pragma once

#include <QFont>
#include <QString>

namespace kmx::qttest {

// The font every widget test draws with (installed by scripts/setup.sh).
inline const QString kFontFamily = QStringLiteral("DejaVu Sans");
inline constexpr int kFontPointSize = 9;

// The application font as set up by the test main.
QFont PinnedFont();

}  // namespace kmx::qttest
