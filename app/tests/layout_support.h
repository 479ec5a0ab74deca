// Layout checks of the program's views: the room a widget gives its text by its style and font
// metrics, the text a field must show whole, and the visible area of nested widgets.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QWidget>

#include <string>

namespace kmx::apptest {

// Pixels of text a widget can show on one line: the label or button contents rectangle, a line
// edit's text area, a combo box's edit field. -1 for widgets that show no text of their own.
inline int TextRoom(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    const int margin = label->margin();
    return label->contentsRect().width() - 2 * margin - std::max(label->indent(), 0);
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins tm = edit->textMargins();
    // QLineEdit keeps 2 pixels free on either side of its text and draws a 1-pixel cursor.
    return contents.width() - tm.left() - tm.right() - 2 * 2 - 1;
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect = combo->rect();
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    return combo->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
        .width();
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    option.text = button->text();
    // A push button draws its label centred in its contents rectangle (inside its frame).
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(w) != nullptr) element = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(w) != nullptr) element = QStyle::SE_RadioButtonContents;
    return button->style()->subElementRect(element, &option, button).width();
  }
  return -1;
}

// Pixels the text needs on one line in the widget's font (mnemonic ampersands are not drawn).
inline int TextNeed(const QWidget* w, QString text) {
  text.remove(QLatin1Char('&'));
  return w->fontMetrics().horizontalAdvance(text);
}

// The part of w that its ancestors up to `top` leave visible, in w's coordinates.
inline QRect VisiblePart(const QWidget* w, const QWidget* top) {
  QRect visible = w->rect();
  for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
    visible &= p->rect().translated(-w->mapTo(p, QPoint(0, 0)));
    if (p == top) break;
  }
  return visible;
}

// Scrolls the area so that the whole of w (inside the area's widget) is in sight, as far as it
// fits. (QScrollArea::ensureWidgetVisible brings only an edit's cursor into sight.)
inline void ScrollIntoView(QScrollArea& area, const QWidget& w) {
  const QRect inside(w.mapTo(area.widget(), QPoint(0, 0)), w.size());
  const QSize view = area.viewport()->size();
  auto scroll = [](QScrollBar* bar, int first, int last, int length) {
    if (last - bar->value() > length) bar->setValue(last - length);
    if (first < bar->value()) bar->setValue(first);
  };
  scroll(area.horizontalScrollBar(), inside.left(), inside.right() + 1, view.width());
  scroll(area.verticalScrollBar(), inside.top(), inside.bottom() + 1, view.height());
}

inline std::string Describe(const QWidget* w) {
  QString name = w->accessibleName();
  if (name.isEmpty()) {
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) name = b->text();
    if (const auto* l = qobject_cast<const QLabel*>(w)) name = l->text();
  }
  return (QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + name +
          QStringLiteral("\" (") + w->objectName() + QStringLiteral(")"))
      .toStdString();
}

}  // namespace kmx::apptest
