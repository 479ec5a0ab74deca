// A message for the user: its text and the icon of its box.
#pragma once

#include <QString>

namespace kmx::app {

// Warning for input and acquisition failures, error for start, stop, disconnect and file-open
// failures, information for successes and connect results.
enum class MessageIcon { Information, Warning, Error };

struct UserMessage {
  QString text;
  MessageIcon icon = MessageIcon::Information;
  friend bool operator==(const UserMessage&, const UserMessage&) = default;
};

}  // namespace kmx::app
