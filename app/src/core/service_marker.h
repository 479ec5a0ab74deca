// The service-mode marker file: "<token>.<token>" in the working directory whose first word is
// the token.
#pragma once

#include <QString>

#include <filesystem>

namespace kmx::app {

// True when <folder>/<token>.<token> opens, is not empty and its first whitespace-delimited word
// (at most 80 characters) equals the token exactly. An empty token never passes.
bool MarkerFilePasses(const std::filesystem::path& folder, const QString& token);

}  // namespace kmx::app
