// The template id comes from the template object's name.
#include "util/entities/entity_template_base.h"

#include "engine/core/scene_object.h"

namespace Qel::Entities {

void EntityTemplateBase::Init() { m_name = Name(); }

}  // namespace Qel::Entities
