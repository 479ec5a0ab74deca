// ChartCtrl: input (Qt events translated once into ChartMessage), hit testing, the click, double
// click, key and mouse-cursor dispatch, and the notifications to the parent.
#include <QEvent>
#include <QPointer>

#include "layout/qt_input.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/color_axis.h"
#include "quarn/chart/cursor.h"

namespace Quarn::Chart {

// Turns mouse, key, wheel and touch events into one ChartMessage each and dispatches it through
// OnWndMsg. A legend double click may first be rewritten by the legend, then the tools get the
// message, and then the button, move and key handlers run. Those handlers hit-test the point and
// pass the click, double click or cursor-shape request to the object found there. HitTest checks
// objects in a fixed priority order, and the plot flag is added whatever else is hit. Parent
// notifications go through Send, which does nothing until the control is created; gesture
// notifications are posted as queued calls instead.
bool ChartCtrl::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
      const auto message = detail::TranslateInput(*e, *this);
      // When translation yields no message, the event falls through to QWidget::event below.
      if (!message) break;
      if (OnWndMsg(*message)) {
        e->accept();
      } else {
        // Default processing: an unhandled key or wheel goes on to the parent.
        e->ignore();
      }
      // Returning true only means the event was seen here; for input events Qt uses the accept or
      // ignore flag to decide whether the parent gets it too.
      return true;
    }
    default:
      break;
  }
  return QWidget::event(e);
}

bool ChartCtrl::OnWndMsg(const ChartMessage& message) {
  const bool previous = penOrTouch_;
  penOrTouch_ = message.penOrTouch;
  // The guard puts back the previous penOrTouch_ on every return, including the recursive call
  // below, so the flag describes only the message being handled.
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{penOrTouch_, previous};

  // A double click on a legend entry acts as a second click on it.
  if (message.type == ChartMessage::Type::LButtonDblClk && legend_.HitTest(message.point)) {
    // FilterWndMessage works on a copy. If it rewrites the message, the rewritten one is
    // dispatched from the top; if it refuses, the original message goes on to the tools.
    ChartMessage filtered = message;
    if (legend_.FilterWndMessage(filtered)) return OnWndMsg(filtered);
  }

  long result = 0;
  // The tools get the first chance at every message, and one they handle stops here; the result
  // value they write is not used.
  if (tools_.OnWndMsg(message, &result)) return true;

  using T = ChartMessage::Type;
  switch (message.type) {
    case T::LButtonDown:
      OnLButtonDown(message);
      return true;
    case T::LButtonDblClk:
      OnLButtonDblClk(message);
      return true;
    case T::RButtonDown:
      OnRButtonDown(message);
      return true;
    case T::RButtonDblClk:
      OnRButtonDblClk(message);
      return true;
    case T::LButtonUp:
      // A left-button release is consumed without any action.
      return true;
    case T::MouseMove:
      // Qt has no separate set-cursor request: the shape is chosen at every move.
      if (!OnSetCursor(message.point)) unsetCursor();
      return true;
    case T::KeyDown:
      // Returns false when no cursor is active, so the key event is ignored and can reach the
      // parent.
      return OnKeyDown(message.key, message.repeat, message.flags);
    default:
      return false;
  }
}

void ChartCtrl::OnLButtonDown(const ChartMessage& message) {
  // Focus is taken before the click so that later key presses reach the active cursor through
  // OnKeyDown.
  setFocus(Qt::MouseFocusReason);
  QPointer<ChartCtrl> alive(this);
  ProcessClickEvent(message.point);
  // A drag inside the click may have closed the chart's window.
  if (!alive.isNull()) SendMessageToParent(NM_CLICK);
}

void ChartCtrl::OnLButtonDblClk(const ChartMessage& message) {
  QPointer<ChartCtrl> alive(this);
  // The parent hears of a double click only when ProcessDblClkEvent left it unhandled and the
  // widget still exists.
  if (!ProcessDblClkEvent(message.point) && !alive.isNull()) SendMessageToParent(NM_DBLCLK);
}

void ChartCtrl::OnRButtonDown(const ChartMessage&) {
  setFocus(Qt::MouseFocusReason);
  SendMessageToParent(NM_RCLICK);
}

void ChartCtrl::OnRButtonDblClk(const ChartMessage&) {
  SendMessageToParent(NM_RDBLCLK);
}

bool ChartCtrl::OnKeyDown(unsigned key, unsigned repeat, unsigned flags) {
  // active_ is locked, so a cursor that no longer exists counts as no active cursor.
  if (auto cursor = active_.lock()) {
    cursor->OnKeyDown(key, repeat, flags);
    return true;
  }
  return false;
}

// object is reset first, and a title hit leaves it null. The first match wins in this order:
// annotation, the four titles, cursor, legend, axis, custom axis, diagram. Example: a point inside
// the plot that lies over a cursor gives kHitPlot|kHitCursor, with object set to that cursor.
HitFlags ChartCtrl::HitTest(CPoint point, ChartBase*& object, bool axisOption) {
  object = nullptr;
  HitFlags flags(plot_.PtInRect(point) ? kHitPlot : 0);
  if (Annotation* a = annotations_.HitTest(point)) {
    object = a;
    return flags | HitFlags(kHitAnnotation);
  }
  const std::pair<Title*, unsigned long> titles[] = {{&header_, kHitHeader},
                                                     {&subHeader_, kHitSubHeader},
                                                     {&footer_, kHitFooter},
                                                     {&subFooter_, kHitSubFooter}};
  for (const auto& [title, flag] : titles) {
    if (title->HitTest(point)) return flags | HitFlags(flag);
  }
  boost::shared_ptr<Cursor> cursor;
  if (cursors_.HitTest(point, cursor)) {
    object = cursor.get();
    return flags | HitFlags(kHitCursor);
  }
  if (legend_.HitTest(point)) {
    object = &legend_;
    return flags | HitFlags(kHitLegend);
  }
  if (Axis* axis = axes_.HitTest(point, axisOption)) {
    object = axis;
    return flags | HitFlags(kHitAxis);
  }
  if (Axis* axis = customAxes_.HitTest(point)) {
    object = axis;
    return flags | HitFlags(kHitAxis);
  }
  if (Diagram* diagram = nullptr; diagrams_.HitTest(point, diagram)) {
    object = diagram;
    return flags | HitFlags(kHitDiagram);
  }
  return flags;
}

// Dispatches a click to the object under the point. Every path returns false, so OnLButtonDown
// always sends NM_CLICK afterwards.
bool ChartCtrl::ProcessClickEvent(CPoint point) {
  ChartBase* object = nullptr;
  const HitFlags flags = HitTest(point, object, true);
  bool toolStep = true;
  if (HasHit(flags, kHitAnnotation)) {
    static_cast<Annotation*>(object)->OnClick(point);
  } else if (HasHit(flags, kHitCursor)) {
    auto* hit = static_cast<Cursor*>(object);
    // The hit cursor becomes active only when it belongs to the chart's own cursor list. When a
    // cursor is active it takes the click, and the tools and axes are skipped.
    if (cursors_.Contains(hit)) SetActiveCursor(hit->shared_from_this());
    if (auto active = active_.lock()) {
      active->OnClick(point, flags, object);
      return false;
    }
  } else if (HasHit(flags, kHitLegend)) {
    legend_.OnClick(point);
  } else if (HasHit(flags, kHitDiagram)) {
    // A diagram click reaches the tools only when the diagram declines it. The early return keeps
    // the tools from seeing the same click a second time below.
    if (!static_cast<Diagram*>(object)->OnClick(point)) tools_.OnClick(point, flags, object);
    return false;
  } else if (HasHit(flags, kHitHeader)) {
    header_.OnClick(point);
  } else if (HasHit(flags, kHitSubHeader)) {
    subHeader_.OnClick(point);
  } else if (HasHit(flags, kHitFooter)) {
    footer_.OnClick(point);
  } else if (HasHit(flags, kHitSubFooter)) {
    subFooter_.OnClick(point);
  } else if (HasHit(flags, kHitPlot)) {
    if (auto active = active_.lock()) {
      // An active cursor that consumes a click on the plot keeps the tools and axes out of it.
      if (active->OnClick(point, flags, object)) return false;
    }
  }
  // The chain above has no axis branch, so an axis hit ends up here and the axis is clicked only
  // when the tools decline.
  if (toolStep && !tools_.OnClick(point, flags, object) && HasHit(flags, kHitAxis)) {
    static_cast<Axis*>(object)->OnClick(point);
  }
  return false;
}

// Returns true when the double click rescaled an axis or an annotation handled it; false lets
// OnLButtonDblClk send NM_DBLCLK.
bool ChartCtrl::ProcessDblClkEvent(CPoint point) {
  ChartBase* object = nullptr;
  const HitFlags flags = HitTest(point, object, true);
  // Rescaling switches the axis to automatic, repaints, syncs the axis and tells the parent which
  // axis changed; it always reports the double click as handled.
  auto rescale = [this, point](Axis* axis) {
    (void)point;
    axis->SetAutomatic(true);
    Invalidate(true);
    axis->Sync();
    SendAxisNotifyMessage(NM_CHART_AXIS_CHANGED, axis);
    return true;
  };
  if (HasHit(flags, kHitAnnotation)) return static_cast<Annotation*>(object)->OnDblClk(point);
  if (HasHit(flags, kHitAxis)) {
    auto* axis = static_cast<Axis*>(object);
    // A colour bar has no range of its own to reset: its double click rescales the depth.
    if (dynamic_cast<ColorAxis*>(axis) != nullptr) axis = &GetTopDepthAxis();
    return rescale(axis);
  }
  if (HasHit(flags, kHitDiagram)) {
    ChartBase* inner = nullptr;
    const HitFlags innerFlags = static_cast<Diagram*>(object)->HitTest(point, inner);
    if (HasHit(innerFlags, kHitAxis)) {
      auto* axis = static_cast<Axis*>(inner);
      // An axis inside a diagram is rescaled only when it is not already automatic; otherwise the
      // double click goes to the parent.
      if (!axis->IsAutomatic()) return rescale(axis);
    }
    return false;
  }
  return false;
}

// Chooses the cursor shape in order: tools, then the active cursor over the plot, then the hit
// object, and the titles last. Titles are only asked when HitTest set no object, which is the case
// for a title hit. False makes the caller fall back to the default shape.
bool ChartCtrl::OnSetCursor(CPoint point) {
  ChartBase* object = nullptr;
  const HitFlags flags = HitTest(point, object, true);
  if (tools_.OnSetCursor(point, flags)) return true;
  if (HasHit(flags, kHitPlot)) {
    if (auto active = active_.lock()) {
      if (active->OnSetCursor(point, flags)) return true;
    }
  }
  if (object != nullptr) {
    if (HasHit(flags, kHitAnnotation)) return static_cast<Annotation*>(object)->OnSetCursor(point);
    if (HasHit(flags, kHitLegend)) return legend_.OnSetCursor(point);
    if (HasHit(flags, kHitAxis)) return static_cast<Axis*>(object)->OnSetCursor(point);
    if (HasHit(flags, kHitCursor)) return static_cast<Cursor*>(object)->OnSetCursor(point, flags);
    if (HasHit(flags, kHitDiagram)) return static_cast<Diagram*>(object)->OnSetCursor(point);
    return false;
  }
  for (Title* title : {static_cast<Title*>(&header_), static_cast<Title*>(&subHeader_),
                       static_cast<Title*>(&footer_), static_cast<Title*>(&subFooter_)}) {
    if (title->OnSetCursor(point)) return true;
  }
  return false;
}

unsigned ChartCtrl::GetGestureStatus(CPoint) const {
  constexpr unsigned kPressAndHoldDisabled = 0x1;
  // Returns 0 while press-and-hold is on, and bit 0x1 to disable it.
  return pressAndHold_ ? 0u : kPressAndHoldDisabled;
}

// Builds the notification and passes it to notify_. Before creation, or when notify_ gives back an
// empty result, the return is 0.
long ChartCtrl::Send(int code, void* object) {
  if (!created_) return 0;
  ChartNotify n;
  n.hwndFrom = this;
  n.idFrom = id_;
  n.code = code;
  n.object = object;
  const auto result = notify_(n);
  return result ? *result : 0;
}

long ChartCtrl::SendMessageToParent(int code) {
  return Send(code, nullptr);
}

long ChartCtrl::SendMessageToParent(int code, Canvas& canvas) {
  return Send(code, &canvas);
}

long ChartCtrl::SendMessageToParent(int code, ChartBase& object) {
  return Send(code, &object);
}

long ChartCtrl::SendAxisNotifyMessage(int code, Axis* axis) {
  return Send(code, axis);
}

long ChartCtrl::SendCursorNotifyMessage(int code, Cursor* cursor) {
  return Send(code, cursor);
}

// The return is always 1 once created, not the handler's result, because the handler runs later
// from the event loop.
long ChartCtrl::SendGestureNotifyMessage(int code, CPoint point, int value) {
  if (!created_) return 0;
  ChartGestureNotify n;
  n.hwndFrom = this;
  n.idFrom = id_;
  n.code = code;
  n.x = point.x;
  n.y = point.y;
  n.value = value;
  // Queued like a posted message; the copy travels with it.
  QMetaObject::invokeMethod(
      this, [this, n] { gestureNotify_(n); }, Qt::QueuedConnection);
  return 1;
}

}  // namespace Quarn::Chart
