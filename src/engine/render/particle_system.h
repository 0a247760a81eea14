// A CPU particle emitter: emits by rate and bursts from a point or a circle around its object, moves,
// drags, turns and ages its particles (in world space, or in the object's own space so they travel
// with it) each Update, and says when a played run has fully died out. It draws nothing itself; a
// ParticleRenderer on the same object reads the live particles.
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

// A start value picked evenly between min and max for each particle. A single number sets both.
struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;

  constexpr FloatRange() = default;
  constexpr FloatRange(float value) : min(value), max(value) {}  // NOLINT: a number is a fixed range
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
  constexpr bool operator==(const FloatRange&) const = default;
  FloatRange operator*(float s) const { return {min * s, max * s}; }
  float Pick() const;  // uses engine::Random
};

// Where particles live. World: they stay where they were emitted while the object moves on (trails,
// sparks). Local: positions are kept relative to the object and travel with it (a glow round an orb).
enum class SimulationSpace { World, Local };

// Where new particles start. Point: at the object, in a random direction of the xy plane. Circle:
// anywhere inside the radius, heading outwards. CircleEdge: on the rim, heading outwards.
enum class EmissionShape { Point, Circle, CircleEdge };

// What an effect asset says about one emitter. Members missing from the JSON keep these defaults.
struct ParticleSystemSettings {
  float duration = 1.0f;       // seconds in one emission cycle; below MIN_DURATION counts as MIN_DURATION
  bool looping = false;        // start the cycle again instead of finishing
  float emissionRate = 10.0f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  FloatRange startLifetime = 1.0f;  // seconds a particle lives
  FloatRange startSpeed = 1.0f;     // world units per second, away from the emission shape
  FloatRange startSize = 0.1f;      // world units (a particle's quad is size x size)
  FloatRange startRotation = 0.0f;  // degrees about z
  FloatRange rotationSpeed = 0.0f;  // degrees per second about z
  Rgba startColor = Rgba::White();
  // Multipliers of the start colour at birth and at death, blended linearly over the lifetime
  // ({1,1,1,1} -> {1,1,1,0} fades out).
  Rgba colorOverLifetimeStart = Rgba::White();
  Rgba colorOverLifetimeEnd = Rgba::White();
  // Multipliers of the start size at birth and at death, blended linearly (1 -> 0 shrinks away).
  float sizeOverLifetimeStart = 1.0f;
  float sizeOverLifetimeEnd = 1.0f;
  Vec3 startVelocity;          // world units per second added to every new particle's velocity
  Vec3 gravity;                // world units per second squared, in the simulation space
  float drag = 0.0f;           // per second: the velocity falls by e^(-drag x seconds); 0 = none
  EmissionShape shape = EmissionShape::Point;
  float shapeRadius = 0.0f;    // world units, for the circle shapes
  SimulationSpace simulationSpace = SimulationSpace::World;
  int maxParticles = 100;      // live particles at most; emission past it is dropped
  bool playOnAwake = true;     // play whenever the object becomes active
};
// Reads {"duration": 2, "bursts": [{"time": 0, "count": 30}], "startColor": [1, 0.5, 0, 1],
// "gravity": [0, -9.8, 0], "startSize": [0.1, 0.3], "simulationSpace": "local", "shape": "circle",
// "shapeRadius": 0.5, "colorOverLifetime": [[1, 1, 1, 1], [1, 1, 1, 0]], "sizeOverLifetime": [1, 0],
// ...}; colours take 3 or 4 numbers, vectors 2 or 3, ranges a number or [min, max]. A value of the
// wrong shape, a number that does not fit its field, or a count or rate past the limits of
// ParticleSystem (MAX_PARTICLES_LIMIT, MAX_EMISSION_RATE, MAX_BURSTS, MAX_BURST_COUNT) throws
// std::invalid_argument naming it (the asset loader reports it).
void from_json(const nlohmann::json& j, ParticleSystemSettings& settings);

struct Particle {
  Vec3 position;  // world units, in the simulation space
  Vec3 velocity;  // world units per second
  Rgba color;     // this frame's colour (start colour x colour over lifetime)
  Rgba startColor;
  float size = 0.0f;       // this frame's size, world units
  float startSize = 0.0f;  // world units
  float rotation = 0.0f;         // degrees about z
  float rotationSpeed = 0.0f;    // degrees per second
  float age = 0.0f;       // seconds since it was emitted
  float lifetime = 0.0f;  // seconds it lives in all
};

class ParticleSystem : public Behaviour {
 public:
  static constexpr float MIN_DURATION = 0.001f;  // seconds
  // A larger maxParticles is cut to this (with an error): the buffer is reserved in full up front.
  // An effect asset asking for more is refused. The shipped effects ask for 290 at most.
  static constexpr int MAX_PARTICLES_LIMIT = 100000;
  // What an effect asset may ask for besides (the shipped effects' largest in brackets): particles
  // per second [160], bursts per cycle [1] and particles per burst [80]. Settings made in code may
  // go past the rate; a burst is cut to MAX_PARTICLES_LIMIT.
  static constexpr float MAX_EMISSION_RATE = 100000.0f;
  static constexpr size_t MAX_BURSTS = 1000;
  static constexpr int MAX_BURST_COUNT = MAX_PARTICLES_LIMIT;

  ParticleSystem();
  explicit ParticleSystem(ParticleSystemSettings settings);

  const ParticleSystemSettings& Settings() const { return m_settings; }
  // Takes effect from the next emission; reserves the particle buffer for the new maximum. Copies
  // into the settings already held, so applying the same shape again allocates nothing.
  void SetSettings(const ParticleSystemSettings& settings);
  Rgba StartColor() const { return m_settings.startColor; }
  void SetStartColor(Rgba color) { m_settings.startColor = color; }

  // How fast this system's clock runs against the game's (1 = normal, 0 = frozen).
  float SimulationSpeed() const { return m_simulationSpeed; }
  void SetSimulationSpeed(float speed) { m_simulationSpeed = speed < 0.0f ? 0.0f : speed; }

  // Starts a new emission cycle (a system that is already playing goes on as it is).
  void Play(bool withChildren = true);
  // Stops emitting; live particles go on until their lifetime ends.
  void Stop(bool withChildren = true);
  // Removes every live particle at once; emission is not touched.
  void Clear(bool withChildren = true);
  // Emits `count` particles now (up to the cap), playing or not.
  void Emit(int count);
  // Runs this system on by `seconds` of its own clock, as one Update of that length would (moving,
  // ageing, emitting, raising Stopped), without the frame clock: for pictures made outside the
  // frame loop, such as the skin icons drawn at start-up. Negative times count as 0.
  void Advance(float seconds);

  // From Play until Stop, or until a run that is not looping has finished and died out.
  bool IsPlaying() const { return m_playing; }
  bool IsEmitting() const { return m_emitting; }
  // Emitting or holding live particles (with children: any of the systems below does).
  bool IsAlive(bool withChildren = true) const;
  int ParticleCount() const { return static_cast<int>(m_particles.size()); }
  // Positions are in the simulation space: world, or the object's own space (see WorldPosition).
  std::span<const Particle> Particles() const { return m_particles; }
  Vec3 WorldPosition(const Particle& particle) const;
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
  // Where this frame's emission runs from and to, so particles from a moving emitter are spread
  // along its path rather than bunched at its new position.
  struct EmitPath {
    Vec3 from;
    Vec3 to;
    float frameTime = 0.0f;  // seconds in this frame
  };

  template <typename F>
  void ForEachChildSystem(F&& fn) const;
  void Simulate(float dt);
  void EmitOver(float dt);
  void EmitCycleStep(float step, float stepStart, const EmitPath& path);
  // One particle emitted `ageAlready` seconds before the end of the frame at `origin`.
  void EmitOne(Vec3 origin, float ageAlready);
  Vec3 EmitterOrigin() const;
  void CheckStopped();

  ParticleSystemSettings m_settings;
  std::vector<Particle> m_particles;  // reserved to maxParticles; never grows past it
  float m_time = 0.0f;                // seconds into the cycle
  float m_rateCarry = 0.0f;           // fraction of a particle owed by the rate
  float m_simulationSpeed = 1.0f;
  size_t m_nextBurst = 0;             // first burst of this cycle not yet fired
  Vec3 m_lastOrigin;                  // the emitter's position at the end of the last frame
  bool m_hasLastOrigin = false;       // false right after Play: no path to spread along yet
  bool m_playing = false;
  bool m_emitting = false;
  bool m_stopOwed = false;  // played, and Stopped not yet raised
};

}  // namespace engine
