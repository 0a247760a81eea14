/*
 * Loads tally settings by asset name and returns them by value, so a failed load still yields
 * usable pacing.
 */
#include "ui/ui_tally_props.h"

#include "engine/core/log.h"
#include "engine/core/resource_load.h"

UITallyProps UITallyProps::Load(const std::string& name) {
  std::optional<UITallyProps> props = engine::Resources::Load<UITallyProps>(name);
  if (!props) {
    engine::Log::Error("UITallyProps: no asset named " + name + "; using the built-in pacing");
    return {};
  }
  return *props;
}
