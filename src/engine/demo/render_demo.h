// The engine's picture test scene (orbdream --demo render): a red quad, an over-bright glowing disc,
// a ring of line, particles, world text, and a half-grey fade band drawn after tone mapping by a
// second camera. Tests screenshot it and check known pixels; people look at it to see the
// renderer work.
#pragma once

namespace engine {

class SceneObject;

class RenderDemo {
 public:
  // Where the pieces are, in world units at depth 0 (the camera looks at the origin from −10).
  static constexpr float CAMERA_DEPTH = -10.0f;
  static constexpr float CAMERA_ORDER = 50.0f;  // drawn after every camera of the game
  static constexpr float RED_QUAD_X = -1.5f, RED_QUAD_Y = 2.0f, RED_QUAD_SIZE = 1.6f;
  static constexpr float GLOW_X = 1.5f, GLOW_Y = 2.0f, GLOW_SIZE = 1.2f, GLOW_INTENSITY = 8.0f;
  // The overlay camera's fade band: 50 % grey at half opacity over the bottom fifth of the view
  // (this share of the height, from the bottom).
  static constexpr float FADE_BAND_TOP = 0.2f;

  // Builds the scene under a new top-level object "RenderDemo" and returns it.
  static SceneObject* Build();
};

}  // namespace engine
