// Every picture of the game is drawn here at start-up: sprites, icons and tile textures, made from
// signed distance shapes, anti-aliased and deterministic (the same bytes on every run).
//
// Colour rules: images store straight (not premultiplied) alpha. Shapes meant to be tinted by a
// material colour are white, and stay white in their transparent pixels too, so bilinear filtering
// never pulls a dark fringe into an edge. Icons that carry their own colours take a base colour
// (defaults below: gem cyan, energy yellow, coin gold, lock gold with a steel shackle); their
// transparent pixels keep the colour of the shape's outermost layer for the same reason.
//
// Sizes are in pixels and clamped to 1..4096 (a size outside is logged as an error). Sprites are
// usually powers of two (64, 128, 256) so they mip; square textures stay square.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine {

enum class GradientDirection { Vertical, Horizontal };

class ProceduralImages {
 public:
  static constexpr int MAX_SIZE = 4096;  // pixels

  // The lattice hash the noise is built on (platform independent, unlike the std distributions),
  // and its value 0..1, for other generators that want the same kind of noise.
  static uint32_t LatticeHash(uint32_t x, uint32_t y, uint32_t salt);
  static float LatticeValue(uint32_t x, uint32_t y, uint32_t salt);

  static constexpr Rgba GEM_CYAN{0.30f, 0.88f, 1.0f, 1.0f};
  static constexpr Rgba ENERGY_YELLOW{1.0f, 0.84f, 0.16f, 1.0f};
  static constexpr Rgba LOCK_GOLD{1.0f, 0.78f, 0.30f, 1.0f};
  static constexpr Rgba LOCK_STEEL{0.78f, 0.80f, 0.86f, 1.0f};
  static constexpr Rgba STAR_GOLD{1.0f, 0.86f, 0.30f, 1.0f};

  // --- White shapes, tinted later --------------------------------------------------------------

  // A disc whose edge fades over `softness` of its radius (0 = a plain anti-aliased edge, 1 = a
  // fade from the very centre). One pixel of margin keeps the border transparent.
  static Image SoftCircle(int size, float softness);
  // A radial glow: opaque at the centre, falling off as exp(-falloff * r²) (r = 1 at the border)
  // and windowed so it reaches exactly zero at the border. Usual falloff 3..6.
  static Image Glow(int size, float falloff);
  // A ring whose band is `thickness` of the radius wide (0..1), hollow inside.
  static Image Ring(int size, float thickness);
  // A hard-edged anti-aliased disc.
  static Image Disc(int size);
  // A rounded rectangle filling the image, corners of `radius` pixels. For 9-slicing, cut the
  // borders at ceil(radius) + 1 pixels: every row and column between the corners is the same.
  static Image RoundedRect(int width, int height, float radius);
  // Solid white, every pixel opaque.
  static Image Square(int size);
  // An arrow pointing right (+x): a shaft and a triangular head.
  static Image Arrow(int size);
  // A star with `points` tips, one pointing up; inner radius `innerRatio` of the outer.
  static Image Star(int size, int points = 5, float innerRatio = 0.45f);
  // A tick mark.
  static Image Check(int size);
  // A diagonal cross.
  static Image Cross(int size);

  // --- Interface icons: white silhouettes, tinted later -----------------------------------------

  // Two upright rounded bars.
  static Image Pause(int size);
  // A triangle pointing right (+x) with rounded corners.
  static Image Play(int size);
  // A house: a roof over a body with a door cut through it.
  static Image Home(int size);
  // A cog of eight teeth around a hole.
  static Image Gear(int size);
  // A shopping bag with its handle arched over the top.
  static Image Bag(int size);
  // A present: a lid, a box, a ribbon down the middle and a bow on top.
  static Image Gift(int size);
  // A speech bubble with three dots, its tail down on the left.
  static Image Chat(int size);
  // A hand pointing up, the index fingertip near the top: the finger of the swipe hints.
  static Image Hand(int size);
  // Where the hand's fingertip presses, as a share of the image from its bottom-left corner (the
  // pivot a UI image of the hand turns and moves about).
  static constexpr Vec2 HAND_FINGERTIP{0.44f, 0.86f};

  // --- Shapes with facets or parts; white by default, tinted icons pass their colours -----------

  // A cut diamond seen from the side: a crown of five facets over a pavilion of three, lit from
  // the top left. The facets are shades of `color` (white gives greys for tinting).
  static Image Gem(int size, Rgba color = Rgba::White());
  // A padlock: a rounded body with a keyhole cut through it, under a shackle.
  static Image Lock(int size, Rgba body = Rgba::White(), Rgba shackle = Rgba::White());
  // A lightning bolt.
  static Image Energy(int size, Rgba color = ENERGY_YELLOW);
  // A gold coin: a dark rim, a raised face and a star in the middle. Always gold.
  static Image Coin(int size);

  // --- Textures --------------------------------------------------------------------------------

  // Tileable value noise, grey and opaque: `cells` lattice cells across the image at the coarsest
  // octave (doubled each further octave, halving in weight; octaves finer than a pixel are
  // skipped). Wraps seamlessly on both axes.
  static Image Noise(int size, int cells, uint32_t seed, int octaves = 4);
  // A linear blend from `from` (top row, or left column) to `to` (bottom row, or right column).
  static Image Gradient(int width, int height, Rgba from, Rgba to,
                        GradientDirection direction = GradientDirection::Vertical);
  // A two-colour checker of `cell`-pixel squares, the first cell (top left) `a`.
  static Image Checker(int size, int cell, Rgba a, Rgba b);

  // The image with every pixel multiplied by `color` (a white shape becomes that colour).
  static Image Tinted(Image image, Rgba color);

  // Clamps a requested size into 1..MAX_SIZE, logging an error naming `what` when it was outside.
  static int CheckedSize(int size, const char* what);
};

}  // namespace engine
