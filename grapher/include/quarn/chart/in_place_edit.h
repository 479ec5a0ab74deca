#pragma once
// In-place editors of titles and cursor markers: borderless multi-line edit boxes that a chart
// opens over the text in its own font, hand the lines back to their owner when they lose the
// focus and then delete themselves; Escape cancels. The link and core here are shared by the
// chart's other editors that follow the same pattern (annotations).
//
// The owner keeps an InPlaceEditLink. The editor calls back only while the link is alive and the
// editor is still the link's editor; when the owner goes, its link closes the editor without a
// call, so an editor never reaches an owner that is gone.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quarn/chart/geometry.h"
#include "grapher_export.h"

namespace Quarn::Chart {

class ChartCtrl;
class ChartFont;

namespace detail {
struct InPlaceEditShared;
}

// The owner's end of its in-place editor (at most one open at a time).
class GRAPHER_EXPORT InPlaceEditLink {
 public:
  InPlaceEditLink();
  // A copied owner has no editor open.
  InPlaceEditLink(const InPlaceEditLink&);
  InPlaceEditLink& operator=(const InPlaceEditLink&);
  // Closes the open editor without calling back.
  ~InPlaceEditLink();

  bool IsOpen() const;
  QWidget* GetEditor() const;
  // Closes the open editor without calling back (it deletes itself at the next event-loop turn).
  void Close();

 private:
  friend class InPlaceEditCore;
  std::shared_ptr<detail::InPlaceEditShared> shared_;
};

// The state every editor shares: its link to the owner, the cancel flag, and the way out.
class GRAPHER_EXPORT InPlaceEditCore {
 public:
  InPlaceEditCore(QWidget& editor, ChartCtrl& chart, InPlaceEditLink& link);
  ~InPlaceEditCore();
  InPlaceEditCore(const InPlaceEditCore&) = delete;
  InPlaceEditCore& operator=(const InPlaceEditCore&) = delete;

  ChartCtrl& GetChart() const { return *chart_; }
  // Makes this the link's editor (closing a previous one); false when the chart has no window.
  bool Open();
  // Whether the owner may still be called: not cancelled, the owner alive, still its editor.
  bool MayCallOwner() const;
  bool IsCancelled() const { return cancelled_; }
  void Cancel() { cancelled_ = true; }
  // Hands the focus back to the chart (which ends the editing).
  void FocusChart();
  // Leaves the link, hides the editor and deletes it at the next event-loop turn.
  void Finish();
  // The right and bottom edges of the chart's client area.
  CRect ChartClient() const;

 private:
  QWidget* editor_;
  ChartCtrl* chart_;
  std::shared_ptr<detail::InPlaceEditShared> shared_;
  bool cancelled_ = false;
  bool finished_ = false;
};

// Several lines of text (titles, cursor markers); Return starts a new line.
class GRAPHER_EXPORT MultiLineInPlaceEdit : public QPlainTextEdit {
 public:
  using EndEdit = std::function<void(const std::vector<std::wstring>&)>;
  MultiLineInPlaceEdit(ChartCtrl& chart, const ChartFont& font, InPlaceEditLink& link,
                       EndEdit onEnd);
  ~MultiLineInPlaceEdit() override;

  bool Begin(const CRect& rect, const std::vector<std::wstring>& lines);
  const std::vector<std::wstring>& GetLines() const { return lines_; }
  const CRect& GetEditRect() const { return rect_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Grow();

  InPlaceEditCore core_;
  QFont font_;
  EndEdit onEnd_;
  CRect rect_;
  std::vector<std::wstring> lines_;
};

// The text of a header, footer or their sub-titles.
class GRAPHER_EXPORT TitleInPlaceEdit : public MultiLineInPlaceEdit {
 public:
  using MultiLineInPlaceEdit::MultiLineInPlaceEdit;
  ~TitleInPlaceEdit() override;
};

// The text of a cursor's marker box.
class GRAPHER_EXPORT CursorMarkerInPlaceEdit : public MultiLineInPlaceEdit {
 public:
  using MultiLineInPlaceEdit::MultiLineInPlaceEdit;
  ~CursorMarkerInPlaceEdit() override;
};

}  // namespace Quarn::Chart
