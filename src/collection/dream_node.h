// One level (dream) on a zone map: the level's thumbnail once the player owns and has seen it,
// otherwise a small glowing locked dot. Selected, it flies to the middle of the view and grows.
//
// The image is a world sprite drawn with an HDR tint, so brightness above the resting level glows
// through the bloom: brightness b gives the sprite colour (b / UNSELECTED_BRIGHTNESS) × the node's
// tint. At rest (3) a thumbnail shows its own colours, selected (8) it glows, and the unlock's
// ease-out-back from 0 to 3 flashes bright before it settles. Multiplying the thumbnail by b itself
// would wash every picture out to white.
//
// The node's own object carries its place and its selection scale; the sprite sits on a child that
// carries the image's own scale (1 for a thumbnail, 0.1 to 0.15 for the locked dot) and the fades.
// Built by the "Prefabs/dreamNodePrefab" builder (level_zone_builder.h).
#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine
namespace Qel {
class CatalogItemDefinition;
class OwnedItem;
}  // namespace Qel
class GameCamera;
class Inventory;

class DreamNode : public engine::Behaviour {
 public:
  static constexpr float UNSELECTED_BRIGHTNESS = 3.0f;
  static constexpr float SELECTED_BRIGHTNESS = 8.0f;
  static constexpr float SELECTED_SCALE = 3.5f;  // of the node's own scale
  static constexpr float UNSELECTED_SCALE = 0.9f;
  static constexpr float MOVE_SECONDS = 0.6f;  // to the middle of the view and back
  static constexpr float UNLOCK_SECONDS = 1.0f;
  static constexpr float UNLOCK_OVERSHOOT = 20.0f;  // the back curve's overshoot (1.70158 is the classic one)
  static constexpr float LOCKED_MIN_SCALE = 0.1f;   // of the thumbnail's size: the locked dot
  static constexpr float LOCKED_MAX_SCALE = 0.15f;
  static constexpr const char* SOUND_SELECT = "nodeSelect";
  static constexpr const char* SOUND_APPEAR = "nodeAppear";

  // What the node reads of the game, set by its zone before Init; observed, never owned.
  struct Context {
    Inventory* inventory = nullptr;                  // null: every level counts as locked
    GameCamera* camera = nullptr;                    // where a selected node goes; null: the engine's main camera
    engine::Rgba nodeColor{1.0f, 1.0f, 1.0f, 1.0f};  // the locked dot's tint
  };

  // The authored pieces, wired by the builder.
  struct Parts {
    engine::SpriteRenderer* sprite = nullptr;  // on a child of the node
  };

  void SetParts(Parts parts) { m_parts = parts; }
  void SetContext(Context context) { m_context = context; }

  void Init(const Qel::CatalogItemDefinition* item);
  void Show(float fadeTime);
  void Hide(float fadeTime);
  void SetSelected(bool selected, bool animate);
  void SetAlpha(float value);
  // Tweens the opacity to `alpha` over `seconds` (the zone's preview fades the other nodes).
  void FadeAlpha(float alpha, float seconds);
  void SetBrightness(float value);
  void DoUnlock();
  void AcknowledgeSeen();

  // The level's id, or none for a node without a level.
  std::optional<std::string> Id() const;
  // The player owns the level.
  bool IsDiscovered() const;
  // Owned, and not yet acknowledged at all.
  bool NeedsAck() const;
  const Qel::CatalogItemDefinition* LevelItem() const { return m_item; }

  // For tests and the bot: what the node shows now.
  float Alpha() const { return m_alpha; }
  float Brightness() const { return m_brightness; }
  bool IsSelected() const { return m_selected; }
  engine::Rgba Tint() const { return m_tint; }
  engine::Vec3 StartPos() const { return m_startPos; }
  // The texture name shown ("Thumbnails/Bonsai", "Thumbnails/lockedLevel"), empty without a level.
  const std::string& ImageName() const { return m_imageName; }
  // The image's own scale (1 for a thumbnail, 0.1 to 0.15 for the locked dot).
  float ImageScale() const;
  engine::SpriteRenderer* Sprite() const { return m_parts.sprite; }

  void OnDestroy() override;

 private:
  Qel::OwnedItem* OwnedLevel() const;
  void ShowThumbnail();
  void ShowLocked();
  void SetImage(const std::string& name, engine::Rgba tint, float scale);
  void ApplyColor();
  void KillBrightnessTween();
  engine::SceneObject* SpriteObject() const;
  engine::Vec3 CameraPosition() const;

  Parts m_parts;
  Context m_context;
  const Qel::CatalogItemDefinition* m_item = nullptr;
  Qel::OwnedItem* m_ownedItem = nullptr;                 // as of the last Init or Show; the properties look again
  engine::Rgba m_originalColor = engine::Rgba::White();  // the sprite colour at Init
  engine::Vec3 m_startPos;                               // world units: home, captured on first use

  engine::Rgba m_tint = engine::Rgba::White();  // the image's colour at resting brightness
  float m_brightness = UNSELECTED_BRIGHTNESS;
  float m_alpha = 1.0f;
  bool m_selected = false;
  std::string m_imageName;
};
