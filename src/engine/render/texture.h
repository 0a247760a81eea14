// Textures: pictures the device samples. A plain texture holds its pixels on the CPU (an Image) and
// is uploaded on first use and after each change; a render texture lives only on the device and is
// drawn into. Textures are shared (std::shared_ptr) between the materials that use them.
#pragma once

#include <optional>
#include <string>

#include "engine/render/gpu_resource.h"
#include "engine/render/image.h"

namespace engine {

enum class TextureFormat { Rgba8, Rgba16F };
enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat, Mirror };

class Texture : public GpuResource {
 public:
  Texture(std::string name, Image image, FilterMode filter = FilterMode::Bilinear,
          WrapMode wrap = WrapMode::Clamp);
  virtual ~Texture() = default;

  const std::string& Name() const { return m_name; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  TextureFormat Format() const { return m_format; }
  FilterMode Filter() const { return m_filter; }
  void SetFilter(FilterMode f) { m_filter = f; MarkChanged(); }
  WrapMode Wrap() const { return m_wrap; }
  void SetWrap(WrapMode w) { m_wrap = w; MarkChanged(); }

  virtual bool IsRenderTexture() const { return false; }
  // The CPU pixels; none for a render texture.
  const Image* Pixels() const { return m_pixels ? &*m_pixels : nullptr; }
  // Replaces the pixels (and the size); uploaded again before the next draw.
  void SetPixels(Image image);

 protected:
  Texture(std::string name, int width, int height, TextureFormat format, FilterMode filter, WrapMode wrap);
  void SetSize(int width, int height) { m_width = width; m_height = height; MarkChanged(); }

 private:
  std::string m_name;
  int m_width = 0;
  int m_height = 0;
  TextureFormat m_format = TextureFormat::Rgba8;
  FilterMode m_filter = FilterMode::Bilinear;
  WrapMode m_wrap = WrapMode::Clamp;
  std::optional<Image> m_pixels;
};

class RenderTexture : public Texture {
 public:
  RenderTexture(std::string name, int width, int height, TextureFormat format = TextureFormat::Rgba8,
                FilterMode filter = FilterMode::Bilinear, WrapMode wrap = WrapMode::Clamp);
  bool IsRenderTexture() const override { return true; }
  // New size; the contents are undefined until drawn again. Sizes below 1 count as 1.
  void Resize(int width, int height);
};

}  // namespace engine
