// Text measurement shared by the canvas backends.
#include "canvas/text_metrics.h"

#include <QFontMetrics>

#include <algorithm>
#include <unordered_map>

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

int TextWidth(const QFont& font, const QString& line) {
  return QFontMetrics(font).horizontalAdvance(line);
}

namespace {

CSize MeasureTextAnew(const QFont& font, const std::wstring& text) {
  const QStringList lines = SplitTextLines(text);
  const QFontMetrics metrics(font);
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return {width, static_cast<int>(lines.size()) * (metrics.ascent() + metrics.descent())};
}

}  // namespace

// The size of each text last measured in each font: a frame measures the same axis labels and
// legend entries as the frame before, and laying text out is the dearest part of measuring it.
// One cache per thread; it starts over when it has grown large.
CSize MeasureText(const QFont& font, const std::wstring& text) {
  if (text.empty()) return {0, 0};
  thread_local std::unordered_map<QString, CSize> sizes;
  QString key = font.key() + QChar(0x1F) + QString::fromStdWString(text);
  if (const auto it = sizes.find(key); it != sizes.end()) return it->second;
  if (sizes.size() > 4096) sizes.clear();
  const CSize size = MeasureTextAnew(font, text);
  sizes.emplace(std::move(key), size);
  return size;
}

}  // namespace Quarn::Chart
