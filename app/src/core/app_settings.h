// The program's settings: QSettings under the maker's and the program's names, the C numeric
// locale, and the service-mode access code and marker token.
#pragma once

#include <QString>

namespace kmx::app {

inline constexpr const char* kOrganizationName = "Norvane";
inline constexpr const char* kApplicationName = "KMXUtility";

// Names the application for QSettings (window geometry and dock state are kept there).
void SetApplicationIdentity();

// Numbers are written and read in the C locale whatever the desktop's language: Qt takes the
// process locale from the environment, and a comma decimal point would reach files otherwise.
void UseCNumericLocale();

// The service mode's access code and marker token. They are settings: the user's settings win,
// else the defaults file shipped beside the program ("share/kmxutility/kmxutility.conf" next to
// its "bin" folder). Missing in both: empty, and service mode cannot be entered.
struct ServiceModeSettings {
  QString accessCode;
  QString markerToken;

  // An exact, case-sensitive, whole-text match; never true for an empty code.
  bool MatchesAccessCode(const QString& typed) const;
  bool MatchesMarkerToken(const QString& word) const;
};

QString DefaultSettingsFile();
ServiceModeSettings LoadServiceModeSettings();
ServiceModeSettings LoadServiceModeSettings(const QString& defaultsFile);

}  // namespace kmx::app
