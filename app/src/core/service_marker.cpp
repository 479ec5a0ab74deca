/*
 * Checks for the service-mode marker file named <token>.<token> in the given folder.
 */
#include "core/service_marker.h"

#include <fstream>
#include <string>

namespace kmx::app {

bool MarkerFilePasses(const std::filesystem::path& folder, const QString& token) {
  if (token.isEmpty()) return false;
  const std::string name = token.toStdString() + "." + token.toStdString();
  std::ifstream in(folder / name);
  if (!in) return false;
  std::string word;
  if (!(in >> word)) return false;
  // Only the first 80 characters are compared, so a longer token never matches.
  if (word.size() > 80) word.resize(80);
  return word == token.toStdString();
}

}  // namespace kmx::app
