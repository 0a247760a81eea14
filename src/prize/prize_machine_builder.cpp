/*
 * Builds the table's object tree from a PrizeMachineLayout and draws the icons that have no
 * picture of their own. Register ties Build to the resource name; Build makes a physics world,
 * lets BuildTree fill it, hands it to the machine and makes the earlier world current again.
 * BuildTree collects pointers to the pieces in one Parts value, which the machine receives at the
 * end. The rotators have to exist before the bubbles and bumper rings, which hang from them by
 * index. The drawing code works pixel by pixel in a unit square with y pointing down.
 */
#include "prize/prize_machine_builder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "economy/catalog_item_definition.h"
#include "economy/inventory.h"
#include "economy/resource_defines.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resource_load.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/image.h"
#include "engine/render/line_renderer.h"
#include "engine/render/procedural_images.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/render/visual_effect.h"
#include "level/orb/player_effect_manager.h"
#include "prize/prize_machine.h"
#include "prize/prize_machine_bumper.h"
#include "prize/prize_machine_prize.h"
#include "prize/rotate.h"
#include "ui/screens/item_icons.h"
#include "util/layers.h"

using engine::Rgba;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

using Layout = PrizeMachineLayout;

// Drawing order on the table, back to front.
constexpr int FLOOR_ORDER = 0;
constexpr int TRACK_ORDER = 1;
constexpr int RIM_ORDER = 2;
constexpr int PAD_ORDER = 5;
// Pieces made of several sprites add 1 and 2 to their base order, and the primary's lights use one
// below BUBBLE_ORDER, so the gaps between these values have to stay.
constexpr int BUMPER_ORDER = 10;
constexpr int BUBBLE_ORDER = 20;
constexpr float BUMPER_GLOW_SIZE = 3.2f;  // the glow's width in bumper radii
constexpr float BUBBLE_GLOW_SIZE = 2.8f;  // the bubble's glow in bubble radii
constexpr float ICON_SIZE = 1.45f;        // the icon's width in bubble radii
constexpr float LIGHT_SIZE = 0.35f;       // world units

int Sorting(const char* layer) { return Qel::Layers::SortingLayerOrder(layer); }

// Zero degrees points along +x and angles grow counter-clockwise, so Polar(2, 90) is (0, 2).
Vec2 Polar(float radius, float degrees) {
  const float a = degrees * engine::DEG2RAD;
  return {radius * std::cos(a), radius * std::sin(a)};
}

SceneObject* Child(const char* name, SceneObject* parent, Vec2 at = {}) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->GetTransform().SetLocalPosition({at, 0.0f});
  return o;
}

engine::SpriteRenderer* AddSprite(SceneObject* o, const char* texture, Vec2 size, Rgba color, const char* layer,
                                  int order) {
  auto* s = o->AddComponent<engine::SpriteRenderer>();
  s->SetTexture(engine::TextureLibrary::Get(texture));
  s->SetSize(size);
  s->SetColor(color);
  s->SetSortingLayer(Sorting(layer));
  s->SetSortingOrder(order);
  return s;
}

// The rim's outline at `t` radians (0 at +x, counter-clockwise): a circle above, an ellipse below.
Vec2 RimPoint(const Layout::Rim& rim, float radius, float t) {
  const float s = std::sin(t);
  // Moving the radius outward moves the lower half by the same amount. With a rim radius of 10, a
  // bottom of 14 and a thickness of 1, the outer edge has radius 11 and bottom 15, so the wall is
  // as thick at the lowest point as at the top.
  const float below = rim.bottom + (radius - rim.radius);
  return {radius * std::cos(t), s >= 0.0f ? radius * s : below * s};
}

// Solid quads round the field: a one-sided outline would let the orb out from inside.
void BuildRim(SceneObject* table, const Layout& layout) {
  const Layout::Rim& rim = layout.rim;
  // A smaller count is raised to 8, which also rules out a division by zero in the angles below.
  const int n = std::max(rim.segments, 8);
  std::vector<Vec3> line;
  // Each turn of the loop makes one quad between two angles; with 8 segments it spans 45°. The end
  // angle of a piece is the start angle of the next, so the wall has no gaps.
  for (int i = 0; i < n; ++i) {
    const float t0 = 2.0f * engine::PI * static_cast<float>(i) / static_cast<float>(n);
    const float t1 = 2.0f * engine::PI * static_cast<float>(i + 1) / static_cast<float>(n);
    const float outer = rim.radius + rim.thickness;
    SceneObject* piece = Child("rimPiece", table);
    auto* collider = piece->AddComponent<engine::PolygonCollider2D>(engine::PolygonCollider2D::Mode::Solid);
    collider->SetBounciness(rim.bounciness);
    collider->SetFriction(0.0f);
    // The corners go inner, outer, outer, inner, which walks round the quad without crossing
    // itself.
    collider->SetPath({RimPoint(rim, rim.radius, t0), RimPoint(rim, outer, t0), RimPoint(rim, outer, t1),
                       RimPoint(rim, rim.radius, t1)});
    // Just the start point of each piece is needed, as SetLoop closes the line from the last point
    // to the first.
    line.push_back({RimPoint(rim, rim.radius, t0), 0.0f});
  }
  SceneObject* glow = Child("rimLine", table);
  auto* lr = glow->AddComponent<engine::LineRenderer>();
  lr->SetPositions(line);
  lr->SetLoop(true);
  // The points are relative to the table, so the line follows the table wherever its parent is
  // placed.
  lr->SetUseWorldSpace(false);
  lr->SetWidth(0.22f);
  lr->SetColors(layout.rimColor, layout.rimColor);
  lr->SetSortingLayer(Sorting("Level"));
  lr->SetSortingOrder(RIM_ORDER);
}

// Posts hang from the table and not from a rotator, so they stand still. They bounce like bumpers
// but get no PrizeMachineBumper, and so stay out of Parts and aren't shrunk with the bumpers at
// the win.
void BuildPosts(SceneObject* table, const Layout& layout) {
  for (const Layout::Post& post : layout.posts) {
    SceneObject* o = Child("post", table, post.position);
    auto* collider = o->AddComponent<engine::CircleCollider2D>(post.radius);
    collider->SetBounciness(layout.bumperBounciness);
    collider->SetFriction(0.0f);
    const float glow = BUMPER_GLOW_SIZE * post.radius;
    AddSprite(Child("glow", o), "Sprites/glow", {glow, glow}, layout.postColor, "Level", BUMPER_ORDER);
    AddSprite(Child("core", o), "Sprites/disc", {1.6f * post.radius, 1.6f * post.radius},
              {layout.postColor.r * 0.5f, layout.postColor.g * 0.5f, layout.postColor.b * 0.5f, 1.0f}, "Level",
              BUMPER_ORDER + 1);
    AddSprite(Child("rim", o), "Sprites/ring", {2.0f * post.radius, 2.0f * post.radius}, {1.4f, 1.4f, 1.6f, 0.9f},
              "Level", BUMPER_ORDER + 2);
  }
}

void BuildFloor(SceneObject* table, const Layout& layout) {
  // The field reaches further down than up, so its middle lies below the origin: with a radius of
  // 10 and a bottom of 14 it runs from 10 to -14, and the floor is centred at -2.
  SceneObject* floor = Child("floor", table, {0.0f, -0.5f * (layout.rim.bottom - layout.rim.radius)});
  // The glow is 1.2 times the field both ways. With the same numbers the width is 24 for a field
  // of 20, and the height is 24 + 4.8 = 28.8 for a field of 24.
  const float w = 2.4f * layout.rim.radius;
  AddSprite(floor, "Sprites/glow", {w, w + (layout.rim.bottom - layout.rim.radius) * 1.2f}, layout.floorColor,
            "LevelBack", FLOOR_ORDER);
  // Faint tracks where the rings of bumpers turn.
  for (const Layout::BumperRing& ring : layout.bumperRings) {
    SceneObject* track = Child("track", table);
    auto* lr = track->AddComponent<engine::LineRenderer>();
    std::vector<Vec3> points;
    for (int i = 0; i < 64; ++i) points.push_back({Polar(ring.radius, 360.0f * static_cast<float>(i) / 64.0f), 0.0f});
    lr->SetPositions(points);
    lr->SetLoop(true);
    lr->SetUseWorldSpace(false);
    lr->SetWidth(0.06f);
    lr->SetColors(layout.trackColor, layout.trackColor);
    lr->SetSortingLayer(Sorting("LevelBack"));
    lr->SetSortingOrder(TRACK_ORDER);
  }
}

// The collider sits on the bumper itself and the pictures on a child, with the rim and the label
// below the glow, so they move and scale with it. A reward of zero makes no label, and SetParts
// then gets a null text.
PrizeMachineBumper* BuildBumper(SceneObject* parent, const char* name, Vec2 at, float radius, int reward,
                                const Layout& layout) {
  SceneObject* o = Child(name, parent, at);
  auto* collider = o->AddComponent<engine::CircleCollider2D>(radius);
  collider->SetBounciness(layout.bumperBounciness);
  collider->SetFriction(0.0f);
  SceneObject* spriteObject = Child("sprite", o);
  const float glow = BUMPER_GLOW_SIZE * radius;
  engine::SpriteRenderer* sprite =
      AddSprite(spriteObject, "Sprites/glow", {glow, glow}, Rgba::White(), "Level", BUMPER_ORDER);
  SceneObject* rim = Child("rim", spriteObject);
  AddSprite(rim, "Sprites/ring", {2.0f * radius, 2.0f * radius}, {1.4f, 1.4f, 1.6f, 0.8f}, "Level", BUMPER_ORDER + 1);
  engine::TextRenderer* text = nullptr;
  if (reward > 0) {
    SceneObject* label = Child("reward", spriteObject);
    text = label->AddComponent<engine::TextRenderer>();
    text->SetFontSize(layout.rewardFontSize);
    text->SetColor(layout.rewardTextColor);
    text->SetBoxSize({2.0f * radius, 2.0f * radius});
    text->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    text->SetOverflow(engine::TextOverflow::Overflow);
    text->SetSortingLayer(Sorting("Level"));
    text->SetSortingOrder(BUMPER_ORDER + 2);
  }
  auto* bumper = o->AddComponent<PrizeMachineBumper>();
  bumper->SetParts(collider, sprite, text);
  bumper->SetReward(reward);
  return bumper;
}

// The trigger reports the orb without bouncing it. All the pictures hang below "offset", apart
// from the trigger, so the win sequence can move the look of the bubble while its root stays on
// the ring.
PrizeMachinePrize* BuildBubble(SceneObject* parent, const char* name, Vec2 at, float radius, Rgba color) {
  SceneObject* o = Child(name, parent, at);
  auto* trigger = o->AddComponent<engine::CircleCollider2D>(radius);
  trigger->SetIsTrigger(true);
  SceneObject* offset = Child("offset", o);
  SceneObject* base = Child("base", offset);
  const float glow = BUBBLE_GLOW_SIZE * radius;
  engine::SpriteRenderer* bubble =
      AddSprite(Child("bubble", base), "Sprites/glow", {glow, glow}, color, "Level", BUBBLE_ORDER);
  AddSprite(Child("shell", base), "Sprites/ring", {2.0f * radius, 2.0f * radius}, {1.5f, 1.5f, 1.7f, 0.9f}, "Level",
            BUBBLE_ORDER + 1);
  const float iconSize = ICON_SIZE * radius;
  engine::SpriteRenderer* icon =
      AddSprite(Child("icon", base), "Sprites/circle", {iconSize, iconSize}, Rgba::White(), "Level", BUBBLE_ORDER + 2);
  auto* prize = o->AddComponent<PrizeMachinePrize>();
  prize->SetParts(offset, icon, bubble, &base->GetTransform());
  return prize;
}

Rotate* RotatorAt(std::vector<Rotate*>& rotators, int index) {
  return index >= 0 && index < static_cast<int>(rotators.size()) ? rotators[static_cast<size_t>(index)] : nullptr;
}

// An index outside the list falls back to the object passed as table, so a layout can leave a ring
// fixed by naming no valid rotator.
SceneObject* HolderOf(SceneObject* table, std::vector<Rotate*>& rotators, int index) {
  Rotate* r = RotatorAt(rotators, index);
  return r ? r->GetSceneObject() : table;
}

void BuildPrizes(SceneObject* root, const Layout& layout, std::vector<Rotate*>& rotators, PrizeMachine::Parts& parts) {
  SceneObject* spinner = HolderOf(root, rotators, layout.primary.rotator);
  PrizeMachinePrize* primary =
      BuildBubble(spinner, "primaryPrize", {}, layout.primary.bubbleRadius, layout.primaryBubbleColor);
  parts.majorPrize = &primary->GetTransform();
  // The primary goes in first, which puts each secondary at its slot number in the list.
  parts.prizes.push_back(primary);
  for (int i = 0; i < layout.primary.lights; ++i) {
    SceneObject* light = Child(
        "light", spinner, Polar(layout.primary.lightRadius, 360.0f * static_cast<float>(i) / layout.primary.lights));
    AddSprite(light, "Sprites/glow", {LIGHT_SIZE, LIGHT_SIZE}, layout.primaryBubbleColor, "Level", BUBBLE_ORDER - 1);
  }
  SceneObject* ring = HolderOf(root, rotators, layout.secondary.rotator);
  constexpr int SECONDARY_COUNT = PrizeMachine::NUM_PRIZES - 1;
  for (int i = 0; i < SECONDARY_COUNT; ++i) {
    // Five bubbles stand 72° apart: with a phase of 90 they are at 90, 162, 234, 306 and 378, the
    // last being the same as 18.
    const Vec2 at = Polar(layout.secondary.radius, layout.secondary.phase + 360.0f * i / SECONDARY_COUNT);
    // The bubble and its dud share one spot on the ring. PrizeMachine::SetUpPrizes switches the
    // dud by whether the slot has an item, and finds it at index i for the bubble in slot i + 1.
    SceneObject* slot = Child("slot", ring, at);
    parts.prizes.push_back(BuildBubble(slot, "prize", {}, layout.secondary.bubbleRadius, layout.bubbleColor));
    parts.dudPrizes.push_back(BuildBumper(slot, "dud", {}, layout.secondary.dudRadius, 0, layout));
  }
}

void BuildBumperRings(SceneObject* root, const Layout& layout, std::vector<Rotate*>& rotators,
                      PrizeMachine::Parts& parts) {
  for (const Layout::BumperRing& ring : layout.bumperRings) {
    SceneObject* holder = HolderOf(root, rotators, ring.rotator);
    for (int i = 0; i < ring.count; ++i) {
      // A reward list shorter than the ring is allowed: with four bumpers and two rewards, the
      // last two get 0 and carry no label.
      const int reward = i < static_cast<int>(ring.rewards.size()) ? ring.rewards[static_cast<size_t>(i)] : 0;
      const Vec2 at = Polar(ring.radius, ring.phase + 360.0f * static_cast<float>(i) / static_cast<float>(ring.count));
      parts.bumpers.push_back(BuildBumper(holder, "bumper", at, ring.bumperRadius, reward, layout));
    }
  }
}

// No asset is set here. BuildTree gives the machine's effect its own, and the orb's two effects
// are handed to the effect manager in PrizeMachine::Init.
engine::VisualEffect* AddEffect(SceneObject* parent, const char* name, const char* layer, int order) {
  SceneObject* o = Child(name, parent);
  auto* fx = o->AddComponent<engine::VisualEffect>();
  fx->SetSortingLayer(Sorting(layer));
  fx->SetSortingOrder(order);
  return fx;
}

void BuildOrb(SceneObject* root, const Layout& layout, PrizeMachine::Parts& parts) {
  SceneObject* orb = Child("player", root, layout.launchPad);
  orb->SetTag("Player");
  orb->SetLayer(Qel::Layers::Player);
  auto* body = orb->AddComponent<engine::RigidBody2D>(engine::RigidBodyType2D::Dynamic);
  body->SetGravityScale(0.0f);
  body->SetFixedRotation(true);
  // The orb has to stay in the simulation even when it is nearly still, since the pull acts on it
  // at each step.
  body->SetSleepingAllowed(false);
  // Continuous collision keeps the fast orb from passing through a thin piece between two steps.
  body->SetBullet(true);
  body->SetLinearDamping(layout.orb.linearDamping);
  body->SetMaxSpeed(PrizeMachine::MAX_SPEED);
  // The lower limit keeps the area below from being zero when the density is worked out.
  const float r = std::max(layout.orb.radius, 0.05f);
  auto* collider = orb->AddComponent<engine::CircleCollider2D>(r);
  // Density is mass over the circle's area, so the body ends up with the layout's mass whatever
  // its radius: mass 1 at radius 0.5 has an area of 0.785 and needs a density of 1.27.
  collider->SetDensity(std::max(layout.orb.mass, 0.01f) / (engine::PI * r * r));
  collider->SetBounciness(layout.orb.bounciness);
  collider->SetFriction(0.0f);
  SceneObject* spriteObject = Child("sprite", orb);
  parts.playerSprite =
      AddSprite(spriteObject, ResourceDefines::DEFAULT_PLAYER_SPRITE, {2.0f * r, 2.0f * r}, Rgba::White(), "Player", 0);
  parts.playerVFX = AddEffect(orb, "effect", "PlayerBack", 0);
  parts.playerTrailVFX = AddEffect(orb, "trail", "PlayerBack", -1);
  parts.playerTrailHolder = &parts.playerTrailVFX->GetTransform();
  parts.playerEffectManager = orb->AddComponent<PlayerEffectManager>();
  parts.player = body;
}

void BuildPad(SceneObject* root, const Layout& layout, PrizeMachine::Parts& parts) {
  SceneObject* pad = Child("launchPad", root, layout.launchPad);
  const float d = 2.0f * layout.padRadius;
  AddSprite(Child("glow", pad), "Sprites/glow", {2.2f * d, 2.2f * d},
            {layout.padColor.r * 0.4f, layout.padColor.g * 0.4f, layout.padColor.b * 0.4f, 0.8f}, "Level", PAD_ORDER);
  AddSprite(Child("ring", pad), "Sprites/ring", {d, d}, layout.padColor, "Level", PAD_ORDER + 1);
  // The machine uses this transform for the waiting circle and the launch direction, and shrinks
  // the object it belongs to after launch. The pad has no collider, so the orb can cross it.
  parts.startPos = &pad->GetTransform();
}

SceneObject* BuildTree(SceneObject* parent, const Layout& layout) {
  SceneObject* root = SceneObject::Create(PrizeMachine::RESOURCE, parent);
  PrizeMachine::Parts parts;
  SceneObject* table = Child("table", root);
  BuildFloor(table, layout);
  BuildRim(table, layout);
  BuildPosts(table, layout);
  // The centre is a child of the root and not of a rotator, so the pull and the slow-down distance
  // have a fixed point to work from.
  parts.center = &Child("center", root)->GetTransform();
  parts.machineEffect = AddEffect(root, "machineEffect", "LevelBack", 5);
  parts.machineEffect->SetAsset(layout.machineEffect);

  std::vector<Rotate*> rotators;
  for (size_t i = 0; i < layout.rotatorSpeeds.size(); ++i) {
    // The list index is what the layout's rotator numbers refer to, so the order of pushing must
    // follow rotatorSpeeds; the sibling change below alters the tree but not this list.
    SceneObject* o = Child("rotator", root);
    o->SetName("rotator" + std::to_string(i));
    auto* r = o->AddComponent<Rotate>();
    r->SetSpeed(layout.rotatorSpeeds[i]);
    rotators.push_back(r);
  }
  // The bubbles are numbered by their place in the tree: the primary's spinner goes first.
  if (Rotate* spinner = RotatorAt(rotators, layout.primary.rotator)) spinner->GetSceneObject()->SetSiblingIndex(0);
  BuildPrizes(root, layout, rotators, parts);
  BuildBumperRings(root, layout, rotators, parts);
  BuildPad(root, layout, parts);
  BuildOrb(root, layout, parts);
  parts.rotators = rotators;
  parts.colors = layout.colors;

  auto* machine = root->AddComponent<PrizeMachine>();
  // This has to come before SetParts, which moves the parts out and would leave nothing to loop
  // over.
  for (PrizeMachinePrize* p : parts.prizes) p->SetMachine(machine);
  machine->SetParts(std::move(parts));
  return root;
}

// --- Pictures ----------------------------------------------------------------------------------

float Smooth(float edge0, float edge1, float x) {
  // The slope is flat at both ends, and the middle of the range gives 0.5. The two edges must
  // differ, or the division has no meaning.
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// A glowing orb of `tint` (straight alpha): a hot heart, a halo round it. Coordinates 0..1, y down.
Rgba OrbPixel(float u, float v, Rgba tint) {
  const float dx = 2.0f * u - 1.0f, dy = 2.0f * v - 1.0f;
  const float r = std::sqrt(dx * dx + dy * dy);
  // The edge of the disc is softened over a narrow band: full up to r = 0.775 and gone at 0.8.
  const float core = std::clamp((0.8f - r) * 40.0f, 0.0f, 1.0f);
  // Subtracting exp(-4) and dividing by the rest makes the halo exactly 0.6 at the heart and zero
  // at r = 1, so it doesn't end in a visible step.
  const float halo = r >= 1.0f ? 0.0f : 0.6f * (std::exp(-4.0f * r * r) - std::exp(-4.0f)) / (1.0f - std::exp(-4.0f));
  const float heat = 0.55f * (1.0f - Smooth(0.0f, 0.8f, r));
  const Rgba colour = Rgba::Lerp({tint.r, tint.g, tint.b, 1.0f}, Rgba::White(), heat);
  // The halo fills just what the core leaves uncovered, so the sum never exceeds 1.
  const float alpha = core + halo * (1.0f - core);
  return {colour.r, colour.g, colour.b, alpha};
}

// Coverage of a "?" drawn in the unit square (y down): a hook, a stem and a dot.
float QuestionMark(float u, float v, float pixel) {
  const Vec2 p{u, v};
  const Vec2 hook{0.5f, 0.38f};
  const float hookRadius = 0.15f, stroke = 0.055f;
  float d = 1e9f;
  // The hook: the arc from the left (180°) over the top round to the lower right (-60° as drawn).
  const Vec2 rel = p - hook;
  const float angle = std::atan2(-rel.y, rel.x) * engine::RAD2DEG;  // counter-clockwise, y up
  // The gap from -170° to -60° is the open lower left of the hook. There the distance keeps its
  // huge start value until the stem is measured.
  if (angle >= -60.0f || angle <= -170.0f) d = std::abs(rel.Length() - hookRadius);
  const float endAngle = -60.0f * engine::DEG2RAD;
  // The sine is negated because y points down here: the end lies at about (0.575, 0.51), and the
  // stem runs from there to (0.5, 0.62).
  const Vec2 hookEnd = hook + Vec2{std::cos(endAngle), -std::sin(endAngle)} * hookRadius;
  const Vec2 stemEnd{0.5f, 0.62f};
  const Vec2 ab = stemEnd - hookEnd;
  // This is the nearest point along the stem as a fraction, clamped so that positions past either
  // end measure to that end and the stroke gets round caps.
  const float t = std::clamp(Vec2::Dot(p - hookEnd, ab) / ab.SqrLength(), 0.0f, 1.0f);
  d = std::min(d, Vec2::Distance(p, hookEnd + ab * t));
  // Coverage fades over one pixel and is one half right on the edge. The stroke value is half the
  // line's width, so the line is 0.11 wide.
  const float line = std::clamp((stroke - d) / pixel + 0.5f, 0.0f, 1.0f);
  const float dot = std::clamp((0.065f - Vec2::Distance(p, {0.5f, 0.77f})) / pixel + 0.5f, 0.0f, 1.0f);
  return std::max(line, dot);
}

engine::Image DrawMystery(int size) {
  engine::Image image(size, size);
  const Rgba tint{0.62f, 0.35f, 1.0f, 1.0f};
  const Rgba ink{0.16f, 0.05f, 0.34f, 1.0f};
  const float pixel = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Sampling goes through pixel centres: at size 4 the first column is at 0.125 and the last
      // at 0.875, which keeps the picture symmetrical.
      const float u = (x + 0.5f) * pixel, v = (y + 0.5f) * pixel;
      Rgba c = OrbPixel(u, v, tint);
      const float mark = QuestionMark(u, v, pixel);
      c = {c.r + (ink.r - c.r) * mark, c.g + (ink.g - c.g) * mark, c.b + (ink.b - c.b) * mark, std::max(c.a, mark)};
      image.SetColor(x, y, c);
    }
  return image;
}

// An orb of energy yellow with the game's bolt on it: the energy bundle.
engine::Image DrawEnergyBundle(int size) {
  engine::Image image(size, size);
  // The bolt takes three fifths of the picture, rounded down: at size 100 it is asked for at 60,
  // and a bolt that wide is inset by 20.
  const engine::Image bolt = engine::ProceduralImages::Energy(size * 3 / 5);
  const int inset = (size - bolt.width) / 2;
  const float pixel = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Rgba c = OrbPixel((x + 0.5f) * pixel, (y + 0.5f) * pixel, {0.35f, 0.3f, 1.0f, 1.0f});
      const int bx = x - inset, by = y - inset;
      // Pixels outside the bolt's own picture keep the plain orb, and ColorAt is never asked for a
      // position beyond its bounds.
      if (bx >= 0 && by >= 0 && bx < bolt.width && by < bolt.height) {
        const Rgba b = bolt.ColorAt(bx, by);
        // The bolt's alpha weighs its colour over the orb's. Taking the larger alpha keeps the orb
        // solid under the bolt's transparent parts.
        c = {c.r + (b.r - c.r) * b.a, c.g + (b.g - c.g) * b.a, c.b + (b.b - c.b) * b.a, std::max(c.a, b.a)};
      }
      image.SetColor(x, y, c);
    }
  return image;
}

}  // namespace

// --- Public ------------------------------------------------------------------------------------

void PrizeMachineBuilder::Register() {
  engine::Resources::RegisterBuilder(PrizeMachine::RESOURCE, [](SceneObject* parent) { return Build(parent); });
  // The home screen shows the mystery prize before the machine is ever built.
  RegisterMysteryIcon();
}

// A missing table is logged and replaced by the default-constructed layout, so Build gets
// something to work with in either case.
PrizeMachineLayout PrizeMachineBuilder::LoadLayout() {
  std::optional<PrizeMachineLayout> layout = engine::Resources::Load<PrizeMachineLayout>(PrizeMachine::RESOURCE);
  if (!layout) {
    engine::Log::Error(std::string("PrizeMachine: the table \"") + PrizeMachine::RESOURCE +
                       "\" is missing; the machine is built from its built-in table");
    return PrizeMachineLayout{};
  }
  return *layout;
}

SceneObject* PrizeMachineBuilder::Build(SceneObject* parent) { return Build(parent, LoadLayout()); }

SceneObject* PrizeMachineBuilder::Build(SceneObject* parent, const PrizeMachineLayout& layout) {
  // Remembered because the table's world has to be current while BuildTree adds bodies, and later
  // objects of the hosting scene must not land in it. With no earlier world there is nothing to
  // put back.
  engine::PhysicsWorld* previous = engine::PhysicsWorld::Current();
  // Bodies and colliders join the current world when they wake, which they do as they are added.
  auto world = std::make_unique<engine::PhysicsWorld>(Vec2{0.0f, 0.0f});
  if (engine::Engine* engine = engine::Engine::Current()) world->Attach(*engine);
  SceneObject* root = BuildTree(parent, layout);
  // The machine takes ownership, so the world lives as long as the component does. The lookup
  // relies on BuildTree having put a PrizeMachine on the root.
  root->GetComponent<PrizeMachine>()->SetWorld(std::move(world));
  if (previous) previous->MakeCurrent();
  return root;
}

// A null item gives an empty name and a skin brings its own sprite. Other items are named by the
// icon path and their Id, and one with neither a texture nor a resource under that name gets the
// drawn bundle.
std::string PrizeMachineBuilder::ItemIcon(const Qel::CatalogItemDefinition* item) {
  if (!item) return {};
  if (item->ItemClass == ::Inventory::ITEM_CLASS_PLAYER_SKIN) return Qel::ItemIcons::IconSpriteOf(item);
  const std::string name = std::string(ResourceDefines::PATH_ITEM_ICONS) + "/" + item->Id;
  if (!engine::TextureLibrary::Has(name) && !engine::Resources::Exists(name))
    engine::TextureLibrary::Register(name, [] { return DrawEnergyBundle(ICON_PIXELS); });
  return name;
}

std::string PrizeMachineBuilder::RegisterMysteryIcon() {
  // The check makes repeated calls harmless, which matters because Register and
  // PrizeMachine::LoadMysteryIcon both come through here; the name is returned either way.
  if (!engine::TextureLibrary::Has(PrizeMachine::MYSTERY_ICON))
    engine::TextureLibrary::Register(PrizeMachine::MYSTERY_ICON, [] { return DrawMystery(ICON_PIXELS); });
  return PrizeMachine::MYSTERY_ICON;
}
