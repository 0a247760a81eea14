// Helpers on enumerations: their integer, and flag tests.
#pragma once

#include <type_traits>

namespace Qel {

class ExtensionsEnum {
 public:
  template <typename E>
    requires std::is_enum_v<E>
  static int ToInt(E value) {
    return static_cast<int>(value);
  }
  // Every bit of flag is set in source.
  template <typename E>
    requires std::is_enum_v<E>
  static bool HasBits(E source, E flag) {
    using U = std::underlying_type_t<E>;
    return (static_cast<U>(source) & static_cast<U>(flag)) == static_cast<U>(flag);
  }
};

}  // namespace Qel
