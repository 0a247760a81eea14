// One round icon of the skin selector's strip: the picture of an owned skin under a group that
// dims it, highlights it, blinks it (the attract) while the skin is new to the player, and fades
// it out once another skin has been chosen. Everything it animates runs on real time, as the
// selector does.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

namespace engine {
class CanvasGroup;
class SceneObject;
class UiImage;
}  // namespace engine

namespace Qel {

class OwnedItem;

class UiSkinSelectIcon : public engine::Behaviour {
 public:
  static constexpr float HIGHLIGHTED_ALPHA = 1.0f;
  static constexpr float DIMMED_ALPHA = 0.15f;
  static constexpr int ATTRACT_BLINKS = 4;
  static constexpr float ATTRACT_BLINK_TIME = 0.2f;  // seconds dim, then as long lit
  static constexpr float ATTRACT_REST_TIME = 2.0f;   // seconds between two rounds of blinks
  static constexpr float FADE_OUT_TIME = 0.3f;       // seconds
  static constexpr float SIZE = 100.0f;              // canvas units across

  engine::CanvasGroup* m_canvasGroup = nullptr;
  engine::UiImage* m_icon = nullptr;
  OwnedItem* m_item = nullptr;
  engine::SequenceHandle m_attractHandle;
  engine::Vec2 m_iconInitialPos{0.0f, 0.0f};  // the icon's anchored position, canvas units
  bool m_highlighted = false;

  // Makes an icon (its object, picture and group) under `parent`; the selector's template and
  // every copy of it come from here.
  static UiSkinSelectIcon* Build(engine::SceneObject* parent);

  // Shows `item`'s picture at full alpha; a skin the player has not acknowledged yet attracts.
  void Init(OwnedItem* item);
  // Full alpha or dimmed; either way the player has now seen the skin. Highlighting stops the attract.
  void SetHighlighted(bool highlighted);
  void SetAttract(bool on);
  void FadeOut();
  void SetAlpha(float alpha);
  float Alpha() const;
  bool IsAttracting() const { return m_attractHandle.IsRunning(); }

 private:
  engine::Sequence CoAttract();
};

}  // namespace Qel
