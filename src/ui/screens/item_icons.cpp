#include "ui/screens/item_icons.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "economy/catalog_item_definition.h"
#include "economy/inventory.h"
#include "economy/resource_defines.h"
#include "engine/core/json_math.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/image.h"
#include "engine/render/texture_library.h"

namespace Qel {

namespace {

constexpr float CORE_RADIUS = 0.42f;  // of the icon's half width: the orb itself
constexpr float HALO_FALLOFF = 4.0f;  // exp(-falloff * r^2) around it
constexpr float HALO_STRENGTH = 0.65f;

float SmoothStep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

engine::Rgba Mix(engine::Rgba a, engine::Rgba b, float t) { return engine::Rgba::Lerp(a, b, t); }

// A hot white heart that gives way to the skin's colour at the rim, a soft light from the top left,
// all in a halo of the colour. Straight alpha; the clear pixels keep the colour so edges never darken.
engine::Image DrawOrb(int size, engine::Rgba tint) {
  engine::Image image(size, size);
  const float centre = (size - 1) * 0.5f;
  const float radius = size * 0.5f - 1.0f;
  const float haloFloor = std::exp(-HALO_FALLOFF);
  const engine::Rgba colour{tint.r, tint.g, tint.b, 1.0f};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = (x - centre) / radius, dy = (y - centre) / radius;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float halo =
          r >= 1.0f ? 0.0f : HALO_STRENGTH * (std::exp(-HALO_FALLOFF * r * r) - haloFloor) / (1.0f - haloFloor);
      const float core = std::clamp((CORE_RADIUS - r) * radius + 0.5f, 0.0f, 1.0f);  // one pixel of anti-aliasing
      const float lightDistance = std::sqrt((dx + 0.14f) * (dx + 0.14f) + (dy + 0.14f) * (dy + 0.14f));
      const float heat = 1.0f - SmoothStep(0.0f, CORE_RADIUS, r);
      const float light = 0.55f * (1.0f - SmoothStep(0.0f, CORE_RADIUS * 0.6f, lightDistance));
      const engine::Rgba coreColour = Mix(colour, engine::Rgba::White(), std::clamp(heat * 0.75f + light, 0.0f, 1.0f));
      const float alpha = core + halo * (1.0f - core);
      engine::Rgba out = colour;
      if (alpha > 0.0f) out = (coreColour * core + colour * (halo * (1.0f - core))) * (1.0f / alpha);
      out.a = alpha;
      image.SetColor(x, y, out);
    }
  }
  return image;
}

}  // namespace

std::string ItemIcons::IconName(const std::string& skinId) {
  return std::string(ResourceDefines::PATH_ITEM_ICONS) + "/" + skinId;
}

engine::Rgba ItemIcons::SkinColor(const std::string& skinId) {
  const std::string asset = std::string(ResourceDefines::RESOURCE_PATH_PLAYER_SKINS) + "/" + skinId;
  engine::Rgba colour = engine::Rgba::White();
  const std::optional<nlohmann::json> json = engine::Resources::LoadJson(asset);
  if (json && json->is_object()) {
    try {
      if (auto it = json->find("m_playerColor"); it != json->end()) colour = it->get<engine::Rgba>();
    } catch (const std::exception&) {
      colour = engine::Rgba::White();  // a broken colour gets a plain white orb, never no icon
    }
  }
  const float brightest = std::max({colour.r, colour.g, colour.b});
  if (!(brightest > 0.0f) || !std::isfinite(brightest)) return engine::Rgba::White();
  return {std::clamp(colour.r / brightest, 0.0f, 1.0f), std::clamp(colour.g / brightest, 0.0f, 1.0f),
          std::clamp(colour.b / brightest, 0.0f, 1.0f), 1.0f};
}

std::string ItemIcons::RegisterSkinIcon(const CatalogItemDefinition& skin) {
  std::string name = IconName(skin.Id);
  if (!engine::TextureLibrary::Has(name)) {
    const engine::Rgba tint = SkinColor(skin.Id);
    engine::TextureLibrary::Register(name, [tint] { return DrawOrb(ICON_PIXELS, tint); });
  }
  return name;
}

void ItemIcons::RegisterSkinIcons(const ::Inventory& inventory) {
  const CatalogItemList* skins = inventory.GetCatalogItemsByClass(::Inventory::ITEM_CLASS_PLAYER_SKIN);
  if (!skins) return;
  for (const CatalogItemDefinition* skin : *skins)
    if (skin) RegisterSkinIcon(*skin);
}

std::string ItemIcons::IconSpriteOf(const CatalogItemDefinition* entry) {
  if (!entry || entry->ItemClass != ::Inventory::ITEM_CLASS_PLAYER_SKIN) return "";
  // The same name InventoryItemExtensions::LoadItemIcon gives; that one only counts asset files,
  // and the library's pictures are none, so the name is made (and drawn if need be) here.
  return RegisterSkinIcon(*entry);
}

void ItemIcons::ReplaceSkinIcon(const std::string& skinId, engine::Image picture) {
  if (picture.Empty() || picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 4) {
    engine::Log::Error("ItemIcons: no picture to show for the skin \"" + skinId + "\"; its icon stays as it was");
    return;
  }
  // Held once; the generator hands the library a copy when it first asks for the texture.
  auto shared = std::make_shared<const engine::Image>(std::move(picture));
  engine::TextureLibrary::Register(IconName(skinId), [shared] { return *shared; });
}

}  // namespace Qel
