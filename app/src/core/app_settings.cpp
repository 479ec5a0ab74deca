/*
 * Gives the program its name for QSettings, makes numbers use the C locale in both the C library
 * and Qt's default locale, and loads the service-mode access code and marker token, each taken
 * from the user's settings when present and from the defaults file otherwise.
 */
#include "core/app_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QSettings>

#include <clocale>

namespace kmx::app {
namespace {

const QString kAccessCodeKey = QStringLiteral("ServiceMode/AccessCode");
const QString kMarkerTokenKey = QStringLiteral("ServiceMode/MarkerToken");

}  // namespace

void SetApplicationIdentity() {
  QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganizationName));
  QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
}

void UseCNumericLocale() {
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale::c());
}

bool ServiceModeSettings::MatchesAccessCode(const QString& typed) const {
  // An empty stored code fails even against empty input, so a missing setting keeps service mode
  // locked.
  return !accessCode.isEmpty() && typed == accessCode;
}

bool ServiceModeSettings::MatchesMarkerToken(const QString& word) const {
  return !markerToken.isEmpty() && word == markerToken;
}

QString DefaultSettingsFile() {
  return QDir(QCoreApplication::applicationDirPath())
      .absoluteFilePath(QStringLiteral("../share/kmxutility/kmxutility.conf"));
}

ServiceModeSettings LoadServiceModeSettings() {
  return LoadServiceModeSettings(DefaultSettingsFile());
}

ServiceModeSettings LoadServiceModeSettings(const QString& defaultsFile) {
  const QSettings defaults(defaultsFile, QSettings::IniFormat);
  const QSettings user(QString::fromLatin1(kOrganizationName),
                       QString::fromLatin1(kApplicationName));
  // A key missing from the user store falls back to the defaults file; a key missing from both
  // gives an empty string.
  auto value = [&](const QString& key) { return user.value(key, defaults.value(key)).toString(); };
  return {value(kAccessCodeKey), value(kMarkerTokenKey)};
}

}  // namespace kmx::app
