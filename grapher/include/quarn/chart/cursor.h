#pragma once
// Cursor: the base of the measurement cursors (name, visibility, click behaviour, colours, font,
// formatter, axis coordinate, value box, label, outline, tracker, link group, mark-text signal),
// with the virtual interface through which the chart draws them and routes input to them.
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/signal.hpp>
#include <memory>
#include <string>

#include "quarn/chart/axes.h"
#include "quarn/chart/chart_brush.h"
#include "quarn/chart/chart_font.h"
#include "quarn/chart/chart_message.h"
#include "quarn/chart/chart_pen.h"
#include "quarn/chart/cursor_label.h"
#include "quarn/chart/cursor_marker.h"
#include "quarn/chart/cursor_outline.h"
#include "quarn/chart/cursor_tracker.h"
#include "quarn/chart/formatter.h"

namespace Quarn::Chart {

class Canvas;
class CursorLinkGroup;
class PlotArea;
class Series;

class GRAPHER_EXPORT Cursor : public ChartBase, public boost::enable_shared_from_this<Cursor> {
 public:
  enum Action : int {
    // Only dragging a part of the cursor moves it.
    ActionDrag = 0,
    // A click on empty plot space also moves the cursor to the pointer.
    ActionMoveToClick = 1,
  };
  enum LineCursorTypes : int {
    LineCursorNone = 0,
    LineCursorVertical = 1,
    LineCursorHorizontal = 2
  };

  using MarkTextSignal =
      boost::signals2::signal<void(const Cursor&, const boost::shared_ptr<Series>&, std::wstring&)>;

  explicit Cursor(ChartCtrl& chart);
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  // Leaves its link group first.
  ~Cursor() override;

  virtual COLORREF GetColor() const { return brush_.GetColor(); }
  // Pen and brush, both with the transparency in percent (clamped to 0..100).
  virtual void SetColor(unsigned long color, int transparency);
  virtual void SetColor(unsigned long color);
  virtual COLORREF GetPenColor() const { return pen_.GetColor(); }
  virtual void SetPenColor(unsigned long color, int transparency);
  virtual void SetPenColor(unsigned long color);
  virtual ARGB GetARGB() const { return brush_.GetARGB(); }
  virtual void SetARGB(unsigned long argb);
  // The brush only; the pen keeps its alpha.
  virtual void SetTransparency(int transparency);
  virtual bool HitTest(CPoint point) const;
  virtual void OnDraw(Canvas& canvas) = 0;
  // True when the cursor took the click.
  virtual bool OnClick(CPoint point, HitFlags flags, ChartBase* object);
  virtual void OnKeyDown(unsigned key, unsigned repeat, unsigned flags);
  // True when the cursor set the mouse cursor shape.
  virtual bool OnSetCursor(CPoint point, HitFlags flags);
  // The plane the cursor's depth stands on in a 3D view: the tracker's position index, unless the
  // kind keeps a depth index of its own.
  virtual int GetDepthIndex() const { return tracker_.GetPosIndex(); }

  Action GetAction() const { return action_; }
  void SetAction(Action action) { action_ = action; }
  const std::wstring& GetName() const { return name_; }
  void SetName(const std::wstring& name) { name_ = name; }
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool IsMovable() const { return movable_; }
  void SetMovable(bool movable) { movable_ = movable; }
  bool IsAutomaticPosition() const { return automaticPosition_; }
  void SetAutomaticPosition(bool on) { automaticPosition_ = on; }
  bool IsUsingAxisFormat() const { return usingAxisFormat_; }
  void SetUsingAxisFormat(bool on) { usingAxisFormat_ = on; }
  bool IsActive() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  // The diagram the cursor was added to; null on the chart's main plot.
  PlotArea* GetDiagram() const { return diagram_; }
  void SetDiagram(PlotArea* diagram) { diagram_ = diagram; }
  LineCursorTypes GetLineCursorType() const { return lineCursorType_; }
  int GetMarkSize() const { return markSize_; }
  void SetMarkSize(int size) { markSize_ = size; }
  int GetHitTolerance() const { return hitTolerance_; }
  void SetHitTolerance(int pixels) { hitTolerance_ = pixels; }

  ChartPen& GetPen() { return pen_; }
  const ChartPen& GetPen() const { return pen_; }
  ChartBrush& GetBrush() { return brush_; }
  const ChartBrush& GetBrush() const { return brush_; }
  ChartFont& GetFont() { return font_; }
  const ChartFont& GetFont() const { return font_; }
  Gradient& GetGradient() { return brush_.GetGradient(); }
  const Gradient& GetGradient() const { return brush_.GetGradient(); }
  AxisCoord& GetCoord() { return coord_; }
  const AxisCoord& GetCoord() const { return coord_; }
  Formatter& GetFormat() { return format_; }
  const Formatter& GetFormat() const { return format_; }
  CursorLabel& GetLabel() { return label_; }
  const CursorLabel& GetLabel() const { return label_; }
  CursorMarker& GetMarker() { return marker_; }
  const CursorMarker& GetMarker() const { return marker_; }
  CursorOutline& GetOutline() { return outline_; }
  const CursorOutline& GetOutline() const { return outline_; }
  CursorTracker& GetTracker() { return tracker_; }
  const CursorTracker& GetTracker() const { return tracker_; }

  // Linked cursors move together: linking joins or merges groups.
  void Link(boost::shared_ptr<Cursor> other);
  void Unlink(boost::shared_ptr<Cursor> other);
  void Unlink();
  // Every other member of the group follows this cursor.
  void Sync();
  // The cursors linked with this one, itself included, in group order (empty without a group).
  std::vector<const Cursor*> GetLinkedCursors() const;

  // Connects the slot at the back of the slot list. The slots run while the chart paints: a slot
  // that throws leaves the text as it found it and the next slot runs; nothing escapes the paint.
  // Objects the slot tracks (slot_type::track, track_foreign) end the connection when they die.
  boost::signals2::connection RegisterMarkTextEvent(const MarkTextSignal::slot_type& slot);
  // Connects handler(object, cursor, series, text) for as long as the object lives, holding it
  // weakly: a handler that kept its own cursor (or anything that owns the cursor) strongly would
  // keep the cursor alive for ever through the cursor's own signal. The object is held for the
  // length of each call.
  template <class T, class Handler>
  boost::signals2::connection RegisterMarkTextEvent(const boost::shared_ptr<T>& object,
                                                    Handler handler) {
    MarkTextSignal::slot_type slot(BindTracked(object.get(), std::move(handler)));
    slot.track(object);
    return RegisterMarkTextEvent(slot);
  }
  template <class T, class Handler>
  boost::signals2::connection RegisterMarkTextEvent(const std::shared_ptr<T>& object,
                                                    Handler handler) {
    MarkTextSignal::slot_type slot(BindTracked(object.get(), std::move(handler)));
    slot.track_foreign(std::weak_ptr<T>(object));
    return RegisterMarkTextEvent(slot);
  }

 protected:
  friend class CursorList;
  friend class CursorTracker;

  // What the tracker hands back to its cursor; a kind keeps what it stores, the base nothing.
  enum class Tracked {
    XIndex,        // the data index a dragged X position snapped to
    ZIndex,        // the plane a dragged depth snapped to (the first line of a pair)
    SecondZIndex,  // the plane the second line of a pair snapped to
  };
  virtual void OnTracked(Tracked what, int index);
  // Where the cursor goes when the tracker finds no peak to snap to: to the pointer's x, unless
  // the kind keeps its place.
  virtual double PositionWithoutPeak(double x) const { return x; }
  // A depth key step landed on plane `plane` of first..last: the cursor takes it (as a snapped
  // depth by default) and answers the plane the tracker goes on from.
  virtual int OnDepthStep(int plane, int first, int last);

  // Binds each still unbound axis of the coordinate: bottom, left and top-depth axis of the set.
  virtual void Register(Axes& axes);
  virtual void Unregister();
  // Follow a linked cursor that moved.
  virtual void OnSync(const Cursor& other);
  virtual bool IsLabelVisible() const;

  // The text the connected slots give for the series, in connection order (empty without slots,
  // and when the signal itself fails).
  std::wstring GetMarkTextFromHandler(const boost::shared_ptr<Series>& series) const;
  // Unit texts of the bound axes; the axis must be bound.
  std::wstring GetHorizontalUnit() const;
  std::wstring GetVerticalUnit() const;
  std::wstring GetAxialUnit() const;

  // Whether (px, py) lies within `tolerance` pixels of the segment (x1, y1)-(x2, y2).
  static bool HitTestSegment(CPoint point, CPoint p1, CPoint p2, int tolerance);

 private:
  template <class T, class Handler>
  static auto BindTracked(T* object, Handler handler) {
    // The raw pointer is safe: the signal locks the tracked object for the length of the call.
    return [object, handler = std::move(handler)](
               const Cursor& cursor, const boost::shared_ptr<Series>& series, std::wstring& text) {
      handler(*object, cursor, series, text);
    };
  }
  void RemoveFromGroup(Cursor* member);

  bool visible_ = true;
  bool movable_ = true;
  bool automaticPosition_ = true;
  bool usingAxisFormat_ = true;
  bool active_ = false;
  std::wstring name_;
  Action action_ = ActionDrag;
  CursorLinkGroup* group_ = nullptr;
  CursorTracker tracker_;
  CursorLabel label_;
  CursorMarker marker_;
  CursorOutline outline_;
  ChartPen pen_;
  ChartFont font_;
  ChartBrush brush_;
  AxisCoord coord_;
  Formatter format_;
  LineCursorTypes lineCursorType_ = LineCursorNone;
  PlotArea* diagram_ = nullptr;
  mutable MarkTextSignal markText_;
  int markSize_ = 9;
  int hitTolerance_ = 5;
};

}  // namespace Quarn::Chart
