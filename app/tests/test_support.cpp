// The program's test support compiled once: the mocked sensor link's construction and the
// screenshot folder.
#include "test_support.h"

namespace kmx::apptest {

MockSensorLink::MockSensorLink() = default;
MockSensorLink::~MockSensorLink() = default;

QString ScreenshotDir() {
  return qEnvironmentVariable("KMX_SCREENSHOT_DIR");
}

}  // namespace kmx::apptest
