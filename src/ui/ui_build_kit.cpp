/*
 * Makes the scene objects that the UI builders are put together from. Node creates each object,
 * and the other helpers add images, texts, transitions or event routing to it. Buttons go through
 * Pressable, which adds the press transitions, then the button component, and last the pointer
 * routing, which needs the button's pointer. The helpers keep no state between calls: looks and
 * times come from the shared style or from the arguments.
 */
#include "ui/ui_build_kit.h"

#include "engine/core/scene_object.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/pointer_events.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "ui/dialog_extensions.h"
#include "ui/ui_button.h"
#include "ui/ui_color_transition.h"
#include "ui/ui_scale_transition.h"

namespace Qel::BuildKit {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;

const engine::UiStyle& Style() { return engine::UiStyle::Default(); }

SceneObject* Node(const std::string& name, SceneObject* parent, Vec2 size, Vec2 position) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->SetLayer(Layers::UI);
  // The RectTransform is added here for every node, which is why FullScreen and Button can fetch
  // it with GetComponent and use the result unchecked.
  auto* rt = o->AddComponent<RectTransform>();
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return o;
}

SceneObject* FullScreen(const std::string& name, SceneObject* parent) {
  SceneObject* o = Node(name, parent, {});
  o->GetComponent<RectTransform>()->StretchToParent();
  return o;
}

engine::UiImage* Rounded(SceneObject* o, engine::Rgba color, float radius) {
  auto* image = o->AddComponent<engine::UiImage>();
  // The raycast setting is left alone, so a caller with a purely decorative shape turns it off on
  // the returned image.
  image->SetShape(engine::UiShape::RoundedRect, radius);
  image->SetColor(color);
  return image;
}

engine::UiText* Label(SceneObject* o, float size, bool bold, engine::Rgba color) {
  auto* text = o->AddComponent<engine::UiText>();
  text->SetFontSize(size);
  text->SetBold(bold);
  text->SetColor(color);
  text->SetOverflow(engine::TextOverflow::ShrinkToFit);
  // Words are read, not pressed: a touch on a label goes to what lies under it (the button it
  // names, or the play area).
  text->SetRaycastTarget(false);
  return text;
}

UIFadeEntry Fade(const char* state, float opacity, float seconds) {
  UIFadeEntry e = Timed<UIFadeEntry>(state, seconds);
  e.opacity = opacity;
  return e;
}

void AddGroupFade(SceneObject* o, float seconds) {
  auto* group = o->AddComponent<engine::CanvasGroup>();
  // Matches the HIDDEN state, so the object stays unseen until it enters SHOWN.
  group->SetAlpha(0.0f);
  auto* fade = o->AddComponent<UIFadeTransition>();
  fade->m_canvasGroup = group;
  fade->m_states = {Fade("SHOWN", 1.0f, seconds), Fade("HIDDEN", 0.0f, seconds)};
}

void AddOverlayCanvas(SceneObject* o, Sorting layer, int order) {
  auto* canvas = o->AddComponent<engine::Canvas>();
  canvas->SetSortingLayer(static_cast<int>(layer));
  canvas->SetSortingOrder(order);
}

void AddPressFeedback(SceneObject* o, engine::Rgba color) {
  const engine::UiStyle& s = Style();
  auto* scale = o->AddComponent<UIScaleTransition>();
  UIScaleEntry pressed = Timed<UIScaleEntry>("PRESSED", s.buttonPressTime);
  pressed.scale = engine::Vec3{s.buttonPressedScale, s.buttonPressedScale, 1.0f};
  // Letting go takes half as long again as pressing: 0.10 s down gives 0.15 s up. No scale is set,
  // so the button returns to the entry's default one.
  UIScaleEntry released = Timed<UIScaleEntry>("RELEASED", s.buttonPressTime * 1.5f, EaseKind::easeOutBack);
  scale->m_states = {pressed, released};
  auto* tint = o->AddComponent<UIImageColorTransition>();
  UIColorEntry down = Timed<UIColorEntry>("PRESSED", s.buttonPressTime);
  const float k = s.buttonPressedDarken;
  // Only the colour channels are scaled, so a translucent button keeps its alpha. With a factor of
  // 0.8, a red of 0.5 becomes 0.4.
  down.color = {color.r * k, color.g * k, color.b * k, color.a};
  UIColorEntry up = Timed<UIColorEntry>("RELEASED", s.buttonPressTime * 1.5f);
  // The image's colour is not read back, so the colour passed in must be the one the image has, or
  // the button would keep another tint after its first press.
  up.color = color;
  tint->m_states = {down, up};
}

void RoutePointerEvents(SceneObject* o, UIButtonBase* button) {
  auto* events = o->AddComponent<engine::UiPointerEvents>();
  // The handlers hold a raw pointer, so the button must live as long as the events component.
  // Pressable puts both on the same object.
  events->onPointerDown.Add([button](const engine::PointerEventData&) { button->OnPointerDown(); });
  events->onPointerUp.Add([button](const engine::PointerEventData&) { button->OnPointerUp(); });
  events->onPointerClick.Add([button](const engine::PointerEventData&) { button->OnPointerClick(); });
}

UIButton* Button(const std::string& name, SceneObject* parent, Vec2 size, Vec2 position, engine::Rgba color,
                 engine::UiText** label) {
  const engine::UiStyle& s = Style();
  SceneObject* o = Node(name, parent, size, position);
  Rounded(o, color, s.buttonCornerRadius);
  UIButton* button = Pressable<UIButton>(o, color);
  SceneObject* text = Node("Label", o, {});
  // The empty size given to Node is a placeholder; the stretch ties the label's box to the
  // button's.
  text->GetComponent<RectTransform>()->StretchToParent(8.0f);
  *label = Label(text, s.bodyFontSize, true, s.textColor);
  (*label)->SetMinFontSize(s.smallFontSize * 0.8f);
  return button;
}

UIButton* IconButton(const std::string& name, SceneObject* parent, float size, Vec2 position, engine::Rgba color,
                     const std::string& iconSprite, engine::Rgba iconColor) {
  SceneObject* o = Node(name, parent, {size, size}, position);
  auto* disc = o->AddComponent<engine::UiImage>();
  disc->SetShape(engine::UiShape::Circle);
  disc->SetColor(color);
  UIButton* button = Pressable<UIButton>(o, color);
  // Half the disc's width: 45 units on a disc of 90. Icon lets touches through, so a press on the
  // picture still lands on the disc.
  engine::UiImage* icon = Icon("Icon", o, iconSprite, size * 0.5f, {});
  icon->SetColor(iconColor);
  return button;
}

engine::UiImage* Icon(const std::string& name, SceneObject* parent, const std::string& sprite, float size,
                      Vec2 position) {
  auto* icon = Node(name, parent, {size, size}, position)->AddComponent<engine::UiImage>();
  icon->SetSprite(sprite);
  icon->SetPreserveAspect(true);
  icon->SetRaycastTarget(false);
  return icon;
}

engine::UiImage* CurrencyIcon(const std::string& name, SceneObject* parent, const std::string& code, float size,
                              Vec2 position) {
  auto* icon = Node(name, parent, {size, size}, position)->AddComponent<engine::UiImage>();
  icon->SetSprite(DialogLayout::CurrencyIconSprite(code));
  icon->SetPreserveAspect(true);
  icon->SetRaycastTarget(false);
  return icon;
}

void Halo(SceneObject* parent, float size, Vec2 position, float alpha) {
  auto* halo = Node("Halo", parent, {size, size}, position)->AddComponent<engine::UiImage>();
  halo->SetSprite("Sprites/glow");
  const engine::Rgba g = Style().panelGlowColor;
  // The style gives the hue only; its own alpha is replaced by the argument.
  halo->SetColor({g.r, g.g, g.b, alpha});
  halo->SetRaycastTarget(false);
}

engine::UiText* AmountText(const std::string& name, SceneObject* parent, Vec2 size, Vec2 position,
                           engine::HorizontalAlignment align) {
  const engine::UiStyle& s = Style();
  // Label shrinks text to fit, so the title size is an upper limit and a long number gets smaller.
  engine::UiText* text = Label(Node(name, parent, size, position), s.titleFontSize, true, s.textAccentColor);
  text->SetAlignment(align, engine::VerticalAlignment::Middle);
  return text;
}

}  // namespace Qel::BuildKit
