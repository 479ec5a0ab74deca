// Fuzz target: a language string table as a user or a translator writes it, loaded as the
// program's default table and looked up.
#include <quarn/i18n.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {
volatile std::size_t sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!Quarn::I18N::RegisterDefaultTableText(text)) return 0;
  const Quarn::I18N strings;
  for (const unsigned int id : {0u, 1u, 2u, 10u, 100u, 1000u, 65535u, 65536u}) {
    sink = sink + strings.GetLangStr(id).size();
  }
  return 0;
}
