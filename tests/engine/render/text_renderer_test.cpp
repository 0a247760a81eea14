// The world text renderer: the shared text material over the atlas, and a mesh rebuilt only when
// something that shows changed (or the atlas grew).
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/font.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/shader_names.h"
#include "engine/render/text_renderer.h"

namespace {

using engine::SceneObject;
using engine::TextRenderer;

// Drives a text component on a scene object inside a local engine and watches what it hands out:
// its material, its mesh and its layout. Setters only change the inputs, and the mesh is brought
// up to date when GetMesh is called. BuildCount tells whether that call did any work, so the
// rebuild checks pair one change with one GetMesh and then compare the count. The engine is
// created first in each test because the scene objects are made while it exists.
TEST(TextRendererTest, StartsWithTheSharedTextMaterialOverTheAtlas) {
  engine::Engine e;
  auto* text = SceneObject::Create("label")->AddComponent<TextRenderer>();
  ASSERT_NE(text->SharedMaterial(), nullptr);
  EXPECT_EQ(text->SharedMaterial()->Shader(), engine::shaders::TEXT);
  EXPECT_EQ(text->SharedMaterial()->MainTexture(), engine::GlyphAtlas::Shared().GetTexture());
  EXPECT_EQ(text->SharedMaterial(), TextRenderer::SharedTextMaterial());
}

TEST(TextRendererTest, RebuildsOnlyWhenSomethingChanged) {
  engine::Engine e;
  engine::GlyphAtlas atlas(512);
  auto* text = SceneObject::Create("label")->AddComponent<TextRenderer>();
  engine::TextStyle style = text->Style();
  // A private atlas lets the test fill and grow it below without disturbing the shared one.
  style.atlas = &atlas;
  text->SetStyle(style);
  EXPECT_EQ(text->SharedMaterial()->MainTexture(), atlas.GetTexture());
  // Choosing another atlas must give this renderer a different material, since changing the shared
  // one would alter the texture of other labels too.
  EXPECT_NE(TextRenderer::SharedTextMaterial()->MainTexture(), atlas.GetTexture());
  text->SetText("Score");
  // Four vertices for each of the five letters of "Score", 20 in all.
  EXPECT_EQ(text->GetMesh().vertices.size(), 5u * 4);
  EXPECT_EQ(text->BuildCount(), 1);
  // Asking again, or setting each value to what it already is, must leave the count at 1.
  text->GetMesh();
  text->Layout();
  text->SetText("Score");
  text->SetColor(text->Color());
  text->SetFontSize(text->FontSize());
  text->SetStyle(text->Style());
  EXPECT_EQ(text->GetMesh().vertices.size(), 5u * 4);
  EXPECT_EQ(text->BuildCount(), 1);

  int builds = 1;
  // Each call expects exactly one more build than the last, so it must follow exactly one change.
  // A build that happened anywhere in between would also show up here as a count that is too high.
  const auto expectRebuild = [&](const char* what) {
    text->GetMesh();
    EXPECT_EQ(text->BuildCount(), ++builds) << what;
  };
  text->SetText("Score 2");
  expectRebuild("text");
  text->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
  expectRebuild("colour");
  EXPECT_EQ(text->GetMesh().vertices[0].color, (engine::Rgba{1.0f, 0.0f, 0.0f, 1.0f}));
  text->SetFontSize(48.0f);
  expectRebuild("size");
  text->SetBoxSize({1.0f, 1.0f});
  expectRebuild("box");
  text->SetAlignment(engine::HorizontalAlignment::Right, engine::VerticalAlignment::Bottom);
  expectRebuild("alignment");
  text->SetOverflow(engine::TextOverflow::ShrinkToFit);
  expectRebuild("overflow");

  // Growing the atlas moves every uv: the mesh must follow.
  const uint64_t generation = atlas.Generation();
  // Asks for new glyphs at size 128 until the generation moves. The upper bound ends the loop if
  // the atlas never grows, and the assert below then reports it.
  for (char32_t cp = 0x100; atlas.Generation() == generation && cp < 0x600; ++cp) {
    const engine::Font* font = engine::FontLibrary::Get(engine::FontStyle::Regular);
    atlas.Get(*font, font->FindGlyph(cp), 128);
  }
  ASSERT_GT(atlas.Generation(), generation);
  expectRebuild("atlas grew");
  text->GetMesh();
  // A second GetMesh with no further growth must not build again, so the rebuild has to take note
  // of the new generation.
  EXPECT_EQ(text->BuildCount(), builds);
}

TEST(TextRendererTest, LaysOutInWorldUnits) {
  engine::Engine e;
  auto* text = SceneObject::Create("label")->AddComponent<TextRenderer>();
  text->SetText("Hello");
  text->SetFontSize(100.0f);  // one world unit per em at the default 100 pixels to the unit
  const auto& r = text->Layout();
  EXPECT_EQ(r.lineCount, 1);
  // The em is 1 unit high here, and a line is a little taller than its em, hence the range from
  // 1.0 to 1.3.
  EXPECT_GT(r.size.y, 1.0f);
  EXPECT_LT(r.size.y, 1.3f);
}

}  // namespace
