// Showing a file or folder in the desktop's file manager: the org.freedesktop.FileManager1 D-Bus
// interface of the session when one is there, else xdg-open of the folder. Paths travel as
// separate arguments (a D-Bus string array, or one argument of the started program), never
// through a shell.
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <boost/filesystem/operations.hpp>

#include "quarn/file_utils.h"

namespace fs = boost::filesystem;

namespace Quarn {
namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObjectPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
constexpr int kBusTimeoutMs = 1000;

// file:// URI of an absolute path, every byte outside the unreserved set and '/' percent-encoded.
QString FileUri(const fs::path& p) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char ch : p.native()) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += ch;
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0x0F];
    }
  }
  return QString::fromLatin1(uri.data(), static_cast<qsizetype>(uri.size()));
}

// Whether the session bus has a file manager running or can start one.
bool FileManagerAvailable(QDBusConnection& bus) {
  QDBusMessage owner = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService,
                                                      QStringLiteral("NameHasOwner"));
  owner << kService;
  const QDBusMessage ownerReply = bus.call(owner, QDBus::Block, kBusTimeoutMs);
  if (ownerReply.type() == QDBusMessage::ReplyMessage && !ownerReply.arguments().isEmpty() &&
      ownerReply.arguments().first().toBool()) {
    return true;
  }
  const QDBusMessage activatable = QDBusMessage::createMethodCall(
      kBusService, kBusPath, kBusService, QStringLiteral("ListActivatableNames"));
  const QDBusMessage names = bus.call(activatable, QDBus::Block, kBusTimeoutMs);
  return names.type() == QDBusMessage::ReplyMessage && !names.arguments().isEmpty() &&
         names.arguments().first().toStringList().contains(kService);
}

// Asks the file manager to show the item; true when the request was sent. The reply is not
// awaited: a file manager that is being started may take its time.
bool ShowOverDBus(const QString& method, const fs::path& item) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !FileManagerAvailable(bus)) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath, kService, method);
  call << QStringList{FileUri(item)} << QString();  // the items and an empty start-up id
  return bus.send(call);
}

void OpenWithXdgOpen(const fs::path& folder) {
  // An absolute path never starts with '-', so it cannot be read as an option.
  QProcess::startDetached(QStringLiteral("xdg-open"),
                          QStringList{QFile::decodeName(folder.c_str())});
}

fs::path Absolute(const fs::path& p) {
  if (p.is_absolute()) return p;
  boost::system::error_code ec;
  const fs::path current = fs::current_path(ec);
  return ec ? fs::path() : (current / p).lexically_normal();
}

void Show(const fs::path& p, bool selectFile) {
  const fs::path item = Absolute(p);
  if (item.empty()) return;
  if (ShowOverDBus(selectFile ? QStringLiteral("ShowItems") : QStringLiteral("ShowFolders"),
                   item)) {
    return;
  }
  OpenWithXdgOpen(selectFile ? item.parent_path() : item);
}

}  // namespace

void LocateFile(const fs::path& p) {
  Show(p, true);
}
void LocateFolder(const fs::path& p) {
  Show(p, false);
}

}  // namespace Quarn
