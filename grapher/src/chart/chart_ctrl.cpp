// ChartCtrl: the chart widget's window, object lists, repaint requests and layered paint.
#include "quarn/chart/chart_ctrl.h"

#include <QLayout>
#include <QPaintEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QtGlobal>
#include <boost/core/demangle.hpp>
#include <cmath>
#include <exception>
#include <numbers>
#include <typeinfo>

#include "quarn/chart/cursor.h"
#include "quarn/chart/pixel.h"
#include "quarn/chart/series.h"
#include "series/polar_frame.h"

namespace Quarn::Chart {

// Each part gets a reference to this chart, and the series and cursor lists also get axes_.
ChartCtrl::ChartCtrl()
    : QWidget(nullptr),
      aspect_(*this),
      panel_(*this),
      header_(*this),
      subHeader_(*this),
      footer_(*this),
      subFooter_(*this),
      legend_(*this),
      walls_(*this),
      axes_(*this),
      customAxes_(*this),
      series_(*this, axes_),
      cursors_(*this, axes_),
      diagrams_(*this),
      tools_(*this),
      theme_(new DefaultTheme(*this)) {
  // The chart paints every pixel itself from its own image: no background erase, no flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Together with the opaque-paint flag, Qt paints no background before paintEvent.
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_AcceptTouchEvents);
  setFocusPolicy(Qt::ClickFocus);
  // Mouse moves reach the widget even with no button pressed.
  setMouseTracking(true);
  setWindowTitle(QStringLiteral("Chart"));
  // The theme is applied once every part and flag is in place.
  theme_->Apply();
}

ChartCtrl::~ChartCtrl() {
  // In-place editors are child widgets that report to the objects they edit when they close;
  // they must go while those objects are alive, not in ~QWidget after the members are gone.
  const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Closing a child can delete it; the QPointer then reads null and the delete does nothing.
  for (QWidget* child : children) {
    QPointer<QWidget> guard(child);
    child->close();
    delete guard.data();
  }
  // Clears the object lists while the members are still alive; destroyed_ keeps it from running
  // twice.
  OnDestroy();
}

// Marks the window ready, asks for a full frame and sizes the window canvas to the widget.
void ChartCtrl::PrepareWindow() {
  created_ = true;
  pending_ = DrawAll;
  windowCanvas_.Init(this);
}

// Refused after OnDestroy; otherwise the window takes rect within parent and is shown.
bool ChartCtrl::Create(const CRect& rect, QWidget* parent, unsigned id) {
  if (destroyed_) return false;
  setParent(parent);
  setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  id_ = id;
  PrepareWindow();
  show();
  return true;
}

// Takes the placeholder's place: parent, geometry, size policy, size limits and its slot in the
// parent's layout; refused for a null placeholder, for this chart itself or after OnDestroy.
bool ChartCtrl::Attach(QWidget* placeholder, unsigned id) {
  if (destroyed_ || placeholder == nullptr || placeholder == this) return false;
  QWidget* parent = placeholder->parentWidget();
  setParent(parent);
  setGeometry(placeholder->geometry());
  setSizePolicy(placeholder->sizePolicy());
  setMinimumSize(placeholder->minimumSize());
  setMaximumSize(placeholder->maximumSize());
  if (parent != nullptr && parent->layout() != nullptr) {
    // replaceWidget returns the layout item that held the placeholder, or null when none was
    // found; deleting it frees the item, not the placeholder.
    delete parent->layout()->replaceWidget(placeholder, this, Qt::FindChildrenRecursively);
  }
  id_ = id;
  // Read before the placeholder is deleted, so the chart shows only when the placeholder would
  // have.
  const bool visible = !placeholder->isHidden();
  delete placeholder;
  PrepareWindow();
  setVisible(visible);
  return true;
}

CRect ChartCtrl::GetClientRect() const {
  return CRect(0, 0, width(), height());
}

// Runs once: after it created_ is false, so Invalidate and OnPaint do nothing.
void ChartCtrl::OnDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  ClearDiagram();
  ClearAnnotation();
  ClearSeries();
  ClearCursor();
  ClearTool();
  axes_.Clear();
  customAxes_.Clear();
  ResetActiveCursor();
  created_ = false;
}

boost::signals2::connection ChartCtrl::ConnectNotify(const NotifySignal::slot_type& slot) {
  return notify_.connect(slot);
}

boost::signals2::connection ChartCtrl::ConnectGestureNotify(const GestureSignal::slot_type& slot) {
  return gestureNotify_.connect(slot);
}

// A full request raises pending_ to DrawAll even while drawing or before creation, so the next
// paint redraws everything; a repaint is asked for only outside a drawing pass.
void ChartCtrl::Invalidate(bool full) {
  if (full) pending_ = DrawAll;
  if (drawing_ || !created_) return;
  update();
}

// Leaves pending_ alone: after a paint it is DrawTop, so only the layers are copied again and
// cursors and other top items redrawn.
void ChartCtrl::InvalidateCursor() {
  if (drawing_ || !created_) return;
  update();
}

// Only raises the level: with DrawAll pending, a lower level changes nothing.
void ChartCtrl::NotifyUpdate(DrawLevel level) {
  if (pending_ < level) pending_ = level;
}

// Calls nest; an off with the counter at zero is ignored. While above zero, OnDraw draws nothing.
void ChartCtrl::SetUpdating(bool on) {
  if (on) {
    ++updating_;
  } else if (updating_ > 0) {
    --updating_;
  }
}

void ChartCtrl::AddSeries(const boost::shared_ptr<Series>& series) {
  // The first series added to an empty list sets up the axes.
  if (series && series_.GetCount() == 0) series->SetUpAxes(axes_);
  series_.Add(series);
}

void ChartCtrl::RemoveSeries(const boost::shared_ptr<Series>& series) {
  series_.Remove(series);
}

CustomSeriesList::iterator ChartCtrl::RemoveSeries(unsigned index) {
  return series_.Remove(index);
}

CustomSeriesList::iterator ChartCtrl::RemoveSeries(CustomSeriesList::const_iterator position) {
  return series_.Remove(position);
}

void ChartCtrl::ClearSeries() {
  series_.Clear();
}

unsigned ChartCtrl::GetVisibleSeriesCount() const {
  unsigned count = 0;
  for (const auto& s : series_) {
    if (s->IsVisible()) ++count;
  }
  return count;
}

void ChartCtrl::AddCursor(const boost::shared_ptr<Cursor>& cursor) {
  cursors_.Add(cursor);
  // The new cursor becomes the active one.
  SetActiveCursor(cursor);
}

void ChartCtrl::RemoveCursor(const boost::shared_ptr<Cursor>& cursor) {
  cursors_.Remove(cursor);
}

CursorList::iterator ChartCtrl::RemoveCursor(unsigned index) {
  return cursors_.Remove(index);
}

CursorList::iterator ChartCtrl::RemoveCursor(CursorList::const_iterator position) {
  return cursors_.Remove(position);
}

void ChartCtrl::ClearCursor() {
  cursors_.Clear();
  // Also clears the cursors held by diagrams.
  diagrams_.ClearCursor();
}

void ChartCtrl::SetTheme(const boost::shared_ptr<Theme>& theme) {
  theme_ = theme;
  // A null theme is allowed; the background then falls back to white.
  if (theme_) theme_->Apply();
}

// Unlike OnDestroy, leaves annotations, tools and custom axes in place.
void ChartCtrl::ResetContext() {
  ClearDiagram();
  ClearSeries();
  ClearCursor();
  axes_.ResetContext();
}

// Each flag sets its axis outright: false turns automatic scaling off rather than leaving it as it
// was. The chart's own axes and every diagram's get the same.
void ChartCtrl::ZoomOut(bool x, bool y, bool z) {
  GetBottomAxis().SetAutomatic(x);
  GetLeftAxis().SetAutomatic(y);
  GetTopDepthAxis().SetAutomatic(z);
  for (const auto& diagram : diagrams_) {
    diagram->GetAxes().GetBottomAxis().SetAutomatic(x);
    diagram->GetAxes().GetLeftAxis().SetAutomatic(y);
    diagram->GetAxes().GetTopDepthAxis().SetAutomatic(z);
  }
  Invalidate(true);
  SendAxisNotifyMessage(NM_CHART_AXIS_CHANGED, nullptr);
}

void ChartCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  OnSize();
}

void ChartCtrl::OnSize() {
  pending_ = DrawAll;
  // Any resize forces a full frame; the window canvas is resized only once the window exists.
  if (created_) windowCanvas_.Init(this);
}

void ChartCtrl::paintEvent(QPaintEvent*) {
  OnPaint();
}

void ChartCtrl::OnPaint() {
  if (!created_) return;
  // A canvas not yet made or of another size than the widget is remade, and that calls for a full
  // frame.
  if (!windowCanvas_.IsInitialized() || windowCanvas_.GetRect().Size() != GetClientRect().Size()) {
    windowCanvas_.Init(this);
    pending_ = DrawAll;
  }
  windowCanvas_.BeginScene(this);
  OnDraw(windowCanvas_, GetClientRect(), pending_);
  windowCanvas_.EndScene(this);
  windowCanvas_.Present();
  // Cleared also when nothing was drawn (updating): the next paint shows the last picture.
  pending_ = DrawTop;
}

void ChartCtrl::OnDraw(Canvas& target, const CRect& rect, int level) {
  // While updating, nothing is drawn and NM_CHART_AFTER_DRAW is not sent.
  if (updating_ > 0) return;
  // Stops Invalidate from asking for a repaint from inside the pass.
  drawing_ = true;
  // A failing part leaves the frame as far as it was drawn; the chart keeps working.
  try {
    DrawPasses(target, rect, level);
  } catch (const std::exception& e) {
    // The demangled exception type serves as the kind.
    ReportFailedPass(boost::core::demangle(typeid(e).name()), e.what());
  } catch (...) {
    ReportFailedPass("unknown exception", "");
  }
  drawing_ = false;
  SendMessageToParent(NM_CHART_AFTER_DRAW, target);
}

void ChartCtrl::ReportFailedPass(const std::string& kind, const std::string& message) {
  // A part that fails once fails at every frame: one line per kind of failure, not per frame.
  if (!reportedFailures_.insert(kind + ": " + message).second) return;
  qWarning("Chart: a drawing pass failed (%s%s%s); the frame is left as far as it was drawn",
           kind.c_str(), message.empty() ? "" : ": ", message.c_str());
}

// Order sets overlap: the panel first, then titles, legend and walls, then the tools and
// background diagrams on top.
void ChartCtrl::DrawBackground(Canvas& canvas, const CRect& rect) {
  panel_.SetColor(theme_ ? theme_->GetBackColor() : 0xFFFFFF, 0);
  panel_.Draw(canvas, rect);
  header_.OnDraw(canvas);
  subHeader_.OnDraw(canvas);
  footer_.OnDraw(canvas);
  subFooter_.OnDraw(canvas);
  legend_.OnDraw(canvas);
  walls_.OnDraw(canvas);
  tools_.OnDrawAfterBackground(canvas);
  diagrams_.OnDraw(canvas, Diagram::BackgroundLayer);
}

// Levels pick the passes: DrawAll measures and rebuilds the layers, an axes level redraws axes
// onto the series layer, DrawSeries redraws the series, and any level not below zero composites
// onto target with the top items.
void ChartCtrl::DrawPasses(Canvas& target, const CRect& rect, int level) {
  if (level >= DrawAll) {
    OnMeasureItem(target, rect);
    background_.CreateBackBuffer(target);
    seriesLayer_.CreateBackBuffer(target);
    // A full frame paints the background straight onto the series layer: the background layer
    // is needed only by a later repaint from the axes down, and is drawn then, once.
    DrawBackground(seriesLayer_, rect);
    backgroundRect_ = rect;
    backgroundPending_ = true;
  }
  // The layers may not exist yet (a first paint below level 8): they are made on demand so that a
  // partial repaint never draws into nothing.
  if (!background_.IsInitialized() || background_.GetRect() != target.GetRect()) {
    background_.CreateBackBuffer(target);
    seriesLayer_.CreateBackBuffer(target);
    backgroundPending_ = false;
  }
  // A level counts as an axes level when it is at least DrawAxes or exactly DrawAxesNoSeries.
  const bool axes = level >= DrawAxes || level == DrawAxesNoSeries;
  if (axes && level < DrawAll) {
    // The background layer is drawn at most once after a full frame, at the rectangle that frame
    // measured.
    if (backgroundPending_) {
      DrawBackground(background_, backgroundRect_);
      backgroundPending_ = false;
    }
    // Copying the background over the series layer wipes its old axes and series before they are
    // drawn again.
    background_.Render(seriesLayer_);
  }
  if (axes) {
    // Resolutions are worked out before anything on the axes or series draws.
    axes_.ResetSync();
    axes_.CalcResolution();
    customAxes_.CalcResolution();
    tools_.OnAfterCalcAxisRes();
    detail::DrawPolarFrame(seriesLayer_, series_);
    axes_.OnDraw(seriesLayer_);
    customAxes_.OnDraw(seriesLayer_);
    tools_.OnDrawAfterAxis(seriesLayer_);
  }
  if (level >= DrawSeries) {
    SendMessageToParent(NM_CHART_BEFORE_SERIES, seriesLayer_);
    series_.OnDraw(seriesLayer_);
    tools_.OnDrawAfterSeries(seriesLayer_);
    diagrams_.OnDraw(seriesLayer_, Diagram::SeriesLayer);
  }
  // A negative level stops at the layers and leaves target untouched.
  if (level < 0) return;
  seriesLayer_.Render(target);
  // Cursors, annotations and top-layer diagrams go straight onto target at every paint, over the
  // copied layers.
  cursors_.OnDraw(target);
  annotations_.OnDraw(target);
  diagrams_.OnDraw(target, Diagram::TopLayer);
  tools_.OnDrawAfterCursor(target);
}

// rect is a copy that each title and the legend shrink by the space they take; what is left
// becomes the plot.
void ChartCtrl::OnMeasureItem(Canvas& canvas, CRect rect) {
  panel_.Clip(rect);
  header_.OnMeasureItem(canvas, rect);
  legend_.OnMeasureItem(canvas, rect, rect);
  subHeader_.OnMeasureItem(canvas, rect);
  footer_.OnMeasureItem(canvas, rect);
  subFooter_.OnMeasureItem(canvas, rect);

  CRect plot = rect;
  diagrams_.OnClipMargin(canvas, rect, plot);
  // Axes take their margins from what the diagrams left.
  rect = plot;
  axes_.OnClipMargin(canvas, rect, plot);
  customAxes_.OnClipMargin(canvas, rect, plot);
  // Cursors take no margin in polar mode.
  if (axes_.GetMode() != Axes::Polar) cursors_.OnClipMargin(canvas, rect, plot);
  tools_.OnClipMargin(canvas, rect, plot);
  // An inverted plot shrinks to zero height or width instead.
  if (plot.top > plot.bottom) plot.bottom = plot.top;
  if (plot.left > plot.right) plot.right = plot.left;
  plot_ = plot;

  CRect front = plot;
  CRect back = plot;
  width3D_ = 0;
  height3D_ = 0;
  if (aspect_.IsView3D()) {
    // Computed in 64 bits so height times percent cannot overflow: a plot 200 high at 15 percent
    // gives depth 30.
    const long long depth =
        static_cast<long long>(plot.bottom - plot.top) * aspect_.GetChart3DPercent() / 100;
    // Degrees to radians; w3 is depth × sine and h3 depth × cosine, so at 45 degrees a depth of 30
    // gives about 21 each. The front wall moves down by h3 and narrows by w3, and the back wall
    // moves right and shortens.
    const double angle = aspect_.GetOrthoAngle() * std::numbers::pi / 180.0;
    const int w3 = SaturateToPixel(std::sin(angle) * static_cast<double>(depth));
    const int h3 = SaturateToPixel(std::cos(angle) * static_cast<double>(depth));
    front = CRect(plot.left, plot.top + h3, plot.right - w3, plot.bottom);
    back = CRect(plot.left + w3, plot.top, plot.right, plot.bottom - h3);
    width3D_ = static_cast<unsigned>(w3);
    height3D_ = static_cast<unsigned>(h3);
  }
  walls_.OnMeasureItem(canvas, front, back);
  // Rings go to the axes before they measure.
  axes_.SetDegreeLabelRings(detail::DegreeLabelRings(series_));
  axes_.OnMeasureItem(canvas, front, back);
  customAxes_.OnMeasureItem(canvas, front, back);
  cursors_.OnMeasureItem(canvas, front, back);
  tools_.OnMeasureItem(canvas, front, back);
  diagrams_.OnMeasureItem(canvas, front, back);
}

}  // namespace Quarn::Chart
