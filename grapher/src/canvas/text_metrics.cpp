// Text measurement shared by the canvas backends.
#include "canvas/text_metrics.h"

#include <QFontMetrics>

#include <algorithm>

namespace Quarn::Chart {

// Lines end at "\r\n", "\n" or "\r"; empty lines are kept. Axis and legend texts are measured
// and drawn many times a frame, so this is a plain scan.
QStringList SplitTextLines(const std::wstring& text) {
  QStringList lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\n' && text[i] != L'\r') continue;
    lines.append(QString::fromStdWString(text.substr(start, i - start)));
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    start = i + 1;
  }
  lines.append(QString::fromStdWString(text.substr(start)));
  return lines;
}

int LineHeight(const QFont& font) {
  const QFontMetrics metrics(font);
  return metrics.ascent() + metrics.descent();
}

int TextWidth(const QFont& font, const QString& line) { return QFontMetrics(font).horizontalAdvance(line); }

CSize MeasureText(const QFont& font, const std::wstring& text) {
  if (text.empty()) return {0, 0};
  const QStringList lines = SplitTextLines(text);
  const QFontMetrics metrics(font);
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return {width, static_cast<int>(lines.size()) * (metrics.ascent() + metrics.descent())};
}

}  // namespace Quarn::Chart
