// Text layout per frame: 30 labels of about 40 characters each laid out into their meshes, as a
// screen full of changing texts would (the glyphs are already in the atlas after the first frame).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/render/text_layout.h"

namespace {

std::vector<std::string> Labels() {
  const char* words[] = {"dream", "orb", "<b>bonus</b>", "chord", "<color=#FFD040>gold</color>", "note",
                         "level", "<size=60%>small</size>", "energy", "prize"};
  std::vector<std::string> labels;
  for (int i = 0; i < 30; ++i) {
    std::string text;
    for (int w = 0; text.size() < 40; ++w) text += std::string(words[(i * 3 + w) % 10]) + " ";
    labels.push_back(text + std::to_string(i * 137));
  }
  return labels;
}

void BM_LayThirtyLabels(benchmark::State& state) {
  const std::vector<std::string> labels = Labels();
  std::vector<engine::Mesh> meshes(labels.size());
  engine::TextStyle style;
  style.fontSize = 36.0f;
  style.boxSize = {300.0f, 120.0f};
  style.horizontal = engine::HorizontalAlignment::Center;
  style.vertical = engine::VerticalAlignment::Middle;
  style.overflow = static_cast<engine::TextOverflow>(state.range(0));
  int glyphs = 0;
  for (auto _ : state) {
    glyphs = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
      engine::TextLayout::Build(style, labels[i], meshes[i]);
      glyphs += static_cast<int>(meshes[i].vertices.size() / 4);
    }
    benchmark::DoNotOptimize(meshes.data());
  }
  state.counters["glyphs"] = glyphs;
}
BENCHMARK(BM_LayThirtyLabels)
    ->Arg(static_cast<int>(engine::TextOverflow::Wrap))
    ->Arg(static_cast<int>(engine::TextOverflow::ShrinkToFit))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
