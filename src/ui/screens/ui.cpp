/*
 * Registers the builders of the game's screens, makes the screens and runs the button hints.
 * RegisterBuilders has to come before Init, which instantiates each screen by its asset name and
 * throws if one cannot be made. A hint works in two halves: ShowButtonHint raises the fader, lifts
 * the button above it and hooks the click, and the click calls HideButtonHint, which undoes the
 * lift and acknowledges the onboarding point. Both halves share the fader that Init makes last.
 */
#include "ui/screens/ui.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/logging.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/ui_image.h"
#include "services/onboarding_manager.h"
#include "ui/screens/item_icons.h"
#include "ui/screens/screen_services.h"
#include "ui/screens/screen_shell.h"
#include "ui/screens/ui_hint_button.h"
#include "ui/screens/ui_home.h"
#include "ui/screens/ui_in_game.h"
#include "ui/screens/ui_options.h"
#include "ui/screens/ui_level_collection.h"
#include "ui/screens/ui_pause.h"
#include "ui/screens/ui_prize.h"
#include "ui/screens/ui_screen.h"
#include "ui/screens/ui_shop.h"
#include "ui/screens/ui_skin_select.h"
#include "ui/screens/ui_status.h"
#include "ui/ui_builders.h"

namespace Qel {

namespace {

// The dimming layer behind a button hint: the screens go dark and the hinted button, lifted onto
// the hint layer, stays lit and pressable.
engine::SceneObject* BuildHintFader(engine::SceneObject* parent) {
  // Order 0 on the hint layer leaves room above it: ShowButtonHint puts the lifted button at order
  // 1.
  ScreenShell<UiScreen> shell = BuildScreenShell<UiScreen>("uiHintFader", parent, 0, Layers::SortingLayerIds::UiHints);
  auto* dim = BuildKit::FullScreen("Dim", shell.root)->AddComponent<engine::UiImage>();
  dim->SetColor(BuildKit::Style().dialogBackdropColor);
  return shell.root;
}

}  // namespace

Ui::Ui() { s_current = this; }

Ui::~Ui() {
  // A Ui created after this one has already made itself current, and must stay so when this one
  // goes.
  if (s_current == this) s_current = nullptr;
}

void Ui::RegisterBuilders() {
  UiBuilders::Register();
  engine::Resources::RegisterBuilder(UiBuilders::UI_ROOT, [](engine::SceneObject* parent) {
    // The callback decides which component the root gets, here a Ui.
    return UiBuilders::BuildRoot(parent, [](engine::SceneObject* o) { return o->AddComponent<Ui>(); });
  });
  engine::Resources::RegisterBuilder(HINT_FADER, BuildHintFader);
  UiHome::RegisterBuilder();
  UiInGame::RegisterBuilder();
  UiStatus::RegisterBuilder();
  UiPause::RegisterBuilder();
  UiPrize::RegisterBuilder();
  UiSkinSelect::RegisterBuilder();
  UiLevelCollection::RegisterBuilder();
  UiShop::RegisterBuilder();
  UiOptions::RegisterBuilder();
}

template <typename T>
T* Ui::MakeScreen(const char* asset) {
  // With no screen canvas set, the screens go under the root's own object.
  engine::SceneObject* parent = m_screenCanvas ? m_screenCanvas->GetSceneObject() : GetSceneObject();
  engine::SceneObject* object = engine::Resources::Instantiate(asset, parent);
  T* screen = object ? object->GetComponent<T>() : nullptr;
  // The screens are made by code: one that cannot be made is a fault of the build, and nothing
  // could be shown without it.
  if (!screen) throw std::runtime_error(std::string("the screen \"") + asset + "\" could not be made");
  screen->InitScreen();
  return screen;
}

void Ui::Init() {
  QelUI::Init();
  // Done before the screens are made, so the icon names are already registered when they
  // initialise. Without an inventory this step is skipped.
  if (const ::Inventory* inventory = ScreenServices::Get().inventory) ItemIcons::RegisterSkinIcons(*inventory);
  // In the order the game has always made them: later screens draw over earlier ones of the same
  // sorting order.
  m_home = MakeScreen<UiHome>(SCREEN_HOME);
  m_inGame = MakeScreen<UiInGame>(SCREEN_IN_GAME);
  m_shop = MakeScreen<UiShop>(SCREEN_SHOP);
  m_status = MakeScreen<UiStatus>(SCREEN_STATUS);
  m_options = MakeScreen<UiOptions>(SCREEN_OPTIONS);
  m_pause = MakeScreen<UiPause>(SCREEN_PAUSE);
  m_prize = MakeScreen<UiPrize>(SCREEN_PRIZE);
  m_skinSelect = MakeScreen<UiSkinSelect>(SCREEN_SKIN_SELECT);
  m_levelCollection = MakeScreen<UiLevelCollection>(SCREEN_LEVEL_COLLECTION);
  // Fetched as a plain UiScreen, the component its builder adds through BuildScreenShell.
  m_hintFader = MakeScreen<UiScreen>(HINT_FADER);
}

void Ui::ShowWaiting(bool show) {
  if (show) ShowWaitingBlocker();
  else HideWaitingBlocker();
}

namespace {

engine::SceneObject* HintAt(UIHintButton* button, int n) {
  if (!button) return nullptr;
  const std::vector<engine::SceneObject*>& hints = button->Hints();
  // Hint numbers count from 0: with two hints, 0 and 1 are valid, and 2 or -1 gives null.
  if (n < 0 || n >= static_cast<int>(hints.size())) return nullptr;
  return hints[static_cast<size_t>(n)];
}

// Accepts a null button, since a missing button is one of the cases ShowButtonHint logs.
std::string NameOf(UIHintButton* button) {
  return button && button->GetSceneObject() ? button->GetSceneObject()->Name() : std::string("(none)");
}

}  // namespace

void Ui::ShowButtonHint(UIHintButton* button, const std::string& onboardingTrigger, int hintNumber) {
  engine::SceneObject* hint = HintAt(button, hintNumber);
  // HintAt also returns null for a null button, so past this check `button` can be used freely.
  if (!hint) {
    Logging::LogError("Missing hint " + std::to_string(hintNumber) + " on " + NameOf(button));
    return;
  }
  if (m_hintFader) m_hintFader->Show();
  button->ShowHint(hintNumber);
  // Lifted over the fader on a surface of its own, which also gives it touches of its own.
  engine::SceneObject* object = button->GetSceneObject();
  // A button that already has a canvas keeps it, with its layer and order unchanged.
  if (!object->GetComponent<engine::Canvas>()) {
    auto* lift = object->AddComponent<engine::Canvas>();
    lift->SetSortingLayer(static_cast<int>(Layers::SortingLayerIds::UiHints));
    lift->SetSortingOrder(1);
  }
  // The click ends the hint with the same trigger and number it was shown with.
  button->OnClick().push_back(
      [this, button, onboardingTrigger, hintNumber] { HideButtonHint(button, onboardingTrigger, hintNumber); });
  engine::ObjectRef<UIHintButton> buttonRef(button);
  engine::SceneObject* fader = m_hintFader ? m_hintFader->GetSceneObject() : nullptr;
  // The values are passed as parameters and not captured: a coroutine copies its parameters into
  // its own frame, while captures would die with this temporary lambda at the end of the
  // statement, before the wait is over.
  engine::StartSequence(GetSceneObject(),
                        [](engine::ObjectRef<UIHintButton> ref, engine::SceneObject* under, int n) -> engine::Sequence {
                          co_await engine::WaitForSecondsRealtime(HINT_MOVE_DELAY);
                          // The button may have been destroyed during the wait. The reference then
                          // gives null, HintAt passes that on, and nothing is moved.
                          UIHintButton* b = ref.Get();
                          engine::SceneObject* h = HintAt(b, n);
                          // A hint that has been switched off in the meantime stays where it is.
                          if (h && under && h->ActiveSelf()) h->SetParent(under, true);
                        }(buttonRef, fader, hintNumber));
}

void Ui::HideButtonHint(UIHintButton* button, const std::string& onboardingTrigger, int hintNumber) {
  if (!button) return;
  engine::SceneObject* object = button->GetSceneObject();
  // Removing the canvas puts the button back on its screen's own surface, below the hint layer.
  if (auto* lift = object->GetComponent<engine::Canvas>()) object->RemoveComponent(lift);
  // Takes the hint back from the fader to its button. If the click came before the delayed move,
  // it may still be there.
  if (engine::SceneObject* hint = HintAt(button, hintNumber)) hint->SetParent(object, true);
  button->HideHint();
  // Acknowledged whether or not the fader is up; without an onboarding manager the hint still
  // closes.
  if (OnboardingManager* onboarding = ScreenServices::Get().onboarding) onboarding->AcknowledgePoint(onboardingTrigger);
  if (m_hintFader && m_hintFader->IsShowing()) m_hintFader->Hide();
}

}  // namespace Qel
