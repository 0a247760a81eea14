/*
 * Assembles one strip icon and drives its look through a single value, the canvas group's alpha.
 * Init must run before highlighting or attracting, because it records the picture position that
 * SetAttract writes back. Highlighting, the blink sequence and the fade all write that same alpha:
 * SetAlpha kills a running fade, and FadeOut stops the blinking before it starts.
 */
#include "ui/screens/ui_skin_select_icon.h"

#include "economy/owned_item.h"
#include "engine/core/scene_object.h"
#include "engine/core/tween.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "ui/screens/item_icons.h"
#include "ui/ui_build_kit.h"

namespace Qel {

UiSkinSelectIcon* UiSkinSelectIcon::Build(engine::SceneObject* parent) {
  engine::SceneObject* root = BuildKit::Node("SkinIcon", parent, {SIZE, SIZE});
  auto* rect = root->GetComponent<engine::RectTransform>();
  // Placed from the content's left edge by the selector.
  rect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
  auto* group = root->AddComponent<engine::CanvasGroup>();
  BuildKit::Halo(root, SIZE * 1.5f, {}, 0.3f);
  auto* rim = BuildKit::Node("Rim", root, {SIZE, SIZE})->AddComponent<engine::UiImage>();
  rim->SetShape(engine::UiShape::Ring);
  const engine::Rgba glow = BuildKit::Style().panelGlowColor;
  rim->SetColor({glow.r, glow.g, glow.b, 0.7f});
  rim->SetRaycastTarget(false);
  engine::UiImage* picture = BuildKit::Icon("Icon", root, "", SIZE * 0.92f, {});
  auto* icon = root->AddComponent<UiSkinSelectIcon>();
  icon->m_canvasGroup = group;
  icon->m_icon = picture;
  return icon;
}

void UiSkinSelectIcon::Init(OwnedItem* item) {
  if (m_icon) m_iconInitialPos = m_icon->GetRectTransform()->AnchoredPosition();
  m_item = item;
  if (m_icon) {
    const std::string sprite = item ? ItemIcons::IconSpriteOf(item->GetCatalogItem()) : std::string();
    m_icon->SetSprite(sprite.empty() ? "Sprites/circle" : sprite);
  }
  SetAlpha(HIGHLIGHTED_ALPHA);
  // A null item never attracts, and this also stops blinking left over from an earlier item.
  SetAttract(item && item->GetAckLevel() == AcknowledgeLevel::NONE);
}

// Dimming leaves a running attract alone, so its next blink still overrides the alpha set here.
void UiSkinSelectIcon::SetHighlighted(bool highlighted) {
  m_highlighted = highlighted;
  SetAlpha(highlighted ? HIGHLIGHTED_ALPHA : DIMMED_ALPHA);
  if (m_item) m_item->Acknowledge(AcknowledgeLevel::SEEN);
  if (highlighted) SetAttract(false);
}

void UiSkinSelectIcon::SetAttract(bool on) {
  // Turning it on twice keeps the current round of blinks instead of starting a second sequence
  // over the same alpha.
  if (on && !m_attractHandle.IsRunning()) m_attractHandle = engine::StartSequence(GetSceneObject(), CoAttract());
  else if (!on && m_attractHandle.IsRunning()) m_attractHandle.Stop();
  if (m_icon) m_icon->GetRectTransform()->SetAnchoredPosition(m_iconInitialPos);
}

void UiSkinSelectIcon::FadeOut() {
  // A blink must not bring a faded icon back.
  SetAttract(false);
  if (!m_canvasGroup) return;
  engine::Tweens().Kill(GetSceneObject());
  engine::CanvasGroup* group = m_canvasGroup;
  // Starts from the present alpha, so a dimmed icon fades from 0.15 instead of flashing to full
  // first.
  engine::Tweens()
      .Value(GetSceneObject(), group->Alpha(), 0.0f, FADE_OUT_TIME, [group](float a) { group->SetAlpha(a); })
      .SetIgnoreTimeScale();
}

void UiSkinSelectIcon::SetAlpha(float alpha) {
  if (!m_canvasGroup) return;
  engine::Tweens().Kill(GetSceneObject());  // a fade in progress gives way
  m_canvasGroup->SetAlpha(alpha);
}

float UiSkinSelectIcon::Alpha() const { return m_canvasGroup ? m_canvasGroup->Alpha() : 1.0f; }

engine::Sequence UiSkinSelectIcon::CoAttract() {
  // One round is 4 blinks of 0.2 s dim and 0.2 s lit, 1.6 s in all, then a 2 s rest; it repeats
  // until the sequence is stopped.
  while (true) {
    for (int i = 0; i < ATTRACT_BLINKS; ++i) {
      SetAlpha(DIMMED_ALPHA);
      co_await engine::WaitForSecondsRealtime(ATTRACT_BLINK_TIME);
      SetAlpha(HIGHLIGHTED_ALPHA);
      co_await engine::WaitForSecondsRealtime(ATTRACT_BLINK_TIME);
    }
    // Rests at the alpha the highlight state calls for, since the last blink ended lit.
    SetAlpha(m_highlighted ? HIGHLIGHTED_ALPHA : DIMMED_ALPHA);
    co_await engine::WaitForSecondsRealtime(ATTRACT_REST_TIME);
  }
}

}  // namespace Qel
