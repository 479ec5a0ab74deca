// Shape and TextShape: the frame, fill and text lines of chart elements.
#include "quarn/chart/shape.h"

namespace Quarn::Chart {

Shape::Shape(ChartCtrl& chart) : ChartBase(chart), pen_(chart), brush_(chart, RGB(255, 255, 255)) {}
Shape::~Shape() = default;

TextShape::TextShape(ChartCtrl& chart) : Shape(chart), font_(chart) {}
TextShape::~TextShape() = default;
void TextShape::BeginEditing() {}
void TextShape::OnEndEdit(const std::wstring&) {}

}  // namespace Quarn::Chart
