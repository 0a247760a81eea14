// The procedural pictures: declared sizes, the same bytes on every call, clear borders and solid
// centres where the shape has them, soft anti-aliased edges, white colour under tinted shapes, the
// ring's hole, the padlock's keyhole, the icons' own colours, the interface icons' mirror symmetry
// and the hand's fingertip, tiling noise and gradient ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/procedural_images.h"

namespace {

using engine::Image;
using engine::LogCapture;
using engine::LogLevel;
using engine::ProceduralImages;
using engine::Rgba;

uint8_t AlphaAt(const Image& img, int x, int y) { return img.At(x, y)[3]; }

bool CornersClear(const Image& img) {
  int r = img.width - 1;
  int b = img.height - 1;
  return AlphaAt(img, 0, 0) == 0 && AlphaAt(img, r, 0) == 0 && AlphaAt(img, 0, b) == 0 && AlphaAt(img, r, b) == 0;
}

int CountPartialAlpha(const Image& img) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) n += (AlphaAt(img, x, y) > 0 && AlphaAt(img, x, y) < 255) ? 1 : 0;
  return n;
}

double AlphaSum(const Image& img) {
  double sum = 0.0;
  for (size_t i = 3; i < img.pixels.size(); i += 4) sum += img.pixels[i] / 255.0;
  return sum;
}

struct ShapeCase {
  std::string name;
  std::function<Image()> make;
  int width;
  int height;
  bool clearCorners;  // the shape leaves the corners transparent
  bool solidCentre;   // the centre pixel is fully opaque
  bool white;         // every pixel white (tinted by its material)
};

std::vector<ShapeCase> Shapes() {
  return {
      {"SoftCircle", [] { return ProceduralImages::SoftCircle(128, 0.2f); }, 128, 128, true, true, true},
      {"Glow", [] { return ProceduralImages::Glow(64, 4.0f); }, 64, 64, true, false, true},
      {"Ring", [] { return ProceduralImages::Ring(128, 0.15f); }, 128, 128, true, false, true},
      {"Disc", [] { return ProceduralImages::Disc(32); }, 32, 32, true, true, true},
      {"RoundedRect", [] { return ProceduralImages::RoundedRect(64, 32, 10.0f); }, 64, 32, true, true, true},
      {"Arrow", [] { return ProceduralImages::Arrow(64); }, 64, 64, true, true, true},
      {"Star", [] { return ProceduralImages::Star(128); }, 128, 128, true, true, true},
      {"Check", [] { return ProceduralImages::Check(64); }, 64, 64, true, false, true},
      {"Cross", [] { return ProceduralImages::Cross(64); }, 64, 64, true, true, true},
      {"Gem", [] { return ProceduralImages::Gem(128); }, 128, 128, true, true, false},
      {"Lock", [] { return ProceduralImages::Lock(128); }, 128, 128, true, false, true},
      {"Energy", [] { return ProceduralImages::Energy(128); }, 128, 128, true, true, false},
      {"Coin", [] { return ProceduralImages::Coin(128); }, 128, 128, true, true, false},
      {"Pause", [] { return ProceduralImages::Pause(128); }, 128, 128, true, false, true},
      {"Play", [] { return ProceduralImages::Play(128); }, 128, 128, true, true, true},
      {"Home", [] { return ProceduralImages::Home(128); }, 128, 128, true, true, true},
      {"Gear", [] { return ProceduralImages::Gear(128); }, 128, 128, true, false, true},
      {"Bag", [] { return ProceduralImages::Bag(128); }, 128, 128, true, true, true},
      {"Gift", [] { return ProceduralImages::Gift(128); }, 128, 128, true, false, true},
      {"Chat", [] { return ProceduralImages::Chat(128); }, 128, 128, true, false, true},
      {"Hand", [] { return ProceduralImages::Hand(128); }, 128, 128, true, true, true},
  };
}

TEST(ProceduralImagesTest, EveryShapeHasItsSizeClearCornersSolidCentreAndSoftEdges) {
  for (const ShapeCase& c : Shapes()) {
    SCOPED_TRACE(c.name);
    Image img = c.make();
    ASSERT_EQ(img.width, c.width);
    ASSERT_EQ(img.height, c.height);
    ASSERT_EQ(img.pixels.size(), static_cast<size_t>(c.width) * c.height * 4);
    EXPECT_EQ(CornersClear(img), c.clearCorners);
    if (c.solidCentre) {
      EXPECT_EQ(AlphaAt(img, c.width / 2, c.height / 2), 255);
    }
    // Anti-aliased: some pixels are partly covered, and the shape is neither empty nor full.
    EXPECT_GT(CountPartialAlpha(img), 0);
    double coverage = AlphaSum(img) / (c.width * c.height);
    EXPECT_GT(coverage, 0.05);
    EXPECT_LT(coverage, 0.95);
  }
}

TEST(ProceduralImagesTest, EveryShapeIsTheSameBytesOnEveryCall) {
  for (const ShapeCase& c : Shapes()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.make().pixels, c.make().pixels);
  }
  EXPECT_EQ(ProceduralImages::Noise(64, 4, 7u).pixels, ProceduralImages::Noise(64, 4, 7u).pixels);
}

TEST(ProceduralImagesTest, TintedShapesAreWhiteEvenWhereTransparent) {
  for (const ShapeCase& c : Shapes()) {
    if (!c.white) continue;
    SCOPED_TRACE(c.name);
    Image img = c.make();
    bool allWhite = true;
    for (size_t i = 0; i < img.pixels.size(); i += 4) {
      allWhite = allWhite && img.pixels[i] == 255 && img.pixels[i + 1] == 255 && img.pixels[i + 2] == 255;
    }
    EXPECT_TRUE(allWhite);
  }
}

TEST(ProceduralImagesTest, DiscCoversTheAreaOfItsCircle) {
  // Radius: half the size less the 1.5 pixel margin. AA coverage sums to the exact area closely.
  for (int size : {16, 64, 256}) {
    SCOPED_TRACE(size);
    double r = size * 0.5 - 1.5;
    EXPECT_NEAR(AlphaSum(ProceduralImages::Disc(size)), M_PI * r * r, M_PI * r * r * 0.01);
  }
}

TEST(ProceduralImagesTest, RingIsHollowWithASolidBand) {
  Image ring = ProceduralImages::Ring(128, 0.2f);
  EXPECT_EQ(AlphaAt(ring, 64, 64), 0);
  EXPECT_EQ(AlphaAt(ring, 64 + 30, 64), 0);  // inside the hole: radius 62.5, band 12.5 px
  EXPECT_EQ(AlphaAt(ring, 64 + 56, 64), 255);  // in the middle of the band
  EXPECT_EQ(AlphaAt(ring, 64, 64 - 57), 255);
}

TEST(ProceduralImagesTest, SofterCirclesFadeOverMorePixels) {
  int hard = CountPartialAlpha(ProceduralImages::SoftCircle(128, 0.0f));
  int soft = CountPartialAlpha(ProceduralImages::SoftCircle(128, 0.5f));
  EXPECT_GT(soft, hard * 5);
}

TEST(ProceduralImagesTest, GlowFallsSteadilyFromCentreToBorder) {
  Image glow = ProceduralImages::Glow(128, 4.0f);
  int previous = 256;
  for (int x = 64; x < 128; ++x) {
    int a = AlphaAt(glow, x, 64);
    EXPECT_LE(a, previous) << "at x " << x;
    previous = a;
  }
  EXPECT_GE(AlphaAt(glow, 64, 64), 250);  // opaque but for the half pixel off the exact centre
  EXPECT_EQ(AlphaAt(glow, 127, 64), 0);
  EXPECT_GT(AlphaAt(glow, 80, 64), 64);
}

TEST(ProceduralImagesTest, ArrowPointsRightAndStarPointsUp) {
  Image arrow = ProceduralImages::Arrow(64);
  EXPECT_GT(AlphaAt(arrow, 58, 32), 0);  // the tip reaches near the right border
  EXPECT_EQ(AlphaAt(arrow, 58, 20), 0);  // but the head narrows there
  EXPECT_EQ(AlphaAt(arrow, 4, 32), 0);   // the shaft stops short of the left border
  EXPECT_EQ(AlphaAt(arrow, 10, 20), 0);  // and is thinner than the head

  Image star = ProceduralImages::Star(128);
  EXPECT_EQ(AlphaAt(star, 64, 6), 255);    // top tip
  EXPECT_EQ(AlphaAt(star, 64, 120), 0);    // no tip straight down
}

// The largest alpha difference between each pixel and its mirror image across the vertical axis
// (left and right swapped) or the horizontal one (top and bottom swapped).
int MirrorDifference(const Image& img, bool leftRight) {
  int worst = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const int mx = leftRight ? img.width - 1 - x : x;
      const int my = leftRight ? y : img.height - 1 - y;
      worst = std::max(worst, std::abs(AlphaAt(img, x, y) - AlphaAt(img, mx, my)));
    }
  return worst;
}

TEST(ProceduralImagesTest, InterfaceIconsAreSymmetricWhereTheirShapesAre) {
  struct Mirror {
    const char* name;
    Image image;
    bool leftRight;
    bool topBottom;
  };
  const Mirror icons[] = {
      {"Pause", ProceduralImages::Pause(64), true, true}, {"Play", ProceduralImages::Play(64), false, true},
      {"Home", ProceduralImages::Home(64), true, false},  {"Gear", ProceduralImages::Gear(64), true, true},
      {"Bag", ProceduralImages::Bag(64), true, false},    {"Gift", ProceduralImages::Gift(64), true, false},
  };
  for (const Mirror& m : icons) {
    SCOPED_TRACE(m.name);
    if (m.leftRight) {
      EXPECT_LE(MirrorDifference(m.image, true), 1);
    }
    if (m.topBottom) {
      EXPECT_LE(MirrorDifference(m.image, false), 1);
    }
  }
  // The chat bubble's tail and the hand's thumb sit on the left only.
  EXPECT_GT(MirrorDifference(ProceduralImages::Chat(64), true), 128);
  EXPECT_GT(MirrorDifference(ProceduralImages::Hand(64), true), 128);
}

TEST(ProceduralImagesTest, HandFingertipIsOnTheFingerNearTheTop) {
  Image hand = ProceduralImages::Hand(128);
  const int x = static_cast<int>(ProceduralImages::HAND_FINGERTIP.x * 128.0f);
  const int y = static_cast<int>((1.0f - ProceduralImages::HAND_FINGERTIP.y) * 128.0f);  // rows go down
  EXPECT_EQ(AlphaAt(hand, x, y), 255);
  EXPECT_EQ(AlphaAt(hand, x, y - 16), 0);  // just above the tip
}

TEST(ProceduralImagesTest, LockHasAKeyholeThroughItsBody) {
  Image lock = ProceduralImages::Lock(128);
  // Shape units map to 62.5 px about the centre (64, 64): the keyhole sits at (0, 0.22).
  EXPECT_EQ(AlphaAt(lock, 64, 64 + 14), 0);
  EXPECT_EQ(AlphaAt(lock, 64 + 25, 64 + 14), 255);  // body beside the keyhole
  EXPECT_EQ(AlphaAt(lock, 64, 64 - 50), 255);       // top of the shackle
  EXPECT_EQ(AlphaAt(lock, 64, 64 - 30), 0);         // inside the shackle's arch
}

TEST(ProceduralImagesTest, IconsCarryTheirOwnColours) {
  auto centre = [](const Image& img) { return img.ColorAt(img.width / 2, img.height / 2); };
  Rgba coin = centre(ProceduralImages::Coin(64));
  EXPECT_GT(coin.r, 0.9f);
  EXPECT_LT(coin.b, 0.7f);  // gold
  Rgba gem = ProceduralImages::Gem(128, ProceduralImages::GEM_CYAN).ColorAt(64, 100);
  EXPECT_GT(gem.b, gem.r);  // cyan
  Rgba bolt = centre(ProceduralImages::Energy(64));
  EXPECT_GT(bolt.g, 0.7f);
  EXPECT_LT(bolt.b, 0.3f);  // yellow
  Image lockIcon = ProceduralImages::Lock(128, ProceduralImages::LOCK_GOLD, ProceduralImages::LOCK_STEEL);
  EXPECT_NE(lockIcon.ColorAt(64, 64 - 50).b, lockIcon.ColorAt(64 + 25, 64 + 14).b);  // shackle vs body
}

TEST(ProceduralImagesTest, GemFacetsAreLitDifferently) {
  Image gem = ProceduralImages::Gem(128);
  // Upper-left crown facet versus lower-right pavilion facet.
  EXPECT_GT(gem.ColorAt(40, 30).r, gem.ColorAt(84, 70).r + 0.2f);
}

TEST(ProceduralImagesTest, NoiseTilesVariesAndFollowsItsSeed) {
  const int size = 128;
  Image noise = ProceduralImages::Noise(size, 4, 3u, 2);
  auto grey = [&](int x, int y) { return static_cast<int>(noise.At(x, y)[0]); };
  int interiorStep = 0;
  int wrapStep = 0;
  int lo = 255;
  int hi = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 1; x < size; ++x) {
      interiorStep = std::max(interiorStep, std::abs(grey(x, y) - grey(x - 1, y)));
      interiorStep = std::max(interiorStep, std::abs(grey(y, x) - grey(y, x - 1)));
    }
    wrapStep = std::max(wrapStep, std::abs(grey(0, y) - grey(size - 1, y)));
    wrapStep = std::max(wrapStep, std::abs(grey(y, 0) - grey(y, size - 1)));
    for (int x = 0; x < size; ++x) {
      lo = std::min(lo, grey(x, y));
      hi = std::max(hi, grey(x, y));
      EXPECT_EQ(noise.At(x, y)[3], 255);
    }
  }
  EXPECT_LE(wrapStep, interiorStep + 1);  // the seam is no rougher than any other step
  EXPECT_GT(hi - lo, 60);
  EXPECT_NE(noise.pixels, ProceduralImages::Noise(size, 4, 4u, 2).pixels);
}

TEST(ProceduralImagesTest, GradientRunsFromFirstToLastRowOrColumn) {
  const Rgba red{1, 0, 0, 1};
  const Rgba blue{0, 0, 1, 0};
  Image v = ProceduralImages::Gradient(4, 9, red, blue);
  EXPECT_EQ(v.ColorAt(2, 0), red);
  EXPECT_EQ(v.ColorAt(2, 8), blue);
  EXPECT_NEAR(v.ColorAt(0, 4).r, 0.5f, 0.01f);
  Image h = ProceduralImages::Gradient(9, 2, red, blue, engine::GradientDirection::Horizontal);
  EXPECT_EQ(h.ColorAt(0, 1), red);
  EXPECT_EQ(h.ColorAt(8, 1), blue);
}

TEST(ProceduralImagesTest, RoundedRectRowsBetweenTheCornersRepeatForNineSlicing) {
  const float radius = 12.0f;
  Image img = ProceduralImages::RoundedRect(64, 48, radius);
  const int border = static_cast<int>(std::ceil(radius)) + 1;
  for (int y = border; y < img.height - border; ++y)
    for (int x = 0; x < img.width; ++x) ASSERT_EQ(AlphaAt(img, x, y), AlphaAt(img, x, border)) << x << "," << y;
  for (int x = border; x < img.width - border; ++x)
    for (int y = 0; y < img.height; ++y) ASSERT_EQ(AlphaAt(img, x, y), AlphaAt(img, border, y)) << x << "," << y;
  EXPECT_EQ(AlphaAt(img, 32, 24), 255);
  EXPECT_GT(AlphaAt(img, 32, 0), 0);  // the straight edge is half covered, not cut
}

TEST(ProceduralImagesTest, SquareIsSolidWhite) {
  Image img = ProceduralImages::Square(8);
  EXPECT_EQ(img.pixels, std::vector<uint8_t>(8 * 8 * 4, 255));
}

TEST(ProceduralImagesTest, BadSizesAndParametersAreLoggedAndClamped) {
  LogCapture log;
  Image disc = ProceduralImages::Disc(0);
  EXPECT_EQ(disc.width, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "ProceduralImages: Disc size 0 outside 1..4096"));
  Image big = ProceduralImages::Square(ProceduralImages::MAX_SIZE + 1);
  EXPECT_EQ(big.width, ProceduralImages::MAX_SIZE);
  Image ring = ProceduralImages::Ring(32, std::nanf(""));
  EXPECT_EQ(ring.width, 32);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Ring thickness"));
  Image star = ProceduralImages::Star(32, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Star points 1"));
  EXPECT_GT(AlphaSum(star), 0.0);
  EXPECT_EQ(log.Count(LogLevel::Error), 4);
}

TEST(ProceduralImagesTest, TintedMultipliesEveryChannel) {
  Image img = ProceduralImages::Tinted(ProceduralImages::Disc(16), Rgba{1.0f, 0.5f, 0.0f, 0.5f});
  EXPECT_EQ(img.At(8, 8)[0], 255);
  EXPECT_EQ(img.At(8, 8)[1], 128);
  EXPECT_EQ(img.At(8, 8)[2], 0);
  EXPECT_EQ(img.At(8, 8)[3], 128);
  EXPECT_EQ(img.At(0, 0)[3], 0);
}

}  // namespace
