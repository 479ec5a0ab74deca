#pragma once
// ChartCtrl: the chart widget. It owns one whole chart (axes, titles, legend, panel, walls,
// series, cursors, tools, annotations, diagrams, theme), paints it in layers, turns input into
// actions on its objects, tells its parent what happened, prints and copies itself.
#include <QWidget>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/weak_ptr.hpp>
#include <set>
#include <string>

#include "quarn/chart/annotation.h"
#include "quarn/chart/aspect.h"
#include "quarn/chart/axes.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_message.h"
#include "quarn/chart/chart_notify.h"
#include "quarn/chart/cursor_list.h"
#include "quarn/chart/diagram.h"
#include "quarn/chart/legend.h"
#include "quarn/chart/panel.h"
#include "quarn/chart/series_list.h"
#include "quarn/chart/theme.h"
#include "quarn/chart/title.h"
#include "quarn/chart/tool.h"
#include "quarn/chart/walls.h"

class QPainter;
class QPrintDialog;

namespace Quarn::Chart {

class Cursor;
class Series;

// The page being printed: its drawing rectangle in printer pixels and the page numbers.
struct PrintInfo {
  CRect drawRect;
  unsigned maxPage = 0;
  unsigned currentPage = 0;
  void SetMaxPage(unsigned page) { maxPage = page; }
};

// Where a printed chart lands on the page.
struct PrintPlacement {
  double scale = 0.0;  // page pixels per chart pixel
  CRect viewport;      // the chart's picture on the page, in printer pixels
};

class GRAPHER_EXPORT ChartCtrl : public QWidget {
 public:
  // How much of the chart the next paint redraws; the passes compare it with thresholds, so every
  // integer has a meaning (see OnDraw).
  enum DrawLevel : int {
    DrawNothing = -1,
    DrawTop = 0,           // the top layer (cursors, annotations, tools) only
    DrawAxesNoSeries = 2,  // axes again, the series layer without series
    DrawSeries = 4,        // series drawn over the series layer as it is
    DrawAxes = 6,          // from the axes down
    DrawAll = 8,           // everything, layout included
  };

  // Print margins in inches.
  struct tagMargin {
    float left = 0.5f;
    float top = 0.5f;
    float right = 0.5f;
    float bottom = 0.5f;
  };

  using NotifySignal = boost::signals2::signal<long(const ChartNotify&)>;
  using GestureSignal = boost::signals2::signal<void(const ChartGestureNotify&)>;

  ChartCtrl();
  // Closes open in-place editors (child widgets) first, while everything they refer to is alive.
  ~ChartCtrl() override;
  ChartCtrl(const ChartCtrl&) = delete;
  ChartCtrl& operator=(const ChartCtrl&) = delete;

  // Window.
  // Places the chart in `parent` at `rect` with the control identifier `id` and shows it.
  bool Create(const CRect& rect, QWidget* parent, unsigned id);
  // Takes the place of a placeholder widget (its geometry, its slot in its parent's layout, its
  // visibility) and deletes the placeholder.
  bool Attach(QWidget* placeholder, unsigned id);
  bool IsWindow() const { return created_; }
  unsigned GetDlgCtrlID() const { return id_; }
  CRect GetClientRect() const;

  // The parent's end of the notifications: connect to receive them synchronously.
  boost::signals2::connection ConnectNotify(const NotifySignal::slot_type& slot);
  boost::signals2::connection ConnectGestureNotify(const GestureSignal::slot_type& slot);

  // Repaint requests.
  void Invalidate(bool full = true);
  void InvalidateCursor();
  // Raises the pending level; never lowers it and requests no repaint.
  void NotifyUpdate(DrawLevel level);
  void SetUpdating(bool on);
  bool IsUpdating() const { return updating_ > 0; }
  DrawLevel GetPendingDrawLevel() const { return pending_; }
  bool IsDrawing() const { return drawing_; }

  // Series.
  void AddSeries(const boost::shared_ptr<Series>& series);
  void RemoveSeries(const boost::shared_ptr<Series>& series);
  CustomSeriesList::iterator RemoveSeries(unsigned index);
  CustomSeriesList::iterator RemoveSeries(CustomSeriesList::const_iterator position);
  void ClearSeries();
  const boost::shared_ptr<Series>& GetSeries(unsigned index) const { return series_.GetAt(index); }
  unsigned GetSeriesCount() const { return series_.GetCount(); }
  unsigned GetVisibleSeriesCount() const;
  SeriesList& GetSeriesList() { return series_; }
  const SeriesList& GetSeriesList() const { return series_; }

  // Cursors.
  void AddCursor(const boost::shared_ptr<Cursor>& cursor);
  void RemoveCursor(const boost::shared_ptr<Cursor>& cursor);
  CursorList::iterator RemoveCursor(unsigned index);
  CursorList::iterator RemoveCursor(CursorList::const_iterator position);
  void ClearCursor();
  const boost::shared_ptr<Cursor>& GetCursor(unsigned index) const { return cursors_.GetAt(index); }
  unsigned GetCursorCount() const { return cursors_.GetCount(); }
  CursorList& GetCursorList() { return cursors_; }
  const CursorList& GetCursorList() const { return cursors_; }
  void SetActiveCursor(const boost::shared_ptr<Cursor>& cursor) { active_ = cursor; }
  void ResetActiveCursor() { active_.reset(); }
  boost::shared_ptr<Cursor> GetActiveCursor() { return active_.lock(); }
  const boost::weak_ptr<Cursor>& GetActiveCursor() const { return active_; }

  // Tools.
  void AddTool(const boost::shared_ptr<Tool>& tool) { tools_.Add(tool); }
  void RemoveTool(const boost::shared_ptr<Tool>& tool) { tools_.Remove(tool); }
  ToolList::iterator RemoveTool(unsigned index) { return tools_.Remove(index); }
  ToolList::iterator RemoveTool(ToolList::const_iterator position) {
    return tools_.Remove(position);
  }
  void ClearTool() { tools_.Clear(); }
  const boost::shared_ptr<Tool>& GetTool(unsigned index) const { return tools_.GetAt(index); }
  unsigned GetToolCount() const { return tools_.GetCount(); }
  ToolList& GetToolList() { return tools_; }

  // Annotations.
  void AddAnnotation(const boost::shared_ptr<Annotation>& annotation) {
    annotations_.Add(annotation);
  }
  void RemoveAnnotation(const boost::shared_ptr<Annotation>& annotation) {
    annotations_.Remove(annotation);
  }
  AnnotationManager::iterator RemoveAnnotation(unsigned index) {
    return annotations_.Remove(index);
  }
  AnnotationManager::iterator RemoveAnnotation(AnnotationManager::const_iterator position) {
    return annotations_.Remove(position);
  }
  void ClearAnnotation() { annotations_.Clear(); }
  const boost::shared_ptr<Annotation>& GetAnnotation(unsigned index) const {
    return annotations_.GetAt(index);
  }
  unsigned GetAnnotationCount() const { return annotations_.GetCount(); }
  AnnotationManager& GetAnnotationManager() { return annotations_; }

  // Diagrams.
  void AddDiagram(const boost::shared_ptr<Diagram>& diagram) { diagrams_.Add(diagram); }
  void RemoveDiagram(const boost::shared_ptr<Diagram>& diagram) { diagrams_.Remove(diagram); }
  DiagramManager::iterator RemoveDiagram(unsigned index) { return diagrams_.Remove(index); }
  DiagramManager::iterator RemoveDiagram(DiagramManager::const_iterator position) {
    return diagrams_.Remove(position);
  }
  void ClearDiagram() { diagrams_.Clear(); }
  const boost::shared_ptr<Diagram>& GetDiagram(unsigned index) const {
    return diagrams_.GetAt(index);
  }
  unsigned GetDiagramCount() const { return diagrams_.GetCount(); }
  DiagramManager& GetDiagramManager() { return diagrams_; }

  // Theme and context.
  void SetTheme(const boost::shared_ptr<Theme>& theme);
  const boost::shared_ptr<Theme>& GetTheme() const { return theme_; }
  void ResetContext();
  // Automatic scaling on the bottom (x), left (y) and top-depth (z) axes of the chart and of every
  // diagram, a full repaint, and the axis-changed notification with no axis.
  void ZoomOut(bool x, bool y, bool z);

  // Parts.
  Aspect& GetAspect() { return aspect_; }
  const Aspect& GetAspect() const { return aspect_; }
  Panel& GetPanel() { return panel_; }
  Header& GetHeader() { return header_; }
  Header& GetSubHeader() { return subHeader_; }
  Footer& GetFooter() { return footer_; }
  Footer& GetSubFooter() { return subFooter_; }
  Legend& GetLegend() { return legend_; }
  const Legend& GetLegend() const { return legend_; }
  Walls& GetWalls() { return walls_; }
  BackWall& GetBackWall() { return walls_.GetBack(); }
  const BackWall& GetBackWall() const { return walls_.GetBack(); }
  Wall& GetLeftWall() { return walls_.GetLeft(); }
  const Wall& GetLeftWall() const { return walls_.GetLeft(); }
  Wall& GetBottomWall() { return walls_.GetBottom(); }
  const Wall& GetBottomWall() const { return walls_.GetBottom(); }
  Axes& GetAxes() { return axes_; }
  const Axes& GetAxes() const { return axes_; }
  CustomAxes& GetCustomAxes() { return customAxes_; }
  Canvas& GetCanvas() { return windowCanvas_; }
  Axis& GetBottomAxis() const { return axes_.GetBottomAxis(); }
  LeftAxis& GetLeftAxis() const { return axes_.GetLeftAxis(); }
  Axis& GetRightAxis() const { return axes_.GetRightAxis(); }
  Axis& GetTopAxis() const { return axes_.GetTopAxis(); }
  DepthAxis& GetDepthAxis() const { return axes_.GetDepthAxis(); }
  DepthAxis& GetTopDepthAxis() const { return axes_.GetTopDepthAxis(); }
  const boost::shared_ptr<Axis>& GetBottomPtr() const { return axes_.GetBottomPtr(); }
  const boost::shared_ptr<LeftAxis>& GetLeftPtr() const { return axes_.GetLeftPtr(); }
  const boost::shared_ptr<Axis>& GetRightPtr() const { return axes_.GetRightPtr(); }
  const boost::shared_ptr<Axis>& GetTopPtr() const { return axes_.GetTopPtr(); }
  const boost::shared_ptr<DepthAxis>& GetDepthPtr() const { return axes_.GetDepthPtr(); }
  const boost::shared_ptr<DepthAxis>& GetTopDepthPtr() const { return axes_.GetTopDepthPtr(); }

  // Plot geometry of the last layout.
  const CRect& GetChartPlot() const { return plot_; }
  unsigned GetPlotWidth() const { return static_cast<unsigned>(plot_.right - plot_.left); }
  unsigned GetPlotHeight() const { return static_cast<unsigned>(plot_.bottom - plot_.top); }
  int GetPlotXCenter() const { return (plot_.right + plot_.left) / 2; }
  int GetPlotYCenter() const { return (plot_.bottom + plot_.top) / 2; }
  unsigned Get3DWidth() const { return width3D_; }
  unsigned Get3DHeight() const { return height3D_; }

  // Composes the chart into `target` for `rect` at `level` (see DrawLevel). A part that throws
  // ends the frame where it stands and the chart draws on at the next paint; each kind of failure
  // (exception type and message) is reported once per chart through qWarning.
  void OnDraw(Canvas& target, const CRect& rect, int level);

  // Input. Every input message passes the tools first, then the chart's own handling; returns
  // whether it was handled (an unhandled message takes the default way: a key goes to the parent).
  bool OnWndMsg(const ChartMessage& message);
  HitFlags HitTest(CPoint point, ChartBase*& object, bool axisOption = true);
  virtual bool ProcessClickEvent(CPoint point);
  virtual bool ProcessDblClkEvent(CPoint point);
  // True when an object set the mouse cursor shape (otherwise the arrow is shown).
  bool OnSetCursor(CPoint point);
  // Whether the message being handled came from pen or touch input.
  bool IsPenOrTouchInput() const { return penOrTouch_; }
  void SetPressAndHold(bool on) { pressAndHold_ = on; }
  bool IsPressAndHold() const { return pressAndHold_; }
  // Gesture status bits; bit 0 (press and hold disabled) is clear while press and hold is on.
  unsigned GetGestureStatus(CPoint point) const;

  // Notifications (0 and nothing sent without a window).
  long SendMessageToParent(int code);
  long SendMessageToParent(int code, Canvas& canvas);
  long SendMessageToParent(int code, ChartBase& object);
  long SendAxisNotifyMessage(int code, Axis* axis);
  long SendCursorNotifyMessage(int code, Cursor* cursor);
  // Queued to the parent with its own copy of the values; 1, or 0 without a window.
  long SendGestureNotifyMessage(int code, CPoint point, int value);

  // Printing and clipboard.
  // Prints on one page: on the dialog's printer when one is given (the caller ran it), else after
  // the chart's own print dialog. False when cancelled or when the document could not start.
  bool Print(QPrintDialog* dialog = nullptr);
  virtual void OnBeginPrinting(QPainter* dc, PrintInfo* info);
  virtual void OnPrint(QPainter* dc, PrintInfo* info);
  virtual void OnEndPrinting(QPainter* dc, PrintInfo* info);
  void SetPrintMargin(float left, float top, float right, float bottom);
  tagMargin GetPrintMargin() const { return margin_; }
  CSize GetPrintSize() const { return printSize_; }
  // Where a client area of `client` lands on a printable area of `printSize` pixels at the given
  // resolution: the largest whole scale inside the margins, or the fitting fraction when even 1
  // does not fit; centred horizontally, at the top margin.
  static PrintPlacement ComputePrintPlacement(CSize printSize, int dpiX, int dpiY,
                                              const tagMargin& margin, CSize client);
  // Composes the whole chart at the window's size and paints it into `rect` of `dc`.
  void DrawTo(QPainter* dc, const CRect& rect);
  // The picture as an image on the clipboard.
  int CopyToClipboard();
  // The picture as PNG and SVG on the clipboard; false when nothing reached the clipboard.
  int CopyEMFToClipboard();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  virtual void OnLButtonDown(const ChartMessage& message);
  virtual void OnLButtonDblClk(const ChartMessage& message);
  virtual void OnRButtonDown(const ChartMessage& message);
  virtual void OnRButtonDblClk(const ChartMessage& message);
  // True when the active cursor took the key.
  virtual bool OnKeyDown(unsigned key, unsigned repeat, unsigned flags);

 private:
  void OnPaint();
  void OnSize();
  void OnDestroy();
  void PrepareWindow();
  void OnMeasureItem(Canvas& canvas, CRect rect);
  void DrawBackground(Canvas& canvas, const CRect& rect);
  void DrawPasses(Canvas& target, const CRect& rect, int level);
  void ReportFailedPass(const std::string& kind, const std::string& message);
  long Send(int code, void* object);
  QString DocumentName() const;

  Aspect aspect_;
  Panel panel_;
  Header header_;
  Header subHeader_;
  Footer footer_;
  Footer subFooter_;
  Legend legend_;
  Walls walls_;
  Axes axes_;
  CustomAxes customAxes_;
  SeriesList series_;
  CursorList cursors_;
  AnnotationManager annotations_;
  DiagramManager diagrams_;
  ToolList tools_;
  boost::shared_ptr<Theme> theme_;
  boost::weak_ptr<Cursor> active_;
  CRect plot_;
  unsigned width3D_ = 0;
  unsigned height3D_ = 0;
  DrawLevel pending_ = DrawAll;
  Canvas windowCanvas_;
  Canvas background_;
  Canvas seriesLayer_;
  // The background layer still to be drawn (a full frame drew it onto the series layer only), and
  // the rectangle it is drawn for.
  bool backgroundPending_ = false;
  CRect backgroundRect_;
  Canvas clipboardCanvas_;
  CSize printSize_;
  tagMargin margin_;
  bool drawing_ = false;
  // The failures of drawing passes reported so far, as "type: message".
  std::set<std::string> reportedFailures_;
  int updating_ = 0;
  bool pressAndHold_ = false;

  bool created_ = false;
  bool destroyed_ = false;
  unsigned id_ = 0;
  bool penOrTouch_ = false;
  NotifySignal notify_;
  GestureSignal gestureNotify_;
};

}  // namespace Quarn::Chart
