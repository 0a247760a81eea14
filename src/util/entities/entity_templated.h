// A pooled entity that takes a template object of type T at spawn: the class looks the template up
// by name and hands its scene object to Init, which keeps the template and runs InitTemplate.
#pragma once

#include <type_traits>
#include <typeindex>

#include "engine/core/scene_object.h"
#include "util/entities/entity_base.h"
#include "util/entities/entity_template_base.h"
#include "util/extensions/extensions_object.h"

namespace Qel::Entities {

template <typename T>
class EntityTemplated : public EntityBase {
  static_assert(std::is_base_of_v<EntityTemplateBase, T>, "a template type derives from EntityTemplateBase");

 public:
  T* Template() const { return m_template; }

  bool IsTemplated() const override { return true; }
  std::optional<std::type_index> TemplateType() const override { return std::type_index(typeid(T)); }
  // A template suits this kind when it is a T, or of a type derived from T (checked on the object).
  bool AcceptsTemplate(const EntityTemplateBase& entityTemplate) const override {
    return dynamic_cast<const T*>(&entityTemplate) != nullptr;
  }

  // The base spawn, then the template object's template as a T; false when it has none or another.
  bool Init(engine::SceneObject* templateObject, engine::Vec3 position, engine::Quat rotation,
            engine::Vec3 scale) override {
    EntityBase::Init(templateObject, position, rotation, scale);
    // Cleared on a miss too: a template from the copy's last life must not linger.
    m_template = dynamic_cast<T*>(ExtensionsObject::SafeGetComponent<EntityTemplateBase>(templateObject));
    if (!m_template) return false;
    return InitTemplate();
  }

  // Takes on another template while spawned: the old one is undone by OnDespawn first.
  void SwitchTemplate(T* entityTemplate) {
    if (!entityTemplate) return;
    OnDespawn();
    m_template = entityTemplate;
    InitTemplate();
  }

 protected:
  // Applies m_template to the entity; gives whether it could.
  virtual bool InitTemplate() { return true; }

  T* m_template = nullptr;
};

}  // namespace Qel::Entities
