// A template object for templated entity kinds: a behaviour on an inactive scene object whose name
// is the template's id. Kinds derive from it to carry their authored settings.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace Qel::Entities {

class EntityTemplateBase : public engine::Behaviour {
 public:
  const std::string& Id() const { return m_name; }
  // Takes the object's name as the id; derived templates read their settings here too.
  virtual void Init();

 protected:
  std::string m_name;
};

}  // namespace Qel::Entities
