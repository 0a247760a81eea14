#include "ui/ui_builders.h"

#include <cmath>
#include <string>

#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/pointer_events.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_style.h"
#include "engine/uikit/ui_text.h"
#include "ui/qel_ui.h"
#include "ui/ui_button.h"
#include "ui/ui_color_transition.h"
#include "ui/ui_dialog_generic.h"
#include "ui/ui_fade_transition.h"
#include "ui/ui_scale_transition.h"
#include "ui/ui_waiting_blocker.h"
#include "util/layers.h"
#include "util/tweening/ease_kind.h"

namespace Qel {

namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using Sorting = Layers::SortingLayerIds;

const engine::UiStyle& Style() { return engine::UiStyle::Default(); }

SceneObject* Node(const std::string& name, SceneObject* parent, Vec2 size, Vec2 position = {}) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->SetLayer(Layers::UI);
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
  return text;
}

template <typename Entry>
Entry Timed(const char* state, float seconds, EaseKind curve = EaseKind::easeOutQuad) {
  Entry e;
  e.state = state;
  e.transitionTime = seconds;
  e.curve = curve;
  return e;
}

UIFadeEntry Fade(const char* state, float opacity, float seconds) {
  UIFadeEntry e = Timed<UIFadeEntry>(state, seconds);
  e.opacity = opacity;
  return e;
}

// A group faded in on "SHOWN" and out on "HIDDEN", starting invisible.
void AddGroupFade(SceneObject* o, float seconds) {
  auto* group = o->AddComponent<engine::CanvasGroup>();
  group->SetAlpha(0.0f);
  auto* fade = o->AddComponent<UIFadeTransition>();
  fade->m_canvasGroup = group;
  fade->m_states = {Fade("SHOWN", 1.0f, seconds), Fade("HIDDEN", 0.0f, seconds)};
}

// A nested canvas so the subtree draws over the rest of the screen.
void AddOverlayCanvas(SceneObject* o, Sorting layer, int order) {
  auto* canvas = o->AddComponent<engine::Canvas>();
  canvas->SetSortingLayer(static_cast<int>(layer));
  canvas->SetSortingOrder(order);
}

// A pill-shaped button that dips and darkens while pressed; pointer events reach the UIButton.
UIButton* Button(const std::string& name, SceneObject* parent, Vec2 size, Vec2 position, engine::Rgba color,
                 engine::UiText** label) {
  const engine::UiStyle& s = Style();
  SceneObject* o = Node(name, parent, size, position);
  Rounded(o, color, s.buttonCornerRadius);
  auto* scale = o->AddComponent<UIScaleTransition>();
  UIScaleEntry pressed = Timed<UIScaleEntry>("PRESSED", s.buttonPressTime);
  pressed.scale = engine::Vec3{s.buttonPressedScale, s.buttonPressedScale, 1.0f};
  UIScaleEntry released = Timed<UIScaleEntry>("RELEASED", s.buttonPressTime * 1.5f, EaseKind::easeOutBack);
  scale->m_states = {pressed, released};
  auto* tint = o->AddComponent<UIImageColorTransition>();
  UIColorEntry down = Timed<UIColorEntry>("PRESSED", s.buttonPressTime);
  const float k = s.buttonPressedDarken;
  down.color = {color.r * k, color.g * k, color.b * k, color.a};
  UIColorEntry up = Timed<UIColorEntry>("RELEASED", s.buttonPressTime * 1.5f);
  up.color = color;
  tint->m_states = {down, up};
  auto* button = o->AddComponent<UIButton>();
  auto* events = o->AddComponent<engine::UiPointerEvents>();
  events->onPointerDown.Add([button](const engine::PointerEventData&) { button->OnPointerDown(); });
  events->onPointerUp.Add([button](const engine::PointerEventData&) { button->OnPointerUp(); });
  events->onPointerClick.Add([button](const engine::PointerEventData&) { button->OnPointerClick(); });
  SceneObject* text = Node("Label", o, {});
  text->GetComponent<RectTransform>()->StretchToParent(8.0f);
  *label = Label(text, s.bodyFontSize, true, s.textColor);
  (*label)->SetMinFontSize(s.smallFontSize * 0.8f);
  return button;
}

// Breathes in and out: a slow swell of size and light, on real time so a paused game still shows it.
class RingPulse : public engine::Behaviour {
 public:
  static constexpr float PERIOD = 1.6f;  // seconds
  engine::UiImage* m_image = nullptr;
  void Update() override {
    m_time += engine::Time::UnscaledDeltaTime();
    const float wave = 0.5f + 0.5f * std::sin(m_time * 6.2831853f / PERIOD);
    const float scale = 0.92f + 0.16f * wave;
    GetTransform().SetLocalScale({scale, scale, 1.0f});
    if (m_image) m_image->SetAlpha(0.45f + 0.5f * wave);
  }

 private:
  float m_time = 0.0f;
};

SceneObject* BuildUiRoot(SceneObject* parent) {
  SceneObject* root = SceneObject::Create("Ui", parent);
  root->SetLayer(Layers::UI);
  // Away from the world, and seeing no further than its canvas: whatever the world puts on the UI
  // layer is never drawn a second time by this camera.
  root->GetTransform().SetLocalPosition({0.0f, 0.0f, UiBuilders::UI_ROOT_Z});
  SceneObject* camObject = SceneObject::Create("UiCamera", root);
  camObject->SetLayer(Layers::UI);
  camObject->GetTransform().SetLocalPosition({0.0f, 0.0f, -engine::Canvas::DEFAULT_PLANE_DISTANCE});
  auto* camera = camObject->AddComponent<engine::Camera>();
  camera->SetHdr(false);
  camera->SetClearFlags(engine::CameraClearFlags::DepthOnly);
  camera->SetCullingMask(1u << Layers::UI);
  camera->SetDepth(UiBuilders::UI_CAMERA_DEPTH);
  camera->SetClipPlanes(0.1f, engine::Canvas::DEFAULT_PLANE_DISTANCE * 2.0f);
  SceneObject* canvasObject = SceneObject::Create("ScreenCanvas", root);
  canvasObject->SetLayer(Layers::UI);
  canvasObject->AddComponent<RectTransform>();
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->SetSortingLayer(static_cast<int>(Sorting::Ui));
  canvas->SetCamera(camera);
  auto* ui = root->AddComponent<QelUI>();
  ui->m_screenCanvas = canvas;
  ui->m_dialogGeneric = UiBuilders::DIALOG_GENERIC;
  ui->m_defaultWaitBlocker = UiBuilders::WAIT_BLOCKER;
  return root;
}

SceneObject* BuildDialogGeneric(SceneObject* parent) {
  const engine::UiStyle& s = Style();
  SceneObject* root = FullScreen("dialogGeneric", parent);
  AddOverlayCanvas(root, Sorting::UiDialogs, 0);
  AddGroupFade(root, s.dialogFadeTime);
  auto* dialog = root->AddComponent<UIDialogGeneric>();

  auto* backdrop = FullScreen("Backdrop", root)->AddComponent<engine::UiImage>();
  backdrop->SetColor(s.dialogBackdropColor);  // catches touches meant for what lies behind

  const Vec2 panelSize{s.dialogWidth, 600.0f};
  SceneObject* panel = Node("Panel", root, panelSize, {0.0f, 20.0f});
  auto* pop = panel->AddComponent<UIScaleTransition>();
  UIScaleEntry in = Timed<UIScaleEntry>("SHOWN", s.dialogFadeTime * 1.4f, EaseKind::easeOutBack);
  in.useImplicitStartScale = true;
  in.imlplicitStartScale = engine::Vec3{0.9f, 0.9f, 1.0f};
  UIScaleEntry out = Timed<UIScaleEntry>("HIDDEN", s.dialogFadeTime * 0.9f, EaseKind::easeInQuad);
  out.scale = engine::Vec3{0.94f, 0.94f, 1.0f};
  pop->m_states = {in, out};
  panel->AddComponent<UIElement>();

  const float glow = s.panelGlowWidth;
  const engine::Rgba haze{s.panelGlowColor.r, s.panelGlowColor.g, s.panelGlowColor.b, s.panelGlowColor.a * 0.3f};
  Rounded(Node("Haze", panel, panelSize + Vec2{glow * 5.0f, glow * 5.0f}), haze, s.panelCornerRadius + glow * 2.5f)
      ->SetRaycastTarget(false);
  Rounded(Node("Glow", panel, panelSize + Vec2{glow * 2.0f, glow * 2.0f}), s.panelGlowColor,
          s.panelCornerRadius + glow)->SetRaycastTarget(false);
  Rounded(Node("Face", panel, panelSize), s.panelColor, s.panelCornerRadius);
  const float inner = panelSize.x - 2.0f * s.panelPadding;
  dialog->m_title = Label(Node("Title", panel, {inner, 110.0f}, {0.0f, 205.0f}), s.titleFontSize, s.titleBold,
                          s.textColor);
  dialog->m_body = Label(Node("Body", panel, {inner, 210.0f}, {0.0f, 30.0f}), s.bodyFontSize, s.bodyBold,
                         s.textDimColor);
  const Vec2 buttonSize{inner, s.buttonHeight};
  dialog->m_button0 = Button("Button0", panel, buttonSize, {0.0f, -200.0f}, s.buttonAccentColor, &dialog->m_txtButton0);
  dialog->m_txtButton0->SetColor({0.16f, 0.10f, 0.30f, 1.0f});  // dark ink on the warm accent
  dialog->m_button1 = Button("Button1", panel, buttonSize, {0.0f, -200.0f}, s.buttonColor, &dialog->m_txtButton1);
  dialog->m_button2 = Button("Button2", panel, buttonSize, {0.0f, -200.0f}, s.buttonColor, &dialog->m_txtButton2);
  return root;
}

SceneObject* BuildWaitBlocker(SceneObject* parent) {
  const engine::UiStyle& s = Style();
  SceneObject* root = FullScreen("waitBlocker", parent);
  AddOverlayCanvas(root, Sorting::UiDialogs, 100);
  AddGroupFade(root, 0.25f);
  root->AddComponent<UIWaitingBlocker>();
  auto* dim = FullScreen("Dim", root)->AddComponent<engine::UiImage>();
  dim->SetColor(s.dialogBackdropColor);
  SceneObject* ring = Node("Ring", root, {150.0f, 150.0f});
  auto* image = ring->AddComponent<engine::UiImage>();
  image->SetShape(engine::UiShape::Ring);
  image->SetColor({s.panelGlowColor.r, s.panelGlowColor.g, s.panelGlowColor.b, 0.8f});
  image->SetRaycastTarget(false);
  ring->AddComponent<RingPulse>()->m_image = image;
  return root;
}

}  // namespace

void UiBuilders::Register() {
  engine::Resources::RegisterBuilder(UI_ROOT, BuildUiRoot);
  engine::Resources::RegisterBuilder(DIALOG_GENERIC, BuildDialogGeneric);
  engine::Resources::RegisterBuilder(WAIT_BLOCKER, BuildWaitBlocker);
}

}  // namespace Qel
