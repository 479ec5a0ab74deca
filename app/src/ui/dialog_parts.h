// Small pieces the program's dialogs share: wide texts to Qt, combo fills, captions that name
// their field for screen readers, and the range check of server ID edits.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace kmx::app {

inline QString QText(std::wstring_view text) {
  return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}

template <std::size_t N>
void FillCombo(QComboBox* combo, const std::array<std::wstring_view, N>& texts) {
  combo->clear();
  for (std::wstring_view t : texts) combo->addItem(QText(t));
}

// A caption and its field; the label names the field for screen readers.
inline QLabel* FieldCaption(const QString& text, QWidget* field, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  if (field != nullptr) label->setBuddy(field);
  return label;
}

// Every field of the window that a label names (its buddy) and that has no accessible name of its
// own takes the label's text as its name: lists and boxes do not take it from the label by
// themselves on every platform.
inline void NameFieldsByTheirLabels(QWidget* window) {
  for (QLabel* label : window->findChildren<QLabel*>()) {
    QWidget* field = label->buddy();
    if (field != nullptr && field->accessibleName().isEmpty())
      field->setAccessibleName(label->text());
  }
}

// The whole text as an integer in lo..hi, else nothing.
inline std::optional<int> IntegerInRange(const QString& text, int lo, int hi) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok || value < lo || value > hi) return std::nullopt;
  return value;
}

inline QString RangeMessageText(int lo, int hi) {
  return QStringLiteral("Please enter an integer between %1 and %2.").arg(lo).arg(hi);
}

}  // namespace kmx::app
