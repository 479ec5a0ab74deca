#pragma once
// What the chart and its diagrams ask of their circle series in polar mode: how many rings of
// degree labels the axes' frame leaves room for, and the frame drawn under the axes.
namespace Quarn::Chart {
class Canvas;
class SeriesList;
}  // namespace Quarn::Chart

namespace Quarn::Chart::detail {

// One ring per visible series when the first visible circle series (else the first circle
// series) shows its degree labels, and also when there is no circle series; none otherwise.
unsigned DegreeLabelRings(const SeriesList& list);
// In polar mode, with the list's axes visible: the first visible series (else the first) draws
// the frame when it is a circle series, then each visible polar series its degree labels (each on
// a ring of its own when there are several) and its tacho mark.
void DrawPolarFrame(Canvas& canvas, const SeriesList& list);

}  // namespace Quarn::Chart::detail
