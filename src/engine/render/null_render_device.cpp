/*
 * Stands in for a graphics device by keeping state and notes instead of drawing. Target and
 * viewport calls update the current state, and Base copies that state into each record, so a
 * record shows what was in force at the time. Counters and globals are updated even while
 * recording is off. BeginFrame empties the records and resets the target and viewport, but leaves
 * totals, globals and the clear colour alone.
 */
#include "engine/render/null_render_device.h"

#include <algorithm>
#include <iterator>

#include "engine/render/shader_names.h"

namespace engine {

NullRenderDevice::NullRenderDevice(int screenWidth, int screenHeight)
    : m_width(std::max(screenWidth, 1)), m_height(std::max(screenHeight, 1)) {}

// The current viewport is not touched here; BeginFrame, or a SetTarget or Blit to the screen,
// picks up the new size.
void NullRenderDevice::SetScreenSize(int width, int height) {
  m_width = std::max(width, 1);
  m_height = std::max(height, 1);
}

std::vector<NullRenderDevice::Record> NullRenderDevice::RecordsOf(Kind kind) const {
  std::vector<Record> out;
  std::copy_if(m_records.begin(), m_records.end(), std::back_inserter(out),
               [kind](const Record& r) { return r.kind == kind; });
  return out;
}

Vec4 NullRenderDevice::GlobalVector(int id, Vec4 fallback) const {
  auto it = m_globals.find(id);
  return it == m_globals.end() ? fallback : it->second;
}

// A float global is stored in x of a vector, so the fallback is packed the same way and one lookup
// serves both.
float NullRenderDevice::GlobalFloat(int id, float fallback) const { return GlobalVector(id, {fallback, 0, 0, 0}).x; }

DisplayCapabilities NullRenderDevice::Capabilities() const {
  DisplayCapabilities caps;
  caps.floatRenderTextures16 = true;
  caps.floatRenderTextures32 = true;
  return caps;
}

void NullRenderDevice::BeginFrame() {
  ++m_frames;
  m_records.clear();
  m_target = nullptr;
  m_viewport[0] = m_viewport[1] = 0;
  m_viewport[2] = m_width;
  m_viewport[3] = m_height;
}

NullRenderDevice::Record NullRenderDevice::Base(Kind kind) const {
  Record r;
  r.kind = kind;
  // Name and size are copied instead of the pointer, so a record stays readable after its target
  // is gone.
  r.target = m_target ? m_target->Name() : SCREEN;
  r.targetWidth = m_target ? m_target->Width() : m_width;
  r.targetHeight = m_target ? m_target->Height() : m_height;
  std::copy(std::begin(m_viewport), std::end(m_viewport), std::begin(r.viewport));
  return r;
}

void NullRenderDevice::SetTarget(RenderTexture* target) {
  m_target = target;
  m_viewport[0] = m_viewport[1] = 0;
  m_viewport[2] = target ? target->Width() : m_width;
  m_viewport[3] = target ? target->Height() : m_height;
  // Recorded after the state changes, so the record carries the new target and its full viewport.
  Keep(Base(Kind::SetTarget));
}

void NullRenderDevice::SetViewport(int x, int y, int width, int height) {
  m_viewport[0] = x;
  m_viewport[1] = y;
  m_viewport[2] = width;
  m_viewport[3] = height;
}

void NullRenderDevice::Clear(Rgba color) {
  ++m_clears;
  // Only a screen clear sets the colour ReadScreen fills with; clearing a render texture leaves it
  // as it was.
  if (!m_target) m_screenClear = color;
  Record r = Base(Kind::Clear);
  r.color = color;
  Keep(std::move(r));
}

void NullRenderDevice::Draw(const Mesh& mesh, const Material& material, const Mat4& model) {
  ++m_draws;
  m_triangles += mesh.TriangleCount();
  // Returns before the record is built, so a run with recording off does not pay for copying
  // names.
  if (!m_recording) return;
  Record r = Base(Kind::Draw);
  r.shader = material.Shader();
  r.blend = material.Blend();
  r.color = material.Color();
  r.triangles = mesh.TriangleCount();
  r.translation = {model.m[3][0], model.m[3][1], model.m[3][2]};
  Keep(std::move(r));
}

void NullRenderDevice::Blit(const Texture* source, RenderTexture* destination, const Material& material) {
  ++m_blits;
  // The destination stays bound with a full viewport, so a Draw that follows without a SetTarget
  // is recorded against it.
  m_target = destination;
  m_viewport[0] = m_viewport[1] = 0;
  m_viewport[2] = destination ? destination->Width() : m_width;
  m_viewport[3] = destination ? destination->Height() : m_height;
  if (!m_recording) return;
  Record r = Base(Kind::Blit);
  r.shader = material.Shader();
  r.blend = material.Blend();
  r.color = material.Color();
  r.source = source ? source->Name() : std::string();
  Keep(std::move(r));
}

void NullRenderDevice::SetGlobalFloat(int id, float value) { SetGlobalVector(id, {value, 0, 0, 0}); }

void NullRenderDevice::SetGlobalVector(int id, Vec4 value) {
  m_globals[id] = value;
  if (!m_recording) return;
  Record r = Base(Kind::SetGlobal);
  r.property = Material::PropertyName(id);
  r.value = value;
  Keep(std::move(r));
}

void NullRenderDevice::SetGlobalTexture(int id, std::shared_ptr<Texture> texture) {
  // Kept without adding a record, unlike a vector global; the shared pointer keeps the texture
  // alive until the id is set again or the device goes.
  m_globalTextures[id] = std::move(texture);
}

bool NullRenderDevice::ReadScreen(Image& out) {
  out = Image(m_width, m_height);
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) out.SetColor(x, y, m_screenClear);
  return true;
}

}  // namespace engine
