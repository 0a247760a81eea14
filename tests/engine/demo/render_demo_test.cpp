// The picture test scene through the null device: every piece is drawn, world pieces in the
// bloomed world pass and the fade band after tone mapping.
#include "engine/demo/render_demo.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer.h"

namespace {

using engine::NullRenderDevice;

TEST(RenderDemoTest, DrawsEveryPieceWithItsShader) {
  engine::Resources::SetAssetRoot(ORBDREAM_BUILD_ASSET_DIR);
  engine::Engine engine;
  auto device = std::make_unique<NullRenderDevice>(540, 960);
  NullRenderDevice* records = device.get();
  engine::Renderer renderer(std::move(device));
  engine::RenderDemo::Build();
  engine.renderHook = [&] { renderer.RenderFrame(engine.GetScene()); };
  engine.RunFrames(30);

  std::map<std::string, int> trianglesByShader;
  for (const NullRenderDevice::Record& r : records->Records())
    if (r.kind == NullRenderDevice::Kind::Draw) trianglesByShader[r.shader] += r.triangles;
  EXPECT_EQ(trianglesByShader["Unlit/Color"], 4);  // the red quad and the fade band
  EXPECT_EQ(trianglesByShader["Sprite"], 2 + 2);   // the glow, and the picture's present quad
  EXPECT_GT(trianglesByShader["Line"], 90);
  EXPECT_EQ(trianglesByShader["Text"], 2 * 18) << "one quad per visible glyph of the label";
  EXPECT_GT(trianglesByShader["Particles/Additive"], 0);
}

}  // namespace
