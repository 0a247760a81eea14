/*
 * Assembles the dream catcher in code from one tuning record. Registering ties the builder to the
 * resource name, and each build loads the tuning, creates the glow, the thread and the node centre
 * at once, then hands all the pieces to the component. The zone nodes and the UI surface are not
 * made here: they travel as closures that the component calls once it knows its zones and its UI
 * parent. World sprites share one sorting layer, so their order constants decide what covers what.
 */
#include "collection/dream_catcher_builder.h"

#include <string>

#include "collection/dream_catcher.h"
#include "collection/level_zone_node.h"
#include "collection/thread_textures.h"
#include "collection/zone_icons.h"
#include "engine/core/log.h"
#include "engine/core/resource_load.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"
#include "ui/ui_build_kit.h"
#include "ui/ui_button.h"
#include "util/layers.h"

using engine::Rgba;
using engine::SceneObject;
using engine::Vec2;

namespace {

using Settings = DreamCatcherSettings;
using Sorting = Qel::Layers::SortingLayerIds;
constexpr int LEVEL_LAYER = static_cast<int>(Sorting::Level);
constexpr float TAP_TARGET_START = 100.0f;  // canvas units, until the first placement sizes it

// The position is local to the parent with z at 0, so pieces lie in the parent's plane and depth
// never decides which one is in front.
SceneObject* Child(const char* name, SceneObject* parent, Vec2 at = {}) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->GetTransform().SetLocalPosition({at, 0.0f});
  return o;
}

// A null `texture` leaves the sprite without a picture, as the gemstone needs: its look depends on
// a zone not known yet. The renderer is returned so that a caller can adjust it further, as the
// completion fill does with its pivot.
engine::SpriteRenderer* AddSprite(SceneObject* o, const char* texture, Vec2 size, Rgba color, int order) {
  auto* s = o->AddComponent<engine::SpriteRenderer>();
  if (texture) s->SetTexture(engine::TextureLibrary::Get(texture));
  s->SetSize(size);
  s->SetColor(color);
  s->SetSortingLayer(LEVEL_LAYER);
  s->SetSortingOrder(order);
  return s;
}

// The completion bar under the gem: a dim track and a fill that grows from its left end.
void BuildCompletion(SceneObject* node, const Settings& s, LevelZoneNode::Parts& parts) {
  using B = DreamCatcherBuilder;
  SceneObject* container = Child("completion", node, {0.0f, s.completionBarOffset});
  AddSprite(Child("track", container), "Sprites/square", s.completionBarSize, s.completionBackColor, B::NODE_ORDER + 2);
  // The bar's origin sits on the track's left edge and the sprite's pivot is its own left edge, so
  // scaling the object in x keeps that edge still. With the default width of 1.4 the origin is at
  // -0.7: full scale covers -0.7 to 0.7, exactly the track, and a scale of 0.5 covers -0.7 to 0.
  SceneObject* bar = Child("bar", container, {-0.5f * s.completionBarSize.x, 0.0f});
  AddSprite(bar, "Sprites/square", s.completionBarSize, s.completionFillColor, B::NODE_ORDER + 3)
      ->SetPivot({0.0f, 0.5f});
  // Hidden from the start, so a fresh node shows no progress until its container is activated.
  container->SetActive(false);
  parts.completionContainer = container;
  parts.completionBar = bar;
}

// The node's invisible tap target on the dream catcher's UI surface. Its group lets taps through
// while the dream catcher is not interactive; its button takes them only while the zone is open.
void BuildTapTarget(SceneObject* uiParent, LevelZoneNode::Parts& parts) {
  SceneObject* target = Qel::BuildKit::Node("zoneTap", uiParent, {TAP_TARGET_START, TAP_TARGET_START});
  parts.canvasGroup = target->AddComponent<engine::CanvasGroup>();
  target->AddComponent<engine::UiImage>()->SetColor(Rgba::Clear());
  parts.button = target->AddComponent<Qel::UIButton>();
  Qel::BuildKit::RoutePointerEvents(target, parts.button);
  parts.tapTarget = target;
  parts.uiCanvas = uiParent->GetComponentInParent<engine::Canvas>();
}

// Without a `uiParent` the node is still complete in the world, but its button, canvas group, tap
// target and canvas stay unset in the parts, so code using them must allow for null.
LevelZoneNode* BuildNode(SceneObject* parent, SceneObject* uiParent, const Settings& s) {
  using B = DreamCatcherBuilder;
  SceneObject* node = Child("zoneNode", parent);
  // The scale applies to every world piece below, offsets included: at 2 the 1.4 wide bar measures
  // 2.8 units. The tap target hangs under the UI parent and is not affected, so its size has to be
  // tuned separately.
  node->GetTransform().SetLocalScale({s.nodeScale, s.nodeScale, s.nodeScale});
  LevelZoneNode::Parts parts;
  parts.gem = Child("gem", node);
  // From back to front the orders are 10 for the halo, 11 for the gemstone, 12 for the bar's track
  // and 13 for its fill.
  AddSprite(Child("halo", parts.gem), "Sprites/glow", {s.gemHaloSize, s.gemHaloSize}, s.gemHaloColor, B::NODE_ORDER);
  parts.gemstone =
      AddSprite(Child("gemstone", parts.gem), nullptr, {s.gemSize, s.gemSize}, Rgba::White(), B::NODE_ORDER + 1);
  parts.empty =
      AddSprite(Child("empty", node), ZoneIcons::EMPTY, {s.emptySize, s.emptySize}, s.emptyColor, B::NODE_ORDER);
  BuildCompletion(node, s, parts);
  if (uiParent) BuildTapTarget(uiParent, parts);
  auto* zone = node->AddComponent<LevelZoneNode>();
  zone->SetParts(parts);
  return zone;
}

// The text's surface and the tap targets' parent, stretched over `uiParent` (the UI root's screen
// surface), or a surface of their own when there is no UI root.
DreamCatcher::UiParts BuildUi(SceneObject* uiParent, const Settings& s) {
  using B = DreamCatcherBuilder;
  DreamCatcher::UiParts ui;
  ui.root = uiParent ? Qel::BuildKit::FullScreen("dreamCatcherUi", uiParent)
                     : Qel::BuildKit::Node("dreamCatcherUi", nullptr,
                                           {engine::Canvas::REFERENCE_WIDTH, engine::Canvas::REFERENCE_HEIGHT});
  Qel::BuildKit::AddOverlayCanvas(ui.root, Sorting::Ui, B::UI_SORTING_ORDER);
  ui.canvas = ui.root->GetComponent<engine::Canvas>();
  ui.nodes = Qel::BuildKit::FullScreen("zoneTaps", ui.root);
  // Box and font size use the same factor of 100 canvas units per world unit, which keeps their
  // proportion: the default 8.4 by 6 box becomes 840 by 600 and the 0.62 em becomes 62. Change
  // both factors together.
  ui.text = Qel::BuildKit::Node("text", ui.root, s.textBox * 100.0f);
  // A canvas of its own lets the text change sorting layer without taking the tap targets along.
  // One order higher than the root, it draws over them while both are on the same layer.
  Qel::BuildKit::AddOverlayCanvas(ui.text, Sorting::Ui, B::UI_SORTING_ORDER + 1);
  ui.textCanvas = ui.text->GetComponent<engine::Canvas>();
  ui.textGroup = ui.text->AddComponent<engine::CanvasGroup>();
  // The text starts invisible, so nothing shows before the first text is set and faded in.
  ui.textGroup->SetAlpha(0.0f);
  SceneObject* label = Qel::BuildKit::FullScreen("label", ui.text);
  ui.textLabel = Qel::BuildKit::Label(label, s.textSize * 100.0f, false, s.textColor);
  // A long quote is made smaller to fit the box instead of spilling over the ring.
  ui.textLabel->SetOverflow(engine::TextOverflow::ShrinkToFit);
  ui.textLabel->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  return ui;
}

// The order matters: the settings go in before Build, and the lines are asked for only after it.
// Both lines get order 2, above the text glow at 0 and below the nodes from 10 up.
Threader* BuildThread(SceneObject* root, const Settings& s) {
  auto* thread = Child("thread", root)->AddComponent<Threader>();
  thread->SetSettings(s.thread);
  thread->Build();
  for (engine::LineRenderer* line : {thread->Frame(), thread->Line()}) {
    if (!line) continue;
    line->SetSortingLayer(LEVEL_LAYER);
    line->SetSortingOrder(DreamCatcherBuilder::THREAD_ORDER);
  }
  return thread;
}

// Copies only what the component needs for placing and lighting at run time; sizes and colours
// used once during building stay with the settings.
DreamCatcher::Look LookOf(const Settings& s) {
  DreamCatcher::Look look;
  look.textBox = s.textBox;
  look.textSize = s.textSize;
  look.tapSize = s.tapSize;
  look.textGain = s.textGain;
  look.glowColor = s.textGlowColor;
  return look;
}

}  // namespace

void DreamCatcherBuilder::RegisterBuilder() {
  // The thread asks for its resting gradient as soon as it is built, before any zone is known.
  ThreadTextures::RegisterDefault();
  engine::Resources::RegisterBuilder(DreamCatcher::RESOURCE, [](SceneObject* parent) { return Build(parent); });
}

// The tuning and the built object share one resource name and are told apart by the requested
// type. A missing asset is not fatal: the error is logged and the record's default member values
// are used.
DreamCatcherSettings DreamCatcherBuilder::LoadSettings() {
  std::optional<DreamCatcherSettings> settings = engine::Resources::Load<DreamCatcherSettings>(DreamCatcher::RESOURCE);
  if (!settings) {
    engine::Log::Error(std::string("DreamCatcher: the tuning \"") + DreamCatcher::RESOURCE +
                       "\" is missing; the dream catcher is built from its built-in tuning");
    return DreamCatcherSettings{};
  }
  return *settings;
}

SceneObject* DreamCatcherBuilder::Build(SceneObject* parent) { return Build(parent, LoadSettings()); }

// The ring's height is a local position, so it is at world height 6 only under a parent that sits
// unscaled at the origin, or under none.
SceneObject* DreamCatcherBuilder::Build(SceneObject* parent, const DreamCatcherSettings& settings) {
  SceneObject* root = SceneObject::Create(DreamCatcher::RESOURCE, parent);
  root->GetTransform().SetLocalPosition({0.0f, DreamCatcher::Y_POS, 0.0f});
  DreamCatcher::Parts parts;
  // Fully transparent until the component lights it; the authored glow colour goes into the look
  // instead.
  parts.textGlow = AddSprite(Child("textGlow", root), "Sprites/glow", {settings.textGlowSize, settings.textGlowSize},
                             Rgba::Clear(), GLOW_ORDER);
  parts.thread = BuildThread(root, settings);
  parts.nodeCenter = Child("nodeCenter", root);
  // Both closures capture the settings by value because they run after this call has returned,
  // when the caller's record, often a temporary from LoadSettings, may be gone.
  parts.nodeTemplate = [settings](SceneObject* p, SceneObject* uiParent) { return BuildNode(p, uiParent, settings); };
  parts.uiTemplate = [settings](SceneObject* uiParent) { return BuildUi(uiParent, settings); };
  parts.look = LookOf(settings);
  // Done last, when every piece exists. The parts are moved from here, so nothing may read them
  // afterwards.
  root->AddComponent<DreamCatcher>()->SetParts(std::move(parts));
  return root;
}
