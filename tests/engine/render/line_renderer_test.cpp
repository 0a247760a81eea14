// Line strips: vertex and triangle counts (open, looped, too short), widths and colours along the
// line, uv across it, mitred corners that stay joined, and world versus local space.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"

namespace {

using engine::LineRenderer;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

class LineRendererTest : public ::testing::Test {
 protected:
  LineRenderer* MakeLine(std::vector<Vec3> points) {
    LineRenderer* line = SceneObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions(std::move(points));
    return line;
  }
  engine::Engine m_engine;
};

// Half the distance between the two vertices of a point: its half width along the joint.
float PairHalfWidth(const engine::Mesh& mesh, int point) {
  return Vec3::Distance(mesh.vertices[point * 2].position, mesh.vertices[point * 2 + 1].position) * 0.5f;
}

TEST_F(LineRendererTest, StripCountsForOpenLoopedAndShortLines) {
  struct Case {
    int points;
    bool loop;
    size_t vertices;
    int triangles;
  };
  const Case cases[] = {{2, false, 4, 2}, {5, false, 10, 8}, {5, true, 12, 10}, {3, true, 8, 6},
                        {2, true, 4, 2} /* two points make no loop */, {1, false, 0, 0}, {0, true, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points << " points, loop " << c.loop);
    std::vector<Vec3> points;
    for (int i = 0; i < c.points; ++i) points.push_back({std::cos(i * 1.1f) * 3, std::sin(i * 1.1f) * 3, 0});
    LineRenderer* line = MakeLine(points);
    line->SetLoop(c.loop);
    const engine::Mesh& mesh = line->StripMesh();
    EXPECT_EQ(mesh.vertices.size(), c.vertices);
    EXPECT_EQ(mesh.TriangleCount(), c.triangles);
    for (uint32_t index : mesh.indices) EXPECT_LT(index, mesh.vertices.size());
  }
}

TEST_F(LineRendererTest, WidthColourAndUvRunAlongTheLine) {
  LineRenderer* line = MakeLine({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  line->SetWidth(1.0f, 3.0f);
  line->SetColors({1, 0, 0, 1}, {0, 0, 1, 0});
  const engine::Mesh& mesh = line->StripMesh();
  EXPECT_NEAR(PairHalfWidth(mesh, 0), 0.5f, 1e-5f);
  EXPECT_NEAR(PairHalfWidth(mesh, 1), 1.0f, 1e-5f);
  EXPECT_NEAR(PairHalfWidth(mesh, 2), 1.5f, 1e-5f);
  EXPECT_FLOAT_EQ(mesh.vertices[2].uv.x, 0.5f);
  EXPECT_FLOAT_EQ(mesh.vertices[5].uv.x, 1.0f);
  EXPECT_FLOAT_EQ(mesh.vertices[2].uv.y, 0.0f);
  EXPECT_FLOAT_EQ(mesh.vertices[3].uv.y, 1.0f);
  EXPECT_EQ(mesh.vertices[2].color, (engine::Rgba{0.5f, 0, 0.5f, 0.5f}));
  // The uv.y = 1 side is the left of the direction of travel.
  EXPECT_GT(mesh.vertices[1].position.y, 0.0f);
  EXPECT_LT(mesh.vertices[0].position.y, 0.0f);

  line->SetWidthMultiplier(2.0f);
  EXPECT_NEAR(PairHalfWidth(line->StripMesh(), 0), 1.0f, 1e-5f);
}

TEST_F(LineRendererTest, RightAngleCornerIsMitredToKeepTheWidth) {
  LineRenderer* line = MakeLine({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
  line->SetWidth(1.0f);
  const engine::Mesh& mesh = line->StripMesh();
  // The corner pair lies on the bisector, sqrt(2) half widths out, so both edges stay 0.5 away.
  Vec3 outer = mesh.vertices[2].position;
  Vec3 inner = mesh.vertices[3].position;
  EXPECT_NEAR(outer.x, 4.5f, 1e-5f);
  EXPECT_NEAR(outer.y, -0.5f, 1e-5f);
  EXPECT_NEAR(inner.x, 3.5f, 1e-5f);
  EXPECT_NEAR(inner.y, 0.5f, 1e-5f);
  // Both segments' quads use the corner's pair: the strip is one piece.
  EXPECT_EQ(mesh.indices[1], 2u);
  EXPECT_EQ(mesh.indices[6], 2u);
}

TEST_F(LineRendererTest, SharpTurnsStayJoinedWithACappedMitre) {
  // 10 degrees from turning straight back, then exactly straight back.
  LineRenderer* line = MakeLine({{0, 0, 0}, {5, 0, 0}, {0, 0.875f, 0}, {5, 0.875f, 0}});
  line->SetWidth(0.2f);
  const engine::Mesh& mesh = line->StripMesh();
  for (int p = 0; p < 4; ++p) {
    float half = PairHalfWidth(mesh, p);
    EXPECT_GE(half, 0.1f - 1e-5f);
    EXPECT_LE(half, LineRenderer::MAX_MITER * 0.1f + 1e-5f);
    EXPECT_TRUE(std::isfinite(mesh.vertices[p * 2].position.x));
  }
  LineRenderer* reverse = MakeLine({{0, 0, 0}, {5, 0, 0}, {0, 0, 0}});
  reverse->SetWidth(0.2f);
  EXPECT_NEAR(PairHalfWidth(reverse->StripMesh(), 1), 0.1f, 1e-5f);
}

TEST_F(LineRendererTest, LoopClosesOnItsFirstPoint) {
  LineRenderer* line = MakeLine({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  line->SetLoop(true);
  line->SetWidth(0.5f);
  const engine::Mesh& mesh = line->StripMesh();
  ASSERT_EQ(mesh.vertices.size(), 10u);
  EXPECT_EQ(mesh.vertices[8].position, mesh.vertices[0].position);
  EXPECT_EQ(mesh.vertices[9].position, mesh.vertices[1].position);
  EXPECT_FLOAT_EQ(mesh.vertices[8].uv.x, 1.0f);
  // The first point is a mitred corner too (its incoming segment is the closing one).
  EXPECT_NEAR(PairHalfWidth(mesh, 0), 0.25f * std::sqrt(2.0f), 1e-5f);
}

TEST_F(LineRendererTest, RepeatedPointsAndLinesOfNoLengthStayFinite) {
  LineRenderer* line = MakeLine({{0, 0, 0}, {0, 0, 0}, {3, 0, 0}, {3, 0, 0}});
  for (const auto& v : line->StripMesh().vertices) EXPECT_TRUE(std::isfinite(v.position.y));
  EXPECT_NEAR(PairHalfWidth(line->StripMesh(), 0), 0.05f, 1e-5f);
  LineRenderer* dot = MakeLine({{1, 1, 0}, {1, 1, 0}});
  EXPECT_EQ(dot->StripMesh().TriangleCount(), 0);
}

TEST_F(LineRendererTest, WorldSpaceIgnoresTheObjectLocalSpaceFollowsIt) {
  LineRenderer* line = MakeLine({{0, 0, 0}, {1, 0, 0}});
  line->GetTransform().SetPosition({7, 8, 0});
  engine::Camera* cam = SceneObject::Create("cam")->AddComponent<engine::Camera>();
  engine::RenderQueue queue;
  line->Collect(queue, *cam);
  line->SetUseWorldSpace(false);
  line->Collect(queue, *cam);
  ASSERT_EQ(queue.Items().size(), 2u);
  EXPECT_EQ(queue.Items()[0].model.m[3][0], 0.0f);
  EXPECT_EQ(queue.Items()[1].model.m[3][0], 7.0f);
  EXPECT_EQ(queue.Items()[1].model.m[3][1], 8.0f);
  EXPECT_EQ(queue.Items()[0].material->Shader(), "Line");
}

TEST_F(LineRendererTest, SettingAPointPastTheEndIsAnError) {
  LineRenderer* line = MakeLine({{0, 0, 0}, {1, 0, 0}});
  engine::LogCapture log;
  line->SetPosition(2, {5, 5, 5});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "position index 2"));
  line->SetPosition(1, {1, 2, 0});
  EXPECT_EQ(line->Positions()[1], (Vec3{1, 2, 0}));
}

}  // namespace
