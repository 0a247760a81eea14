// Colour transitions: the base holds the entries and the start colour; the image kind tints a
// UiImage, the text kind a UiText, all four channels towards each entry's colour.
#pragma once

#include "engine/core/math.h"
#include "ui/ui_state_transition.h"

namespace engine {
class UiImage;
class UiText;
}  // namespace engine

namespace Qel {

struct UIColorEntry : UITransitionEntry {
  engine::Rgba color = engine::Rgba::White();
};

class UIColorTransition : public UIStateTransitionOf<UIColorEntry> {
 protected:
  engine::Rgba Lerped(float p) const { return engine::Rgba::Lerp(m_startColor, Current().color, p); }
  engine::Rgba m_startColor = engine::Rgba::White();
};

class UIImageColorTransition : public UIColorTransition {
 public:
  engine::UiImage* m_image = nullptr;
  void StartTransition() override;
  void ApplyTransition(float progress) override;

 private:
  engine::UiImage* Image();
};

class UITextColorTransition : public UIColorTransition {
 public:
  engine::UiText* m_text = nullptr;
  void StartTransition() override;
  void ApplyTransition(float progress) override;

 private:
  engine::UiText* Text();
};

}  // namespace Qel
