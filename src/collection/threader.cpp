/*
 * Winds one continuous line inward from a ring of anchors towards their centre, and animates how
 * that line looks. Build makes the anchors and the centre, GeneratePoints turns them into the
 * spiral, and a line renderer receives the points. The look operations then change floats and the
 * gradient on that line's material, at once or through tweens owned by the line's scene object.
 * They depend on the material and property ids that Build caches, so the first use builds on
 * demand. Update moves the scroll separately, so changing the look never resets it.
 */
#include "collection/threader.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "collection/thread_textures.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/shader_names.h"
#include "engine/render/texture_library.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The frame is drawn in the resting look of the thread, without a centre end to dim: a quiet
// outline through the anchors that the look operations leave alone.
constexpr float FRAME_POWER = 120.0f;

// Look targets. Seconds unless noted.
constexpr float FADED_POWER = 50.0f;
constexpr float FADED_FADE = 10.0f;
constexpr float FADE_TIME = 0.5f;
constexpr float PULSE_POWER = 10000.0f;
constexpr float PULSE_TILING = 14.0f;
constexpr float PULSE_SPEED = 1.0f;
constexpr float PULSE_SETTLE_FADE = 2.0f;
constexpr float PULSE_SETTLE_POWER = 1500.0f;
constexpr float PULSE_SETTLE_TIME = 1.0f;
constexpr float RAMP_OFFSET = 4.0f;
constexpr float RAMP_TILING = 6.0f;
constexpr float RAMP_FADE_SHARE = 0.9f;  // of the ramp's time
constexpr float RAMP_DOWN_TIME = 0.25f;
constexpr float LEVEL_SELECT_OFFSET = 2.0f;
constexpr float LEVEL_SELECT_TIME = 4.0f;

// Unit vector to the left of travel in the xy plane: from (0, 0) to (2, 0) gives (0, 1).
// Coincident points give zero, which avoids a division by zero and leaves the bend without a
// sideways push.
Vec3 LeftNormal(Vec3 from, Vec3 to) {
  const Vec2 d = (to - from).XY();
  const float length = d.Length();
  if (length <= 0.0f) return {};
  return {-d.y / length, d.x / length, 0.0f};
}

std::shared_ptr<engine::Texture> ThreadTexture(const std::string& name) {
  // The conditional yields a temporary string in both cases; binding it to a const reference keeps
  // it alive until the function returns.
  const std::string& chosen = name.empty() ? std::string(Threader::FALLBACK_THREAD) : name;
  // The resting gradient is the thread's own; it is there even before the zones are registered.
  if (chosen == ThreadTextures::DEFAULT && !engine::TextureLibrary::Has(chosen)) ThreadTextures::RegisterDefault();
  return engine::TextureLibrary::Get(chosen);
}

}  // namespace

Threader::Threader() = default;
Threader::~Threader() = default;

// Nothing is redrawn until the next Build. The count serves as the first estimate of the thread's
// length, which BendPoint needs before the real length is known.
void Threader::SetSettings(Settings s) {
  m_settings = std::move(s);
  m_count = m_settings.count;
}

// Takes ownership. With null, the next Build makes a default generator; otherwise the same one
// carries on across builds, so each rebuild continues its sequence.
void Threader::SetRandom(std::unique_ptr<Qel::MTRandom> random) { m_random = std::move(random); }

void Threader::Build() {
  if (!m_random) m_random = std::make_unique<Qel::MTRandom>();
  m_points.clear();
  // The line must exist before the anchors are made, because AnchorChildren has to recognise and
  // skip its object.
  EnsureLines();
  MakeAnchors();
  if (m_anchors.size() > 2) {
    UpdateFrame();
    Vec2 sum;
    for (const Vec3& a : m_anchors) sum = sum + a.XY();
    // Needed before GeneratePoints, since every bend is drawn towards this average of the anchors.
    m_center = sum * (1.0f / static_cast<float>(m_anchors.size()));
    GeneratePoints();
  } else {
    if (m_frame) m_frame->GetSceneObject()->SetActive(false);
    m_line->SetPositions({});
  }
  m_shaderSpeed = engine::Material::PropertyToID(engine::shaders::SCROLL_SPEED);
  m_shaderTiling = engine::Material::PropertyToID(engine::shaders::TILING);
  m_shaderGradient = engine::Material::PropertyToID(engine::shaders::GRADIENT);
  m_shaderPower = engine::Material::PropertyToID(engine::shaders::POWER);
  m_shaderFade = engine::Material::PropertyToID(engine::shaders::CENTER_FADE);
  m_shaderOffset = engine::Material::PropertyToID(engine::shaders::THREAD_OFFSET);
  m_shaderScroll = engine::Material::PropertyToID(engine::shaders::SCROLL);
  m_thread = m_line->GetMaterial();
  // The flag is raised before SetDefaultThread, whose own EnsureBuilt would otherwise call Build
  // again without end. Later builds skip this and keep the current look.
  if (!m_built) {
    m_built = true;
    SetDefaultThread();
  }
}

void Threader::EnsureBuilt() {
  if (!m_built) Build();
}

void Threader::EnsureLines() {
  if (!m_line) {
    m_line = MakeLine(LINE_OBJECT, m_settings.lineWidth);
    m_line->SetSharedMaterial(
        std::make_shared<engine::Material>(std::string(engine::shaders::THREAD), engine::BlendMode::Additive));
  }
  m_line->SetWidth(m_settings.lineWidth);
}

engine::LineRenderer* Threader::MakeLine(const char* name, float width) {
  engine::SceneObject* object = engine::SceneObject::Create(name, GetSceneObject());
  object->SetLayer(GetSceneObject()->Layer());
  auto* line = object->AddComponent<engine::LineRenderer>();
  // Anchors are local positions, so the points must be read in local space to follow this object.
  line->SetUseWorldSpace(false);
  line->SetWidth(width);
  return line;
}

std::vector<engine::SceneObject*> Threader::AnchorChildren() const {
  std::vector<engine::SceneObject*> children;
  const engine::SceneObject* self = GetSceneObject();
  for (int i = 0; i < self->ChildCount(); ++i) {
    engine::SceneObject* child = self->GetChild(i);
    const bool ours = (m_line && child == m_line->GetSceneObject()) || (m_frame && child == m_frame->GetSceneObject());
    if (!ours) children.push_back(child);
  }
  return children;
}

void Threader::MakeAnchors() {
  m_anchors.clear();
  if (IsCircle()) {
    const int n = std::max(m_settings.numAnchors, 0);
    for (int i = 0; i < n; ++i) {
      // Each step is 2/(2n - 1) of a turn, so the gap that closes the ring is half as wide as the
      // others: five anchors sit at 0, 80, 160, 240 and 320 degrees.
      const float theta = 4.0f * engine::PI * static_cast<float>(i) / static_cast<float>(2 * n - 1);
      m_anchors.push_back({std::cos(theta) * m_settings.radius, std::sin(theta) * m_settings.radius, 0.0f});
    }
    return;
  }
  const std::vector<engine::SceneObject*> children = AnchorChildren();
  const int k = static_cast<int>(children.size());
  const int per = m_settings.interpolation;
  if (k == 0 || per <= 0) return;
  // Each side of the closed polygon gives `per` anchors, starting on its child and stopping short
  // of the next, so corners are not doubled. With 3 children and per = 4, i = 5 lies a quarter of
  // the way from child 1 to child 2, and i = 11 three quarters of the way from child 2 back to
  // child 0.
  for (int i = 0; i < per * k; ++i) {
    const Vec3 from = children[i / per]->GetTransform().LocalPosition();
    const Vec3 to = children[(i / per + 1) % k]->GetTransform().LocalPosition();
    m_anchors.push_back(Vec3::Lerp(from, to, static_cast<float>(i % per) / static_cast<float>(per)));
  }
}

void Threader::UpdateFrame() {
  if (!m_settings.showFrame) {
    if (m_frame) m_frame->GetSceneObject()->SetActive(false);
    return;
  }
  // The material is set up only on creation, so a later change of default thread leaves the
  // frame's gradient alone; width and positions are refreshed on every call.
  if (!m_frame) {
    m_frame = MakeLine(FRAME_OBJECT, m_settings.frameWidth);
    auto material =
        std::make_shared<engine::Material>(std::string(engine::shaders::THREAD), engine::BlendMode::Additive);
    material->SetTexture(engine::shaders::GRADIENT, ThreadTexture(m_settings.defaultThread));
    material->SetFloat(engine::shaders::POWER, FRAME_POWER);
    material->SetFloat(engine::shaders::TILING, DEFAULT_TILING);
    m_frame->SetSharedMaterial(std::move(material));
  }
  m_frame->SetWidth(m_settings.frameWidth);
  m_frame->SetPositions(m_anchors);
  m_frame->GetSceneObject()->SetActive(true);
}

// Lasts only until the next Build, which makes its own anchors.
void Threader::SetAnchors(std::vector<Vec3> anchors) { m_anchors = std::move(anchors); }

void Threader::GeneratePoints() {
  m_points.clear();
  // An odd limit makes a capped thread end on a complete start and bend pair: 100 becomes 101, and
  // the loop stops at 102 points. A negative limit stays negative and yields no points.
  if (m_settings.maxPoints >= 0) m_settings.maxPoints |= 1;
  const int n = static_cast<int>(m_anchors.size());
  const float pull = std::clamp(std::pow(m_settings.tightness, m_settings.tightnessBias), 0.0f, 1.0f);
  // Goes on until the last step is short enough. The comparison is with the squared length, so a
  // centerSize of 0.04 stops at steps of 0.2 or less.
  auto closing = [&] {
    const size_t c = m_points.size();
    return c < 2 || (m_points[c - 1] - m_points[c - 2]).SqrLength() > m_settings.centerSize;
  };
  int i = 0;
  for (; closing() && static_cast<int>(m_points.size()) <= m_settings.maxPoints; ++i) {
    const int a = i / 2;
    // Even points are starts, odd ones bends. The first lap runs over the anchors, later laps over
    // the bends made one lap earlier. With n = 4, point 8 repeats bend 1, and bend 9 lies between
    // bends 1 and 3.
    const Vec3 start = i < 2 * n ? m_anchors[a % n] : m_points[2 * a + 1 - 2 * n];
    if (m_points.size() % 2 == 0) {
      m_points.push_back(start);
      continue;
    }
    // Switches one point sooner than `start`, because the last bend of the first lap already leads
    // to the first bend: with n = 4, point 7 ends at point 1.
    const Vec3 end = i < 2 * n - 1 ? m_anchors[(a + 1) % n] : m_points[2 * a + 3 - 2 * n];
    m_points.push_back(BendPoint(start, end, i, pull));
  }
  // Retrace the last bends once more, so the thread ends knotted at the centre, not mid-air.
  if (static_cast<int>(m_points.size()) >= 2 * n) {
    for (int k = 0; k <= n; ++k, i += 2) m_points.push_back(m_points[(i | 1) - 2 * n]);
  }
  m_line->SetPositions(m_points);
  // Replaces the estimate only after the loop, so one generation uses a single divisor and the
  // next one uses this real length.
  m_count = static_cast<int>(m_points.size());
}

// A bend between `start` and `end`: pushed out to the left and jittered, then drawn towards the
// centre the more the later it comes in the thread, and finally pulled in by `pull`.
Vec3 Threader::BendPoint(Vec3 start, Vec3 end, int i, float pull) {
  const Vec3 middle = (start + end) * 0.5f;
  const Vec2 jitter = m_random->PointInACircle() * m_settings.dodgyness;
  const Vec3 out = middle + LeftNormal(start, end) + Vec3(jitter, 0.0f);
  // With an estimate of 200, bend 50 moves a quarter of the way to the centre; bends past the
  // estimate land on it before `pull` applies.
  const float share = m_count == 0 ? 1.0f : std::clamp(static_cast<float>(i) / static_cast<float>(m_count), 0.0f, 1.0f);
  const Vec3 drawn = out + (Vec3(m_center, 0.0f) - out) * share;
  // A pull of 0 leaves the bend on the straight line between its ends, 1 keeps the full
  // displacement.
  return middle + (drawn - middle) * pull;
}

void Threader::SetFloat(int propertyId, float value) {
  if (m_thread) m_thread->SetFloat(propertyId, value);
}

void Threader::KillTweens() {
  if (m_line) engine::Tweens().Kill(m_line->GetSceneObject());
}

// Starts from the value the material holds now, so callers set any starting value first. The
// line's object owns the tween, which is how KillTweens finds it.
void Threader::DoShaderTween(int propertyId, float toValue, float time, engine::Ease ease) {
  EnsureBuilt();
  engine::Material* material = m_thread;
  const float from = material->GetFloat(propertyId);
  engine::Tweens()
      .Value(m_line->GetSceneObject(), from, toValue, time,
             [material, propertyId](float v) { material->SetFloat(propertyId, v); })
      .SetEase(ease);
}

// Applies the resting look at once; tweens are killed first so none overwrites it on a later
// frame.
void Threader::SetDefaultThread() {
  EnsureBuilt();
  KillTweens();
  m_thread->SetTexture(m_shaderGradient, ThreadTexture(m_settings.defaultThread));
  SetFloat(m_shaderPower, DEFAULT_POWER);
  SetFloat(m_shaderFade, DEFAULT_FADE);
  SetFloat(m_shaderTiling, DEFAULT_TILING);
  SetFloat(m_shaderSpeed, DEFAULT_SPEED);
  SetFloat(m_shaderOffset, 0.0f);
}

void Threader::SetFaded(bool value) {
  // Must come first here: the property ids below are read as arguments, before DoShaderTween makes
  // its own check.
  EnsureBuilt();
  KillTweens();
  const engine::Ease ease = value ? engine::Ease::OutCubic : engine::Ease::Linear;
  DoShaderTween(m_shaderPower, value ? FADED_POWER : DEFAULT_POWER, FADE_TIME, ease);
  DoShaderTween(m_shaderFade, value ? FADED_FADE : DEFAULT_FADE, FADE_TIME, ease);
}

void Threader::DoZonePulse(std::shared_ptr<engine::Texture> texture) {
  EnsureBuilt();
  KillTweens();
  m_thread->SetTexture(m_shaderGradient, std::move(texture));
  SetFloat(m_shaderPower, PULSE_POWER);
  SetFloat(m_shaderTiling, PULSE_TILING);
  SetFloat(m_shaderSpeed, PULSE_SPEED);
  // Sets the starting point of the tween below, so the fade runs from 0 to 2 while the power falls
  // from 10000 to 1500.
  SetFloat(m_shaderFade, 0.0f);
  DoShaderTween(m_shaderFade, PULSE_SETTLE_FADE, PULSE_SETTLE_TIME, engine::Ease::Linear);
  DoShaderTween(m_shaderPower, PULSE_SETTLE_POWER, PULSE_SETTLE_TIME, engine::Ease::Linear);
}

// The speed property stays untouched; the acceleration comes from the eased offset. In a 2 second
// ramp the centre fade reaches 0 at 1.8 seconds, ahead of offset and tiling.
void Threader::DoSpeedRamp(float seconds) {
  EnsureBuilt();
  KillTweens();
  DoShaderTween(m_shaderOffset, RAMP_OFFSET, seconds, engine::Ease::InCubic);
  DoShaderTween(m_shaderTiling, RAMP_TILING, seconds, engine::Ease::InCubic);
  DoShaderTween(m_shaderFade, 0.0f, RAMP_FADE_SHARE * seconds, engine::Ease::InCubic);
}

// Leaves running tweens alive, so a ramp's offset and tiling still travel to their targets.
void Threader::RampDown() {
  DoShaderTween(m_shaderSpeed, DEFAULT_SPEED, RAMP_DOWN_TIME, engine::Ease::Linear);
  DoShaderTween(m_shaderFade, DEFAULT_FADE, RAMP_DOWN_TIME, engine::Ease::OutCubic);
}

void Threader::DoLevelSelect() {
  EnsureBuilt();
  KillTweens();
  DoShaderTween(m_shaderOffset, LEVEL_SELECT_OFFSET, LEVEL_SELECT_TIME, engine::Ease::Linear);
  DoShaderTween(m_shaderFade, 0.0f, LEVEL_SELECT_TIME, engine::Ease::Linear);
}

// Only the fraction of the scroll is kept, which preserves float precision over long runs; a
// negative speed gives a negative fraction.
void Threader::Update() {
  EnsureBuilt();
  // Integrated rather than time x speed, so a tweened speed never makes the gradient jump back.
  m_scroll = std::fmod(m_scroll + engine::Time::DeltaTime() * m_thread->GetFloat(m_shaderSpeed), 1.0f);
  SetFloat(m_shaderScroll, m_scroll);
}
