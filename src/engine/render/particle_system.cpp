// The emitter's simulation: emission by rate and bursts over cycles (spread along the emitter's path
// within a frame), ageing, drag, turning and the lifetime blends applied in place (the buffer is
// compacted, never reallocated), and the one Stopped notice per run.
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resource_load.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {
namespace {

float Number(const nlohmann::json& v, const char* what) { return AssetNumber<float>(v, what); }

// Uses "%g" so limits read shortly in error texts: 0.5 prints as 0.5, where std::to_string would
// give 0.500000.
std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Arrays may be shorter than the type they fill: a component past the end takes the fallback, and
// extra ones are ignored. One that is present still goes through Number.
float Element(const nlohmann::json& a, size_t i, float fallback) {
  return i < a.size() ? Number(a.at(i), "a component") : fallback;
}

// Missing channels come from the fallback one by one, so [1, 0] sets red and green and keeps the
// fallback's blue and alpha.
Rgba ToColor(const nlohmann::json& a, Rgba fallback) {
  if (!a.is_array()) throw std::invalid_argument("a colour is [r, g, b] or [r, g, b, a]");
  return {Element(a, 0, fallback.r), Element(a, 1, fallback.g), Element(a, 2, fallback.b),
          Element(a, 3, fallback.a)};
}

Rgba ReadColor(const nlohmann::json& j, const char* key, Rgba fallback) {
  return j.contains(key) ? ToColor(j.at(key), fallback) : fallback;
}

Vec3 ReadVec3(const nlohmann::json& j, const char* key, Vec3 fallback) {
  if (!j.contains(key)) return fallback;
  const nlohmann::json& a = j.at(key);
  if (!a.is_array()) throw std::invalid_argument(std::string(key) + " is [x, y] or [x, y, z]");
  return {Element(a, 0, fallback.x), Element(a, 1, fallback.y), Element(a, 2, fallback.z)};
}

// Takes either one number or exactly two. The order of the two is not checked, and any other form
// throws with the key in the message.
FloatRange ReadRange(const nlohmann::json& j, const char* key, FloatRange fallback) {
  if (!j.contains(key)) return fallback;
  const nlohmann::json& v = j.at(key);
  if (v.is_number()) return FloatRange(Number(v, key));
  if (v.is_array() && v.size() == 2) return {Number(v[0], key), Number(v[1], key)};
  throw std::invalid_argument(std::string(key) + " is a number or [min, max]");
}

// A start/end pair: [start, end] of numbers (sizes) or of colours.
template <typename T, typename Read>
void ReadPair(const nlohmann::json& j, const char* key, T& start, T& end, Read read) {
  // Leaves start and end untouched when the key is absent, so the caller must store the defaults
  // first; they also serve as the fallbacks for read below.
  if (!j.contains(key)) return;
  const nlohmann::json& v = j.at(key);
  if (!v.is_array() || v.size() != 2) throw std::invalid_argument(std::string(key) + " is [start, end]");
  start = read(v[0], start);
  end = read(v[1], end);
}

// An absent key gives the fallback, but an unknown word throws, so a misspelt value is reported
// rather than replaced by the default.
SimulationSpace ReadSpace(const nlohmann::json& j, SimulationSpace fallback) {
  if (!j.contains("simulationSpace")) return fallback;
  const std::string s = j.at("simulationSpace").get<std::string>();
  if (s == "world") return SimulationSpace::World;
  if (s == "local") return SimulationSpace::Local;
  throw std::invalid_argument("simulationSpace \"" + s + "\" is not \"world\" or \"local\"");
}

EmissionShape ReadShape(const nlohmann::json& j, EmissionShape fallback) {
  if (!j.contains("shape")) return fallback;
  const std::string s = j.at("shape").get<std::string>();
  if (s == "point") return EmissionShape::Point;
  if (s == "circle") return EmissionShape::Circle;
  if (s == "circleEdge") return EmissionShape::CircleEdge;
  throw std::invalid_argument("shape \"" + s + "\" is not \"point\", \"circle\" or \"circleEdge\"");
}

// EmitCycleStep walks the bursts with a single forward index and stops at the first one not yet
// due, so they must be in time order. The sort is stable: bursts with equal times keep the order
// they were listed in.
void SortBursts(std::vector<ParticleBurst>& bursts) {
  std::stable_sort(bursts.begin(), bursts.end(),
                   [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

// Channel by channel and unclamped: an alpha of 0.5 tinted by 0.5 gives 0.25.
constexpr Rgba Multiply(Rgba a, Rgba b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// A range with equal ends draws no random number, so fixed settings do not advance the random
// sequence.
float FloatRange::Pick() const { return min == max ? min : engine::Lerp(min, max, Random::Value()); }

// Fills every setting from the JSON, taking absent keys from a default-constructed object and not
// from what s held before. It throws on the first bad value, which leaves s partly overwritten.
void from_json(const nlohmann::json& j, ParticleSystemSettings& s) {
  if (!j.is_object()) throw std::invalid_argument("an emitter is an object");
  const ParticleSystemSettings d;
  s.duration = AssetNumberOr(j, "duration", d.duration);
  s.looping = j.value("looping", d.looping);
  s.emissionRate = AssetNumberOr(j, "emissionRate", d.emissionRate);
  // The limits in this function refuse the asset with an error, while SetSettings cuts
  // maxParticles and burst counts set from code to fit. Only values that are too large are refused
  // here.
  if (s.emissionRate > ParticleSystem::MAX_EMISSION_RATE)
    throw std::invalid_argument("emissionRate " + Num(s.emissionRate) + " is more than " +
                                Num(ParticleSystem::MAX_EMISSION_RATE) + " a second");
  s.bursts.clear();
  if (j.contains("bursts")) {
    const nlohmann::json& bursts = j.at("bursts");
    if (!bursts.is_array()) throw std::invalid_argument("bursts is an array");
    // Checked before the loop, so an oversized list is refused without reading its entries.
    if (bursts.size() > ParticleSystem::MAX_BURSTS)
      throw std::invalid_argument(std::to_string(bursts.size()) + " bursts are more than " +
                                  std::to_string(ParticleSystem::MAX_BURSTS));
    for (const nlohmann::json& b : bursts) {
      if (!b.is_object()) throw std::invalid_argument("a burst is {\"time\": seconds, \"count\": particles}");
      const ParticleBurst burst{AssetNumberOr(b, "time", ParticleBurst{}.time),
                                AssetNumberOr(b, "count", ParticleBurst{}.count)};
      if (burst.count > ParticleSystem::MAX_BURST_COUNT)
        throw std::invalid_argument("a burst of " + std::to_string(burst.count) + " particles is more than " +
                                    std::to_string(ParticleSystem::MAX_BURST_COUNT));
      s.bursts.push_back(burst);
    }
  }
  SortBursts(s.bursts);
  s.startLifetime = ReadRange(j, "startLifetime", d.startLifetime);
  s.startSpeed = ReadRange(j, "startSpeed", d.startSpeed);
  s.startSize = ReadRange(j, "startSize", d.startSize);
  s.startRotation = ReadRange(j, "startRotation", d.startRotation);
  s.rotationSpeed = ReadRange(j, "rotationSpeed", d.rotationSpeed);
  s.startColor = ReadColor(j, "startColor", d.startColor);
  // The defaults go in first because ReadPair writes nothing when the key is absent and reads
  // these same fields as fallbacks for short colours.
  s.colorOverLifetimeStart = d.colorOverLifetimeStart;
  s.colorOverLifetimeEnd = d.colorOverLifetimeEnd;
  ReadPair(j, "colorOverLifetime", s.colorOverLifetimeStart, s.colorOverLifetimeEnd, ToColor);
  s.sizeOverLifetimeStart = d.sizeOverLifetimeStart;
  s.sizeOverLifetimeEnd = d.sizeOverLifetimeEnd;
  ReadPair(j, "sizeOverLifetime", s.sizeOverLifetimeStart, s.sizeOverLifetimeEnd,
           [](const nlohmann::json& v, float) { return Number(v, "sizeOverLifetime"); });
  s.startVelocity = ReadVec3(j, "startVelocity", d.startVelocity);
  s.gravity = ReadVec3(j, "gravity", d.gravity);
  s.drag = AssetNumberOr(j, "drag", d.drag);
  s.shape = ReadShape(j, d.shape);
  s.shapeRadius = AssetNumberOr(j, "shapeRadius", d.shapeRadius);
  s.simulationSpace = ReadSpace(j, d.simulationSpace);
  s.maxParticles = AssetNumberOr(j, "maxParticles", d.maxParticles);
  if (s.maxParticles > ParticleSystem::MAX_PARTICLES_LIMIT)
    throw std::invalid_argument("maxParticles " + std::to_string(s.maxParticles) + " is more than " +
                                std::to_string(ParticleSystem::MAX_PARTICLES_LIMIT));
  s.playOnAwake = j.value("playOnAwake", d.playOnAwake);
}

ParticleSystem::ParticleSystem() : ParticleSystem(ParticleSystemSettings{}) {}

ParticleSystem::ParticleSystem(ParticleSystemSettings settings) { SetSettings(settings); }

// Can be called while particles are alive: the clock, the rate carry and the play state carry on
// unchanged. It also runs from the constructor, before there is a scene object, hence the "(new)"
// name in the log.
void ParticleSystem::SetSettings(const ParticleSystemSettings& settings) {
  m_settings = settings;
  if (m_settings.maxParticles > MAX_PARTICLES_LIMIT) {
    Log::Error("ParticleSystem " + (GetSceneObject() ? Name() : std::string("(new)")) + ": maxParticles " +
               std::to_string(m_settings.maxParticles) + " is cut to " + std::to_string(MAX_PARTICLES_LIMIT));
    m_settings.maxParticles = MAX_PARTICLES_LIMIT;
  }
  // A negative cap becomes zero without a log line; the size_t conversions below need it
  // non-negative.
  m_settings.maxParticles = std::max(0, m_settings.maxParticles);
  for (ParticleBurst& burst : m_settings.bursts) burst.count = std::clamp(burst.count, 0, MAX_PARTICLES_LIMIT);
  if (!std::is_sorted(m_settings.bursts.begin(), m_settings.bursts.end(),
                      [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; }))
    SortBursts(m_settings.bursts);  // only when needed: a stable sort may allocate
  // Room for the cap is taken once here. Emission checks the cap before each push_back, so the
  // buffer does not reallocate while simulating. When the cap shrinks, the particles at the end
  // go, which are the latest emitted.
  m_particles.reserve(static_cast<size_t>(m_settings.maxParticles));
  if (ParticleCount() > m_settings.maxParticles) m_particles.resize(static_cast<size_t>(m_settings.maxParticles));
}

// Calls fn for every ParticleSystem on the objects below this one, at any depth, but not for those
// on this object itself. Callers pass false to the child's own method, since this walk already
// reaches the grandchildren and they would otherwise be visited repeatedly.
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
  // The lambda cannot name itself, so it is handed to itself as the second argument to recurse.
  for (int i = 0; i < self->ChildCount(); ++i) visit(self->GetChild(i), visit);
}

void ParticleSystem::Play(bool withChildren) {
  if (withChildren) ForEachChildSystem([](ParticleSystem& ps) { ps.Play(false); });
  // A run lasts until Stop, OnDisable or CheckStopped ends it. A one-shot emitter that has
  // finished emitting still counts as playing while its particles live, so Play does not restart
  // it then. The children have already been handled above.
  if (m_playing) return;
  m_playing = true;
  m_emitting = true;
  m_stopOwed = true;
  m_time = 0.0f;
  m_rateCarry = 0.0f;
  m_nextBurst = 0;
  m_hasLastOrigin = false;  // a restarted emitter may have been moved anywhere meanwhile
}

// Ends emission only: live particles keep moving and ageing, and m_stopOwed stays set, so the
// Stopped notice follows from CheckStopped once they are gone.
void ParticleSystem::Stop(bool withChildren) {
  if (withChildren) ForEachChildSystem([](ParticleSystem& ps) { ps.Stop(false); });
  m_playing = false;
  m_emitting = false;
}

void ParticleSystem::Clear(bool withChildren) {
  if (withChildren) ForEachChildSystem([](ParticleSystem& ps) { ps.Clear(false); });
  m_particles.clear();
}

void ParticleSystem::Emit(int count) {
  const Vec3 origin = EmitterOrigin();
  // Trimmed to the free room; a negative count or a full buffer makes the loop run zero times.
  // This works without Play, since Simulate moves particles whether or not the system is playing.
  count = std::min(count, m_settings.maxParticles - ParticleCount());
  for (int i = 0; i < count; ++i) EmitOne(origin, 0.0f);
}

// An emitting system counts as alive even with no particles, for example while waiting for its
// first burst. Children are asked with false because the walk covers all depths.
bool ParticleSystem::IsAlive(bool withChildren) const {
  if (m_emitting || !m_particles.empty()) return true;
  bool alive = false;
  if (withChildren) ForEachChildSystem([&alive](const ParticleSystem& ps) { alive = alive || ps.IsAlive(false); });
  return alive;
}

// Local-space particles are stored relative to the object and need its transform; world-space
// ones, or those of a system without an object, are returned as stored.
Vec3 ParticleSystem::WorldPosition(const Particle& particle) const {
  if (m_settings.simulationSpace == SimulationSpace::World || !GetSceneObject()) return particle.position;
  return GetTransform().TransformPoint(particle.position);
}

void ParticleSystem::OnEnable() {
  if (m_settings.playOnAwake) Play(false);
}

// Drops everything at once and cancels the owed notice, so disabling does not raise Stopped.
void ParticleSystem::OnDisable() {
  m_particles.clear();
  m_playing = false;
  m_emitting = false;
  m_stopOwed = false;
}

void ParticleSystem::Update() { Advance(Time::DeltaTime() * m_simulationSpeed); }

void ParticleSystem::Advance(float seconds) {
  // Negative and NaN times fail the comparison and become zero, so time never runs backwards.
  const float dt = seconds > 0.0f ? seconds : 0.0f;
  // Existing particles move before new ones are added: EmitOver already ages new particles by
  // their share of this frame, and simulating them afterwards would count it twice. The origin is
  // stored only after EmitOver has used the previous one as the start of its path.
  Simulate(dt);
  if (m_emitting) EmitOver(dt);
  m_lastOrigin = EmitterOrigin();
  m_hasLastOrigin = true;
  CheckStopped();  // last: a listener may deactivate this object
}

void ParticleSystem::Simulate(float dt) {
  const ParticleSystemSettings& s = m_settings;
  const Vec3 gravityStep = s.gravity * dt;
  // The exponential makes drag independent of the frame rate: two steps of 0.5 s at drag 1
  // multiply to the same factor, about 0.37, as one step of 1 s.
  const float dragFactor = s.drag > 0.0f ? std::exp(-s.drag * dt) : 1.0f;
  size_t kept = 0;
  for (size_t i = 0; i < m_particles.size(); ++i) {
    Particle p = m_particles[i];
    p.age += dt;
    // Survivors are written back over the gaps in order; kept never passes i, so no unread
    // particle is overwritten. Because age starts at zero or more, this also drops zero lifetimes
    // before the division below.
    if (p.age >= p.lifetime) continue;
    p.velocity = (p.velocity + gravityStep) * dragFactor;
    p.position += p.velocity * dt;
    p.rotation += p.rotationSpeed * dt;
    const float t = p.age / p.lifetime;
    // Blended from the birth colour and size each time, not from the current ones, so the tint
    // does not compound from frame to frame.
    p.color = Multiply(p.startColor, Rgba::Lerp(s.colorOverLifetimeStart, s.colorOverLifetimeEnd, t));
    p.size = p.startSize * engine::Lerp(s.sizeOverLifetimeStart, s.sizeOverLifetimeEnd, t);
    m_particles[kept++] = p;
  }
  m_particles.resize(kept);
}

// Local particles are stored relative to the object, so their origin is zero and moving the
// emitter leaves no path to spread them along.
Vec3 ParticleSystem::EmitterOrigin() const {
  if (m_settings.simulationSpace == SimulationSpace::Local) return {};
  return GetTransform().Position();
}

void ParticleSystem::EmitOver(float dt) {
  const Vec3 origin = EmitterOrigin();
  // On the first frame after Play there is no earlier origin, so the path shrinks to a point and
  // no trail is drawn from the old place.
  const EmitPath path{m_hasLastOrigin ? m_lastOrigin : origin, origin, dt};
  // Kept at MIN_DURATION or above, since a cycle of zero length would give steps of zero and a
  // looping emitter would never use up the frame.
  const float duration = std::max(m_settings.duration, MIN_DURATION);
  float remaining = dt;
  while (remaining > 0.0f && m_emitting) {
    // Steps end at the cycle's end, so one frame can span several cycles. With a duration of 1,
    // m_time at 0.95 and a frame of 0.1, the first step covers 0.05; the clock wraps and the
    // second covers the remaining 0.05, starting 0.05 into the frame.
    const float step = std::min(remaining, duration - m_time);
    EmitCycleStep(step, dt - remaining, path);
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

// Each particle owed by the rate is placed at the moment it was owed: that far along the emitter's
// path and already aged (and moved) by the rest of the frame, so a trail stays smooth at speed.
void ParticleSystem::EmitCycleStep(float step, float stepStart, const EmitPath& path) {
  // Takes a moment within the frame and turns it into a place on the path and an age. In a frame
  // of 0.1 s, a moment of 0.025 lies a quarter of the way along, and the particle starts 0.075 s
  // old.
  auto emitAt = [this, &path](float frameTime) {
    if (ParticleCount() >= m_settings.maxParticles) return;
    const float along = path.frameTime > 0.0f ? Clamp01(frameTime / path.frameTime) : 1.0f;
    EmitOne(Vec3::Lerp(path.from, path.to, along), std::max(0.0f, path.frameTime - frameTime));
  };
  // NaN and negative rates emit nothing; an infinite one as many as fit, so the carry stays finite.
  const float rate =
      m_settings.emissionRate > 0.0f ? std::min(m_settings.emissionRate, std::numeric_limits<float>::max()) : 0.0f;
  const float carryStart = m_rateCarry;
  // The fraction left over is carried to the next step so low rates still add up. At rate 10 with
  // 0.5 carried, a step of 0.1 gives 1.5: one particle is owed and 0.5 stays.
  m_rateCarry += rate * step;
  const float owed = std::floor(m_rateCarry);
  m_rateCarry -= owed;
  // Written as a negated range test so that NaN, as from infinity minus infinity, is caught too.
  if (!(m_rateCarry >= 0.0f && m_rateCarry < 1.0f)) m_rateCarry = 0.0f;  // a rate past float precision
  // Past the cap nothing more fits this frame, so an absurd rate costs no more than a full buffer.
  const int byRate = static_cast<int>(std::min(owed, static_cast<float>(m_settings.maxParticles)));
  // The k-th particle falls due when the carry reaches k: with 0.5 carried at rate 10, the first
  // is due 0.05 into the step. The min stops rounding from pushing it past the step. The loop only
  // runs when rate is above zero, so the division is sound.
  for (int k = 1; k <= byRate; ++k) emitAt(stepStart + std::min(step, (static_cast<float>(k) - carryStart) / rate));
  m_time += step;
  // A burst is one moment's flash: it comes out whole at the emitter as the frame ends.
  const auto& bursts = m_settings.bursts;
  // Tested after the clock has moved, so a burst at time 0 fires in the first step and one exactly
  // at the duration fires before the cycle wraps. The index advances even when the buffer is full:
  // particles that do not fit are dropped, not postponed.
  for (; m_nextBurst < bursts.size() && bursts[m_nextBurst].time <= m_time; ++m_nextBurst)
    for (int i = 0; i < bursts[m_nextBurst].count && ParticleCount() < m_settings.maxParticles; ++i)
      emitAt(path.frameTime);
}

void ParticleSystem::EmitOne(Vec3 origin, float ageAlready) {
  const ParticleSystemSettings& s = m_settings;
  Particle p;
  const float lifetime = s.startLifetime.Pick();
  // A particle that would already have died within this frame is not created at all.
  if (ageAlready >= lifetime || ParticleCount() >= s.maxParticles) return;
  const float angle = Random::Value() * 2.0f * PI;
  Vec3 direction{std::cos(angle), std::sin(angle), 0.0f};
  Vec3 offset;
  // The square root spreads particles evenly over the disc's area: a draw of 0.25 gives half the
  // radius, and that inner disc holds a quarter of the area. The offset shares the direction of
  // travel, so a positive speed moves particles outward.
  if (s.shape == EmissionShape::Circle) offset = direction * (s.shapeRadius * std::sqrt(Random::Value()));
  if (s.shape == EmissionShape::CircleEdge) offset = direction * s.shapeRadius;
  // World-space particles take the emitter's rotation now, at birth; local ones get it when they
  // are drawn or converted. startVelocity is added after this, so in world space it follows the
  // world axes however the emitter is turned.
  if (s.simulationSpace == SimulationSpace::World && GetSceneObject()) {
    const Quat rotation = GetTransform().Rotation();
    direction = rotation * direction;
    offset = rotation * offset;
  }
  p.velocity = direction * s.startSpeed.Pick() + s.startVelocity;
  // Catches up the part of the frame already lived in a straight line: a speed of 10 with an age
  // of 0.01 starts 0.1 ahead. Gravity, drag and the lifetime blends first apply in the next
  // Simulate.
  p.position = origin + offset + p.velocity * ageAlready;
  p.startColor = s.startColor;
  p.color = Multiply(s.startColor, s.colorOverLifetimeStart);
  p.startSize = s.startSize.Pick();
  p.size = p.startSize * s.sizeOverLifetimeStart;
  p.rotation = s.startRotation.Pick();
  p.rotationSpeed = s.rotationSpeed.Pick();
  p.rotation += p.rotationSpeed * ageAlready;
  p.age = ageAlready;
  p.lifetime = lifetime;
  m_particles.push_back(p);
}

void ParticleSystem::CheckStopped() {
  // Children count too: the notice waits until this system and all those below it have finished
  // emitting and have no particles left.
  if (!m_stopOwed || IsAlive(true)) return;
  // Both flags are cleared before the call so a listener can call Play: it is not ignored as
  // already playing, and the new run's own notice is not wiped afterwards.
  m_stopOwed = false;
  m_playing = false;
  Stopped.Invoke();
}

}  // namespace engine
