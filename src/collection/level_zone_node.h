// One zone on the dream catcher's ring: the zone's gem once the player owns a level of it, a faint
// empty marker while it is closed, a thin completion bar, and an invisible tap target on the UI
// root that opens the zone's map. The gem and marker are world-space sprites (their HDR tints glow
// through the bloom); the tap target is UI, so dialogs and screens above it take taps first.
#pragma once

#include <functional>
#include <string>

#include "economy/item_set.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {
class Canvas;
class CanvasGroup;
class RectTransform;
class SceneObject;
class SpriteRenderer;
}  // namespace engine
namespace Qel {
class UIButton;
}

class LevelZoneNode : public engine::Behaviour {
 public:
  // Pulses start this much brighter than the gem's own colour.
  static constexpr float PULSE_BRIGHT = 4.0f;
  static constexpr float PULSE_EXTRA_BRIGHT = 10.0f;
  static constexpr float PULSE_SECONDS = 1.0f;
  static constexpr float FADE_OUT_SECONDS = 0.25f;
  static constexpr float FADE_OUT_AMOUNT = 0.9f;  // of the way to FADED_COLOR
  static constexpr engine::Rgba FADED_COLOR{0.05f, 0.05f, 0.05f, 1.0f};

  // The node's authored pieces, wired by the dream catcher's builder.
  struct Parts {
    engine::SceneObject* gem = nullptr;          // holder of the gem: moved and scaled by the new-zone show
    engine::SpriteRenderer* gemstone = nullptr;  // on a child of `gem`: its colour tweens
    engine::SpriteRenderer* empty = nullptr;     // the closed-zone marker
    engine::SceneObject* completionContainer = nullptr;
    engine::SceneObject* completionBar = nullptr;  // scaled on x to the completed fraction
    engine::Canvas* uiCanvas = nullptr;            // the UI surface the tap target sits on
    engine::SceneObject* tapTarget = nullptr;      // on the UI root; placed over the node every frame
    Qel::UIButton* button = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
  };

  void SetParts(Parts parts) { m_parts = parts; }
  const Parts& GetParts() const { return m_parts; }

  // `rotation` degrees about z turns the empty marker to face the ring's centre.
  void Init(const ItemSet& set, std::function<void()> onClick, float rotation);
  void SetActive(bool open);
  void SetInteractive(bool value);
  void ShowGem();
  void Pulse(bool extraBright, float fadeFactor);
  void FadeOut();
  void SetCompletionVisuals(float fraction);

  const std::string& Id() const { return m_id; }
  bool IsOpen() const { return m_isOpen; }
  const ItemSet& Set() const { return m_set; }
  float BaseScale() const { return m_baseScale; }
  engine::Rgba OriginalColor() const { return m_originalColor; }
  // The gem's colour as tweened (channels may exceed 1: the glow). The sprite itself gets the
  // alpha clamped to 1, so a bright pulse never darkens what lies behind it.
  engine::Rgba GemColor() const { return m_gemColor; }
  bool IsGemShown() const;
  bool IsEmptyShown() const;
  bool IsCompletionShown() const;
  float CompletionFraction() const;
  // A tap on the node's target would reach its button: the zone is open and the node interactive.
  bool TakesTaps() const;
  engine::SceneObject* TapTarget() const { return m_tapTarget.Get(); }

  void OnDestroy() override;

 private:
  void SetGemColor(engine::Rgba color);
  void TweenGemColor(engine::Rgba from, engine::Rgba to, float seconds, bool easeOutQuart);
  engine::SceneObject* GemSpriteObject() const;
  Qel::UIButton* Button() const;
  engine::CanvasGroup* Group() const;

  Parts m_parts;
  engine::ObjectRef<> m_tapTarget;  // set at Init
  float m_baseScale = 1.0f;
  engine::Rgba m_originalColor = engine::Rgba::White();
  engine::Rgba m_gemColor = engine::Rgba::White();
  std::string m_id;
  bool m_isOpen = false;
  ItemSet m_set;
};
