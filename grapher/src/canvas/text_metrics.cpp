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

int TextWidth(const QFont& font, const QString& line) { return QFontMetrics(font).horizontalAdvance(line); }

namespace {

// The size of each text last measured in each font. A frame measures the same axis labels and
// legend entries as the frame before, and laying text out is the dearest part of measuring it.
// One cache per thread; it starts over when it has grown large.
CSize* CachedSize(const QFont& font, const std::wstring& text, std::unordered_map<QString, CSize>*& cache,
                  QString& key) {
  thread_local std::unordered_map<QString, CSize> sizes;
  if (sizes.size() > 4096) sizes.clear();
  cache = &sizes;
  key = font.key();
  key += QChar(0x1F);
  key += QString::fromStdWString(text);
  const auto it = sizes.find(key);
  return it == sizes.end() ? nullptr : &it->second;
}

}  // namespace

CSize MeasureText(const QFont& font, const std::wstring& text) {
  if (text.empty()) return {0, 0};
  std::unordered_map<QString, CSize>* cache = nullptr;
  QString key;
  if (const CSize* known = CachedSize(font, text, cache, key)) return *known;
  const CSize size = MeasureTextAnew(font, text);
  cache->emplace(std::move(key), size);
  return size;
}

CSize MeasureTextAnew(const QFont& font, const std::wstring& text) {
  const QStringList lines = SplitTextLines(text);
  const QFontMetrics metrics(font);
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return {width, static_cast<int>(lines.size()) * (metrics.ascent() + metrics.descent())};
}

}  // namespace Quarn::Chart
