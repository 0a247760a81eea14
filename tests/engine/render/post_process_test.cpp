// Bloom and tone mapping: the passes issued (order, sizes, sources, blending), bloom switched off,
// and — through a small CPU device that evaluates the bloom shaders as they are written down — that
// the default settings make a colour of 8 glow just past its edge at 720 x 1280 and leave colours
// under the threshold alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/null_render_device.h"
#include "engine/render/post_process.h"
#include "engine/render/shader_names.h"

namespace {

using engine::BlendMode;
using engine::Material;
using engine::NullRenderDevice;
using engine::PostProcess;
using engine::RenderTexture;
using engine::TextureFormat;
using Kind = NullRenderDevice::Kind;

using Pixel = std::array<float, 3>;

// Pixels lie row by row, so (x, y) is at y * width + x. Values are unbounded floats, which lets
// colours above 1 survive until tone mapping.
struct FloatImage {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;
  Pixel& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  Pixel At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Bilinear, clamped at the edges; u, v in 0..1.
  Pixel Sample(float u, float v) const {
    // Pixel centres sit at half positions, hence the 0.5: in an image 4 wide, u = 0.5 gives 1.5,
    // an even mix of pixels 1 and 2. The image must be at least one pixel each way, or the clamp's
    // upper bound falls below its lower one.
    float fx = std::clamp(u * width - 0.5f, 0.0f, width - 1.0f);
    float fy = std::clamp(v * height - 0.5f, 0.0f, height - 1.0f);
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    // At the last column or row the second pixel is the first one again, so nothing is read past
    // the end.
    int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    float tx = fx - x0, ty = fy - y0;
    Pixel out{};
    for (int c = 0; c < 3; ++c) {
      float top = At(x0, y0)[c] * (1 - tx) + At(x1, y0)[c] * tx;
      float bottom = At(x0, y1)[c] * (1 - tx) + At(x1, y1)[c] * tx;
      out[c] = top * (1 - ty) + bottom * ty;
    }
    return out;
  }
};

// The factor k weighs b alone, which lets the filters below add up weighted samples one at a time.
Pixel Sum(Pixel a, Pixel b, float k = 1.0f) { return {a[0] + b[0] * k, a[1] + b[1] * k, a[2] + b[2] * k}; }

// Evaluates the bloom and tone-map blits on the CPU, from the maths in shader_names.h.
class CpuBloomDevice : public NullRenderDevice {
 public:
  // An image is made black on first use and made anew, losing its pixels, when the texture's size
  // has changed. The reference stays valid while others are added, since a std::map does not move
  // its elements.
  FloatImage& ImageOf(const engine::Texture* t) {
    FloatImage& img = m_images[t];
    if (img.width != t->Width() || img.height != t->Height())
      img = {t->Width(), t->Height(), std::vector<Pixel>(static_cast<size_t>(t->Width()) * t->Height())};
    return img;
  }

  void Blit(const engine::Texture* source, RenderTexture* destination, const Material& m) override {
    // The base class still records the pass, so this device can be queried like the plain one.
    NullRenderDevice::Blit(source, destination, m);
    // Both ends are required here. A null destination, which stands for the screen in the plain
    // device, fails the test and skips the pass.
    ASSERT_TRUE(source && destination);
    // Copied, so that writing the destination cannot change what is being read.
    const FloatImage src = ImageOf(source);
    FloatImage& dst = ImageOf(destination);
    Params params = ParamsOf(m);
    for (int y = 0; y < dst.height; ++y)
      for (int x = 0; x < dst.width; ++x) {
        // The centre of the destination pixel. When the target is half the source's size, this
        // falls midway between source pixels, so one sample already averages four of them.
        float u = (x + 0.5f) / dst.width, v = (y + 0.5f) / dst.height;
        Pixel p = Shade(params, src, u, v);
        // Additive passes build on what the destination already holds, which is how the upsamples
        // gather light. Other passes overwrite it.
        dst.At(x, y) = m.Blend() == BlendMode::Additive ? Sum(dst.At(x, y), p) : p;
      }
  }

 private:
  enum class Shader { Prefilter, Downsample, Upsample, Tonemap };
  // The material read once per pass, with the defaults the shaders use.
  struct Params {
    Shader shader = Shader::Prefilter;
    float threshold = 1.0f;
    float scatter = 1.0f;
    float intensity = 0.0f;
    float exposure = 1.0f;
    // Points into the device's image map. Null means the material has no bloom texture, and the
    // tone map then adds none.
    const FloatImage* bloom = nullptr;
  };

  Params ParamsOf(const Material& m) {
    Params p;
    const std::string& name = m.Shader();
    // An unknown name fails the test but does not stop it, and the pass then runs as a prefilter.
    if (name == engine::shaders::BLOOM_PREFILTER) p.shader = Shader::Prefilter;
    else if (name == engine::shaders::BLOOM_DOWNSAMPLE) p.shader = Shader::Downsample;
    else if (name == engine::shaders::BLOOM_UPSAMPLE) p.shader = Shader::Upsample;
    else if (name == engine::shaders::TONEMAP) p.shader = Shader::Tonemap;
    else ADD_FAILURE() << "unexpected shader " << name;
    p.threshold = m.GetFloat(engine::shaders::THRESHOLD, 1.0f);
    p.scatter = m.GetFloat(engine::shaders::SCATTER, 1.0f);
    p.intensity = m.GetFloat(engine::shaders::BLOOM_INTENSITY, 0.0f);
    p.exposure = m.GetFloat(engine::shaders::EXPOSURE, 1.0f);
    if (auto bloom = m.GetTexture(engine::shaders::BLOOM_TEX)) p.bloom = &ImageOf(bloom.get());
    return p;
  }

  static Pixel Shade(const Params& p, const FloatImage& src, float u, float v) {
    float du = 1.0f / src.width, dv = 1.0f / src.height;
    // Offsets are counted in source pixels, whatever the destination's size.
    auto s = [&](float ox, float oy) { return src.Sample(u + ox * du, v + oy * dv); };
    switch (p.shader) {
      case Shader::Prefilter: {
        Pixel c = s(0, 0);
        // The brightest channel decides, and one factor scales all three, so the hue is kept. With
        // a threshold of 1, a value of 8 gives k = 7/8 and leaves 7, while 0.9 leaves 0. The small
        // floor avoids dividing by zero on black.
        float b = std::max({c[0], c[1], c[2]});
        float k = std::max(b - p.threshold, 0.0f) / std::max(b, 1e-4f);
        return {c[0] * k, c[1] * k, c[2] * k};
      }
      case Shader::Downsample: {
        // Samples a to i form a 3 x 3 grid two pixels apart, and j to mm form a tighter square
        // around the centre.
        Pixel a = s(-2, 2), b = s(0, 2), c = s(2, 2), d = s(-2, 0), e = s(0, 0), f = s(2, 0), g = s(-2, -2),
              h = s(0, -2), i = s(2, -2), j = s(-1, 1), k = s(1, 1), l = s(-1, -1), mm = s(1, -1);
        Pixel out{};
        // The inner square carries half the weight and the four overlapping outer squares an
        // eighth each. The total is 1, so a flat colour passes through unchanged.
        out = Sum(out, Sum(Sum(j, k), Sum(l, mm)), 0.5f / 4);
        out = Sum(out, Sum(Sum(a, b), Sum(d, e)), 0.125f / 4);
        out = Sum(out, Sum(Sum(b, c), Sum(e, f)), 0.125f / 4);
        out = Sum(out, Sum(Sum(d, e), Sum(g, h)), 0.125f / 4);
        out = Sum(out, Sum(Sum(e, f), Sum(h, i)), 0.125f / 4);
        return out;
      }
      case Shader::Upsample: {
        // The products of 1, 2, 1 sum to 16: the centre weighs 4/16, the sides 2/16 and the
        // corners 1/16. Scatter then scales how much of the smaller level is passed up.
        const float w[3] = {1, 2, 1};
        Pixel out{};
        for (int oy = -1; oy <= 1; ++oy)
          for (int ox = -1; ox <= 1; ++ox) out = Sum(out, s(ox, oy), w[ox + 1] * w[oy + 1] / 16.0f);
        return {out[0] * p.scatter, out[1] * p.scatter, out[2] * p.scatter};
      }
      case Shader::Tonemap: {
        Pixel c = s(0, 0);
        // Bloom is added before exposure and roll-off, so the glow is compressed together with the
        // picture.
        if (p.bloom) c = Sum(c, p.bloom->Sample(u, v), p.intensity);
        for (float& x : c) {
          x *= p.exposure;
          // Up to 0.8 the value is kept. Above it the curve starts with the same slope and
          // approaches 1 without passing it: 0.9 becomes about 0.879.
          if (x > 0.8f) x = 0.8f + 0.2f * (1.0f - std::exp(-(x - 0.8f) / 0.2f));
        }
        return c;
      }
    }
    return {};
  }
  std::map<const engine::Texture*, FloatImage> m_images;
};

TEST(PostProcessTest, MipSizesHalveDownToAboutAThirtySecond) {
  using Sizes = std::vector<std::pair<int, int>>;
  // Each level halves and rounds down, so 45 becomes 22. The last argument sets how far to go: 720
  // / 32 is 22.5, and the chain ends at 22.
  EXPECT_EQ(PostProcess::MipSizes(720, 1280, 32), (Sizes{{360, 640}, {180, 320}, {90, 160}, {45, 80}, {22, 40}}));
  EXPECT_EQ(PostProcess::MipSizes(8, 8, 32), (Sizes{{4, 4}, {2, 2}}));
  // Even the smallest source gets one level, and no side drops below 1.
  EXPECT_EQ(PostProcess::MipSizes(1, 1, 32), (Sizes{{1, 1}}));
  EXPECT_EQ(PostProcess::MipSizes(720, 1280, 8).size(), 3u);
}

TEST(PostProcessTest, IssuesPrefilterDownsamplesAdditiveUpsamplesThenTonemap) {
  NullRenderDevice device;
  auto world = std::make_shared<RenderTexture>("world", 720, 1280, TextureFormat::Rgba16F);
  RenderTexture picture("picture", 720, 1280);
  PostProcess post;
  post.Render(device, world, &picture);

  auto blits = device.RecordsOf(Kind::Blit);
  // One prefilter, four downsamples, four upsamples and one tone map, for the five levels of a 720
  // x 1280 source.
  ASSERT_EQ(blits.size(), 10u);
  EXPECT_EQ(blits[0].shader, engine::shaders::BLOOM_PREFILTER);
  EXPECT_EQ(blits[0].source, "world");
  EXPECT_EQ(blits[0].targetWidth, 360);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(blits[i].shader, engine::shaders::BLOOM_DOWNSAMPLE);
    EXPECT_EQ(blits[i].source, blits[i - 1].target);
    // The prefilter has already halved once, hence the i + 1: pass 1 writes a width of 180 and
    // pass 4 a width of 22.
    EXPECT_EQ(blits[i].targetWidth, 720 >> (i + 1));
    EXPECT_EQ(blits[i].blend, BlendMode::Opaque);
  }
  for (int i = 5; i <= 8; ++i) {
    EXPECT_EQ(blits[i].shader, engine::shaders::BLOOM_UPSAMPLE);
    // Pass 5 reads what pass 4 wrote, the 22-wide level, and adds it to the 45-wide one from pass
    // 3. Pass 8 ends on the prefilter's target, which then holds the light of all levels.
    EXPECT_EQ(blits[i].source, blits[9 - i].target);  // smallest first, onto the next larger
    EXPECT_EQ(blits[i].target, blits[8 - i].target);
    EXPECT_EQ(blits[i].blend, BlendMode::Additive);
  }
  EXPECT_EQ(blits[9].shader, engine::shaders::TONEMAP);
  // The source is the untouched world picture, because the bloom reaches this pass as a texture on
  // the material.
  EXPECT_EQ(blits[9].source, "world");
  EXPECT_EQ(blits[9].target, "picture");
  // A float format keeps colours above 1 through the chain.
  EXPECT_EQ(post.Mip(0).Format(), TextureFormat::Rgba16F);
  EXPECT_EQ(post.Mip(4).Height(), 40);
}

TEST(PostProcessTest, BloomOffIsOneTonemapPass) {
  NullRenderDevice device;
  auto world = std::make_shared<RenderTexture>("world", 64, 64, TextureFormat::Rgba16F);
  PostProcess post;
  post.Settings().bloom = false;
  // A null destination means the screen.
  post.Render(device, world, nullptr);
  auto blits = device.RecordsOf(Kind::Blit);
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].shader, engine::shaders::TONEMAP);
  EXPECT_EQ(blits[0].target, NullRenderDevice::SCREEN);
  // With bloom off, no level is allocated at all.
  EXPECT_EQ(post.MipCount(), 0);
}

TEST(PostProcessTest, NoSourceIsAnErrorAndDrawsNothing) {
  NullRenderDevice device;
  PostProcess post;
  engine::LogCapture log;
  post.Render(device, nullptr, nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PostProcess"));
  // Even the tone map is skipped, so the destination keeps what it had.
  EXPECT_EQ(device.BlitCount(), 0);
}

// A square of `value` (40 pixels wide, centred) on black at 720 x 1280, bloomed and tone mapped.
FloatImage BloomSquare(float value, bool bloom) {
  CpuBloomDevice device;
  auto world = std::make_shared<RenderTexture>("world", 720, 1280, TextureFormat::Rgba16F);
  RenderTexture picture("picture", 720, 1280);
  // Asking for the image before rendering creates it at full size, and the passes later find these
  // pixels under the same texture.
  FloatImage& src = device.ImageOf(world.get());
  // The square covers x 340 to 379 and y 620 to 659, so column 382 in the tests is three pixels
  // past its right edge.
  for (int y = 620; y < 660; ++y)
    for (int x = 340; x < 380; ++x) src.At(x, y) = {value, value, value};
  PostProcess post;
  post.Settings().bloom = bloom;
  post.Render(device, world, &picture);
  // Returned by value, since the device and its images end with this function.
  return device.ImageOf(&picture);
}

TEST(PostProcessTest, ABrightShapeGlowsJustPastItsEdgeAndNotFarAway) {
  FloatImage out = BloomSquare(8.0f, true);
  EXPECT_GT(out.At(360, 640)[0], 0.99f);      // inside: rolled off to nearly 1
  EXPECT_GT(out.At(382, 640)[0], 0.3f);       // 3 pixels past the edge: a clear glow
  EXPECT_GT(out.At(389, 640)[0], 0.1f);       // 10 pixels: still visible
  // The glow has to fade with distance, not form a flat halo.
  EXPECT_LT(out.At(389, 640)[0], out.At(382, 640)[0]);
  EXPECT_LT(out.At(580, 640)[0], 0.02f);      // 200 pixels away: dark
  EXPECT_LT(out.At(20, 20)[0], 1e-3f);
}

TEST(PostProcessTest, ColoursBelowTheThresholdDoNotGlowAndToneMapAsWritten) {
  FloatImage out = BloomSquare(0.9f, true);
  EXPECT_NEAR(out.At(360, 640)[0], 0.8f + 0.2f * (1.0f - std::exp(-0.5f)), 1e-4f);
  // Exactly zero, because the prefilter multiplies colours under the threshold by 0 and no later
  // pass can add light.
  EXPECT_EQ(out.At(382, 640)[0], 0.0f);
  FloatImage plain = BloomSquare(0.5f, false);
  EXPECT_FLOAT_EQ(plain.At(360, 640)[0], 0.5f);  // below 0.8 the picture is exact
  FloatImage noBloom = BloomSquare(8.0f, false);
  // The same bright square without bloom leaves its surroundings black, so the glow in the test
  // above comes from the bloom passes and not from the tone map.
  EXPECT_EQ(noBloom.At(382, 640)[0], 0.0f);
}

}  // namespace
