/*
 * Runs one zone's place on the ring: it swaps gem and empty marker, tints the gem through tweens,
 * scales the completion bar and lets taps through or not. SetParts must come before Init, which
 * records the original colour that SetActive, Pulse and FadeOut start from or return to, and the
 * tap target reference that the button and canvas group depend on. A part that is not wired just
 * has its step skipped.
 */
#include "collection/level_zone_node.h"

#include <algorithm>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/tween.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/uikit/canvas_group.h"
#include "ui/ui_button.h"

using engine::Rgba;

void LevelZoneNode::Init(const ItemSet& set, std::function<void()> onClick, float rotation) {
  m_set = set;
  m_id = set.id;
  // Only x is read, so the node is taken to be scaled evenly; the value is whatever the scale is
  // at this moment.
  m_baseScale = GetTransform().LocalScale().x;
  m_tapTarget = m_parts.tapTarget;
  // The handler is appended, not replaced, so Init belongs once to each node.
  if (Qel::UIButton* button = Button()) button->OnClick().push_back(std::move(onClick));
  if (m_parts.gemstone) m_parts.gemstone->SetTexture(engine::TextureLibrary::Get(set.Icon()));
  m_originalColor = set.IconColor();
  SetGemColor(m_originalColor);
  if (m_parts.empty) m_parts.empty->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, rotation});
}

void LevelZoneNode::SetActive(bool open) {
  if (m_parts.gem) m_parts.gem->SetActive(open);
  m_isOpen = open;
  // A running tween has to stop first, or its next step would overwrite the colour restored below.
  if (engine::SceneObject* sprite = GemSpriteObject()) engine::Tweens().Kill(sprite);
  SetGemColor(m_originalColor);
  if (m_parts.empty) m_parts.empty->GetSceneObject()->SetActive(!open);
  if (Qel::UIButton* button = Button()) button->SetEnabled(open);
}

// Works on the canvas group, apart from the button's enabled flag that SetActive sets, so neither
// call undoes the other; TakesTaps wants both.
void LevelZoneNode::SetInteractive(bool value) {
  if (engine::CanvasGroup* group = Group()) group->SetBlocksRaycasts(value);
}

// Reveals the gem alone: marker, button and m_isOpen stay as they were until SetActive(true).
void LevelZoneNode::ShowGem() {
  if (m_parts.gem) m_parts.gem->SetActive(true);
}

// Jumps to the bright colour and eases down to fadeFactor times the original. A red of 0.5 starts
// at 2.0, or 5.0 when extra bright, and ends at 0.25 for a factor of 0.5.
void LevelZoneNode::Pulse(bool extraBright, float fadeFactor) {
  const float bright = extraBright ? PULSE_EXTRA_BRIGHT : PULSE_BRIGHT;
  TweenGemColor(m_originalColor * bright, m_originalColor * fadeFactor, PULSE_SECONDS, true);
}

void LevelZoneNode::FadeOut() {
  // Starts from the current colour, so a fade that interrupts a pulse does not jump. A red of 1.0
  // ends at 0.145.
  TweenGemColor(m_gemColor, Rgba::Lerp(m_originalColor, FADED_COLOR, FADE_OUT_AMOUNT), FADE_OUT_SECONDS, false);
}

void LevelZoneNode::SetCompletionVisuals(float fraction) {
  // The bar shows only for a partly completed zone. Its scale is still set when hidden, so
  // CompletionFraction reports 1 for a finished one.
  const bool show = fraction > 0.0f && fraction < 1.0f;
  if (m_parts.completionContainer) m_parts.completionContainer->SetActive(show);
  if (!m_parts.completionBar) return;
  engine::Transform& bar = m_parts.completionBar->GetTransform();
  const engine::Vec3 scale = bar.LocalScale();
  bar.SetLocalScale({std::clamp(fraction, 0.0f, 1.0f), scale.y, scale.z});
}

bool LevelZoneNode::IsGemShown() const { return m_parts.gem && m_parts.gem->ActiveSelf(); }

bool LevelZoneNode::IsEmptyShown() const { return m_parts.empty && m_parts.empty->GetSceneObject()->ActiveSelf(); }

bool LevelZoneNode::IsCompletionShown() const {
  return m_parts.completionContainer && m_parts.completionContainer->ActiveSelf();
}

float LevelZoneNode::CompletionFraction() const {
  return m_parts.completionBar ? m_parts.completionBar->GetTransform().LocalScale().x : 0.0f;
}

bool LevelZoneNode::TakesTaps() const {
  const Qel::UIButton* button = Button();
  const engine::CanvasGroup* group = Group();
  return button && !button->IsDisabled() && (!group || group->BlocksRaycasts());
}

void LevelZoneNode::OnDestroy() {
  // The tap target lives on the UI root, away from the node: it goes with the node.
  if (engine::SceneObject* target = m_tapTarget.Get()) engine::Destroy(target);
  // From here on Button() and Group() return null, so later calls leave the destroyed parts alone.
  m_tapTarget = {};
}

// The tap target's parts, while the UI root still holds them.
Qel::UIButton* LevelZoneNode::Button() const { return m_tapTarget ? m_parts.button : nullptr; }

engine::CanvasGroup* LevelZoneNode::Group() const { return m_tapTarget ? m_parts.canvasGroup : nullptr; }

void LevelZoneNode::SetGemColor(Rgba color) {
  // Keeps the unclamped colour, which FadeOut reads as its start.
  m_gemColor = color;
  if (m_parts.gemstone) m_parts.gemstone->SetColor({color.r, color.g, color.b, std::clamp(color.a, 0.0f, 1.0f)});
}

// The gem's colour tweens run on the sprite's own object, so cancelling them leaves the new-zone
// show's move and scale on the holder alone. A later tween always wins.
void LevelZoneNode::TweenGemColor(Rgba from, Rgba to, float seconds, bool easeOutQuart) {
  engine::SceneObject* sprite = GemSpriteObject();
  if (!sprite) return;
  engine::Tweens().Kill(sprite);
  SetGemColor(from);
  engine::TweenHandle tween = engine::Tweens().Value(sprite, from, to, seconds, [this](Rgba c) { SetGemColor(c); });
  if (easeOutQuart) tween.SetEase(engine::Ease::OutQuart);
}

engine::SceneObject* LevelZoneNode::GemSpriteObject() const {
  return m_parts.gemstone ? m_parts.gemstone->GetSceneObject() : nullptr;
}
