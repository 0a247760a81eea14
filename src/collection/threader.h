// The dream catcher's thread: one glowing line that winds through a ring of anchors, bending
// between each pair, and keeps threading through its own bends until it spirals into the centre,
// like string art. The look (scrolling gradient, brightness, tiling, centre fade) lives in the
// line's material, so the owner can fade it, pulse it in a zone's colours or ramp it up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/easing.h"
#include "engine/core/json_record.h"
#include "engine/core/math.h"
#include "util/random/mt_random.h"

namespace engine {
class LineRenderer;
class Material;
class SceneObject;
class Texture;
}  // namespace engine

class Threader : public engine::Behaviour {
 public:
  enum class ThreadStyle : int32_t { CIRCLE = 0, FREEFORM = 1 };

  static constexpr float DEFAULT_SPEED = 0.1f;    // gradient lengths per second
  static constexpr float DEFAULT_POWER = 300.0f;  // sharpness of the glowing core
  static constexpr float DEFAULT_FADE = 5.0f;     // how strongly the centre end is dimmed
  static constexpr float DEFAULT_TILING = 1.0f;   // gradient repeats along the thread

  // Names of the child objects the threader makes for its lines.
  static constexpr const char* LINE_OBJECT = "Thread";
  static constexpr const char* FRAME_OBJECT = "Frame";
  // The texture the thread wears when nothing else was authored.
  static constexpr const char* FALLBACK_THREAD = "Threads/default";

  // Authored tuning (the dream catcher's asset fills it before Build).
  struct Settings {
    ThreadStyle style = ThreadStyle::CIRCLE;
    bool showFrame = true;
    float radius = 1.0f;     // world units, CIRCLE only
    int numAnchors = 12;     // CIRCLE only
    int interpolation = 1;   // anchors per child segment, FREEFORM only
    int maxPoints = 50;      // point budget; made odd when the points are generated
    float tightness = 0.5f;  // pull of each bend towards the centre: clamp(tightness^bias, 0, 1)
    float tightnessBias = 1.0f;
    float dodgyness = 0.0f;                       // world units: radius of the random jitter of each bend
    float centerSize = 0.01f;                     // squared world units: two points this close end the spiral
    int count = 0;                                // starting point count; sets how quickly the spiral closes in
    float lineWidth = 0.05f;                      // world units
    float frameWidth = 0.03f;                     // world units
    std::string defaultThread = FALLBACK_THREAD;  // gradient texture in the engine's TextureLibrary

    ENGINE_JSON_RECORD(Settings, style, showFrame, radius, numAnchors, interpolation, maxPoints, tightness,
                       tightnessBias, dodgyness, centerSize, count, lineWidth, frameWidth, defaultThread)
  };

  Threader();
  ~Threader() override;

  void SetSettings(Settings s);
  const Settings& GetSettings() const { return m_settings; }
  // Created (seeded from the clock) at Build when none was given.
  void SetRandom(std::unique_ptr<Qel::MTRandom> random);

  // Anchors, points, lines and material. Runs once by itself before the first Update if nobody
  // called it; calling it again regenerates everything with the current settings.
  void Build();
  bool IsBuilt() const { return m_built; }

  engine::LineRenderer* Line() const { return m_line; }
  engine::LineRenderer* Frame() const { return m_frame; }  // null when no frame was ever shown
  bool IsCircle() const { return m_settings.style == ThreadStyle::CIRCLE; }
  // Replaces the anchors (local space) without regenerating the points.
  void SetAnchors(std::vector<engine::Vec3> anchors);
  const std::vector<engine::Vec3>& Anchors() const { return m_anchors; }
  const std::vector<engine::Vec3>& Points() const { return m_points; }
  engine::Vec2 Center() const { return m_center; }
  int Count() const { return m_count; }
  engine::Material* ThreadMaterial() const { return m_thread; }

  // Look operations. All but DoShaderTween and RampDown first end the running tweens on the
  // threader's object. Each builds the thread first if that has not happened yet.
  void SetDefaultThread();
  void SetFaded(bool value);
  void DoZonePulse(std::shared_ptr<engine::Texture> texture);
  void DoSpeedRamp(float seconds);
  void RampDown();
  void DoLevelSelect();
  // Tweens a material float from its current value to `toValue` over `time` seconds.
  void DoShaderTween(int propertyId, float toValue, float time, engine::Ease ease);

  void Update() override;

 private:
  void EnsureBuilt();
  void EnsureLines();
  engine::LineRenderer* MakeLine(const char* name, float width);
  void MakeAnchors();
  std::vector<engine::SceneObject*> AnchorChildren() const;
  void UpdateFrame();
  void GeneratePoints();
  engine::Vec3 BendPoint(engine::Vec3 start, engine::Vec3 end, int i, float pull);
  void SetFloat(int propertyId, float value);
  void KillTweens();

  Settings m_settings;
  engine::LineRenderer* m_frame = nullptr;
  engine::LineRenderer* m_line = nullptr;
  int m_count = 0;
  std::vector<engine::Vec3> m_anchors;
  std::vector<engine::Vec3> m_points;
  engine::Vec2 m_center;
  std::unique_ptr<Qel::MTRandom> m_random;
  int m_shaderSpeed = -1;
  int m_shaderTiling = -1;
  int m_shaderGradient = -1;
  int m_shaderPower = -1;
  int m_shaderFade = -1;
  int m_shaderOffset = -1;
  int m_shaderScroll = -1;
  engine::Material* m_thread = nullptr;
  float m_scroll = 0.0f;  // gradient lengths scrolled so far: the integral of "_scrollSpeed"
  bool m_built = false;
};
