/*
 * Builds the shared context, whose port lister wraps ListComPorts. InitInstance loads the
 * service-mode settings before the main frame is made from that context, and sets the history path
 * once the window shows.
 */
#include "ui/application.h"

#include "core/history.h"
#include "core/port_list.h"
#include "ui/main_frame.h"

namespace kmx::app {

CKMXUtilityApp::CKMXUtilityApp(SensorLink& link, UserPrompt& prompt)
    : context_{link, prompt, AppRuntime{}, ServiceModeSettings{}, [] {
                 std::vector<std::wstring> ports;
                 ListComPorts(ports);
                 return ports;
               }} {}

CKMXUtilityApp::~CKMXUtilityApp() = default;

bool CKMXUtilityApp::InitInstance() {
  SetApplicationIdentity();
  UseCNumericLocale();
  context_.serviceMode = LoadServiceModeSettings();

  frame_ = std::make_unique<CMainFrame>(context_);
  frame_->RestoreWindowState();
  frame_->show();

  context_.runtime.historyPath = PrepareHistoryFile();
  return true;
}

int CKMXUtilityApp::ExitInstance() {
  // The main window goes first, before the context it was built from.
  frame_.reset();
  return 0;
}

}  // namespace kmx::app
