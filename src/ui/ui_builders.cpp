/*
 * Builds the UI root, the dialogs and the waiting blocker as scene trees in code, and registers a
 * builder for each under a resource name. Register builds no tree itself; a builder makes one
 * under the parent it is given and returns its root. The dialogs share one path: BuildShell makes
 * the canvas, fade, backdrop and panel, then the dialog's own builder fills the panel and stores
 * the widgets the dialog will work with in its fields. Fixed texts are localised during the build,
 * while texts that depend on the occasion are left unset.
 */
#include "ui/ui_builders.h"

#include <string>

#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/procedural_images.h"
#include "engine/render/texture_library.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/pointer_events.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_style.h"
#include "engine/uikit/ui_text.h"
#include "ui/qel_ui.h"
#include "ui/ui_breathing_pulse.h"
#include "ui/ui_build_kit.h"
#include "ui/ui_button.h"
#include "ui/ui_color_transition.h"
#include "ui/dialog_extensions.h"
#include "ui/ui_dialog_conversion.h"
#include "ui/ui_dialog_generic.h"
#include "ui/ui_dialog_notifications.h"
#include "ui/ui_dialog_prize_entry.h"
#include "ui/ui_dialog_restore_energy.h"
#include "ui/ui_dialog_whats_new.h"
#include "ui/ui_fade_transition.h"
#include "ui/ui_scale_transition.h"
#include "ui/ui_waiting_blocker.h"
#include "economy/currency_codes.h"
#include "util/layers.h"
#include "util/localisation/common_term_defines.h"
#include "util/localisation/localisation.h"
#include "util/localisation/term_defines.h"
#include "util/tweening/ease_kind.h"

namespace Qel {

namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using namespace BuildKit;

// What every dialog is made of: a full-screen root on its own overlay canvas that fades in and out,
// the dialog component, a dim backdrop that catches touches meant for what lies behind, and a soft
// rounded panel with a glowing rim that pops in. Build the dialog's contents on `panel`.
template <typename T>
struct DialogShell {
  SceneObject* root = nullptr;
  SceneObject* panel = nullptr;
  T* dialog = nullptr;
  Vec2 size;
  // The width between the side paddings: a panel 600 wide with a padding of 40 leaves 520.
  float Inner() const { return size.x - 2.0f * Style().panelPadding; }
  // Positions count from the panel's centre, so the top edge lies at half the height: 300 for a
  // panel of 600.
  float Top() const { return size.y * 0.5f; }
};

// Builds from back to front: backdrop, panel, haze, glow, face, title. Callers add their contents
// to the returned panel afterwards, so these follow the face among the panel's children. T sits on
// the root beside the canvas and the fade, and must have an m_title that can take a text pointer.
template <typename T>
DialogShell<T> BuildShell(const std::string& name, SceneObject* parent, Vec2 panelSize) {
  const engine::UiStyle& s = Style();
  DialogShell<T> shell;
  shell.size = panelSize;
  SceneObject* root = FullScreen(name, parent);
  shell.root = root;
  AddOverlayCanvas(root, Sorting::UiDialogs, 0);
  AddGroupFade(root, s.dialogFadeTime);
  shell.dialog = root->AddComponent<T>();

  // Unlike the haze and the glow below, the backdrop does not give up its raycast target, because
  // it has to stop touches.
  auto* backdrop = FullScreen("Backdrop", root)->AddComponent<engine::UiImage>();
  backdrop->SetColor(s.dialogBackdropColor);

  SceneObject* panel = Node("Panel", root, panelSize, {0.0f, 20.0f});
  auto* pop = panel->AddComponent<UIScaleTransition>();
  // The scale and the fade have different lengths. With a fade time of 0.20 s the pop lasts 0.28
  // s, so it settles after the panel is fully visible, while the shrink lasts 0.18 s and ends
  // before the panel has quite gone.
  UIScaleEntry in = Timed<UIScaleEntry>("SHOWN", s.dialogFadeTime * 1.4f, EaseKind::easeOutBack);
  in.useImplicitStartScale = true;
  // Gives the entrance a start of its own, so that it need not grow from the 0.94 the exit ends
  // on. No end scale is set, which leaves the entry's default.
  in.imlplicitStartScale = engine::Vec3{0.9f, 0.9f, 1.0f};
  UIScaleEntry out = Timed<UIScaleEntry>("HIDDEN", s.dialogFadeTime * 0.9f, EaseKind::easeInQuad);
  out.scale = engine::Vec3{0.94f, 0.94f, 1.0f};
  pop->m_states = {in, out};
  panel->AddComponent<UIElement>();

  const float glow = s.panelGlowWidth;
  const engine::Rgba haze{s.panelGlowColor.r, s.panelGlowColor.g, s.panelGlowColor.b, s.panelGlowColor.a * 0.3f};
  // Size grows by twice the rim and the corner radius by once the rim, which keeps the rim even
  // around the corners. With a glow width of 8, the glow is 16 units larger and shows 8 on each
  // side; the haze is 40 larger and shows 20.
  Rounded(Node("Haze", panel, panelSize + Vec2{glow * 5.0f, glow * 5.0f}), haze, s.panelCornerRadius + glow * 2.5f)
      ->SetRaycastTarget(false);
  Rounded(Node("Glow", panel, panelSize + Vec2{glow * 2.0f, glow * 2.0f}), s.panelGlowColor,
          s.panelCornerRadius + glow)->SetRaycastTarget(false);
  Rounded(Node("Face", panel, panelSize), s.panelColor, s.panelCornerRadius);
  shell.panel = panel;
  // The box is 110 tall and centred 95 below the top edge, so it covers the strip from 40 to 150
  // below it. Contents placed by a builder should start under that.
  shell.dialog->m_title = Label(Node("Title", panel, {shell.Inner(), 110.0f}, {0.0f, shell.Top() - 95.0f}),
                                s.titleFontSize, s.titleBold, s.textColor);
  return shell;
}

// The body text of a dialog: dim, wrapped and shrunk to its box.
engine::UiText* BodyText(SceneObject* panel, const std::string& name, Vec2 size, Vec2 position) {
  const engine::UiStyle& s = Style();
  return Label(Node(name, panel, size, position), s.bodyFontSize, s.bodyBold, s.textDimColor);
}

// A button of the dialog's row; the accent one is the answer the dialog hopes for. Its label is the
// term, localised as the dialog is made.
UIButton* RowButton(const std::string& name, SceneObject* panel, float rowWidth, float y, bool accent,
                    const char* term) {
  const engine::UiStyle& s = Style();
  engine::UiText* label = nullptr;
  // Each button is as wide as the whole row and sits at its centre, so two buttons of one row
  // overlap as built. Builders with such a pair also store the row's width in m_buttonRowWidth,
  // for the dialog to divide between them.
  UIButton* button = Button(name, panel, {rowWidth, s.buttonHeight}, {0.0f, y},
                            accent ? s.buttonAccentColor : s.buttonColor, &label);
  if (accent) label->SetColor({0.16f, 0.10f, 0.30f, 1.0f});  // dark ink on the warm accent
  label->SetText(Localisation::Localise(term));
  return button;
}

// The centre of the button row, 100 units above the panel's bottom edge. For a height of 640 that
// is -320 + 100 = -220.
float ButtonRowY(float panelHeight) { return -panelHeight * 0.5f + 100.0f; }

SceneObject* BuildDialogGeneric(SceneObject* parent) {
  const engine::UiStyle& s = Style();
  DialogShell<UIDialogGeneric> shell = BuildShell<UIDialogGeneric>("dialogGeneric", parent, {s.dialogWidth, 600.0f});
  UIDialogGeneric* dialog = shell.dialog;
  SceneObject* panel = shell.panel;
  const float inner = shell.Inner();
  // No text is set in this builder; the dialog gets pointers to the body and the button labels
  // because their words differ from one use to the next.
  dialog->m_body = BodyText(panel, "Body", {inner, 210.0f}, {0.0f, 30.0f});
  const Vec2 buttonSize{inner, s.buttonHeight};
  // The three buttons share one spot, the same -200 that ButtonRowY gives for a height of 600.
  // Which of them show, and where, is left to the dialog.
  dialog->m_button0 = Button("Button0", panel, buttonSize, {0.0f, -200.0f}, s.buttonAccentColor, &dialog->m_txtButton0);
  dialog->m_txtButton0->SetColor({0.16f, 0.10f, 0.30f, 1.0f});  // dark ink on the warm accent
  dialog->m_button1 = Button("Button1", panel, buttonSize, {0.0f, -200.0f}, s.buttonColor, &dialog->m_txtButton1);
  dialog->m_button2 = Button("Button2", panel, buttonSize, {0.0f, -200.0f}, s.buttonColor, &dialog->m_txtButton2);
  return shell.root;
}

// Gems on the left, an arrow, and what they buy on the right: energy or coins, one icon shown.
SceneObject* BuildDialogConversion(SceneObject* parent) {
  const engine::UiStyle& s = Style();
  constexpr float HEIGHT = 640.0f;
  DialogShell<UIDialogConversion> shell = BuildShell<UIDialogConversion>("uiDialogConversion", parent, {s.dialogWidth, HEIGHT});
  UIDialogConversion* dialog = shell.dialog;
  SceneObject* panel = shell.panel;
  const float inner = shell.Inner();
  dialog->m_body = BodyText(panel, "Body", {inner, 130.0f}, {0.0f, 95.0f});

  // Offsets in this row count from its centre. The source amount covers -130 to -20, the arrow -13
  // to 43 and the destination amount 170 to 280, with the icons centred at -180 and 120. The halos
  // use the icons' offsets, so an icon and its halo have to be moved together.
  SceneObject* trade = Node("Trade", panel, {inner, 120.0f}, {0.0f, -45.0f});
  Halo(trade, 190.0f, {-180.0f, 0.0f});
  Halo(trade, 190.0f, {120.0f, 0.0f});
  dialog->m_sourceIcon = CurrencyIcon("SourceIcon", trade, CurrencyCodes::PREMIUM, s.iconSize * 1.3f, {-180.0f, 0.0f});
  dialog->m_sourceAmount = AmountText("SourceAmount", trade, {110.0f, 100.0f}, {-75.0f, 0.0f},
                                      engine::HorizontalAlignment::Left);
  auto* arrow = Node("Arrow", trade, {56.0f, 56.0f}, {15.0f, 0.0f})->AddComponent<engine::UiImage>();
  arrow->SetSprite("Sprites/arrow");
  arrow->SetPreserveAspect(true);
  arrow->SetColor(s.textDimColor);
  arrow->SetRaycastTarget(false);
  // The energy and soft icons lie on the same spot and neither is hidden here. The dialog is given
  // their scene objects, not their images, so that it can switch a whole icon on or off.
  dialog->m_energyIcon =
      CurrencyIcon("EnergyIcon", trade, CurrencyCodes::ENERGY, s.iconSize * 1.3f, {120.0f, 0.0f})->GetSceneObject();
  dialog->m_softIcon =
      CurrencyIcon("SoftIcon", trade, CurrencyCodes::SOFT, s.iconSize * 1.3f, {120.0f, 0.0f})->GetSceneObject();
  dialog->m_destinationAmount = AmountText("DestinationAmount", trade, {110.0f, 100.0f}, {225.0f, 0.0f},
                                           engine::HorizontalAlignment::Left);

  const float y = ButtonRowY(HEIGHT);
  dialog->m_button0 = RowButton("Button0", panel, inner, y, true, CommonTermDefines::YES);
  dialog->m_button1 = RowButton("Button1", panel, inner, y, false, CommonTermDefines::NO);
  dialog->m_buttonRowWidth = inner;
  return shell.root;
}

// A word on the refill, the energy icon and the amount a full refill brings; "not now" and "shop".
SceneObject* BuildDialogRestoreEnergy(SceneObject* parent) {
  const engine::UiStyle& s = Style();
  constexpr float HEIGHT = 640.0f;
  DialogShell<UIDialogRestoreEnergy> shell =
      BuildShell<UIDialogRestoreEnergy>("uiDialogRestoreEnergy", parent, {s.dialogWidth, HEIGHT});
  UIDialogRestoreEnergy* dialog = shell.dialog;
  SceneObject* panel = shell.panel;
  const float inner = shell.Inner();
  // This text is the same each time, so it is set at once and the dialog keeps no pointer to it.
  // Only the amount below is stored.
  BodyText(panel, "Message", {inner, 120.0f}, {0.0f, 120.0f})
      ->SetText(Localisation::Localise(TermDefines::RESTORE_ENERGY_BODY));

  SceneObject* refill = Node("Refill", panel, {inner, 130.0f}, {0.0f, -30.0f});
  Halo(refill, 220.0f, {-45.0f, 0.0f}, 0.45f);
  CurrencyIcon("EnergyIcon", refill, CurrencyCodes::ENERGY, s.iconSize * 1.6f, {-45.0f, 0.0f});
  // The box is 140 wide around 85, so the left-aligned digits begin at 15, to the right of the
  // icon centred at -45.
  dialog->m_rechargeAmount =
      AmountText("RechargeAmount", refill, {140.0f, 120.0f}, {85.0f, 0.0f}, engine::HorizontalAlignment::Left);

  const float y = ButtonRowY(HEIGHT);
  // The plain refusal is m_button1 and the accent answer m_button2. The dialog tells them apart by
  // field alone, so the terms and the fields must stay paired.
  dialog->m_button1 = RowButton("Button1", panel, inner, y, false, TermDefines::NOT_NOW);
  dialog->m_button2 = RowButton("Button2", panel, inner, y, true, TermDefines::SHOP);
  dialog->m_buttonRowWidth = inner;
  return shell.root;
}

// Coins and gems side by side over the body; "not now" and "shop".
SceneObject* BuildDialogPrizeEntry(SceneObject* parent) {
  const engine::UiStyle& s = Style();
  constexpr float HEIGHT = 660.0f;
  DialogShell<UIDialogPrizeEntry> shell = BuildShell<UIDialogPrizeEntry>("uiDialogPrizeEntry", parent, {s.dialogWidth, HEIGHT});
  UIDialogPrizeEntry* dialog = shell.dialog;
  SceneObject* panel = shell.panel;
  const float inner = shell.Inner();
  SceneObject* icons = Node("Icons", panel, {inner, 110.0f}, {0.0f, 105.0f});
  // One halo serves both icons: at 260 wide it reaches 130 to each side, well past their centres
  // at -55 and 55.
  Halo(icons, 260.0f, {0.0f, 0.0f});
  CurrencyIcon("CoinIcon", icons, CurrencyCodes::SOFT, s.iconSize * 1.3f, {-55.0f, 0.0f});
  CurrencyIcon("GemIcon", icons, CurrencyCodes::PREMIUM, s.iconSize * 1.3f, {55.0f, 0.0f});
  dialog->m_body = BodyText(panel, "Body", {inner, 140.0f}, {0.0f, -40.0f});

  const float y = ButtonRowY(HEIGHT);
  dialog->m_button1 = RowButton("Button1", panel, inner, y, false, TermDefines::NOT_NOW);
  dialog->m_button2 = RowButton("Button2", panel, inner, y, true, TermDefines::SHOP);
  dialog->m_buttonRowWidth = inner;
  return shell.root;
}

// The energy icon in a pulsing ring (the reminder is about a full meter) over the body; "yes" and "not now".
SceneObject* BuildDialogNotifications(SceneObject* parent) {
  const engine::UiStyle& s = Style();
  constexpr float HEIGHT = 660.0f;
  DialogShell<UIDialogNotifications> shell =
      BuildShell<UIDialogNotifications>("uiDialogNotifications", parent, {s.dialogWidth, HEIGHT});
  UIDialogNotifications* dialog = shell.dialog;
  SceneObject* panel = shell.panel;
  const float inner = shell.Inner();
  // The ring and the energy icon are siblings on the same spot. Were the icon a child of the ring,
  // the pulse's scaling would make it swell as well.
  SceneObject* ring = Node("Ring", panel, {130.0f, 130.0f}, {0.0f, 105.0f});
  auto* ringImage = ring->AddComponent<engine::UiImage>();
  ringImage->SetShape(engine::UiShape::Ring);
  ringImage->SetColor({s.panelGlowColor.r, s.panelGlowColor.g, s.panelGlowColor.b, 0.8f});
  ringImage->SetRaycastTarget(false);
  ring->AddComponent<UIBreathingPulse>()->m_image = ringImage;
  CurrencyIcon("EnergyIcon", panel, CurrencyCodes::ENERGY, s.iconSize, {0.0f, 105.0f});
  dialog->m_body = BodyText(panel, "Body", {inner, 140.0f}, {0.0f, -40.0f});

  const float y = ButtonRowY(HEIGHT);
  dialog->m_button0 = RowButton("Button0", panel, inner, y, true, TermDefines::NOTIFICATIONS_ALLOW);
  dialog->m_button1 = RowButton("Button1", panel, inner, y, false, TermDefines::NOT_NOW);
  dialog->m_buttonRowWidth = inner;
  return shell.root;
}

// The title, a line of thanks, then the items (a star and a line each), and "continue" under them.
// A tap anywhere but the button reaches the dialog's root and brings the next item.
SceneObject* BuildDialogWhatsNew(SceneObject* parent) {
  const engine::UiStyle& s = Style();
  constexpr float HEIGHT = 820.0f;
  DialogShell<UIDialogWhatsNew> shell = BuildShell<UIDialogWhatsNew>("uiDialogWhatsNew", parent, {s.dialogWidth, HEIGHT});
  UIDialogWhatsNew* dialog = shell.dialog;
  SceneObject* panel = shell.panel;
  const float inner = shell.Inner();
  // Uses BodyText for the dim colour and the shrinking, then lowers the font size, since this line
  // ranks below the items.
  engine::UiText* intro = BodyText(panel, "Intro", {inner, 90.0f}, {0.0f, shell.Top() - 185.0f});
  intro->SetFontSize(s.smallFontSize);
  intro->SetText(Localisation::Localise(CommonTermDefines::WHATS_NEW_BODY));

  for (int i = 0; i < UiBuilders::WHATS_NEW_ITEM_COUNT; ++i) {
    // Items step down by 125 and are 110 tall, which leaves gaps of 15: item 0 is centred at 110,
    // item 1 at -15. An item 3 would reach down to -320 and run into the button row centred at
    // -310, so a larger count needs a taller panel too.
    SceneObject* item = Node("Item" + std::to_string(i), panel, {inner, 110.0f}, {0.0f, 110.0f - 125.0f * i});
    // Each item has its own group, so its halo, star and text can be faded as one. The groups are
    // stored in loop order, so m_items[i] is the item with text i.
    dialog->m_items.push_back(item->AddComponent<engine::CanvasGroup>());
    Halo(item, 120.0f, {-inner * 0.5f + 40.0f, 0.0f}, 0.3f);
    auto* star = Node("Star", item, {56.0f, 56.0f}, {-inner * 0.5f + 40.0f, 0.0f})->AddComponent<engine::UiImage>();
    star->SetSprite("Icons/star");
    star->SetPreserveAspect(true);
    star->SetRaycastTarget(false);
    // With an inner width of 520, the star is centred at -220 and ends at -192. The text is 410
    // wide around 45, so it runs from -160 to 250 and stops 10 short of the right edge.
    engine::UiText* line = Label(Node("Text", item, {inner - 110.0f, 110.0f}, {45.0f, 0.0f}), s.bodyFontSize,
                                 s.bodyBold, s.textColor);
    line->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
    // The index becomes part of the term, starting from 0, so every item below the count needs a
    // term of its own.
    line->SetText(Localisation::Localise(TermDefines::WHATS_NEW_ITEM_PREFIX + std::to_string(i)));
  }
  dialog->m_button0 = RowButton("Button0", panel, inner, ButtonRowY(HEIGHT), true, CommonTermDefines::OK);

  auto* taps = shell.root->AddComponent<engine::UiPointerEvents>();
  taps->onPointerClick.Add([dialog](const engine::PointerEventData&) { dialog->OnTap(); });
  return shell.root;
}

// The inventory names its currency icons under "CurrencyIcons/..."; they are the engine's own
// procedural icons.
void RegisterCurrencyIconTextures() {
  using Images = engine::ProceduralImages;
  // Each entry pairs a name with a function that makes the picture, so this table itself draws
  // nothing.
  const std::pair<const char*, engine::TextureLibrary::Generator> icons[] = {
      {"CurrencyIcons/gem", [] { return Images::Gem(128, Images::GEM_CYAN); }},
      {"CurrencyIcons/energy", [] { return Images::Energy(128); }},
      {"CurrencyIcons/coin", [] { return Images::Coin(128); }},
  };
  // A name the library already has is skipped, so an earlier registration stays in force and a
  // second call to Register leaves the textures as they are.
  for (const auto& [name, generator] : icons)
    if (!engine::TextureLibrary::Has(name)) engine::TextureLibrary::Register(name, generator);
}

SceneObject* BuildWaitBlocker(SceneObject* parent) {
  const engine::UiStyle& s = Style();
  SceneObject* root = FullScreen("waitBlocker", parent);
  // The dialogs use order 0 on the same sorting layer, so 100 puts the blocker over a dialog that
  // is still open.
  AddOverlayCanvas(root, Sorting::UiDialogs, 100);
  AddGroupFade(root, 0.25f);
  root->AddComponent<UIWaitingBlocker>();
  // The dim layer keeps its raycast target and covers the screen, so it is what stops the touches.
  // The ring in front of it lets them through.
  auto* dim = FullScreen("Dim", root)->AddComponent<engine::UiImage>();
  dim->SetColor(s.dialogBackdropColor);
  SceneObject* ring = Node("Ring", root, {150.0f, 150.0f});
  auto* image = ring->AddComponent<engine::UiImage>();
  image->SetShape(engine::UiShape::Ring);
  image->SetColor({s.panelGlowColor.r, s.panelGlowColor.g, s.panelGlowColor.b, 0.8f});
  image->SetRaycastTarget(false);
  ring->AddComponent<UIBreathingPulse>()->m_image = image;
  return root;
}

}  // namespace

// Makes the camera and the canvas first, since the QelUI is handed the canvas once it exists. The
// addRoot function decides which QelUI goes on the root and must not return null, as the result is
// used unchecked.
SceneObject* UiBuilders::BuildRoot(SceneObject* parent, const std::function<QelUI*(SceneObject*)>& addRoot) {
  SceneObject* root = SceneObject::Create("Ui", parent);
  root->SetLayer(Layers::UI);
  // Away from the world, and seeing no further than its canvas: whatever the world puts on the UI
  // layer is never drawn a second time by this camera.
  root->GetTransform().SetLocalPosition({0.0f, 0.0f, UiBuilders::UI_ROOT_Z});
  SceneObject* camObject = SceneObject::Create("UiCamera", root);
  camObject->SetLayer(Layers::UI);
  // Stands back by the canvas's plane distance, so that the canvas in front of the camera falls at
  // the root's own depth.
  camObject->GetTransform().SetLocalPosition({0.0f, 0.0f, -engine::Canvas::DEFAULT_PLANE_DISTANCE});
  auto* camera = camObject->AddComponent<engine::Camera>();
  camera->SetHdr(false);
  // Colour is left uncleared, so the world drawn before stays visible behind the UI. This needs
  // the camera's depth to place it after the world's camera.
  camera->SetClearFlags(engine::CameraClearFlags::DepthOnly);
  // Turns the layer's index into a mask with one bit: index 5 would give 32. Objects on other
  // layers are not drawn by this camera, which is why the canvas object and each Node are put on
  // the UI layer.
  camera->SetCullingMask(1u << Layers::UI);
  camera->SetDepth(UiBuilders::UI_CAMERA_DEPTH);
  // The far plane is twice as far as the canvas: for a canvas at 100 units the view ends at 200.
  camera->SetClipPlanes(0.1f, engine::Canvas::DEFAULT_PLANE_DISTANCE * 2.0f);
  SceneObject* canvasObject = SceneObject::Create("ScreenCanvas", root);
  canvasObject->SetLayer(Layers::UI);
  canvasObject->AddComponent<RectTransform>();
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->SetSortingLayer(static_cast<int>(Sorting::Ui));
  canvas->SetCamera(camera);
  QelUI* ui = addRoot(root);
  ui->m_screenCanvas = canvas;
  // The QelUI gets resource names, not objects. They are the same constants Register uses, so a
  // name and its builder stay matched.
  ui->m_dialogGeneric = UiBuilders::DIALOG_GENERIC;
  ui->m_defaultWaitBlocker = UiBuilders::WAIT_BLOCKER;
  return root;
}

void UiBuilders::Register() {
  // Wraps BuildRoot to fit the builder form, which takes only a parent, and chooses the plain
  // QelUI as the root component. The root may name dialogs registered further down, because
  // nothing is built yet.
  engine::Resources::RegisterBuilder(
      UI_ROOT, [](SceneObject* parent) { return BuildRoot(parent, [](SceneObject* o) { return o->AddComponent<QelUI>(); }); });
  engine::Resources::RegisterBuilder(DIALOG_GENERIC, BuildDialogGeneric);
  engine::Resources::RegisterBuilder(WAIT_BLOCKER, BuildWaitBlocker);
  engine::Resources::RegisterBuilder(DIALOG_CONVERSION, BuildDialogConversion);
  engine::Resources::RegisterBuilder(DIALOG_RESTORE_ENERGY, BuildDialogRestoreEnergy);
  engine::Resources::RegisterBuilder(DIALOG_PRIZE_ENTRY, BuildDialogPrizeEntry);
  engine::Resources::RegisterBuilder(DIALOG_NOTIFICATIONS, BuildDialogNotifications);
  engine::Resources::RegisterBuilder(DIALOG_WHATS_NEW, BuildDialogWhatsNew);
  RegisterCurrencyIconTextures();
}

}  // namespace Qel
