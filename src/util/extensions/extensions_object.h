// Helpers on objects: missing-reference tests, JSON text of plain records (support data, catalog
// custom data, remote-config defaults), and a component lookup that says so when it finds nothing.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"

namespace Qel {

class ExtensionsObject {
 public:
  template <typename P>
  static bool NotNull(const P& x) {
    return x != nullptr;
  }
  template <typename P>
  static bool IsNull(const P& x) {
    return x == nullptr;
  }

  // The record's JSON by field name (its to_json), compact unless pretty (four-space indents).
  // Text that is not valid UTF-8 is written with U+FFFD rather than refused.
  template <typename T>
  static std::string ToJson(const T& record, bool pretty = false) {
    return DumpJson(nlohmann::json(record), pretty);
  }
  static std::string DumpJson(const nlohmann::json& json, bool pretty = false);

  // The object's component of type T; when there is none (or no object), logs the error
  // "Expected to find component of type T but found none" and gives nullptr.
  template <typename T>
  static T* SafeGetComponent(const engine::SceneObject* object) {
    T* found = object ? object->GetComponent<T>() : nullptr;
    if (!found) LogMissingComponent(engine::TypeName<T>());
    return found;
  }
  template <typename T>
  static T* SafeGetComponent(const engine::Component* component) {
    return SafeGetComponent<T>(component ? component->GetSceneObject() : nullptr);
  }

 private:
  static void LogMissingComponent(const std::string& typeName);
};

}  // namespace Qel
