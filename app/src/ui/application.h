// The program object: its start-up sequence, the shared run-time settings and the main window.
#pragma once

#include <memory>

#include "ui/app_context.h"

namespace kmx::app {

class CMainFrame;

class CKMXUtilityApp {
 public:
  CKMXUtilityApp(SensorLink& link, UserPrompt& prompt);
  ~CKMXUtilityApp();
  CKMXUtilityApp(const CKMXUtilityApp&) = delete;
  CKMXUtilityApp& operator=(const CKMXUtilityApp&) = delete;

  // Needs a QApplication. Names the program for its settings, switches numbers to the C locale,
  // shows the main window with its saved geometry, prepares the connection history; the Connect
  // dialog opens once the message loop runs. False when the program cannot start.
  bool InitInstance();
  int ExitInstance();

  AppContext& context() { return context_; }
  AppRuntime& runtime() { return context_.runtime; }
  CMainFrame* mainFrame() const { return frame_.get(); }

 private:
  AppContext context_;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace kmx::app
