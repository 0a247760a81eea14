/*
 * Turns a scene picture into the displayed one through a series of blits. Render either tone maps
 * at once or first has RunBloom build a glow: it filters the source into the largest level,
 * shrinks that step by step, then adds the levels back upward until level 0 holds the sum. The
 * level list is state shared between calls: when it is empty, ToneMap takes the material without a
 * glow.
 */
#include "engine/render/post_process.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/render/shader_names.h"

namespace engine {

PostProcess::PostProcess()
    : m_prefilter(std::string(shaders::BLOOM_PREFILTER), BlendMode::Opaque),
      m_downsample(std::string(shaders::BLOOM_DOWNSAMPLE), BlendMode::Opaque),
      m_upsample(std::string(shaders::BLOOM_UPSAMPLE), BlendMode::Additive),
      m_tonemap(std::string(shaders::TONEMAP), BlendMode::Opaque),
      m_tonemapPlain(std::string(shaders::TONEMAP), BlendMode::Opaque) {}

std::vector<std::pair<int, int>> PostProcess::MipSizes(int width, int height, int smallestDivisor) {
  std::vector<std::pair<int, int>> sizes;
  int w = std::max(width / 2, 1);
  int h = std::max(height / 2, 1);
  sizes.emplace_back(w, h);
  // With smallestDivisor 32, 720 x 1280 gives 360 x 640, 180 x 320, 90 x 160, 45 x 80 and 22 x 40;
  // odd sides round down.
  for (int divisor = 4; divisor <= std::max(smallestDivisor, 2); divisor *= 2) {
    if (w / 2 < 2 || h / 2 < 2) break;
    w /= 2;
    h /= 2;
    sizes.emplace_back(w, h);
  }
  return sizes;
}

void PostProcess::PrepareMips(int width, int height) {
  auto sizes = MipSizes(width, height, m_settings.smallestDivisor);
  m_mips.resize(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    auto [w, h] = sizes[i];
    // Slots added by the resize are still null, and a changed format needs a new texture; a
    // changed size alone keeps the object.
    if (!m_mips[i] || m_mips[i]->Format() != m_mipFormat)
      m_mips[i] = std::make_shared<RenderTexture>("_BloomMip" + std::to_string(i), w, h, m_mipFormat,
                                                  FilterMode::Bilinear, WrapMode::Clamp);
    else if (m_mips[i]->Width() != w || m_mips[i]->Height() != h)
      m_mips[i]->Resize(w, h);
  }
}

void PostProcess::RunBloom(RenderDevice& device, const RenderTexture& source) {
  m_mipFormat = source.Format();  // the chain keeps the source's range (8-bit when floats are missing)
  PrepareMips(source.Width(), source.Height());
  m_prefilter.SetFloat(shaders::THRESHOLD, m_settings.threshold);
  m_upsample.SetFloat(shaders::SCATTER, m_settings.scatter);
  device.Blit(&source, m_mips[0].get(), m_prefilter);
  for (size_t i = 1; i < m_mips.size(); ++i) device.Blit(m_mips[i - 1].get(), m_mips[i].get(), m_downsample);
  // Goes from the smallest level up, so each level already holds the glow of those below it when
  // it is read. With a single level neither loop runs.
  for (size_t i = m_mips.size() - 1; i > 0; --i) device.Blit(m_mips[i].get(), m_mips[i - 1].get(), m_upsample);
}

void PostProcess::Render(RenderDevice& device, const std::shared_ptr<RenderTexture>& source, RenderTexture* destination) {
  if (!source) {
    Log::Error("PostProcess: no source picture to tone map");
    return;
  }
  if (!BloomOn()) {
    m_mips.clear();
    m_tonemapPlain.SetFloat(shaders::BLOOM_INTENSITY, 0.0f);
    m_tonemapPlain.SetFloat(shaders::EXPOSURE, m_settings.exposure);
    device.Blit(source.get(), destination, m_tonemapPlain);
    return;
  }
  RunBloom(device, *source);
  // Bound on every Render because PrepareMips may have replaced the texture object.
  m_tonemap.SetTexture(shaders::BLOOM_TEX, m_mips[0]);
  m_tonemap.SetFloat(shaders::BLOOM_INTENSITY, m_settings.intensity);
  m_tonemap.SetFloat(shaders::EXPOSURE, m_settings.exposure);
  device.Blit(source.get(), destination, m_tonemap);
}

void PostProcess::ToneMap(RenderDevice& device, const std::shared_ptr<RenderTexture>& source,
                          RenderTexture* destination, float exposure) {
  if (!source) {
    Log::Error("PostProcess: no source picture to tone map");
    return;
  }
  // Only the exposure is set here; the bloom texture and intensity are those the last Render left
  // in the material.
  Material& tonemap = m_mips.empty() ? m_tonemapPlain : m_tonemap;
  tonemap.SetFloat(shaders::EXPOSURE, exposure);
  device.Blit(source.get(), destination, tonemap);
}

}  // namespace engine
