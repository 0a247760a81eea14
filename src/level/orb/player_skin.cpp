/*
 * Turns a skin's JSON asset into a read-only PlayerSkin. LoadResource builds the asset name from
 * the item id and hands it to Load, which checks the name, parses the JSON and lets Read copy the
 * fields over a default-built skin. The helpers under Read report a bad value by throwing; Load
 * catches that, logs it and returns null, so a caller gets a complete skin or none.
 */
#include "level/orb/player_skin.h"

#include <stdexcept>

#include "engine/core/json_math.h"
#include "engine/core/log.h"
#include "engine/core/resource_load.h"
#include "economy/resource_defines.h"
#include "util/sound/sound_defines.h"

namespace {

// The range check comes before the cast because static_cast would accept a number that names no
// enumerator. `total` is exclusive: with 3, the values 0 to 2 pass, while 3 (the sound enums' own
// TOTAL) and -1 throw.
template <typename E>
E EnumField(const nlohmann::json& j, const char* key, E fallback, int total) {
  if (!j.contains(key)) return fallback;
  const int v = j.at(key).get<int>();
  if (v < 0 || v >= total) throw std::out_of_range(std::string(key) + " is " + std::to_string(v));
  return static_cast<E>(v);
}

// A missing key leaves `out` at the default it already holds; a present key of the wrong type
// throws.
template <typename T>
void Field(const nlohmann::json& j, const char* key, T& out) {
  if (j.contains(key)) out = j.at(key).get<T>();
}

// A modifier is {"kind": "colour" | "float" | "vec3", "propertyName": ..., "value": ...}.
std::shared_ptr<PlayerSkin::VfxModifierBase> ReadModifier(const nlohmann::json& j) {
  const std::string kind = j.value("kind", std::string());
  std::shared_ptr<PlayerSkin::VfxModifierBase> mod;
  if (kind == "colour") {
    auto m = std::make_shared<PlayerSkin::VfxModifierColour>();
    Field(j, "value", m->value);
    mod = m;
  } else if (kind == "float") {
    auto m = std::make_shared<PlayerSkin::VfxModifierFloat>();
    Field(j, "value", m->value);
    mod = m;
  } else if (kind == "vec3") {
    auto m = std::make_shared<PlayerSkin::VfxModifierVec3>();
    Field(j, "value", m->value);
    mod = m;
  } else {
    // A missing kind arrives here as an empty string, so it is rejected like an unknown one.
    throw std::invalid_argument("a modifier's kind is \"colour\", \"float\" or \"vec3\", not \"" + kind + "\"");
  }
  // The concrete type survives behind the base pointer, and users recover it with dynamic_cast.
  mod->propertyName = j.value("propertyName", std::string());
  return mod;
}

PlayerSkin Read(const nlohmann::json& j) {
  PlayerSkin skin;
  skin.m_landingSound = EnumField(j, "m_landingSound", skin.m_landingSound, 3);
  skin.m_jumpingSound = EnumField(j, "m_jumpingSound", skin.m_jumpingSound, 3);
  skin.m_jumpingStyle = EnumField(j, "m_jumpingStyle", skin.m_jumpingStyle, 4);
  Field(j, "m_playerColor", skin.m_playerColor);
  Field(j, "m_customSprite", skin.m_customSprite);
  Field(j, "m_disableEmissionInSkinSelect", skin.m_disableEmissionInSkinSelect);
  Field(j, "m_normalInSkinSelect", skin.m_normalInSkinSelect);
  Field(j, "m_visualEffect", skin.m_visualEffect);
  Field(j, "m_trailVisualEffect", skin.m_trailVisualEffect);
  Field(j, "m_trailColor", skin.m_trailColor);
  // One bad modifier throws out of the loop and so rejects the whole skin.
  if (j.contains("m_vfxMods"))
    for (const auto& m : j.at("m_vfxMods")) skin.m_vfxMods.push_back(ReadModifier(m));
  return skin;
}

}  // namespace

std::shared_ptr<const PlayerSkin> PlayerSkin::LoadResource(const std::string& itemId) {
  return Load(std::string(ResourceDefines::RESOURCE_PATH_PLAYER_SKINS) + "/" + itemId, itemId);
}

std::shared_ptr<const PlayerSkin> PlayerSkin::Load(const std::string& resourceName, const std::string& itemId) {
  if (!engine::Resources::IsValidName(resourceName) || !engine::Resources::Exists(resourceName)) return nullptr;
  std::optional<nlohmann::json> json = engine::Resources::LoadJson(resourceName);
  if (!json) return nullptr;  // the loader has logged the parse error
  try {
    auto skin = std::make_shared<PlayerSkin>(Read(*json));
    // The name comes from the caller, since Read takes none from the JSON.
    skin->m_name = itemId;
    return skin;
  } catch (const std::exception& e) {
    engine::Log::Error("PlayerSkin: " + resourceName + " does not fit its record: " + e.what());
    return nullptr;
  }
}

const char* PlayerSkin::LandingSoundName() const {
  return SoundDefines::GetLandingSound(static_cast<int>(m_landingSound));
}

const char* PlayerSkin::JumpingSoundName() const {
  return SoundDefines::GetJumpingSound(static_cast<int>(m_jumpingSound));
}
