// JSON text and the missing-component error.
#include "util/extensions/extensions_object.h"

#include "app/logging.h"

namespace Qel {

std::string ExtensionsObject::DumpJson(const nlohmann::json& json, bool pretty) {
  // Indent -1 means a single line; the default strict handler would throw on invalid UTF-8.
  return json.dump(pretty ? 4 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Being no template, it keeps the logging include out of the header.
void ExtensionsObject::LogMissingComponent(const std::string& typeName) {
  Logging::LogError("Expected to find component of type " + typeName + " but found none");
}

}  // namespace Qel
