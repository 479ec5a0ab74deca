// Cursor: the state every measurement cursor shares, its colours, its axis binding, the link
// group that moves cursors together, the mark-text signal and the segment hit test.
#include "quarn/chart/cursor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/theme.h"

namespace Quarn::Chart {

// The members of a group of linked cursors (not owned); it lives while two or more cursors (or
// one that linked itself) are in it.
class CursorLinkGroup {
 public:
  std::vector<Cursor*> members;
};

Cursor::Cursor(ChartCtrl& chart)
    : ChartBase(chart),
      tracker_(chart, *this),
      label_(chart, *this),
      marker_(chart, *this),
      outline_(chart, *this),
      pen_(chart),
      font_(chart),
      brush_(chart),
      coord_(chart) {
  const auto& theme = chart.GetTheme();
  SetColor(theme ? theme->GetCursorColor() : 0u, 40);
}

Cursor::~Cursor() {
  Unlink();
}

void Cursor::SetColor(unsigned long color, int transparency) {
  const int t = std::clamp(transparency, 0, 100);
  pen_.SetColor(static_cast<COLORREF>(color), t);
  brush_.SetColor(static_cast<COLORREF>(color), t);
}

void Cursor::SetColor(unsigned long color) {
  pen_.SetColor(static_cast<COLORREF>(color));
  brush_.SetColor(static_cast<COLORREF>(color));
}

void Cursor::SetPenColor(unsigned long color, int transparency) {
  pen_.SetColor(static_cast<COLORREF>(color), std::clamp(transparency, 0, 100));
}

void Cursor::SetPenColor(unsigned long color) {
  pen_.SetColor(static_cast<COLORREF>(color));
}

void Cursor::SetARGB(unsigned long argb) {
  pen_.SetARGB(static_cast<ARGB>(argb));
  brush_.SetARGB(static_cast<ARGB>(argb));
}

void Cursor::SetTransparency(int transparency) {
  brush_.SetTransparency(transparency);
}

bool Cursor::HitTest(CPoint) const {
  return false;
}

bool Cursor::OnClick(CPoint, HitFlags, ChartBase*) {
  return false;
}

void Cursor::OnKeyDown(unsigned, unsigned, unsigned) {}

bool Cursor::OnSetCursor(CPoint, HitFlags) {
  return false;
}

void Cursor::Register(Axes& axes) {
  if (!coord_.GetHorizontalAxis()) coord_.SetHorizontalAxis(axes.GetBottomPtr());
  if (!coord_.GetVerticalAxis()) coord_.SetVerticalAxis(axes.GetLeftPtr());
  if (!coord_.GetAxialAxis()) coord_.SetAxialAxis(axes.GetTopDepthPtr());
}

void Cursor::Unregister() {}

void Cursor::OnSync(const Cursor&) {}

void Cursor::OnTracked(Tracked, int) {}

int Cursor::OnDepthStep(int plane, int, int) {
  OnTracked(Tracked::ZIndex, plane);
  return plane;
}

bool Cursor::IsLabelVisible() const {
  return label_.IsVisible() && !name_.empty();
}

void Cursor::Link(boost::shared_ptr<Cursor> other) {
  if (!other) return;
  Cursor* o = other.get();
  if (group_ != nullptr) {
    if (o->group_ == group_) return;
    if (o->group_ != nullptr) {
      CursorLinkGroup* old = o->group_;
      for (Cursor* member : old->members) {
        if (std::find(group_->members.begin(), group_->members.end(), member) ==
            group_->members.end()) {
          group_->members.push_back(member);
        }
        member->group_ = group_;
      }
      delete old;
      return;
    }
    if (std::find(group_->members.begin(), group_->members.end(), o) == group_->members.end()) {
      group_->members.push_back(o);
    }
    o->group_ = group_;
    return;
  }
  if (o->group_ != nullptr) {
    group_ = o->group_;
    group_->members.push_back(this);
    return;
  }
  group_ = new CursorLinkGroup;
  group_->members.push_back(this);
  if (o != this) group_->members.push_back(o);
  o->group_ = group_;
}

void Cursor::RemoveFromGroup(Cursor* member) {
  CursorLinkGroup* group = group_;
  if (group == nullptr) return;
  auto& members = group->members;
  const auto it = std::find(members.begin(), members.end(), member);
  if (it != members.end()) {
    member->group_ = nullptr;
    members.erase(it);
  }
  if (members.size() == 1) {
    members.front()->group_ = nullptr;
    members.clear();
  }
  if (members.empty()) delete group;
}

void Cursor::Unlink(boost::shared_ptr<Cursor> other) {
  if (group_ == nullptr || !other) return;
  RemoveFromGroup(other.get());
}

void Cursor::Unlink() {
  RemoveFromGroup(this);
}

void Cursor::Sync() {
  if (group_ == nullptr) return;
  // A copy: a cursor that unlinks while it follows does not break the walk.
  const std::vector<Cursor*> members = group_->members;
  for (Cursor* member : members) {
    if (member != this) member->OnSync(*this);
  }
}

std::vector<const Cursor*> Cursor::GetLinkedCursors() const {
  if (group_ == nullptr) return {};
  return {group_->members.begin(), group_->members.end()};
}

boost::signals2::connection Cursor::RegisterMarkTextEvent(const MarkTextSignal::slot_type& slot) {
  // Each slot runs inside its own guard, so one failing slot costs only its own contribution; the
  // guard tracks what the caller's slot tracked.
  MarkTextSignal::slot_type guarded(
      [function = slot.slot_function()](
          const Cursor& cursor, const boost::shared_ptr<Series>& series, std::wstring& text) {
        std::wstring before = text;
        try {
          function(cursor, series, text);
        } catch (...) {
          text = std::move(before);
        }
      });
  guarded.track(slot);
  return markText_.connect(guarded, boost::signals2::at_back);
}

std::wstring Cursor::GetMarkTextFromHandler(const boost::shared_ptr<Series>& series) const {
  std::wstring text;
  if (markText_.empty()) return text;
  // A slot may drop the last owner of this cursor (remove it from its chart): it lives until the
  // call is over.
  const boost::shared_ptr<const Cursor> keep = weak_from_this().lock();
  try {
    markText_(*this, series, text);
  } catch (...) {
    // Only the signal's own bookkeeping can get here (the slots are guarded): the built-in text
    // takes over.
    text.clear();
  }
  return text;
}

std::wstring Cursor::GetHorizontalUnit() const {
  return coord_.GetHorizontalAxis()->GetUnit();
}
std::wstring Cursor::GetVerticalUnit() const {
  return coord_.GetVerticalAxis()->GetUnit();
}
std::wstring Cursor::GetAxialUnit() const {
  return coord_.GetAxialAxis()->GetUnit();
}

bool Cursor::HitTestSegment(CPoint point, CPoint p1, CPoint p2, int tolerance) {
  CRect box(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y));
  box.InflateRect(1, 1);
  if (!box.PtInRect(point)) return false;
  if (p1.x == p2.x) {
    const long long along = static_cast<long long>(point.y - p2.y) * (point.y - p1.y);
    return along <= 0 && std::abs(point.x - p1.x) <= tolerance;
  }
  const double m = static_cast<double>(p2.y - p1.y) / static_cast<double>(p2.x - p1.x);
  const double distance =
      std::abs(m * (point.x - p2.x) - (point.y - p2.y)) / std::sqrt(m * m + 1.0);
  return static_cast<long long>(distance) <= tolerance;
}

}  // namespace Quarn::Chart
