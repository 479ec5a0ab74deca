/*
 * Implements the prompt interface with modal Qt message boxes and file dialogs. Each box is titled
 * with the program name and shows its text as plain text.
 */
#include "platform/user_prompt.h"

#include <QFileDialog>
#include <QMessageBox>

namespace kmx::app {

void DesktopPrompt::ShowMessage(QWidget* parent, const UserMessage& message) {
  QMessageBox box(parent);
  box.setWindowTitle(QStringLiteral("KMX Utility"));
  box.setTextFormat(Qt::PlainText);
  box.setText(message.text);
  // Maps the message's icon kind to the Qt icon; the error kind shows as Critical.
  switch (message.icon) {
    case MessageIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MessageIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageIcon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

bool DesktopPrompt::AskYesNo(QWidget* parent, const QString& question) {
  QMessageBox box(parent);
  box.setWindowTitle(QStringLiteral("KMX Utility"));
  box.setTextFormat(Qt::PlainText);
  box.setText(question);
  box.setIcon(QMessageBox::Question);
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  // No is the default button, so pressing Enter declines.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

QString DesktopPrompt::OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter) {
  // Qt returns an empty string when the user cancels, which is what callers test for.
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString DesktopPrompt::SaveFileName(QWidget* parent, const QString& caption, const QString& path,
                                    const QString& filter) {
  return QFileDialog::getSaveFileName(parent, caption, path, filter);
}

}  // namespace kmx::app
