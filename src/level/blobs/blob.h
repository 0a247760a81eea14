// One closed shape of a level: its spline, the filled mesh on the child "mesh", the outline
// collider the orb lands on, and the look of each stage — hidden, appearing on its beat, dark with
// attract ripples, and lit in its own colour on the beat after the first landing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "engine/geom/rect.h"

namespace engine {
class ClosedSpline;
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
class PolygonCollider2D;
class SceneObject;
class SplineComponent;
class VisualEffect;
}  // namespace engine
namespace Qel::Entities {
class EntityManager;
}
class Level;
class SongManager;

class Blob : public engine::Behaviour {
 public:
  static constexpr float DEFAULT_ANGLE = 3.5f;      // degrees
  static constexpr float DEFAULT_DISTANCE = 0.05f;  // world units
  static constexpr const char* LIT_AMOUNT = "_LitAmount";
  static constexpr float ATTRACT_SECONDS = 8.0f;
  static constexpr float EDGE_BRIGHTNESS_COMPLETE = 0.9f;
  static constexpr engine::Rgba DARK{0.0f, 0.0f, 0.0f, 1.0f};
  static constexpr engine::Rgba LIGHT{2.0f, 2.0f, 2.0f, 2.0f};
  static constexpr const char* MESH_OBJECT = "mesh";
  static constexpr const char* PREVIEW_MESH_OBJECT = "_previewMesh";
  static constexpr const char* RIPPLE_ENTITY = "ripple";
  static constexpr int COLLIDER_POINTS_PER_UNIT = 8;
  // The track glow runs once round the edge in this time, seconds.
  static constexpr float TRACK_GLOW_SECONDS = 1.0f;
  // Effect properties the track effect offers: its emitter's world position and its colour.
  static constexpr const char* EFFECT_POSITION = "position";
  static constexpr const char* EFFECT_COLOR = "color";

  // Called by the level.
  void Init(Level* level, std::shared_ptr<engine::Material> material);
  engine::Sequence Appear(float delay, bool playSound);
  bool IsAppeared() const;
  void DoFinalGlow(float time, bool showEffects);
  void DoSlowGlow();
  void DisablePhysics();
  // Lights the blob on the next beat; a completed blob ignores it. `debugComplete` lights it
  // without telling the level; `forced` has no effect.
  void SetTouched(bool debugComplete = false, bool forced = false);

  // Called by the orb.
  void OnAttach();
  void OnDetatch();

  // Builds (or rebuilds) the mesh object from the spline.
  void GenerateMesh(const std::shared_ptr<engine::Material>& material, bool isPreview);
  void ResetDetail();
  void AssignSpline();
  bool IsCompleted() const { return m_isCompleted; }
  void SetChargeAmount(float prog);
  void SetStartingColor(float prog);
  void DoRipple();

  int Group() const { return m_group; }
  void SetGroup(int group) { m_group = group; }
  engine::Rgba Color() const { return m_color; }
  void SetColor(engine::Rgba color) { m_color = color; }
  float MaxAngle() const { return m_maxAngle; }
  float MaxDistance() const { return m_maxDistance; }
  void SetDetail(float maxAngle, float maxDistance) {
    m_maxAngle = maxAngle;
    m_maxDistance = maxDistance;
  }
  engine::SplineComponent* Spline() const { return m_spline; }
  engine::PolygonCollider2D* Collider() const { return m_collider; }
  engine::MeshRenderer* Renderer() const { return m_renderer; }
  engine::MeshFilter* Filter() const { return m_filter; }
  engine::VisualEffect* Vfx() const { return m_vfx; }
  engine::SceneObject* MeshObject() const;
  // The mesh renderer's world bounds (empty without a mesh).
  engine::Rect Bounds() const;
  // x and y of the blob's world position.
  engine::Vec2 Position() const;
  bool IsCloseToPlayer() const { return m_isCloseToPlayer; }
  void SetIsCloseToPlayer(bool close) { m_isCloseToPlayer = close; }
  float SplineLength() const { return m_splineLength; }
  bool IsInitialized() const { return m_initialized; }
  bool FinishedFade() const { return m_finishedFade; }
  float AttractTimer() const { return m_attractTimer; }
  // The colour of the blob's own material ("_Color").
  engine::Rgba MaterialColor() const;
  Level* GetLevel() const { return m_level; }

  // The appear bounce: the spline length mapped from [0, 50] onto [2, 0.1] with ease-out-cubic.
  static float AppearOvershoot(float splineLength);
  // The collider outline: floor(length) x 8 points at t = i / N in local space (none for an
  // infinite, empty or NaN length; lengths past LevelLimits::MAX_BLOB_LENGTH count as that length).
  static int ColliderPointCount(float splineLength);
  // Those points of `spline`, whose length is `splineLength` (world units at the blob's scale).
  static std::vector<engine::Vec2> ColliderOutline(const engine::ClosedSpline& spline, float splineLength);

  // Where ripples come from: the game's entity manager once its pools exist; until then (and in
  // tools) ripples are skipped.
  static void SetEntityManager(Qel::Entities::EntityManager* manager) { s_entityManager = manager; }
  static Qel::Entities::EntityManager* GetEntityManager() { return s_entityManager; }
  // The camera's part of OnDetatch: the game camera sets this to forget its tracked blob when the
  // orb jumps off (called with the blob left). Empty: nothing to tell.
  static std::function<void(Blob*)> s_onDetatch;

  void Update() override;

 private:
  engine::Sequence CoLightUp(float time);
  void SetCompleted(bool debugComplete, float t);
  void EnsureTrackEffect();
  void SetMaterialColor(engine::Rgba color);
  void UpdateAttract(float dt);
  void UpdateTrackGlow(float dt);
  SongManager* Songs() const;
  std::string Describe() const;

  int m_group = 0;
  engine::Rgba m_color = engine::Rgba::White();
  float m_maxAngle = DEFAULT_ANGLE;
  float m_maxDistance = DEFAULT_DISTANCE;
  bool m_isCompleted = false;
  engine::SplineComponent* m_spline = nullptr;
  engine::PolygonCollider2D* m_collider = nullptr;
  engine::MeshRenderer* m_renderer = nullptr;
  engine::MeshFilter* m_filter = nullptr;
  Level* m_level = nullptr;
  engine::VisualEffect* m_vfx = nullptr;
  int m_litAmount = 0;
  float m_attractTimer = 0.0f;  // seconds
  bool m_initialized = false;
  float m_splineLength = 0.0f;  // world units
  bool m_isCloseToPlayer = false;
  int m_colorId = 0;
  bool m_finishedFade = false;
  float m_trackGlowTimer = 0.0f;  // seconds of the track glow left

  // Bounds() cache: the mesh (and its version) and placement they were measured for.
  mutable engine::Rect m_bounds;
  mutable const engine::Mesh* m_boundsMesh = nullptr;
  mutable uint64_t m_boundsMeshVersion = 0;
  mutable engine::Mat4 m_boundsPlacement;
  mutable bool m_boundsValid = false;

  static Qel::Entities::EntityManager* s_entityManager;
};
