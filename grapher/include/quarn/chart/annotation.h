#pragma once
// Annotation: a free text box on a chart that the user drags and edits in place;
// AnnotationManager: the chart's list of them; AnnotationInPlaceEdit: the editor of one.
#include <QPlainTextEdit>
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "quarn/chart/chart_message.h"
#include "quarn/chart/in_place_edit.h"
#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class Canvas;

class GRAPHER_EXPORT Annotation : public TextShapePosition {
 public:
  // Light-yellow box with no text at (0, 0).
  explicit Annotation(ChartCtrl& chart);
  Annotation(ChartCtrl& chart, const std::wstring& text, int left, int top);
  // Copies the text box and the flags; the copy has no editor open.
  Annotation(const Annotation& other);
  // Closes an open editor without it calling back.
  ~Annotation() override;

  bool IsEditable() const { return editable_; }
  void SetEditable(bool on) { editable_ = on; }
  bool IsMovable() const { return movable_; }
  void SetMovable(bool on) { movable_ = on; }
  bool IsEditing() const { return editing_; }

  // Opens the in-place editor over the box; nothing stays open or in the editing state when it
  // cannot be shown.
  void BeginEditing() override;
  // Takes the edited text: a change is kept, notified (-109) and redrawn.
  void OnEndEdit(const std::wstring& text) override;

  // Sizes the box to its text and draws it.
  virtual void OnDraw(Canvas& canvas);
  // left <= x < left + width and top <= y < top + height.
  virtual bool HitTest(CPoint point) const;
  // A press on a movable annotation drags it (a modal drag; -109 at every move).
  virtual bool OnClick(CPoint point);
  // A double click on an editable annotation opens its editor.
  virtual bool OnDblClk(CPoint point);
  // The move cursor over a movable annotation that is not being edited.
  virtual bool OnSetCursor(CPoint point);

  // The open editor, or null.
  QWidget* GetEditor() const { return link_.GetEditor(); }

 private:
  void OnDrag(CPoint topLeft, CPoint start, CPoint current);

  bool editable_ = true;
  bool movable_ = true;
  bool editing_ = false;
  InPlaceEditLink link_;
};

class GRAPHER_EXPORT AnnotationManager {
 public:
  using List = std::vector<boost::shared_ptr<Annotation>>;
  using iterator = List::iterator;
  using const_iterator = List::const_iterator;

  AnnotationManager();
  AnnotationManager(const AnnotationManager&) = default;
  AnnotationManager(AnnotationManager&&) noexcept = default;
  AnnotationManager& operator=(const AnnotationManager&) = default;
  AnnotationManager& operator=(AnnotationManager&&) noexcept = default;
  virtual ~AnnotationManager();

  // Appends every addition; removing by pointer removes every entry that holds the annotation.
  void Add(const boost::shared_ptr<Annotation>& annotation);
  void Remove(const boost::shared_ptr<Annotation>& annotation);
  iterator Remove(const_iterator position);
  iterator Remove(unsigned index);
  void Clear();

  unsigned GetCount() const { return static_cast<unsigned>(list_.size()); }
  const boost::shared_ptr<Annotation>& GetAt(unsigned index) const { return list_.at(index); }
  const boost::shared_ptr<Annotation>& operator[](unsigned index) const { return list_[index]; }
  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }

  // Draws in list order.
  void OnDraw(Canvas& canvas);
  // The last annotation added (the topmost) under the point, or null.
  Annotation* HitTest(CPoint point) const;
  bool HitTest(CPoint point, boost::shared_ptr<Annotation>& found) const;

 private:
  List list_;
};

// The editor of an annotation: a bordered multi-line box that grows with its text up to the
// chart's edges; Escape puts back the text it started with.
class GRAPHER_EXPORT AnnotationInPlaceEdit : public QPlainTextEdit {
 public:
  AnnotationInPlaceEdit(Annotation& annotation, InPlaceEditLink& link);
  ~AnnotationInPlaceEdit() override;

  // False (and the editor deletes itself) when it cannot be shown.
  bool Begin(const CRect& rect, const std::wstring& text);
  const CRect& GetEditRect() const { return rect_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Grow();

  InPlaceEditCore core_;
  Annotation* annotation_;  // called only while the link says it is alive
  QFont font_;
  CRect rect_;
  std::wstring initial_;
};

}  // namespace Quarn::Chart
