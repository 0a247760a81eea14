// The null device: what it records for each call, the screen picture it reads back, and its counts.
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/null_render_device.h"

namespace {

using engine::Material;
using engine::NullRenderDevice;
using engine::Rgba;
using Kind = NullRenderDevice::Kind;

// Each triangle adds three default vertices, but the indices always name the first three: a count
// of 3 gives 9 vertices and 9 indices, all drawing the same triangle. That is enough where only
// counts matter; a count of 0 gives an empty mesh.
engine::Mesh Triangles(int count) {
  engine::Mesh mesh;
  for (int i = 0; i < count; ++i) {
    mesh.vertices.insert(mesh.vertices.end(), 3, engine::Vertex{});
    mesh.indices.insert(mesh.indices.end(), {0u, 1u, 2u});
  }
  return mesh;
}

TEST(NullRenderDeviceTest, RecordsEachCallWithItsTargetShaderColourAndPlacement) {
  // The screen and the texture differ in size, so the recorded width alone tells which was the
  // target: 100 or 32.
  NullRenderDevice device(100, 50);
  engine::RenderTexture rt("mask", 32, 16);
  Material red("Unlit/Color");
  red.SetColor(Rgba{1, 0, 0, 1});
  engine::Mesh mesh = Triangles(3);

  device.BeginFrame();
  device.SetTarget(&rt);
  device.SetViewport(2, 3, 10, 11);
  device.Clear({0, 0, 1, 1});
  device.Draw(mesh, red, engine::Mat4::TRS({4, 5, 6}, engine::Quat::Identity(), engine::Vec3::One()));
  // A null destination means the screen, even though the texture is still the current target.
  device.Blit(&rt, nullptr, Material("Blit"));

  const auto& r = device.Records();
  // Six calls leave four records: BeginFrame and SetViewport add none. The viewport shows up in
  // the records that follow it, as in the clear's width of 10 below.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].kind, Kind::SetTarget);
  EXPECT_EQ(r[0].target, "mask");
  EXPECT_EQ(r[1].kind, Kind::Clear);
  EXPECT_EQ(r[1].color, (Rgba{0, 0, 1, 1}));
  EXPECT_EQ(r[1].viewport[2], 10);
  EXPECT_EQ(r[2].kind, Kind::Draw);
  EXPECT_EQ(r[2].target, "mask");
  EXPECT_EQ(r[2].targetWidth, 32);
  EXPECT_EQ(r[2].shader, "Unlit/Color");
  EXPECT_EQ(r[2].color, (Rgba{1, 0, 0, 1}));
  EXPECT_EQ(r[2].triangles, 3);
  EXPECT_EQ(r[2].translation, (engine::Vec3{4, 5, 6}));
  EXPECT_EQ(r[3].kind, Kind::Blit);
  EXPECT_EQ(r[3].target, NullRenderDevice::SCREEN);
  EXPECT_EQ(r[3].targetWidth, 100);
  EXPECT_EQ(r[3].source, "mask");
  EXPECT_EQ(r[3].shader, "Blit");
}

TEST(NullRenderDeviceTest, ReadScreenIsFilledWithTheLastBackBufferClear) {
  NullRenderDevice device(4, 3);
  engine::RenderTexture rt("other", 8, 8);
  engine::Image image;
  ASSERT_TRUE(device.ReadScreen(image));
  // (3, 2) is the last pixel of the 4x3 picture, so the fill is checked to its far corner.
  EXPECT_EQ(image.ColorAt(3, 2), Rgba::Black());  // never cleared

  device.BeginFrame();
  device.SetTarget(nullptr);
  device.Clear({1, 0, 0, 1});
  device.SetTarget(&rt);
  device.Clear({0, 1, 0, 1});  // a render texture's clear does not reach the screen
  device.EndFrame();
  ASSERT_TRUE(device.ReadScreen(image));
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(image.height, 3);
  EXPECT_EQ(image.ColorAt(0, 0), (Rgba{1, 0, 0, 1}));
  EXPECT_EQ(image.ColorAt(3, 2), (Rgba{1, 0, 0, 1}));
}

TEST(NullRenderDeviceTest, RecordsLastOneFrameAndCountsRunOn) {
  NullRenderDevice device;
  Material m("Sprite");
  engine::Mesh mesh = Triangles(2);
  // Three frames of one draw with two triangles: the totals reach 3 draws and 6 triangles, while
  // the record list holds just the last frame's draw and can still be read after EndFrame.
  for (int frame = 0; frame < 3; ++frame) {
    device.BeginFrame();
    device.Draw(mesh, m, engine::Mat4::Identity());
    device.EndFrame();
  }
  EXPECT_EQ(device.Records().size(), 1u);
  EXPECT_EQ(device.FrameCount(), 3);
  EXPECT_EQ(device.DrawCount(), 3);
  EXPECT_EQ(device.TriangleCount(), 6);

  device.SetRecording(false);
  device.BeginFrame();
  device.Draw(mesh, m, engine::Mat4::Identity());
  EXPECT_TRUE(device.Records().empty());
  // Turning recording off stops the list, not the totals: this draw takes the count from 3 to 4.
  EXPECT_EQ(device.DrawCount(), 4);
}

TEST(NullRenderDeviceTest, KeepsGlobalsAndSaysItHasHalfFloatTargets) {
  NullRenderDevice device;
  int offsets = Material::PropertyToID("offsets");
  device.SetGlobalVector(offsets, {0.25f, 0, 0, 0});
  // The id is looked up again when read back below, so the same name must give the same id each
  // time.
  device.SetGlobalFloat(Material::PropertyToID("_Offset"), 0.5f);
  EXPECT_EQ(device.GlobalVector(offsets), (engine::Vec4{0.25f, 0, 0, 0}));
  EXPECT_FLOAT_EQ(device.GlobalFloat(Material::PropertyToID("_Offset")), 0.5f);
  // The second argument is what comes back for a global that was never set.
  EXPECT_FLOAT_EQ(device.GlobalFloat(Material::PropertyToID("never set"), 7.0f), 7.0f);
  // The vector and the float setter each leave one record and the reads leave none. A record
  // carries the property's name, not its id.
  ASSERT_EQ(device.RecordsOf(Kind::SetGlobal).size(), 2u);
  EXPECT_EQ(device.RecordsOf(Kind::SetGlobal)[0].property, "offsets");
  EXPECT_TRUE(device.Capabilities().floatRenderTextures16);
}

}  // namespace
