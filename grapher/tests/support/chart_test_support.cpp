// Support shared by the chart tests.
#include "chart_test_support.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace grapher_test {

Quarn::Chart::ValueList Stored(std::vector<double> values) {
  Quarn::Chart::ValueList list;
  list.AssignValue(values);
  return list;
}

using namespace Quarn::Chart;

// No ChartCtrl is constructed. Every caller gets the same reference to zero-filled static storage.
ChartCtrl& DetachedChart() {
  alignas(std::max_align_t) static unsigned char storage[64] = {};
  return *reinterpret_cast<ChartCtrl*>(storage);
}

COLORREF PixelAt(const Canvas& canvas, int x, int y) {
  const QImage* image = canvas.GetImage();
  // A missing image or a point outside it reads 0xFFFFFFFF.
  if (!image || !image->valid(x, y)) return 0xFFFFFFFFu;
  const QRgb p = image->pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

int CountPixels(const Canvas& canvas, COLORREF color) {
  const QImage* image = canvas.GetImage();
  int n = 0;
  // With no image the loop never runs and the count is 0.
  for (int y = 0; image && y < image->height(); ++y) {
    for (int x = 0; x < image->width(); ++x) n += PixelAt(canvas, x, y) == color ? 1 : 0;
  }
  return n;
}

// Counts the characters of the longest line, including any \r. For example, "ab\ncde" has a
// longest line of 3 in 2 lines, giving 21 by 26.
CSize FixedTextMeasure(const std::wstring& text, const ChartFont&) {
  if (text.empty()) return {0, 0};
  int lines = 1;
  std::size_t longest = 0;
  std::size_t current = 0;
  for (wchar_t c : text) {
    if (c == L'\n') {
      ++lines;
      current = 0;
    } else {
      longest = std::max(longest, ++current);
    }
  }
  return {static_cast<int>(longest) * 7, lines * 13};
}

testing::AssertionResult MatchesGolden(const QImage& image, const std::string& name,
                                       GoldenTolerance tolerance) {
  const QString golden =
      QString::fromUtf8(GRAPHER_GOLDEN_DIR) + "/" + QString::fromStdString(name) + ".png";
  // Both images are brought to RGB32 so their pixels compare in one format.
  const QImage actual = image.convertToFormat(QImage::Format_RGB32);
  const char* update = std::getenv("GRAPHER_UPDATE_GOLDEN");
  // In update mode the image is written as the golden and the check passes, whatever it held
  // before.
  if (update && std::string(update) == "1") {
    if (!actual.save(golden))
      return testing::AssertionFailure() << "cannot write " << golden.toStdString();
    return testing::AssertionSuccess() << "golden image rewritten";
  }
  QImage expected(golden);
  if (expected.isNull()) {
    return testing::AssertionFailure() << "no golden image " << golden.toStdString()
                                       << " (run with GRAPHER_UPDATE_GOLDEN=1 to write it)";
  }
  expected = expected.convertToFormat(QImage::Format_RGB32);
  if (expected.size() != actual.size()) {
    return testing::AssertionFailure()
           << "size " << actual.width() << "x" << actual.height() << ", golden " << expected.width()
           << "x" << expected.height();
  }
  QImage diff(actual.size(), QImage::Format_RGB32);
  long long differing = 0;
  int worst = 0;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      const QRgb a = actual.pixel(x, y);
      const QRgb e = expected.pixel(x, y);
      // A pixel's difference is its largest single channel difference, not a sum.
      const int d = std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                              std::abs(qBlue(a) - qBlue(e))});
      worst = std::max(worst, d);
      const bool bad = d > tolerance.perChannel;
      differing += bad ? 1 : 0;
      // The golden pixel's grey level is squeezed into 64 to 191, so red marks stand out in the
      // difference picture.
      const int grey = qGray(e) / 2 + 64;
      diff.setPixel(x, y, bad ? qRgb(255, 0, 0) : qRgb(grey, grey, grey));
    }
  }
  // For example, an area fraction of 0.01 on a 400 by 300 image allows 1200 pixels to differ
  // beyond the channel tolerance.
  const double allowed = tolerance.areaFraction * actual.width() * actual.height();
  if (static_cast<double>(differing) <= allowed) return testing::AssertionSuccess();
  const QString dir = QString::fromUtf8(GRAPHER_TEST_OUTPUT_DIR);
  // The output folder is created first, since the saves below do not create it.
  QDir().mkpath(dir);
  const QString stem = dir + "/" + QString::fromStdString(name);
  actual.save(stem + ".actual.png");
  diff.save(stem + ".diff.png");
  return testing::AssertionFailure()
         << differing << " pixels differ by more than " << tolerance.perChannel << " (worst "
         << worst << ", allowed " << allowed << "); see " << stem.toStdString()
         << ".actual.png and .diff.png";
}

std::vector<Quarn::Chart::CPoint> PointsOf(const Quarn::Chart::DrawCall& call) {
  std::vector<Quarn::Chart::CPoint> points;
  // Arguments are paired in order, and a trailing odd argument is ignored: {1, 2, 3, 4, 5} gives
  // (1, 2) and (3, 4).
  for (std::size_t i = 0; i + 1 < call.args.size(); i += 2)
    points.emplace_back(call.args[i], call.args[i + 1]);
  return points;
}

// Copies the matching calls and keeps their recorded order.
std::vector<Quarn::Chart::DrawCall> CallsOf(const std::vector<Quarn::Chart::DrawCall>& calls,
                                            const std::string& op) {
  std::vector<Quarn::Chart::DrawCall> out;
  for (const auto& c : calls) {
    if (c.op == op) out.push_back(c);
  }
  return out;
}

}  // namespace grapher_test
