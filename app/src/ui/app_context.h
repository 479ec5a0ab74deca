// What the windows of the program share: the sensor link, the user prompts, the run-time settings
// and where the serial ports come from.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/app_runtime.h"
#include "core/app_settings.h"

namespace kmx::app {

class SensorLink;
class UserPrompt;

struct AppContext {
  SensorLink& link;
  UserPrompt& prompt;
  AppRuntime runtime;
  ServiceModeSettings serviceMode;
  // The friendly names of the serial ports present now.
  std::function<std::vector<std::wstring>()> listPorts;
};

}  // namespace kmx::app
