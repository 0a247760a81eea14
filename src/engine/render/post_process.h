// The world picture's finish: bloom (bright parts bleed light into their surroundings) and tone
// mapping from the half-float world target into the 8-bit picture the screen shows. Device
// independent: every pass is a Blit through the bloom and tone-map shaders (shader_names.h).
//
// Bloom: a prefilter keeps what is brighter than the threshold, into half size; a chain of
// downsamples halves it down to about 1/32 of the render size; tent upsamples then add each level
// back onto the next larger one. The tone map adds the result (times the intensity) to the picture.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/render_device.h"
#include "engine/render/texture.h"

namespace engine {

struct PostProcessSettings {
  bool bloom = true;          // false: tone mapping only
  float threshold = 1.0f;     // brightness (max channel) where bloom starts; usually 1
  // How much of the summed glow is added. The chain sums five levels, so a flat area of 8 adds about
  // 5 x 7 x intensity; at 0.06 an 8-bright shape at 720 x 1280 glows clearly for a few pixels past
  // its edge and fades out over a few tens of pixels.
  float intensity = 0.06f;
  float scatter = 1.0f;       // weight of each upsample as it is added back; usually 1
  float exposure = 1.0f;      // scales the picture before tone mapping
  int smallestDivisor = 32;   // the chain stops at about render size / this
};

class PostProcess {
 public:
  PostProcess();

  PostProcessSettings& Settings() { return m_settings; }
  const PostProcessSettings& Settings() const { return m_settings; }

  // Blooms and tone maps `source` (the HDR world picture) into `destination` (null: the back
  // buffer). A null source is an error (logged) and draws nothing.
  void Render(RenderDevice& device, const std::shared_ptr<RenderTexture>& source, RenderTexture* destination);
  // Tone maps `source` into `destination` again at `exposure`, with the glow the last Render made
  // (none with bloom off): the same picture at another exposure without running the bloom chain
  // again. Call it after a Render of the same source. The settings are left as they are.
  void ToneMap(RenderDevice& device, const std::shared_ptr<RenderTexture>& source, RenderTexture* destination,
               float exposure);

  // The bloom levels of the last Render, largest first (empty with bloom off).
  int MipCount() const { return static_cast<int>(m_mips.size()); }
  const RenderTexture& Mip(int index) const { return *m_mips[index]; }

  // The levels for a picture of this size: each half the one before, from half size down to about
  // 1/smallestDivisor, stopping before a side would go below 2 pixels (at least one level).
  static std::vector<std::pair<int, int>> MipSizes(int width, int height, int smallestDivisor);

 private:
  bool BloomOn() const { return m_settings.bloom && m_settings.intensity > 0.0f; }
  void PrepareMips(int width, int height);
  void RunBloom(RenderDevice& device, const RenderTexture& source);

  PostProcessSettings m_settings;
  std::vector<std::shared_ptr<RenderTexture>> m_mips;
  TextureFormat m_mipFormat = TextureFormat::Rgba16F;
  Material m_prefilter;
  Material m_downsample;
  Material m_upsample;
  Material m_tonemap;
  Material m_tonemapPlain;  // without a bloom texture
};

}  // namespace engine
