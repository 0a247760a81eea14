#include "orb_icon.h"

#include <algorithm>
#include <cmath>

#include "engine/render/procedural_images.h"
#include "engine/render/procedural_raster.h"

namespace icons {

using engine::Image;
using engine::ProceduralImages;

Image OrbIcon::Draw(int size) {
  size = ProceduralImages::CheckedSize(size, "OrbIcon");
  // The night disc keeps the glow readable on light panels as well as dark ones.
  Image icon = ProceduralImages::Tinted(ProceduralImages::Disc(size), NIGHT);
  PaintCentred(icon, ProceduralImages::Tinted(ProceduralImages::Ring(InnerSize(size, 0.86f), 0.05f), THREAD));
  PaintCentred(icon, ProceduralImages::Tinted(ProceduralImages::Glow(InnerSize(size, 0.92f), 2.5f), HALO));
  PaintCentred(icon, ProceduralImages::Tinted(ProceduralImages::Glow(InnerSize(size, 0.56f), 3.0f), CORONA));
  // The orb itself: white, its edge softened a little as the bloom does in the game.
  PaintCentred(icon, ProceduralImages::SoftCircle(InnerSize(size, 0.34f), 0.3f));
  return icon;
}

void OrbIcon::PaintCentred(Image& base, const Image& layer) {
  const int dx = (base.width - layer.width) / 2;
  const int dy = (base.height - layer.height) / 2;
  for (int y = 0; y < layer.height; ++y) {
    for (int x = 0; x < layer.width; ++x) {
      const engine::Rgba over = layer.ColorAt(x, y);
      base.SetColor(x + dx, y + dy, engine::raster::Over(base.ColorAt(x + dx, y + dy), over, 1.0f));
    }
  }
}

int OrbIcon::InnerSize(int size, float share) {
  int inner = std::max(1, static_cast<int>(std::lround(size * share)));
  if ((inner - size) % 2 != 0) ++inner;
  return std::min(inner, size);
}

}  // namespace icons
