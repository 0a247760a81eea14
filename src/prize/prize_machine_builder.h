// Builds the prize machine from its authored table, the asset "prizeMachine": the rim, the launch
// pad, the rings of bumpers (each on a spinning part, which may stand still), the primary bubble
// on its spinner, the five secondary bubbles with their dud bumpers, the orb and the colours. Also
// draws the pictures the table shows that no asset has: the mystery prize and the energy bundle's
// icon.
#pragma once

#include <string>
#include <vector>

#include "engine/core/json_math.h"
#include "engine/core/json_record.h"
#include "engine/core/math.h"

namespace engine {
class SceneObject;
}
namespace Qel {
class CatalogItemDefinition;
}

// The table as authored. Distances are world units from the machine's centre, angles degrees
// counter-clockwise from +x, speeds degrees per second (positive counter-clockwise on screen).
struct PrizeMachineLayout {
  // A ring of bumpers on one spinning part (rotator -1: fixed to the table).
  struct BumperRing {
    int rotator = -1;
    float radius = 5.0f;
    int count = 8;
    float phase = 0.0f;          // degrees: where the first bumper sits
    float bumperRadius = 0.55f;  // world units
    std::vector<int> rewards;    // coins by bumper index; missing entries pay nothing
    ENGINE_JSON_RECORD(BumperRing, rotator, radius, count, phase, bumperRadius, rewards)
  };
  // A post fixed to the table: bounces the orb, never pops (the pad's deflector is one).
  struct Post {
    engine::Vec2 position;
    float radius = 0.5f;
    ENGINE_JSON_RECORD(Post, position, radius)
  };
  // The five secondary bubbles round the centre, each with the dud bumper of its slot.
  struct SecondaryRing {
    int rotator = 1;
    float radius = 2.6f;
    float phase = 90.0f;
    float bubbleRadius = 0.7f;
    float dudRadius = 0.4f;
    ENGINE_JSON_RECORD(SecondaryRing, rotator, radius, phase, bubbleRadius, dudRadius)
  };
  struct Primary {
    int rotator = 2;  // its spinner; the new-prize roll spins it up
    float bubbleRadius = 1.2f;
    int lights = 10;  // glints turning with the spinner round the bubble
    float lightRadius = 1.6f;
    ENGINE_JSON_RECORD(Primary, rotator, bubbleRadius, lights, lightRadius)
  };
  struct Orb {
    float radius = 0.3f;
    // Kilograms. The pull of 10/d newtons would hold the orb on a circle at sqrt(10/mass) world
    // units per second at any distance. Lighter than 0.083 that speed is past the speed cap, so the
    // orb cannot circle: after every bounce it is drawn back to where it came from, and a bumper it
    // has just hit is usually hit again and pops. That keeps the turns between 5 and 20 s.
    float mass = 0.061f;
    float linearDamping = 0.9f;  // per second: the drag that keeps the bounces short
    float bounciness = 0.8f;
    ENGINE_JSON_RECORD(Orb, radius, mass, linearDamping, bounciness)
  };
  // The rim: the upper half a circle, the lower half an ellipse reaching down round the pad.
  struct Rim {
    float radius = 9.2f;
    float bottom = 13.0f;  // how far below the centre the rim reaches
    float thickness = 0.6f;
    int segments = 72;
    float bounciness = 0.8f;
    ENGINE_JSON_RECORD(Rim, radius, bottom, thickness, segments, bounciness)
  };

  std::vector<float> rotatorSpeeds{-16.0f, 22.0f, 40.0f, 30.0f};
  Rim rim;
  engine::Vec2 launchPad{0.0f, -11.2f};
  float padRadius = 0.7f;
  Orb orb;
  std::vector<BumperRing> bumperRings;
  std::vector<Post> posts;
  float bumperBounciness = 1.0f;
  SecondaryRing secondary;
  Primary primary;
  std::vector<engine::Rgba> colors;  // bumper colour by hits
  engine::Rgba rimColor{0.45f, 0.55f, 1.8f, 1.0f};
  engine::Rgba floorColor{0.06f, 0.07f, 0.22f, 0.9f};
  engine::Rgba trackColor{0.25f, 0.3f, 0.9f, 0.25f};
  engine::Rgba padColor{0.9f, 0.7f, 2.2f, 1.0f};
  engine::Rgba postColor{0.55f, 0.6f, 1.6f, 1.0f};
  engine::Rgba bubbleColor{0.5f, 0.8f, 1.6f, 0.85f};
  engine::Rgba primaryBubbleColor{1.8f, 1.1f, 0.5f, 0.9f};
  engine::Rgba rewardTextColor{0.05f, 0.04f, 0.16f, 1.0f};
  float rewardFontSize = 60.0f;  // pixels per em, at 100 pixels to the unit
  std::string machineEffect = "Effects/glowDust";

  ENGINE_JSON_RECORD(PrizeMachineLayout, rotatorSpeeds, rim, launchPad, padRadius, orb, bumperRings, posts,
                     bumperBounciness, secondary, primary, colors, rimColor, floorColor, trackColor, padColor,
                     postColor, bubbleColor, primaryBubbleColor, rewardTextColor, rewardFontSize, machineEffect)
};

class PrizeMachineBuilder {
 public:
  static constexpr int ICON_PIXELS = 128;

  // Registers the builder of the resource "prizeMachine" and the mystery prize's picture.
  static void Register();
  // The table read from the asset; the built-in one (with a logged error) when it is missing or broken.
  static PrizeMachineLayout LoadLayout();
  // Builds the machine under `parent` in a physics world of its own, which the machine owns and
  // steps on the engine's fixed step. The world that was current before stays current.
  static engine::SceneObject* Build(engine::SceneObject* parent);
  static engine::SceneObject* Build(engine::SceneObject* parent, const PrizeMachineLayout& layout);

  // The icon of a prize: "ItemIcons/<id>", drawn now if the game has no picture of it yet.
  static std::string ItemIcon(const Qel::CatalogItemDefinition* item);
  // The mystery prize's picture, a glowing "?" orb, registered on first use.
  static std::string RegisterMysteryIcon();
};
