/*
 * Checks the serial number and UUID texts typed for a sensor, and creates UUIDs. It writes both
 * values to the sensor as fixed-size, zero-padded ASCII fields through the link and reports the
 * result of each write in one message.
 */
#include "core/identity_write.h"

#include <QUuid>

#include <kmxlink/kmxlink.h>

#include "core/sensor_link.h"

namespace kmx::app {
namespace {

// Non-ASCII text would need more bytes than the sensor's fixed fields hold.
bool IsAscii(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() > 0x7F) return false;
  }
  return true;
}

}  // namespace

bool SerialNumberValid(const QString& text) {
  return text.size() == 8 && IsAscii(text) && text[0] >= QLatin1Char('0') &&
         text[0] <= QLatin1Char('9');
}

std::optional<QString> UuidToWrite(const QString& text) {
  if (!IsAscii(text)) return std::nullopt;
  if (text.size() == 36) {
    // A 36-character text must hold exactly four hyphens, wherever they stand.
    if (QString(text).remove(QLatin1Char('-')).size() != 32) return std::nullopt;
  } else if (text.size() != 32) {
    return std::nullopt;
  }
  static const QString kFirst = QStringLiteral("0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // Only the first character is checked against this set.
  if (!kFirst.contains(text[0])) return std::nullopt;
  if (text.size() == 36) return text;
  QString withHyphens = text;
  // Inserting in this order gives the 8-4-4-4-12 layout, because each position counts the hyphens
  // already added.
  for (int at : {8, 13, 18, 23}) withHyphens.insert(at, QLatin1Char('-'));
  return withHyphens;
}

QString GenerateUuidText() {
  // Upper case without braces gives 36 characters that pass UuidToWrite.
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

UserMessage WriteSerialAndUuid(SensorLink& link, int handle, const QString& serial,
                               const QString& uuid) {
  // Zero-filled fixed buffers: 8 and 36 text bytes and a terminator.
  uint8_t serialBytes[9] = {};
  uint8_t uuidBytes[37] = {};
  // Longer texts are cut to 8 and 36 bytes, so the last byte of each buffer stays zero.
  const QByteArray s = serial.toLatin1().left(8);
  const QByteArray u = uuid.toLatin1().left(36);
  std::copy(s.begin(), s.end(), serialBytes);
  std::copy(u.begin(), u.end(), uuidBytes);
  const int rcSerial = link.WriteSystemInfo(handle, kSerialNumberObject, serialBytes);
  QString text = rcSerial == KMX_OK ? QStringLiteral("Write SN sucess!\n\n")
                                    : QStringLiteral("Write SN failed! Error code=%1\n\n")
                                          .arg(static_cast<unsigned>(rcSerial));
  // The UUID is written even when the serial write failed; the Information icon needs both writes
  // to succeed.
  const int rcUuid = link.WriteSystemInfo(handle, kUuidObject, uuidBytes);
  text +=
      rcUuid == KMX_OK
          ? QStringLiteral("Write UUID sucess!")
          : QStringLiteral("Write UUID failed! Error code=%1").arg(static_cast<unsigned>(rcUuid));
  return {text,
          rcSerial == KMX_OK && rcUuid == KMX_OK ? MessageIcon::Information : MessageIcon::Error};
}

}  // namespace kmx::app
