#pragma once
// The in-place editors of an axis: a one-line edit box over an end label or over the title, in
// the text's own font with the text selected. Return or a lost focus hands the text back to its
// owner, Escape cancels; the editor then closes and deletes itself.
#include <QLineEdit>
#include <boost/shared_ptr.hpp>

#include "quarn/chart/axis.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT AxisLabelInPlaceEdit : public QLineEdit {
 public:
  AxisLabelInPlaceEdit(const boost::shared_ptr<AxisLabel>& label, AxisLabel::Type type);
  ~AxisLabelInPlaceEdit() override;

  // Opens over the rectangle (chart pixels) with the text; false without a chart window.
  bool Begin(const CRect& rect, const std::wstring& text);
  AxisLabel::Type GetLabelType() const { return type_; }
  std::wstring GetWindowText() const { return text().toStdWString(); }
  const std::wstring& GetInitialText() const { return initial_; }
  bool IsCancelled() const { return cancelled_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Finish();

  boost::shared_ptr<AxisLabel> label_;
  AxisLabel::Type type_;
  std::wstring initial_;
  bool cancelled_ = false;
  bool finished_ = false;
};

class GRAPHER_EXPORT AxisTitleInPlaceEdit : public QLineEdit {
 public:
  explicit AxisTitleInPlaceEdit(AxisTitle& title);
  ~AxisTitleInPlaceEdit() override;

  bool Begin(const CRect& rect, const std::wstring& text);
  const std::wstring& GetInitialText() const { return initial_; }
  bool IsCancelled() const { return cancelled_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Finish();

  AxisTitle* title_;
  std::wstring initial_;
  bool cancelled_ = false;
  bool finished_ = false;
};

}  // namespace Quarn::Chart
