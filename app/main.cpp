// KMX Utility: finds, configures and monitors KMX three-axis vibration sensors.
#include <QApplication>

#include "core/sensor_link.h"
#include "platform/user_prompt.h"
#include "ui/application.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  kmx::app::DesktopPrompt prompt;
  kmx::app::CKMXUtilityApp program(kmx::app::KmxSensorLink(), prompt);
  if (!program.InitInstance()) return 1;
  const int result = QApplication::exec();
  program.ExitInstance();
  return result;
}
