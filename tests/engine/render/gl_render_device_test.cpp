// The GL device on a real window under Xvfb: what lands on the screen for quads, blends, render
// textures, half-float targets, textures and their orientation, uniforms and globals, the bloom
// and tone-map passes, and how it copes with bad meshes and unknown shaders.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

#include "engine/core/log.h"
#include "engine/platform/sdl_window.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/shader_names.h"
#include "support/xvfb_display.h"

namespace {

using engine::BlendMode;
using engine::GlRenderDevice;
using engine::Image;
using engine::Material;
using engine::Mat4;
using engine::Mesh;
using engine::RenderTexture;
using engine::Rgba;
using engine::TextureFormat;
using engine::Vertex;
namespace shaders = engine::shaders;

// Positions in the tests are fractions of this, and clip space -1 to 1 covers it, so clip x 0 is
// pixel 32.
constexpr int SIZE = 64;  // window side in pixels

// A quad in clip space (identity matrices) from (x0, y0) to (x1, y1), uv 0..1 from the bottom left.
std::unique_ptr<Mesh> Quad(float x0, float y0, float x1, float y1, Rgba color = Rgba::White()) {
  auto mesh = std::make_unique<Mesh>();
  // The corners go counter-clockwise from the bottom left, and the uv follows them so that v 1 is
  // the top edge.
  mesh->AddQuad(Vertex{{x0, y0, 0.0f}, {0.0f, 0.0f}, color}, Vertex{{x1, y0, 0.0f}, {1.0f, 0.0f}, color},
                Vertex{{x1, y1, 0.0f}, {1.0f, 1.0f}, color}, Vertex{{x0, y1, 0.0f}, {0.0f, 1.0f}, color});
  return mesh;
}

// Covers the whole of clip space, so with identity matrices it fills the current viewport.
std::unique_ptr<Mesh> FullQuad(Rgba color = Rgba::White()) { return Quad(-1.0f, -1.0f, 1.0f, 1.0f, color); }

// Opaque by default, so the shader's output replaces what is on the screen and can be read back
// unmixed.
Material Colored(std::string_view shader, Rgba color, BlendMode blend = BlendMode::Opaque) {
  Material m{std::string(shader), blend};
  m.SetColor(color);
  return m;
}

// Gives each test a window, a device and a frame already begun. A test draws, then calls Shown
// once to end the frame and get its pixels. Tests that need the frame itself call EndFrame
// directly.
class GlRenderDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORBDREAM_REQUIRE_X_DISPLAY();
    engine::SdlWindowSettings settings;
    settings.width = SIZE;
    settings.height = SIZE;
    // Without waiting for the display's refresh, the tests do not spend a frame interval on each
    // swap.
    settings.vsync = false;
    std::string error;
    window = engine::SdlWindow::Create(settings, &error);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use window and
    // device without checking them.
    ASSERT_TRUE(window) << error;
    test_support::KeepGlDriversLoaded();
    device = GlRenderDevice::Create(*window, &error);
    ASSERT_TRUE(device) << error;
    // The tests draw straight away, so the frame has to be open before they start.
    device->BeginFrame();
  }
  void TearDown() override {
    // The device's GL objects belong to the window's context and need it to be deleted.
    device.reset();  // before the context goes
    window.reset();
  }

  // Ends the frame and returns what was shown.
  Image Shown() {
    // The request has to come before the frame ends: after a frame without one, ReadScreen gives
    // nothing.
    device->RequestRead();
    device->EndFrame();
    Image image;
    EXPECT_TRUE(device->ReadScreen(image));
    return image;
  }
  // The colour at a pixel counted from the top left, 0..255 per channel.
  static std::array<int, 4> Pixel(const Image& image, int x, int y) {
    // The image's row 0 is the top one, while clip space and viewports count from the bottom. A
    // pixel high on the screen has a small y here and a large y there.
    const uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
  void DrawFull(const Material& material, Rgba vertexColor = Rgba::White()) {
    // The mesh dies when this returns, so the device must not need it after Draw. Tests that
    // change a mesh or count meshes keep their own.
    auto mesh = FullQuad(vertexColor);
    device->Draw(*mesh, material, Mat4::Identity());
  }

  std::unique_ptr<engine::SdlWindow> window;
  // Declared after the window, so it is also destroyed before it if TearDown does not get that
  // far.
  std::unique_ptr<GlRenderDevice> device;
};

// Alpha is left out because most tests do not care what the window holds there. The tolerance
// covers rounding to 8 bits.
void ExpectRgb(std::array<int, 4> got, int r, int g, int b, int tolerance = 2) {
  EXPECT_NEAR(got[0], r, tolerance);
  EXPECT_NEAR(got[1], g, tolerance);
  EXPECT_NEAR(got[2], b, tolerance);
}

TEST_F(GlRenderDeviceTest, ARedQuadReadsBackRedAtItsCentreAndTheClearColourOutside) {
  device->Clear({0.0f, 0.0f, 1.0f, 1.0f});
  // Covers pixels 16 to 48 each way, so the centre is inside it and the corners are well outside.
  auto quad = Quad(-0.5f, -0.5f, 0.5f, 0.5f);
  device->Draw(*quad, Colored(shaders::UNLIT_COLOR, {1.0f, 0.0f, 0.0f, 1.0f}), Mat4::Identity());
  const Image shown = Shown();
  // Checked fatally, since the pixel positions below assume a window of exactly this size.
  ASSERT_EQ(shown.width, window->DrawableWidth());
  ASSERT_EQ(shown.height, window->DrawableHeight());
  ExpectRgb(Pixel(shown, SIZE / 2, SIZE / 2), 255, 0, 0);
  ExpectRgb(Pixel(shown, 2, 2), 0, 0, 255);
  ExpectRgb(Pixel(shown, SIZE - 3, SIZE - 3), 0, 0, 255);
}

TEST_F(GlRenderDeviceTest, TheModelAndViewProjectionPlaceTheQuad) {
  device->Clear(Rgba::Black());
  auto quad = Quad(-0.25f, -0.25f, 0.25f, 0.25f);
  Mat4 moveUp = Mat4::TRS({0.0f, 0.5f, 0.0f}, engine::Quat::Identity(), engine::Vec3::One());
  Mat4 moveLeft = Mat4::TRS({-0.5f, 0.0f, 0.0f}, engine::Quat::Identity(), engine::Vec3::One());
  // One shift goes through the view-projection and the other through the model matrix, so leaving
  // out either one puts the quad in the wrong place.
  device->SetViewProjection(moveLeft);
  device->Draw(*quad, Colored(shaders::UNLIT_COLOR, Rgba::White()), moveUp);
  const Image shown = Shown();
  // Centre of the quad in clip space (-0.5, 0.5): a quarter in from the left, a quarter down.
  ExpectRgb(Pixel(shown, SIZE / 4, SIZE / 4), 255, 255, 255);
  // The quad reaches from -0.75 to -0.25 in x and from 0.25 to 0.75 in y, so the middle of the
  // screen stays black.
  ExpectRgb(Pixel(shown, SIZE / 2, SIZE / 2), 0, 0, 0);
}

// A Fade of 0.5 grey at alpha 0.5 through each blend mode, over black and over 0.25 grey:
// Alpha gives src * a + dst * (1 - a) (over black 0.25, that is 64), Premultiplied src + dst * (1 - a),
// Additive src * a + dst, Opaque src.
struct BlendCase {
  BlendMode mode;
  float below;  // grey already on screen
  int expected; // 0..255
};

// Takes the window and device from the fixture and the case from the parameter interface. SetUp
// runs anew for each case, so no case sees another's pixels.
class GlBlendTest : public GlRenderDeviceTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(GlBlendTest, AFadeBlitBlendsByTheMaterialsMode) {
  const BlendCase c = GetParam();
  device->Clear({c.below, c.below, c.below, 1.0f});
  // No source, because a fade needs just its colour. The null target is the window.
  device->Blit(nullptr, nullptr, Colored(shaders::FADE, {0.5f, 0.5f, 0.5f, 0.5f}, c.mode));
  const Image shown = Shown();
  ExpectRgb(Pixel(shown, SIZE / 2, SIZE / 2), c.expected, c.expected, c.expected);
  // The corner is checked as well as the centre, because a blit has to cover the whole target.
  ExpectRgb(Pixel(shown, 0, 0), c.expected, c.expected, c.expected);
}

// Over 0.25 grey, Alpha gives 0.5 * 0.5 + 0.25 * 0.5 = 0.375, which is 96 of 255. Premultiplied
// gives 0.5 + 0.125 = 0.625, or 159. Additive gives 0.25 + 0.25 = 0.5, and Opaque the 0.5 itself,
// both 128.
INSTANTIATE_TEST_SUITE_P(Modes, GlBlendTest,
                         ::testing::Values(BlendCase{BlendMode::Alpha, 0.0f, 64}, BlendCase{BlendMode::Alpha, 0.25f, 96},
                                           BlendCase{BlendMode::Premultiplied, 0.25f, 159},
                                           BlendCase{BlendMode::Additive, 0.25f, 128},
                                           BlendCase{BlendMode::Opaque, 0.25f, 128}));

TEST_F(GlRenderDeviceTest, ARenderTextureDrawnIntoAndBlittedShowsItsColour) {
  auto target = std::make_shared<RenderTexture>("rt", 16, 16);
  // The device is handed a plain pointer, so the shared pointer here has to outlive the draws and
  // the blit.
  device->SetTarget(target.get());
  device->Clear({0.0f, 1.0f, 0.0f, 1.0f});
  // An off-centre mark is needed to notice a flip: a single colour would look the same upside
  // down.
  auto corner = Quad(-1.0f, 0.0f, 0.0f, 1.0f);  // top-left quarter of the target
  device->Draw(*corner, Colored(shaders::UNLIT_COLOR, {1.0f, 0.0f, 1.0f, 1.0f}), Mat4::Identity());
  device->Blit(target.get(), nullptr, Material(std::string(shaders::BLIT), BlendMode::Opaque));
  const Image shown = Shown();
  ExpectRgb(Pixel(shown, SIZE * 3 / 4, SIZE * 3 / 4), 0, 255, 0);
  ExpectRgb(Pixel(shown, SIZE / 4, SIZE / 4), 255, 0, 255);  // stays the right way up
}

// Drawing 8.0 into a target and blitting it back at x 0.125: a half-float target keeps the 8 and
// shows 1.0; an 8-bit one clamps to 1 and shows 0.125.
struct TargetCase {
  TextureFormat format;
  int expected;
};

class GlTargetFormatTest : public GlRenderDeviceTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(GlTargetFormatTest, ATargetHoldsWhatItsFormatCanStore) {
  // Fatal, because without half-float targets the first case has nothing to measure.
  ASSERT_TRUE(device->Capabilities().floatRenderTextures16);
  auto target = std::make_shared<RenderTexture>("hdr", 8, 8, GetParam().format);
  // From here on draws go into the target and not to the window, until the blit below names the
  // window again.
  device->SetTarget(target.get());
  DrawFull(Colored(shaders::UNLIT_COLOR, {8.0f, 8.0f, 8.0f, 1.0f}));
  device->Blit(target.get(), nullptr, Colored(shaders::BLIT, {0.125f, 0.125f, 0.125f, 1.0f}));
  const int e = GetParam().expected;
  ExpectRgb(Pixel(Shown(), SIZE / 2, SIZE / 2), e, e, e);
}

// The 8-bit target holds 1, and 1 * 0.125 * 255 = 31.9 rounds to 32. The half-float one gives 8 *
// 0.125 = 1, which is 255.
INSTANTIATE_TEST_SUITE_P(Formats, GlTargetFormatTest,
                         ::testing::Values(TargetCase{TextureFormat::Rgba16F, 255}, TargetCase{TextureFormat::Rgba8, 32}));

TEST_F(GlRenderDeviceTest, AnImagesTopRowShowsAtTheTopOfAQuadWithUvFromTheBottom) {
  Image image(2, 2);
  image.SetColor(0, 0, {1.0f, 0.0f, 0.0f, 1.0f});  // top row red
  image.SetColor(1, 0, {1.0f, 0.0f, 0.0f, 1.0f});
  image.SetColor(0, 1, {0.0f, 0.0f, 1.0f, 1.0f});  // bottom row blue
  // The odd one out in the bottom row, so a left-right mirror would show as well as a flip.
  image.SetColor(1, 1, {0.0f, 1.0f, 0.0f, 1.0f});  // bottom right green
  // Point filtering keeps the four texels as flat quarters. Smoothing would mix neighbouring
  // colours at the places read below.
  auto texture = std::make_shared<engine::Texture>("rows", image, engine::FilterMode::Point);
  Material sprite{std::string(shaders::SPRITE), BlendMode::Opaque};
  sprite.SetMainTexture(texture);
  DrawFull(sprite);
  const Image shown = Shown();
  ExpectRgb(Pixel(shown, SIZE / 4, SIZE / 4), 255, 0, 0);
  ExpectRgb(Pixel(shown, SIZE / 4, SIZE * 3 / 4), 0, 0, 255);
  ExpectRgb(Pixel(shown, SIZE * 3 / 4, SIZE * 3 / 4), 0, 255, 0);
}

TEST_F(GlRenderDeviceTest, ChangedPixelsAndMeshesAreUploadedAgainAndReleasedOnesAreDropped) {
  Image image(1, 1);
  image.SetColor(0, 0, {1.0f, 0.0f, 0.0f, 1.0f});
  auto texture = std::make_shared<engine::Texture>("swatch", image);
  Material sprite{std::string(shaders::SPRITE), BlendMode::Opaque};
  sprite.SetMainTexture(texture);
  // Kept by the test and not drawn through DrawFull, because the same mesh has to be changed and
  // drawn again.
  auto mesh = FullQuad();
  device->Draw(*mesh, sprite, Mat4::Identity());
  // The counts show what the device holds after the first draw: one upload for the texture and one
  // for the mesh.
  EXPECT_EQ(device->TextureCount(), 1u);
  EXPECT_EQ(device->MeshCount(), 1u);

  image.SetColor(0, 0, {0.0f, 1.0f, 0.0f, 1.0f});
  // The same texture object with new pixels. Its identity has not changed, so the device has to
  // notice the new contents and not just the new object.
  texture->SetPixels(image);
  for (Vertex& v : mesh->vertices) v.color = {1.0f, 1.0f, 0.0f, 1.0f};  // keeps green, drops blue
  // The vertices are written directly, which the mesh cannot see, so it has to be told before the
  // next draw.
  mesh->MarkChanged();
  device->Draw(*mesh, sprite, Mat4::Identity());
  ExpectRgb(Pixel(Shown(), SIZE / 2, SIZE / 2), 0, 255, 0);

  // The material shares ownership of the texture. Both this reference and the local one have to go
  // before the texture is really released.
  sprite.SetMainTexture(nullptr);
  texture.reset();
  mesh.reset();
  // The device must not keep a texture or mesh alive, nor hold on to its GL copy once the owner
  // lets go.
  EXPECT_EQ(device->TextureCount(), 0u);
  EXPECT_EQ(device->MeshCount(), 0u);
}

TEST_F(GlRenderDeviceTest, UnsetPropertiesTakeTheirDefaultsAndDoNotLeakFromTheLastDraw) {
  Image image(1, 1);
  image.SetColor(0, 0, {0.0f, 0.0f, 1.0f, 1.0f});
  Material blue{std::string(shaders::SPRITE), BlendMode::Opaque};
  blue.SetMainTexture(std::make_shared<engine::Texture>("blue", image));
  // Blue 1.0 times 0.5 gives the 128 expected on the left.
  blue.SetColor({0.5f, 0.5f, 0.5f, 1.0f});
  auto left = Quad(-1.0f, -1.0f, 0.0f, 1.0f);
  auto right = Quad(0.0f, -1.0f, 1.0f, 1.0f);
  device->Draw(*left, blue, Mat4::Identity());
  // Drawn second on purpose, with nothing set. A texture or colour left bound by the first draw
  // would turn the right half blue or grey.
  device->Draw(*right, Material(std::string(shaders::SPRITE), BlendMode::Opaque), Mat4::Identity());
  const Image shown = Shown();
  ExpectRgb(Pixel(shown, SIZE / 4, SIZE / 2), 0, 0, 128);
  ExpectRgb(Pixel(shown, SIZE * 3 / 4, SIZE / 2), 255, 255, 255);  // white texture, white colour
}

TEST_F(GlRenderDeviceTest, GlobalsFeedShadersUnlessTheMaterialSetsTheSameName) {
  // Globals are keyed by property id, the same id under which a material stores its own value.
  // That is what lets one stand in for the other.
  device->SetGlobalVector(Material::PropertyToID(shaders::COLOR), {0.0f, 1.0f, 0.0f, 1.0f});
  auto left = Quad(-1.0f, -1.0f, 0.0f, 1.0f);
  auto right = Quad(0.0f, -1.0f, 1.0f, 1.0f);
  device->Draw(*left, Material(std::string(shaders::UNLIT_COLOR), BlendMode::Opaque), Mat4::Identity());
  // This material sets the colour itself, so its red has to win over the green global.
  device->Draw(*right, Colored(shaders::UNLIT_COLOR, {1.0f, 0.0f, 0.0f, 1.0f}), Mat4::Identity());
  const Image shown = Shown();
  ExpectRgb(Pixel(shown, SIZE / 4, SIZE / 2), 0, 255, 0);
  ExpectRgb(Pixel(shown, SIZE * 3 / 4, SIZE / 2), 255, 0, 0);
}

TEST_F(GlRenderDeviceTest, AGlobalTextureIsSampledWhereTheMaterialHasNone) {
  Image image(1, 1);
  image.SetColor(0, 0, {1.0f, 0.0f, 1.0f, 1.0f});
  // The texture is passed as a temporary, so the device has to share its ownership until the draw
  // below.
  device->SetGlobalTexture(Material::PropertyToID(shaders::MAIN_TEX), std::make_shared<engine::Texture>("g", image));
  DrawFull(Material(std::string(shaders::SPRITE), BlendMode::Opaque));
  ExpectRgb(Pixel(Shown(), SIZE / 2, SIZE / 2), 255, 0, 255);
}

TEST_F(GlRenderDeviceTest, ClearTouchesOnlyTheViewport) {
  device->Clear(Rgba::Black());
  // Viewports count from the bottom left, so this quarter shows up at large y in the image read
  // back.
  device->SetViewport(0, 0, SIZE / 2, SIZE / 2);  // the bottom-left quarter
  // GL's own clear is bounded by the scissor box and not by the viewport, so the device has to
  // limit it for this to hold.
  device->Clear(Rgba::White());
  const Image shown = Shown();
  ExpectRgb(Pixel(shown, SIZE / 4, SIZE * 3 / 4), 255, 255, 255);
  ExpectRgb(Pixel(shown, SIZE * 3 / 4, SIZE / 4), 0, 0, 0);
}

// A uniform half-float source through each post pass, read back at x 1 (or the stated factor).
struct PassCase {
  // An empty property means that nothing is set on the material, and the expected value then rests
  // on the shader's default.
  std::string_view shader;
  float source;
  int expected;
  std::string_view property = {};
  float value = 0.0f;
};

// The test framework finds this by the argument's type, so it has to stay in the same namespace as
// PassCase. Without it the parameter is printed as raw bytes, including the addresses held by the
// string views.
void PrintTo(const PassCase& c, std::ostream* os) {
  *os << c.shader << " of " << c.source << (c.property.empty() ? "" : " with ") << c.property;
}
void PrintTo(const BlendCase& c, std::ostream* os) { *os << "mode " << static_cast<int>(c.mode) << " over " << c.below; }
void PrintTo(const TargetCase& c, std::ostream* os) { *os << "format " << static_cast<int>(c.format); }

// Each case gets a fresh device, so a property set for one pass cannot carry over into the next.
class GlPostPassTest : public GlRenderDeviceTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(GlPostPassTest, APassMapsAUniformSourceAsDocumented) {
  const PassCase c = GetParam();
  // Half-float, because sources such as 4.0 and 1.5 would be cut to 1 in an 8-bit target before
  // the pass ever saw them.
  auto source = std::make_shared<RenderTexture>("src", 16, 16, TextureFormat::Rgba16F);
  device->SetTarget(source.get());
  // A clear is enough to fill the source. With a uniform picture, the position and spacing of a
  // pass's samples do not matter, just their weights.
  device->Clear({c.source, c.source, c.source, 1.0f});
  Material pass{std::string(c.shader), BlendMode::Opaque};
  // Set only when the case names a property; setting an empty name would test something else.
  if (!c.property.empty()) pass.SetFloat(c.property, c.value);
  device->Blit(source.get(), nullptr, pass);
  // A little looser than usual, as the value goes through half-float storage and several weighted
  // samples.
  ExpectRgb(Pixel(Shown(), SIZE / 2, SIZE / 2), c.expected, c.expected, c.expected, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Bloom, GlPostPassTest,
    ::testing::Values(PassCase{shaders::TONEMAP, 0.5f, 128},                    // exact below 0.8
                      PassCase{shaders::TONEMAP, 1.0f, 236},                    // 0.8 + 0.2 (1 - e^-1)
                      PassCase{shaders::TONEMAP, 4.0f, 255},                    // rolled off towards 1
                      PassCase{shaders::TONEMAP, 0.25f, 128, "_Exposure", 2.0f},
                      PassCase{shaders::BLOOM_PREFILTER, 1.5f, 128},            // 1.5 * 0.5 / 1.5
                      PassCase{shaders::BLOOM_PREFILTER, 0.8f, 0},              // under the threshold
                      PassCase{shaders::BLOOM_PREFILTER, 0.75f, 64, "_Threshold", 0.5f},  // 0.75 * 0.25 / 0.75
                      PassCase{shaders::BLOOM_DOWNSAMPLE, 0.5f, 128},           // weights sum to 1
                      PassCase{shaders::BLOOM_UPSAMPLE, 0.5f, 128},
                      PassCase{shaders::BLOOM_UPSAMPLE, 0.5f, 64, "_Scatter", 0.5f},
                      PassCase{shaders::BLUR, 0.5f, 128}));

// Uniform, so filtering and the place where it is sampled make no difference to the colour.
std::shared_ptr<engine::Texture> Solid(const char* name, Rgba color) {
  Image image(2, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) image.SetColor(x, y, color);
  }
  return std::make_shared<engine::Texture>(name, image);
}

// Two textures first seen in the same draw: each must land on its own unit.
TEST_F(GlRenderDeviceTest, TonemapAddsBloomByItsIntensity) {
  auto scene = Solid("scene", {0.25f, 0.25f, 0.25f, 1.0f});
  Material tonemap{std::string(shaders::TONEMAP), BlendMode::Opaque};
  // The scene comes in as the blit's source and the bloom through the material. If both samplers
  // read the scene the result would be 0.25 + 0.25 * 0.25 = 0.3125, about 80 and not 128.
  tonemap.SetTexture(shaders::BLOOM_TEX, Solid("bloom", {1.0f, 1.0f, 1.0f, 1.0f}));
  tonemap.SetFloat(shaders::BLOOM_INTENSITY, 0.25f);
  device->Blit(scene.get(), nullptr, tonemap);
  // The sum of 0.5 is under 0.8, where the tone-map curve changes nothing, so the addition can be
  // read off directly.
  ExpectRgb(Pixel(Shown(), SIZE / 2, SIZE / 2), 128, 128, 128);  // 0.25 + 1 * 0.25
}

TEST_F(GlRenderDeviceTest, BlobShowsItsLitColourAndStaysDimWhenUnlit) {
  auto left = Quad(-1.0f, -1.0f, 0.0f, 1.0f);
  auto right = Quad(0.0f, -1.0f, 1.0f, 1.0f);
  Material lit = Colored(shaders::BLOB, {1.0f, 0.2f, 0.2f, 1.0f});
  lit.SetFloat(shaders::LIT_AMOUNT, 1.0f);
  // A copy, so the two differ in the lit amount alone. Setting it on the copy must not touch the
  // first material.
  Material dark = lit;
  dark.SetFloat(shaders::LIT_AMOUNT, 0.0f);
  device->Draw(*left, lit, Mat4::Identity());
  device->Draw(*right, dark, Mat4::Identity());
  const Image shown = Shown();
  const auto litPixel = Pixel(shown, SIZE / 4, SIZE / 2);
  const auto darkPixel = Pixel(shown, SIZE * 3 / 4, SIZE / 2);
  // Bounds and not exact values: the blob is shaded across its surface, and the test is about
  // bright against dim and about the hue.
  EXPECT_GT(litPixel[0], 150);
  EXPECT_GT(litPixel[0], litPixel[1] + 60);  // keeps its hue
  EXPECT_LT(darkPixel[0], litPixel[0] / 3);
}

TEST_F(GlRenderDeviceTest, CapabilitiesComeFromTheContext) {
  // GL 3.3 requires both float formats to be renderable; llvmpipe and every desktop driver comply.
  EXPECT_TRUE(device->Capabilities().floatRenderTextures16);
  EXPECT_TRUE(device->Capabilities().floatRenderTextures32);
  // Compared with the drawable size in pixels, which is what the device draws to and which can
  // differ from the window's size on dense displays.
  EXPECT_EQ(device->ScreenWidth(), window->DrawableWidth());
  EXPECT_EQ(device->ScreenHeight(), window->DrawableHeight());
}

// The edge mask the blob reads: a blurred coverage whose left half is filled. On the border the
// outward normal points right (+x) with full edge strength; deep inside there is no edge.
TEST_F(GlRenderDeviceTest, GenerateNormalsPacksTheOutwardNormalCoverageAndEdgeStrength) {
  auto mask = std::make_shared<RenderTexture>("mask", SIZE, SIZE);
  auto blurred = std::make_shared<RenderTexture>("blurred", SIZE, SIZE);
  // Point filtered, so the final blit shows packed values as they were stored. Blending two
  // neighbouring normals would give a direction that neither of them has.
  auto edges = std::make_shared<RenderTexture>("edges", SIZE, SIZE, TextureFormat::Rgba8, engine::FilterMode::Point);
  device->SetTarget(mask.get());
  // Cleared to nothing in all four channels, so the right half counts as not covered.
  device->Clear(Rgba::Clear());
  auto left = Quad(-1.0f, -1.0f, 0.0f, 1.0f);
  device->Draw(*left, Colored(shaders::UNLIT_COLOR, Rgba::White()), Mat4::Identity());
  // One texel sideways and none up or down, so this pass blurs horizontally and leaves a soft ramp
  // across the vertical border. Globals have to be set before the blit that uses them.
  device->SetGlobalVector(Material::PropertyToID(shaders::OFFSETS), {1.0f / SIZE, 0.0f, 0.0f, 0.0f});
  device->Blit(mask.get(), blurred.get(), Material(std::string(shaders::BLUR), BlendMode::Opaque));
  device->SetGlobalFloat(Material::PropertyToID(shaders::OFFSET), 0.5f / SIZE);
  // The blurred ramp is the input and not the hard mask, because the normal comes from how
  // coverage changes from texel to texel.
  device->Blit(blurred.get(), edges.get(), Material(std::string(shaders::GENERATE_NORMALS), BlendMode::Opaque));
  // Opaque, so the fourth channel, which holds the edge strength, is copied as it is and not used
  // to blend.
  device->Blit(edges.get(), nullptr, Material(std::string(shaders::BLIT), BlendMode::Opaque));
  const Image shown = Shown();
  // A direction from -1 to 1 is packed as n * 0.5 + 0.5, so +1 reads 255 and 0 reads 128.
  const auto border = Pixel(shown, SIZE / 2, SIZE / 2);
  EXPECT_GT(border[0], 240);         // normal x = +1
  EXPECT_NEAR(border[1], 128, 3);    // normal y = 0
  EXPECT_NEAR(border[2], 128, 30);   // half covered
  EXPECT_GT(border[3], 200);         // on the rim
  // Far enough from the border that the blur does not reach it. Coverage is full and does not
  // change, so the normal is the neutral 128 and the edge strength 0.
  const auto inside = Pixel(shown, 4, SIZE / 2);
  EXPECT_NEAR(inside[0], 128, 3);
  EXPECT_GT(inside[2], 250);
  EXPECT_LT(inside[3], 5);
}

// Text takes coverage from the atlas's red channel; a particle without a texture is a round dot;
// a line fades across its width. Each is drawn blended over black and read at its centre and edge.
TEST_F(GlRenderDeviceTest, TextParticlesAndLinesShapeTheirAlphaAsDocumented) {
  Image atlas(1, 1);
  // The alpha is 0, so a shader that read coverage from alpha would draw nothing here. White at
  // coverage 0.5 over black gives 128.
  atlas.SetColor(0, 0, {0.5f, 0.0f, 0.0f, 0.0f});  // half coverage; the other channels are ignored
  Material text{std::string(shaders::TEXT), BlendMode::Alpha};
  text.SetMainTexture(std::make_shared<engine::Texture>("atlas", atlas));
  // The thirds are about 21 pixels wide, with centres near x 10, 32 and 53. One frame can then
  // show all three shaders side by side.
  auto leftThird = Quad(-1.0f, -1.0f, -1.0f / 3.0f, 1.0f);
  auto middleThird = Quad(-1.0f / 3.0f, -1.0f, 1.0f / 3.0f, 1.0f);
  auto rightThird = Quad(1.0f / 3.0f, -1.0f, 1.0f, 1.0f);
  device->Clear(Rgba::Black());
  device->Draw(*leftThird, text, Mat4::Identity());
  device->Draw(*middleThird, Material(std::string(shaders::PARTICLE_ADDITIVE), BlendMode::Additive), Mat4::Identity());
  device->Draw(*rightThird, Material(std::string(shaders::LINE), BlendMode::Alpha), Mat4::Identity());
  const Image shown = Shown();
  ExpectRgb(Pixel(shown, SIZE / 6, SIZE / 2), 128, 128, 128);
  EXPECT_GT(Pixel(shown, SIZE / 2, SIZE / 2)[0], 240);  // dot centre
  // One pixel in from the left edge of the middle third and one down from the top: inside the quad
  // but outside the dot.
  EXPECT_LT(Pixel(shown, SIZE / 3 + 1, 1)[0], 5);       // dot corner
  EXPECT_GT(Pixel(shown, SIZE * 5 / 6, SIZE / 2)[0], 250);  // line centre
  // The quad's v runs across the line's width, so the fade shows between the middle row and the
  // top row.
  EXPECT_LT(Pixel(shown, SIZE * 5 / 6, 0)[0], 40);           // line edge
}

TEST_F(GlRenderDeviceTest, AnUnknownShaderIsReportedOnceAndDrawsAsASprite) {
  engine::LogCapture log;
  Material odd = Colored("No/SuchShader", {1.0f, 1.0f, 0.0f, 1.0f});
  DrawFull(odd);
  // Drawn twice on purpose. A game draws the same material every frame, and an error each time
  // would flood the log.
  DrawFull(odd);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No/SuchShader"));
  // The sprite shader with no texture gives white times the material's colour, so the object still
  // shows in its own yellow.
  ExpectRgb(Pixel(Shown(), SIZE / 2, SIZE / 2), 255, 255, 0);
}

TEST_F(GlRenderDeviceTest, AMeshWithAnIndexPastItsVerticesIsRefusedWithAnError) {
  engine::LogCapture log;
  device->Clear(Rgba::Black());
  auto mesh = FullQuad();
  // The quad has vertices 0 to 3. GL would fetch index 99 from outside the vertex buffer, so the
  // mesh has to be refused before it reaches the driver.
  mesh->indices.back() = 99;
  // The good draw leaves a valid mesh bound. If the bad one were half set up and drawn anyway,
  // this quad could appear in its place.
  DrawFull(Colored(shaders::UNLIT_COLOR, Rgba::White()));  // a good draw first
  // Wipes the white of the good draw, so the black centre at the end can only mean that the
  // refused mesh drew nothing.
  device->Clear(Rgba::Black());
  device->Draw(*mesh, Colored(shaders::UNLIT_COLOR, Rgba::White()), Mat4::Identity());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "index 99 beyond its 4 vertices"));
  ExpectRgb(Pixel(Shown(), SIZE / 2, SIZE / 2), 0, 0, 0);
}

TEST_F(GlRenderDeviceTest, AnImageWithTheWrongByteCountDrawsWhiteWithAnError) {
  engine::LogCapture log;
  Image broken(4, 4);
  // A 4 by 4 image needs 4 * 4 * 4 = 64 bytes. Uploading it by its size with 5 bytes would read
  // far past the end of the buffer.
  broken.pixels.resize(5);
  Material sprite = Colored(shaders::SPRITE, {0.0f, 1.0f, 1.0f, 1.0f});
  sprite.SetMainTexture(std::make_shared<engine::Texture>("broken", broken));
  DrawFull(sprite);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"broken\""));
  // White in place of the broken picture, times the material's colour, gives that colour
  // unchanged.
  ExpectRgb(Pixel(Shown(), SIZE / 2, SIZE / 2), 0, 255, 255);
}

TEST_F(GlRenderDeviceTest, ReadScreenWithinAFrameReadsTheBackBufferAndAfterAnUnrequestedFrameReadsNothing) {
  device->Clear({1.0f, 1.0f, 0.0f, 1.0f});
  Image now;
  // No request is needed here, since the frame is still open and its pixels are in the back
  // buffer.
  ASSERT_TRUE(device->ReadScreen(now));
  ExpectRgb(Pixel(now, 1, 1), 255, 255, 0);
  // Ended directly and not through Shown, which would make the request this test has to leave out.
  device->EndFrame();
  Image after;
  // Once the buffers are swapped, GL no longer defines what the back buffer holds, so the device
  // reports failure and does not return stale pixels.
  EXPECT_FALSE(device->ReadScreen(after));
}

}  // namespace
