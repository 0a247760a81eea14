/*
 * Assembles the zone map's objects in code: the level node with its sprite, the name label, a bare
 * anchor and the threads between anchors, nearly all styled from one settings record.
 * RegisterBuilders hands the first three to the resource registry as callbacks under their paths,
 * while BuildWeb is not registered and takes its end points as arguments. Nodes, label and threads
 * share one sorting layer, so their order numbers decide what covers what.
 */
#include "collection/level_zone_builder.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "collection/dream_node.h"
#include "collection/web_node.h"
#include "engine/core/log.h"
#include "engine/core/resource_load.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/shader_names.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "util/layers.h"

using engine::Rgba;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr int LEVEL_LAYER = static_cast<int>(Qel::Layers::SortingLayerIds::Level);

// One thread from a to b, bowed down by `sag` in its middle (a parabola through both ends).
std::vector<Vec3> ThreadPoints(Vec3 a, Vec3 b, const LevelZoneSettings& s) {
  // At least two points, because t divides by count - 1: a single point would give 0 / 0.
  const int count = std::max(s.webPointsPerThread, 2);
  std::vector<Vec3> points;
  points.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(count - 1);
    Vec3 p = Vec3::Lerp(a, b, t);
    // The factor 4t(1 - t) is 0 at both ends and 1 at the middle, so the ends stay on the anchors.
    // With 9 points and a sag of 0.25, point 2 (t = 0.25) drops by 0.1875 and point 4 by the full
    // 0.25.
    p.y -= s.webSag * 4.0f * t * (1.0f - t);
    points.push_back(p);
  }
  return points;
}

}  // namespace

void LevelZoneBuilder::RegisterBuilders() {
  const LevelZoneSettings settings = LoadSettings();
  // Each callback keeps its own copy of the settings, since a reference to this local would dangle
  // once the function returns.
  engine::Resources::RegisterBuilder(DREAM_NODE_PREFAB,
                                     [settings](SceneObject* parent) { return BuildDreamNode(parent, settings); });
  engine::Resources::RegisterBuilder(NODE_LABEL,
                                     [settings](SceneObject* parent) { return BuildNodeLabel(parent, settings); });
  engine::Resources::RegisterBuilder(WEB_NODE_ENTITY, [](SceneObject* parent) { return BuildWebNode(parent); });
}

LevelZoneSettings LevelZoneBuilder::LoadSettings() {
  std::optional<LevelZoneSettings> settings = engine::Resources::Load<LevelZoneSettings>(RESOURCE);
  if (!settings) {
    engine::Log::Error(std::string("LevelZone: the tuning \"") + RESOURCE +
                       "\" is missing; the zone map is built from its built-in tuning");
    // These values are the member initialisers of LevelZoneSettings, so editing them there changes
    // this fallback too.
    return LevelZoneSettings{};
  }
  return *settings;
}

SceneObject* LevelZoneBuilder::BuildDreamNode(SceneObject* parent, const LevelZoneSettings& settings) {
  SceneObject* root = SceneObject::Create("dreamNode", parent);
  SceneObject* spriteObject = SceneObject::Create("sprite", root);
  auto* sprite = spriteObject->AddComponent<engine::SpriteRenderer>();
  sprite->SetSize({settings.nodeSize, settings.nodeSize});
  sprite->SetColor(settings.nodeColor);
  sprite->SetSortingLayer(LEVEL_LAYER);
  sprite->SetSortingOrder(NODE_ORDER);
  // DreamNode sits on the root and the sprite on a child, so the component is handed its sprite
  // here, once that exists.
  root->AddComponent<DreamNode>()->SetParts({sprite});
  return root;
}

SceneObject* LevelZoneBuilder::BuildNodeLabel(SceneObject* parent, const LevelZoneSettings& settings) {
  SceneObject* root = SceneObject::Create("nodeLabel", parent);
  auto* text = root->AddComponent<engine::TextRenderer>();
  text->SetFontSize(settings.labelFontSize);
  text->SetColor(settings.labelColor);
  text->SetBoxSize(settings.labelBox);
  text->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  // A name too long for the box is drawn smaller, which makes labelFontSize the largest size, not
  // a fixed one.
  text->SetOverflow(engine::TextOverflow::ShrinkToFit);
  text->SetSortingLayer(LEVEL_LAYER);
  text->SetSortingOrder(LABEL_ORDER);
  return root;
}

SceneObject* LevelZoneBuilder::BuildWebNode(SceneObject* parent) {
  SceneObject* root = SceneObject::Create(WebNode::ENTITY_ID, parent);
  root->AddComponent<WebNode>();
  return root;
}

// An empty list still yields a "web" object, just without children.
SceneObject* LevelZoneBuilder::BuildWeb(SceneObject* parent, const std::vector<std::pair<Vec3, Vec3>>& threads,
                                        Rgba zoneColor, const LevelZoneSettings& settings) {
  SceneObject* web = SceneObject::Create("web", parent);
  // Additive, like the dream catcher's thread: where threads cross they add up, faintly.
  auto material = std::make_shared<engine::Material>(std::string(engine::shaders::LINE), engine::BlendMode::Additive);
  const Rgba dim = zoneColor * settings.webBrightness;
  // Alpha comes from webAlpha alone and the zone colour's own alpha is dropped. At a brightness of
  // 0.3, a red of 0.8 becomes 0.24.
  const Rgba color{dim.r, dim.g, dim.b, std::clamp(settings.webAlpha, 0.0f, 1.0f)};
  for (const auto& [a, b] : threads) {
    auto* line = SceneObject::Create("thread", web)->AddComponent<engine::LineRenderer>();
    // One material serves all threads, so a change to it shows on the whole web; colour and width
    // are set per line.
    line->SetSharedMaterial(material);
    line->SetPositions(ThreadPoints(a, b, settings));
    line->SetWidth(settings.webWidth);
    line->SetColors(color, color);
    line->SetSortingLayer(LEVEL_LAYER);
    line->SetSortingOrder(WEB_ORDER);
  }
  return web;
}
