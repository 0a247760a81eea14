// The emitter's simulation: emission by rate and bursts over cycles, ageing and movement in place
// (the buffer is compacted, never reallocated), and the one Stopped notice per run.
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {
namespace {

float Element(const nlohmann::json& a, size_t i, float fallback) {
  return i < a.size() ? a.at(i).get<float>() : fallback;
}

Rgba ReadColor(const nlohmann::json& j, const char* key, Rgba fallback) {
  if (!j.contains(key)) return fallback;
  const nlohmann::json& a = j.at(key);
  return {Element(a, 0, fallback.r), Element(a, 1, fallback.g), Element(a, 2, fallback.b),
          Element(a, 3, fallback.a)};
}

Vec3 ReadVec3(const nlohmann::json& j, const char* key, Vec3 fallback) {
  if (!j.contains(key)) return fallback;
  const nlohmann::json& a = j.at(key);
  return {Element(a, 0, fallback.x), Element(a, 1, fallback.y), Element(a, 2, fallback.z)};
}

void SortBursts(std::vector<ParticleBurst>& bursts) {
  std::stable_sort(bursts.begin(), bursts.end(),
                   [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

}  // namespace

void from_json(const nlohmann::json& j, ParticleSystemSettings& s) {
  const ParticleSystemSettings d;
  s.duration = j.value("duration", d.duration);
  s.looping = j.value("looping", d.looping);
  s.emissionRate = j.value("emissionRate", d.emissionRate);
  s.bursts.clear();
  if (j.contains("bursts"))
    for (const nlohmann::json& b : j.at("bursts"))
      s.bursts.push_back({b.value("time", ParticleBurst{}.time), b.value("count", ParticleBurst{}.count)});
  SortBursts(s.bursts);
  s.startLifetime = j.value("startLifetime", d.startLifetime);
  s.startSpeed = j.value("startSpeed", d.startSpeed);
  s.startSize = j.value("startSize", d.startSize);
  s.startColor = ReadColor(j, "startColor", d.startColor);
  s.gravity = ReadVec3(j, "gravity", d.gravity);
  s.maxParticles = j.value("maxParticles", d.maxParticles);
  s.playOnAwake = j.value("playOnAwake", d.playOnAwake);
}

ParticleSystem::ParticleSystem() : ParticleSystem(ParticleSystemSettings{}) {}

ParticleSystem::ParticleSystem(ParticleSystemSettings settings) { SetSettings(std::move(settings)); }

void ParticleSystem::SetSettings(ParticleSystemSettings settings) {
  m_settings = std::move(settings);
  m_settings.maxParticles = std::max(0, m_settings.maxParticles);
  SortBursts(m_settings.bursts);
  m_particles.reserve(static_cast<size_t>(m_settings.maxParticles));
  if (ParticleCount() > m_settings.maxParticles) m_particles.resize(static_cast<size_t>(m_settings.maxParticles));
}

template <typename F>
void ParticleSystem::ForEachChildSystem(F&& fn) const {
  const SceneObject* self = GetSceneObject();
  if (!self) return;
  // Depth first over the objects below this one, without collecting them (no allocation).
  auto visit = [&fn](const SceneObject* o, auto& recurse) -> void {
    for (const auto& c : o->Components())
      if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) fn(*ps);
    for (int i = 0; i < o->ChildCount(); ++i) recurse(o->GetChild(i), recurse);
  };
  for (int i = 0; i < self->ChildCount(); ++i) visit(self->GetChild(i), visit);
}

void ParticleSystem::Play(bool withChildren) {
  if (withChildren) ForEachChildSystem([](ParticleSystem& ps) { ps.Play(false); });
  if (m_playing) return;
  m_playing = true;
  m_emitting = true;
  m_stopOwed = true;
  m_time = 0.0f;
  m_rateCarry = 0.0f;
  m_nextBurst = 0;
}

void ParticleSystem::Stop(bool withChildren) {
  if (withChildren) ForEachChildSystem([](ParticleSystem& ps) { ps.Stop(false); });
  m_playing = false;
  m_emitting = false;
}

void ParticleSystem::Clear(bool withChildren) {
  if (withChildren) ForEachChildSystem([](ParticleSystem& ps) { ps.Clear(false); });
  m_particles.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (m_emitting || !m_particles.empty()) return true;
  bool alive = false;
  if (withChildren) ForEachChildSystem([&alive](const ParticleSystem& ps) { alive = alive || ps.IsAlive(false); });
  return alive;
}

void ParticleSystem::OnEnable() {
  if (m_settings.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  m_particles.clear();
  m_playing = false;
  m_emitting = false;
  m_stopOwed = false;
}

void ParticleSystem::Update() {
  const float dt = Time::DeltaTime();
  Simulate(dt);
  if (m_emitting) Emit(dt);
  CheckStopped();  // last: a listener may deactivate this object
}

void ParticleSystem::Simulate(float dt) {
  const Vec3 gravity = m_settings.gravity;
  size_t kept = 0;
  for (size_t i = 0; i < m_particles.size(); ++i) {
    Particle p = m_particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    m_particles[kept++] = p;
  }
  m_particles.resize(kept);
}

void ParticleSystem::Emit(float dt) {
  const Vec3 origin = GetTransform().Position();
  const float duration = std::max(m_settings.duration, MIN_DURATION);
  float remaining = dt;
  while (remaining > 0.0f && m_emitting) {
    const float step = std::min(remaining, duration - m_time);
    EmitCycleStep(step, origin);
    remaining -= step;
    if (m_time < duration) continue;
    if (!m_settings.looping) {
      m_emitting = false;
    } else {
      m_time = 0.0f;
      m_nextBurst = 0;
    }
  }
}

void ParticleSystem::EmitCycleStep(float step, Vec3 origin) {
  m_rateCarry += std::max(0.0f, m_settings.emissionRate) * step;
  const int byRate = static_cast<int>(std::floor(m_rateCarry));
  m_rateCarry -= static_cast<float>(byRate);
  EmitParticles(byRate, origin);
  m_time += step;
  const auto& bursts = m_settings.bursts;
  while (m_nextBurst < bursts.size() && bursts[m_nextBurst].time <= m_time)
    EmitParticles(bursts[m_nextBurst++].count, origin);
}

void ParticleSystem::EmitParticles(int count, Vec3 origin) {
  const int room = m_settings.maxParticles - ParticleCount();
  count = std::min(count, room);
  for (int i = 0; i < count; ++i) {
    const float angle = Random::Value() * 2.0f * PI;
    const Vec3 direction{std::cos(angle), std::sin(angle), 0.0f};
    m_particles.push_back({origin, direction * m_settings.startSpeed, m_settings.startColor, m_settings.startSize,
                           0.0f, m_settings.startLifetime});
  }
}

void ParticleSystem::CheckStopped() {
  if (!m_stopOwed || IsAlive(true)) return;
  m_stopOwed = false;
  m_playing = false;
  Stopped.Invoke();
}

}  // namespace engine
