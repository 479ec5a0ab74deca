// The wait cursor for the life of a scope, for commands that talk to a sensor on the UI thread.
#pragma once

#include <QApplication>
#include <QCursor>

namespace kmx::app {

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace kmx::app
