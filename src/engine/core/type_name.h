// Readable class names for log messages ("Expected to find component of type Blob ...").
#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// The unqualified class name of a type_info, demangled: "Qel::Entities::EntityBase" -> "EntityBase".
std::string TypeNameOf(const std::type_info& info);

template <typename T>
std::string TypeName() {
  return TypeNameOf(typeid(T));
}

}  // namespace engine
