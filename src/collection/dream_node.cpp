/*
 * Runs one level's node on a zone map: picks its picture from the player's ownership, fades it,
 * flies it to the view's centre and back, and plays the unlock flash. Tint, brightness and alpha
 * are kept as separate values and merged into the sprite's colour in one place, so a fade and a
 * flash can overlap. Running tweens are kept apart by key: the sprite's object for fades, the
 * node's object for moves, the node itself for brightness. Parts and context must be set, and the
 * node put in place, before Init.
 */
#include "collection/dream_node.h"

#include <algorithm>

#include "economy/catalog_item_definition.h"
#include "economy/inventory.h"
#include "economy/inventory_item_extensions.h"
#include "economy/owned_item.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/tween.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_library.h"
#include "level/blobs/level_thumbnails.h"
#include "level/view/game_camera.h"
#include "util/sound/sound.h"

using engine::Rgba;
using engine::Vec3;

namespace {

// The engine's back curves take their overshoot as a factor of the classic 1.70158.
constexpr float CLASSIC_BACK_OVERSHOOT = 1.70158f;

}  // namespace

void DreamNode::Init(const Qel::CatalogItemDefinition* item) {
  // Must come before SetAlpha, which overwrites the sprite's colour. The saved colour later serves
  // as the thumbnail's tint.
  if (m_parts.sprite) m_originalColor = m_parts.sprite->Color();
  SetAlpha(0.0f);
  GetSceneObject()->SetActive(false);
  m_item = item;
  if (!item) {
    if (m_parts.sprite) m_parts.sprite->SetTexture(nullptr);
    m_imageName.clear();
    return;
  }
  // Besides resetting the look, this first call records the node's current world position as its
  // home.
  SetSelected(false, false);
  m_ownedItem = OwnedLevel();
  // A level that is owned but not yet acknowledged still shows the locked dot, which leaves the
  // reveal to DoUnlock.
  if (m_ownedItem && m_ownedItem->GetAckLevel() != Qel::AcknowledgeLevel::NONE) ShowThumbnail();
  else ShowLocked();
}

void DreamNode::Show(float fadeTime) {
  m_ownedItem = OwnedLevel();
  // Ends a fade left over from Hide, which would otherwise run on and deactivate the node that is
  // being shown.
  if (engine::SceneObject* sprite = SpriteObject()) engine::Tweens().Kill(sprite);
  if (fadeTime > 0.0f) FadeAlpha(1.0f, fadeTime);
  else SetAlpha(m_originalColor.a);
  GetSceneObject()->SetActive(true);
  SetSelected(false, false);
}

// With no time or no sprite the node is switched off at once and its alpha is left as it was.
// Otherwise it fades from the current alpha, so a half-finished fade continues without a jump, and
// the object stays active until the fade ends.
void DreamNode::Hide(float fadeTime) {
  engine::SceneObject* sprite = SpriteObject();
  if (sprite) engine::Tweens().Kill(sprite);
  if (fadeTime <= 0.0f || !sprite) {
    GetSceneObject()->SetActive(false);
    return;
  }
  engine::Tweens().Value(sprite, m_alpha, 0.0f, fadeTime, [this](float a) { SetAlpha(a); }).OnComplete([this] {
    GetSceneObject()->SetActive(false);
  });
}

void DreamNode::SetSelected(bool selected, bool animate) {
  engine::Transform& transform = GetTransform();
  if (m_startPos == Vec3{}) m_startPos = transform.Position();
  m_selected = selected;
  Vec3 target = m_startPos;
  float scale = UNSELECTED_SCALE;
  // An unlock flash still running would keep writing its own brightness over the one set below.
  KillBrightnessTween();
  if (selected) {
    SetBrightness(SELECTED_BRIGHTNESS);
    if (animate) Qel::Sound::Play(SOUND_SELECT);
    const Vec3 camera = CameraPosition();
    // Only the camera's x and y are taken; z is 0, so the node stops in the map's plane and not at
    // the camera itself.
    target = {camera.x, camera.y, 0.0f};
    scale = SELECTED_SCALE;
  } else {
    SetBrightness(UNSELECTED_BRIGHTNESS);
  }
  engine::SceneObject* self = GetSceneObject();
  // Stops an earlier flight, so quick selecting and deselecting never leaves two tweens pulling at
  // the same transform. Fades survive, being keyed by the sprite's object.
  engine::Tweens().Kill(self);
  if (!animate) {
    transform.SetPosition(target);
    transform.SetLocalScale(Vec3::One() * scale);
    return;
  }
  engine::Tweens().Move(self, target, MOVE_SECONDS).SetEase(engine::Ease::OutCubic);
  engine::Tweens().Scale(self, Vec3::One() * scale, MOVE_SECONDS).SetEase(engine::Ease::OutCubic);
}

void DreamNode::SetAlpha(float value) {
  m_alpha = value;
  ApplyColor();
}

// Replaces any fade on the sprite, including the one from Hide, whose deactivation at the end then
// does not happen.
void DreamNode::FadeAlpha(float alpha, float seconds) {
  engine::SceneObject* sprite = SpriteObject();
  if (!sprite || seconds <= 0.0f) {
    SetAlpha(alpha);
    return;
  }
  engine::Tweens().Kill(sprite);
  engine::Tweens().Value(sprite, m_alpha, alpha, seconds, [this](float a) { SetAlpha(a); });
}

void DreamNode::SetBrightness(float value) {
  m_brightness = value;
  ApplyColor();
}

// Brightness drops to 0 before the picture is swapped, so the thumbnail emerges from black and the
// dot is never seen turning into it. The overshoot factor comes to 20 / 1.70158, about 11.75. The
// level is not acknowledged here; that takes a separate call to AcknowledgeSeen.
void DreamNode::DoUnlock() {
  KillBrightnessTween();
  SetBrightness(0.0f);
  ShowThumbnail();
  // The brightness tween is keyed by the node itself: the fades on the sprite and the moves on
  // the node's object never cancel it. OnDestroy ends it.
  engine::Tweens()
      .Value(static_cast<const void*>(this), 0.0f, UNSELECTED_BRIGHTNESS, UNLOCK_SECONDS,
             [this](float b) { SetBrightness(b); })
      .SetEase(engine::Ease::OutBack)
      .SetOvershoot(UNLOCK_OVERSHOOT / CLASSIC_BACK_OVERSHOOT);
  Qel::Sound::Play(SOUND_APPEAR);
}

void DreamNode::AcknowledgeSeen() {
  if (Qel::OwnedItem* owned = OwnedLevel()) owned->Acknowledge(Qel::AcknowledgeLevel::SEEN);
}

std::optional<std::string> DreamNode::Id() const {
  if (!m_item) return std::nullopt;
  return m_item->Id;
}

bool DreamNode::IsDiscovered() const { return OwnedLevel() != nullptr; }

bool DreamNode::NeedsAck() const {
  const Qel::OwnedItem* owned = OwnedLevel();
  return owned && owned->GetAckLevel() == Qel::AcknowledgeLevel::NONE;
}

float DreamNode::ImageScale() const {
  engine::SceneObject* sprite = SpriteObject();
  return sprite ? sprite->GetTransform().LocalScale().x : 1.0f;
}

// The tween's callback holds a raw pointer to this node, so it must not outlive it.
void DreamNode::OnDestroy() { KillBrightnessTween(); }

// Looked up each time: the inventory may have replaced its items since the node was made.
Qel::OwnedItem* DreamNode::OwnedLevel() const {
  if (!m_item || !m_context.inventory) return nullptr;
  return m_context.inventory->GetOwnedItemById(m_item->Id);
}

void DreamNode::ShowThumbnail() {
  const std::optional<std::string> thumbnail = InventoryItemExtensions::LoadLevelThumbnail(m_item);
  SetImage(thumbnail.value_or(LevelThumbnails::DEFAULT_THUMBNAIL), m_originalColor, 1.0f);
}

// The size is drawn at random on each call, so neighbouring dots differ slightly.
void DreamNode::ShowLocked() {
  const float scale = engine::Random::Range(LOCKED_MIN_SCALE, LOCKED_MAX_SCALE);
  SetImage(LevelThumbnails::LOCKED_LEVEL, m_context.nodeColor, scale);
}

// The scale goes on the sprite's child and multiplies with the node's selection scale: a dot of
// 0.1 on an unselected node ends up at 0.09. Name and tint are recorded even without a sprite.
void DreamNode::SetImage(const std::string& name, Rgba tint, float scale) {
  m_imageName = name;
  m_tint = tint;
  if (m_parts.sprite) m_parts.sprite->SetTexture(engine::TextureLibrary::Get(name));
  if (engine::SceneObject* sprite = SpriteObject()) sprite->GetTransform().SetLocalScale(Vec3::One() * scale);
  ApplyColor();
}

// Colour channels may exceed 1 and are not clamped, while alpha is. Selected, the gain is 8 / 3,
// about 2.67, so a tint channel of 0.6 is drawn at 1.6.
void DreamNode::ApplyColor() {
  if (!m_parts.sprite) return;
  const float gain = m_brightness / UNSELECTED_BRIGHTNESS;
  m_parts.sprite->SetColor({m_tint.r * gain, m_tint.g * gain, m_tint.b * gain, std::clamp(m_alpha, 0.0f, 1.0f)});
}

void DreamNode::KillBrightnessTween() { engine::Tweens().Kill(static_cast<const void*>(this)); }

engine::SceneObject* DreamNode::SpriteObject() const {
  return m_parts.sprite ? m_parts.sprite->GetSceneObject() : nullptr;
}

// With neither a game camera nor a main camera, the origin stands in, and a selected node flies
// there.
Vec3 DreamNode::CameraPosition() const {
  if (m_context.camera) return m_context.camera->Position3();
  const engine::Camera* camera = engine::Camera::Main();
  return camera ? camera->GetTransform().Position() : Vec3{};
}
