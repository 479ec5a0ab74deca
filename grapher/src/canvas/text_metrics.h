// Text measurement shared by the canvas backends: lines of a text and their extent in a font,
// with a line as tall as the font's cell (ascent plus descent).
#pragma once

#include "quarn/chart/geometry.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <string>

namespace Quarn::Chart {

// Splits at "\r\n", "\n" and "\r"; an empty text is one empty line.
QStringList SplitTextLines(const std::wstring& text);
int LineHeight(const QFont& font);
int TextWidth(const QFont& font, const QString& line);
// Widest line by all lines; (0, 0) for an empty text. Remembered per font and text.
CSize MeasureText(const QFont& font, const std::wstring& text);

}  // namespace Quarn::Chart
