/*
 * Builds plain textures, which take their size from the image, and render textures, which start
 * with a size and no CPU pixels.
 */
#include "engine/render/texture.h"

#include <algorithm>

namespace engine {

// The size is read before the image is moved from, because m_pixels is declared last and so
// initialised last.
Texture::Texture(std::string name, Image image, FilterMode filter, WrapMode wrap)
    : m_name(std::move(name)), m_width(image.width), m_height(image.height), m_filter(filter), m_wrap(wrap),
      m_pixels(std::move(image)) {}

Texture::Texture(std::string name, int width, int height, TextureFormat format, FilterMode filter, WrapMode wrap)
    : m_name(std::move(name)), m_width(width), m_height(height), m_format(format), m_filter(filter), m_wrap(wrap) {}

void Texture::SetPixels(Image image) {
  m_width = image.width;
  m_height = image.height;
  m_pixels = std::move(image);
  MarkChanged();
}

RenderTexture::RenderTexture(std::string name, int width, int height, TextureFormat format, FilterMode filter,
                             WrapMode wrap)
    : Texture(std::move(name), std::max(1, width), std::max(1, height), format, filter, wrap) {}

void RenderTexture::Resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // Compared after clamping, so Resize(0, 0) on a 1 by 1 texture changes nothing and does not mark
  // it changed.
  if (width == Width() && height == Height()) return;
  SetSize(width, height);
}

}  // namespace engine
