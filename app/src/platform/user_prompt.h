// Message boxes and file dialogs behind one small interface, so that tests answer them from a
// script instead of a person.
#pragma once

#include <QString>

#include "core/message.h"

class QWidget;

namespace kmx::app {

class UserPrompt {
 public:
  virtual ~UserPrompt() = default;
  // A modal box with an OK button.
  virtual void ShowMessage(QWidget* parent, const UserMessage& message) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool AskYesNo(QWidget* parent, const QString& question) = 0;
  // The chosen file, or an empty text when the user cancelled.
  virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                               const QString& filter) = 0;
  virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& path,
                               const QString& filter) = 0;
};

// The desktop's message boxes and file dialogs. Texts are shown as plain text, since some of them
// quote what a sensor or the system reported.
class DesktopPrompt final : public UserPrompt {
 public:
  void ShowMessage(QWidget* parent, const UserMessage& message) override;
  bool AskYesNo(QWidget* parent, const QString& question) override;
  QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter) override;
  QString SaveFileName(QWidget* parent, const QString& caption, const QString& path,
                       const QString& filter) override;
};

}  // namespace kmx::app
