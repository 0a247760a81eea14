// The device that draws nothing: it records every call, so tests can check what would be drawn and
// in which order, and headless runs cost almost nothing. ReadScreen gives a picture of the screen
// size filled with the colour the back buffer was last cleared to (black before any clear), since
// nothing is rasterised.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/render/render_device.h"

namespace engine {

class NullRenderDevice : public RenderDevice {
 public:
  enum class Kind { SetTarget, Clear, Draw, Blit, SetGlobal };

  // One call. Unused fields keep their defaults.
  struct Record {
    Kind kind = Kind::Draw;
    std::string target;      // the render texture's name, or SCREEN
    int targetWidth = 0;     // pixels of the target
    int targetHeight = 0;
    int viewport[4] = {0, 0, 0, 0};  // Clear, Draw: the viewport (x, y, width, height in pixels)
    std::string shader;      // Draw, Blit: the material's shader
    std::string source;      // Blit: the source texture's name (empty for none)
    BlendMode blend = BlendMode::Alpha;
    Rgba color;              // Clear: the colour; Draw, Blit: the material's "_Color"
    int triangles = 0;       // Draw: the mesh's triangles
    Vec3 translation;        // Draw: the model matrix's translation
    std::string property;    // SetGlobal: the property's name
    Vec4 value;              // SetGlobal: the value (a float in x)
  };

  static constexpr const char* SCREEN = "screen";

  explicit NullRenderDevice(int screenWidth = 540, int screenHeight = 960);

  void SetScreenSize(int width, int height);
  // Off: only the counts are kept (benchmarks).
  void SetRecording(bool on) { m_recording = on; }

  // The calls since the last BeginFrame.
  const std::vector<Record>& Records() const { return m_records; }
  std::vector<Record> RecordsOf(Kind kind) const;
  // Counts since the device was made.
  int FrameCount() const { return m_frames; }
  int DrawCount() const { return m_draws; }
  int BlitCount() const { return m_blits; }
  int ClearCount() const { return m_clears; }
  long long TriangleCount() const { return m_triangles; }
  // The last value given to a global (fallback when never set).
  Vec4 GlobalVector(int id, Vec4 fallback = {}) const;
  float GlobalFloat(int id, float fallback = 0.0f) const;
  Rgba ScreenClearColor() const { return m_screenClear; }

  std::string_view Name() const override { return "null"; }
  DisplayCapabilities Capabilities() const override;
  int ScreenWidth() const override { return m_width; }
  int ScreenHeight() const override { return m_height; }
  void BeginFrame() override;
  void SetTarget(RenderTexture* target) override;
  void SetViewport(int x, int y, int width, int height) override;
  void Clear(Rgba color) override;
  void SetViewProjection(const Mat4& viewProjection) override { m_viewProjection = viewProjection; }
  void Draw(const Mesh& mesh, const Material& material, const Mat4& model) override;
  void Blit(const Texture* source, RenderTexture* destination, const Material& material) override;
  void SetGlobalFloat(int id, float value) override;
  void SetGlobalVector(int id, Vec4 value) override;
  void SetGlobalTexture(int id, std::shared_ptr<Texture> texture) override;
  void EndFrame() override {}
  bool ReadScreen(Image& out) override;

  const Mat4& ViewProjection() const { return m_viewProjection; }
  // The viewport last set (x, y, width, height in pixels).
  const int* Viewport() const { return m_viewport; }

 private:
  Record Base(Kind kind) const;
  void Keep(Record record) {
    if (m_recording) m_records.push_back(std::move(record));
  }

  int m_width;
  int m_height;
  bool m_recording = true;
  RenderTexture* m_target = nullptr;
  int m_viewport[4] = {0, 0, 0, 0};
  Mat4 m_viewProjection;
  Rgba m_screenClear = Rgba::Black();
  std::vector<Record> m_records;
  std::map<int, Vec4> m_globals;
  std::map<int, std::shared_ptr<Texture>> m_globalTextures;
  int m_frames = 0;
  int m_draws = 0;
  int m_blits = 0;
  int m_clears = 0;
  long long m_triangles = 0;
};

}  // namespace engine
