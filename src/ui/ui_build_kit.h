// The small pieces every UI builder makes its scenes from: rectangles on the UI layer, rounded
// panels, labels, fades on "SHOWN" and "HIDDEN", overlay canvases, pill buttons that dip while
// pressed, currency icons with their halo. Sizes are canvas units (the 720 x 1280 reference); the
// look comes from engine::UiStyle.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/ui_style.h"
#include "engine/uikit/ui_text.h"
#include "ui/ui_fade_transition.h"
#include "util/layers.h"
#include "util/tweening/ease_kind.h"

namespace engine {
class SceneObject;
class UiImage;
}  // namespace engine

namespace Qel {

class UIButton;
class UIButtonBase;

namespace BuildKit {

using Sorting = Layers::SortingLayerIds;

const engine::UiStyle& Style();

// A rectangle of `size` at `position` from its parent's centre, on the UI layer.
engine::SceneObject* Node(const std::string& name, engine::SceneObject* parent, engine::Vec2 size,
                          engine::Vec2 position = {});
// A rectangle stretched over its parent.
engine::SceneObject* FullScreen(const std::string& name, engine::SceneObject* parent);
engine::UiImage* Rounded(engine::SceneObject* o, engine::Rgba color, float radius);
// A text that shrinks to fit its box and lets touches through.
engine::UiText* Label(engine::SceneObject* o, float size, bool bold, engine::Rgba color);

template <typename Entry>
Entry Timed(const char* state, float seconds, EaseKind curve = EaseKind::easeOutQuad) {
  Entry e;
  e.state = state;
  e.transitionTime = seconds;
  e.curve = curve;
  return e;
}
UIFadeEntry Fade(const char* state, float opacity, float seconds);

// A group faded in on "SHOWN" and out on "HIDDEN", starting invisible.
void AddGroupFade(engine::SceneObject* o, float seconds);
// A nested canvas so the subtree draws over the rest of the screen.
void AddOverlayCanvas(engine::SceneObject* o, Sorting layer, int order);

// Makes `o` (whose image has `color`) a pressable button of kind T (a UIButton): it dips and
// darkens while pressed, and its pointer events reach the button.
template <typename T>
T* Pressable(engine::SceneObject* o, engine::Rgba color);

// A pill-shaped button that dips and darkens while pressed; pointer events reach the UIButton.
UIButton* Button(const std::string& name, engine::SceneObject* parent, engine::Vec2 size, engine::Vec2 position,
                 engine::Rgba color, engine::UiText** label);
// A round button showing an icon sprite instead of a label.
UIButton* IconButton(const std::string& name, engine::SceneObject* parent, float size, engine::Vec2 position,
                     engine::Rgba color, const std::string& iconSprite, engine::Rgba iconColor);
// An image of `sprite`, aspect kept, that lets touches through.
engine::UiImage* Icon(const std::string& name, engine::SceneObject* parent, const std::string& sprite, float size,
                      engine::Vec2 position);
// A currency icon ("en", "pr", "st"), its own colours kept, its aspect kept.
engine::UiImage* CurrencyIcon(const std::string& name, engine::SceneObject* parent, const std::string& code, float size,
                              engine::Vec2 position);
// A soft halo behind an icon, so it sits in light rather than on the flat panel.
void Halo(engine::SceneObject* parent, float size, engine::Vec2 position, float alpha = 0.35f);
// A number beside its icon: large, bold, in the accent ink.
engine::UiText* AmountText(const std::string& name, engine::SceneObject* parent, engine::Vec2 size,
                           engine::Vec2 position, engine::HorizontalAlignment align);

// The press feedback shared by every kind of button: a dip and a darker tint while pressed.
void AddPressFeedback(engine::SceneObject* o, engine::Rgba color);
// Sends `o`'s pointer events to `button`.
void RoutePointerEvents(engine::SceneObject* o, UIButtonBase* button);

template <typename T>
T* Pressable(engine::SceneObject* o, engine::Rgba color) {
  AddPressFeedback(o, color);
  T* button = o->AddComponent<T>();
  RoutePointerEvents(o, button);
  return button;
}

}  // namespace BuildKit
}  // namespace Qel
