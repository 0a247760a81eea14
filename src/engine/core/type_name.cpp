// Demangling through the C++ ABI; template arguments are kept, namespaces dropped.
#include "engine/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string TypeNameOf(const std::type_info& info) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                    std::free);
  std::string full = (status == 0 && demangled) ? demangled.get() : info.name();
  // Drop the namespaces of the outermost name only.
  size_t templ = full.find('<');
  std::string head = full.substr(0, templ);
  size_t colon = head.rfind("::");
  if (colon == std::string::npos) return full;
  return full.substr(colon + 2);
}

}  // namespace engine
