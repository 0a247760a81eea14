// A CPU particle emitter: emits from its object's world position by rate and bursts, moves and ages
// its particles in world space each Update, and says when a played run has fully died out. It draws
// nothing itself; a renderer reads the live particles.
#pragma once

#include <span>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace engine {

struct ParticleBurst {
  float time = 0.0f;  // seconds into each cycle
  int count = 10;     // particles emitted at once
};

// What an effect asset says about one emitter. Members missing from the JSON keep these defaults.
struct ParticleSystemSettings {
  float duration = 1.0f;       // seconds in one emission cycle; below MIN_DURATION counts as MIN_DURATION
  bool looping = false;        // start the cycle again instead of finishing
  float emissionRate = 10.0f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  float startLifetime = 1.0f;  // seconds a particle lives
  float startSpeed = 1.0f;     // world units per second, in a random direction in the xy plane
  float startSize = 0.1f;      // world units
  Rgba startColor = Rgba::White();
  Vec3 gravity;                // world units per second squared
  int maxParticles = 100;      // live particles at most; emission past it is dropped
  bool playOnAwake = true;     // play whenever the object becomes active
};
// Reads {"duration": 2, "bursts": [{"time": 0, "count": 30}], "startColor": [1, 0.5, 0, 1],
// "gravity": [0, -9.8, 0], ...}; colours take 3 or 4 numbers, vectors 2 or 3.
void from_json(const nlohmann::json& j, ParticleSystemSettings& settings);

struct Particle {
  Vec3 position;  // world units
  Vec3 velocity;  // world units per second
  Rgba color;
  float size = 0.0f;      // world units
  float age = 0.0f;       // seconds since it was emitted
  float lifetime = 0.0f;  // seconds it lives in all
};

class ParticleSystem : public Behaviour {
 public:
  static constexpr float MIN_DURATION = 0.001f;  // seconds

  ParticleSystem();
  explicit ParticleSystem(ParticleSystemSettings settings);

  const ParticleSystemSettings& Settings() const { return m_settings; }
  // Takes effect from the next emission; reserves the particle buffer for the new maximum.
  void SetSettings(ParticleSystemSettings settings);
  Rgba StartColor() const { return m_settings.startColor; }
  void SetStartColor(Rgba color) { m_settings.startColor = color; }

  // Starts a new emission cycle (a system that is already playing goes on as it is).
  void Play(bool withChildren = true);
  // Stops emitting; live particles go on until their lifetime ends.
  void Stop(bool withChildren = true);
  // Removes every live particle at once; emission is not touched.
  void Clear(bool withChildren = true);

  // From Play until Stop, or until a run that is not looping has finished and died out.
  bool IsPlaying() const { return m_playing; }
  bool IsEmitting() const { return m_emitting; }
  // Emitting or holding live particles (with children: any of the systems below does).
  bool IsAlive(bool withChildren = true) const;
  int ParticleCount() const { return static_cast<int>(m_particles.size()); }
  std::span<const Particle> Particles() const { return m_particles; }
  // Seconds into the current emission cycle.
  float CycleTime() const { return m_time; }

  // Raised from Update, once per Play, when emission has ended and the last particle (of this system
  // and its children) has died. Never raised from Play, Stop or Clear themselves.
  Event<> Stopped;

  void OnEnable() override;
  // An inactive system keeps nothing alive: particles are cleared and the run ends without Stopped.
  void OnDisable() override;
  void Update() override;

 private:
  template <typename F>
  void ForEachChildSystem(F&& fn) const;
  void Simulate(float dt);
  void Emit(float dt);
  void EmitCycleStep(float step, Vec3 origin);
  void EmitParticles(int count, Vec3 origin);
  void CheckStopped();

  ParticleSystemSettings m_settings;
  std::vector<Particle> m_particles;  // reserved to maxParticles; never grows past it
  float m_time = 0.0f;                // seconds into the cycle
  float m_rateCarry = 0.0f;           // fraction of a particle owed by the rate
  size_t m_nextBurst = 0;             // first burst of this cycle not yet fired
  bool m_playing = false;
  bool m_emitting = false;
  bool m_stopOwed = false;  // played, and Stopped not yet raised
};

}  // namespace engine
