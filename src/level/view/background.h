// The themed backdrop behind the level: the theme's effects and meshes, drawn by the background
// camera into the game camera's render texture, fed with the orb's and the camera's positions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {
class Material;
class MeshRenderer;
class SceneObject;
class VisualEffect;
}  // namespace engine
class Player;
class SongManager;
struct Theme;

class Background : public engine::Behaviour {
 public:
  static constexpr const char* RESOURCE = "Prefabs/background";
  static constexpr float FALLOFF_ZOOMED_IN = 2.0f;
  static constexpr float FALLOFF_ZOOMED_OUT = 1.5f;
  static constexpr const char* DEFAULT_THEME = "dreamscape";

  static void RegisterBuilder();

  // `camera` is the game camera's object; `halfHeightProportion` its tan(vertical fov / 2).
  void Init(engine::SceneObject* camera, float halfHeightProportion);
  void ApplyTheme(const std::string& themeId);
  void OnLevelStart(float time);
  void OnLevelComplete(float time);
  // The orb whose position the theme's effects follow; an orb that has been destroyed reads as none.
  void SetPlayer(Player* player);
  void TrackCamera(bool on) { m_trackCamera = on; }
  bool IsTrackingCamera() const { return m_trackCamera; }
  // Where the level's start helper lies, for the camera tracking above.
  void SetLevelStartOffset(engine::Vec2 offset) { m_levelStartOffset = offset; }
  void ResetMesh();
  void UpdateBackground();

  float Falloff() const { return m_falloff; }
  const std::string& CurrentThemeID() const { return m_currentThemeId; }
  // The song manager whose music layer follows the theme; none in tools and tests.
  void SetSongManager(SongManager* songs) { m_songManager = songs; }
  const std::vector<engine::VisualEffect*>& VisualEffects() const { return m_visualEffects; }
  const std::vector<engine::MeshRenderer*>& MeshRenderers() const { return m_meshRenderers; }
  const std::vector<std::shared_ptr<engine::Material>>& BackgroundMaterials() const { return m_backgroundMaterials; }
  // The theme's effects that take the orb's and the camera's positions.
  const std::vector<engine::VisualEffect*>& PlayerPosEffects() const { return m_playerPosEffects; }
  const std::vector<engine::VisualEffect*>& CameraPosEffects() const { return m_cameraPosEffects; }

  // The backdrop's uniform scale that fills the view: the view's height at the backdrop's distance.
  static float BackdropScale(float backdropDepth, float cameraDepth, float halfHeightProportion);

  // Effect properties and the material and shader values the background feeds.
  static constexpr const char* PLAYER_POSITION = "playerPosition";
  static constexpr const char* CAMERA_POSITION = "cameraPosition";
  static constexpr const char* ORIGIN = "origin";
  static constexpr const char* FALLOFF = "falloff";

 private:
  static engine::SceneObject* Build(engine::SceneObject* parent);
  void RemoveTheme();
  void InstantiateTheme(const Theme& theme);
  void FeedPosition(const std::vector<engine::VisualEffect*>& effects, int id, engine::Vec3 position);
  void TweenFalloff(float from, float to, float time);

  std::vector<engine::VisualEffect*> m_visualEffects;
  std::vector<engine::MeshRenderer*> m_meshRenderers;
  std::vector<engine::VisualEffect*> m_playerPosEffects;
  std::vector<engine::VisualEffect*> m_cameraPosEffects;
  std::vector<std::shared_ptr<engine::Material>> m_backgroundMaterials;
  std::vector<engine::SceneObject*> m_themeObjects;
  Player* m_player = nullptr;
  engine::SceneObject* m_camera = nullptr;
  bool m_trackCamera = false;
  float m_falloff = FALLOFF_ZOOMED_OUT;
  float m_scale = 1.0f;
  float m_halfHeightProportion = 0.5f;
  engine::Vec2 m_levelStartOffset;
  std::string m_currentThemeId;
  SongManager* m_songManager = nullptr;
  std::string m_lastTheme;
  int m_idPlayerPos = 0;
  int m_idCameraPos = 0;
  int m_idOrigin = 0;
  int m_idFalloff = 0;
  engine::ObjectRef<Player> m_playerRef;
};
