/*
 * Runs the user interface frame by frame for the object that is the current IUIRoot between Awake
 * and OnDestroy. Update leads to UpdateUi, which handles the back key first, then advances the
 * registered elements, then erases at most one entry marked as removed. Back buttons and elements
 * are held as a raw pointer for identity beside an ObjectRef that tells whether the object still
 * exists. The waiting blocker and the dialog queue are tied together: quitting is not offered
 * while either is up, and a blocker that has hidden sets the queue going again.
 */
#include "ui/qel_ui.h"

#include <algorithm>

#include "lifecycle/game_qel.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/uikit/canvas.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog_manager.h"
#include "ui/ui_element.h"
#include "ui/ui_waiting_blocker.h"
#include "util/localisation/common_term_defines.h"

namespace Qel {

QelUI::AppHooks QelUI::DefaultAppHooks() {
  AppHooks hooks;
  // Each hook looks the game up when it is called, so hooks made before the game exists still find
  // it later.
  hooks.isLoaded = [] { return GameQel::InstanceQel() && GameQel::InstanceQel()->IsInited(); };
  hooks.isInExitState = [] { return GameQel::InstanceQel() && GameQel::InstanceQel()->IsInExitState(); };
  hooks.quit = [] {
    if (GameQel* game = GameQel::InstanceQel()) game->Quit();
    else if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
  };
  return hooks;
}

QelUI::QelUI() : m_dialogs(std::make_unique<UIDialogManager>(this)), m_hooks(DefaultAppHooks()) {}

QelUI::~QelUI() {
  // Cleared only if this root is still the current one, so a root that has taken over since keeps
  // its place.
  if (IUIRoot::Current() == this) IUIRoot::SetCurrent(nullptr);
}

void QelUI::Awake() { IUIRoot::SetCurrent(this); }

void QelUI::OnDestroy() {
  if (IUIRoot::Current() == this) IUIRoot::SetCurrent(nullptr);
}

void QelUI::Init() { m_dialogs->Init(m_dialogGeneric); }

void QelUI::RegisterBackButton(UIButton* button) {
  if (button) m_backButtonStack.push_back({button, engine::ObjectRef<UIButton>(button)});
}

void QelUI::UnregisterBackButton(UIButton* button) {
  // Matched by address alone, so the button is never dereferenced. One call takes out one entry,
  // the oldest.
  auto it = std::find_if(m_backButtonStack.begin(), m_backButtonStack.end(),
                         [button](const BackButton& b) { return b.button == button; });
  if (it != m_backButtonStack.end()) m_backButtonStack.erase(it);
}

std::vector<UIButton*> QelUI::BackButtons() const {
  std::vector<UIButton*> out;
  for (const BackButton& b : m_backButtonStack)
    if (b.ref.Get()) out.push_back(b.button);
  return out;
}

bool QelUI::ShowWaitingBlocker(std::function<void()> onComplete, const std::string& variant) {
  if (IsShowingWatingBlocker()) return false;
  UIWaitingBlocker* blocker = AddPanel<UIWaitingBlocker>(variant.empty() ? m_defaultWaitBlocker : variant);
  if (!blocker) return false;
  // Recorded before Show, so a second request made while this one is still appearing returns
  // false.
  m_currentWaitingBlocker = blocker;
  blocker->Show([done = std::move(onComplete)](UIElement*) {
    if (done) done();
  });
  return true;
}

void QelUI::HideWaitingBlocker(std::function<void()> onComplete) {
  UIWaitingBlocker* blocker = m_currentWaitingBlocker.Get();
  if (!blocker) {
    if (onComplete) onComplete();
    return;
  }
  // The blocker stays the current one until it has finished hiding, and `onComplete` runs before
  // it is destroyed.
  blocker->Hide([this, blocker, done = std::move(onComplete)](UIElement*) {
    if (done) done();
    engine::Destroy(blocker->GetSceneObject());
    // A different, live blocker in the slot is left alone.
    if (m_currentWaitingBlocker.Get() == blocker || !m_currentWaitingBlocker.Get()) m_currentWaitingBlocker = {};
    // The queue moves on only when no dialog is up: the blocker may have covered one.
    if (!m_dialogs->CurrentDialog()) m_dialogs->ShowTopDialog();
    else if (m_dialogs->CurrentDialog()->IsComplete()) m_dialogs->PopDialog();
  });
}

void QelUI::HideUi() {
  if (!m_screenCanvas) {
    engine::Log::Error("QelUI: HideUi with no screen canvas");
    return;
  }
  m_screenCanvas->SetEnabled(!m_screenCanvas->Enabled());
}

engine::SceneObject* QelUI::AddPanelObject(const std::string& asset) {
  if (!m_screenCanvas) {
    engine::Log::Error("QelUI: cannot add panel \"" + asset + "\": no screen canvas");
    return nullptr;
  }
  // The builder makes it under the surface with its own local placement, as the last child.
  engine::SceneObject* object = engine::Resources::Instantiate(asset, m_screenCanvas->GetSceneObject());
  // The count already includes the new object: as the fourth child it gets index 3.
  if (object) object->SetSiblingIndex(m_screenCanvas->GetSceneObject()->ChildCount() - 1);
  return object;
}

void QelUI::AddUIElement(UIElement* element) {
  if (element) m_uiElements.push_back({element, engine::ObjectRef<UIElement>(element), false});
}

void QelUI::RemoveElement(UIElement* element) {
  for (Registered& r : m_uiElements)
    if (r.element == element && !r.removed) {
      // Only marked here, since an element may remove itself or another during the walk;
      // CleanUpRemovedElement erases the entry later.
      r.removed = true;
      m_removedUiElements.push_back(element);
      return;
    }
}

void QelUI::Update() { UpdateUi(engine::Time::UnscaledDeltaTime()); }

void QelUI::UpdateUi(float unscaledDeltaTime) {
  if (engine::Input::BackPressed()) HandleBackKey();
  UpdateElements(unscaledDeltaTime * m_uiTimeScale);
  CleanUpRemovedElement();
}

void QelUI::HandleBackKey() {
  while (!m_backButtonStack.empty() && !m_backButtonStack.back().ref.Get()) m_backButtonStack.pop_back();
  if (!m_backButtonStack.empty()) {
    // Only the top button counts. When it is disabled or not interactable the key press is used
    // up, with no fall through to lower buttons or the quit question.
    UIButton* button = m_backButtonStack.back().button;
    if (!button->IsDisabled() && button->Interactable()) button->OnPointerClick();
    return;
  }
  AskToQuit();
}

void QelUI::AskToQuit() {
  if (!m_hooks.isInExitState || !m_hooks.isInExitState()) return;
  if (m_dialogs->IsDialogUp() || IsShowingWatingBlocker()) return;
  // Copied so that the answer, which comes later, does not depend on this root or its hooks.
  auto quit = m_hooks.quit;
  m_dialogs->ShowDialogYesNo(CommonTermDefines::QUIT_TITLE, CommonTermDefines::QUIT_MSG, [quit](DialogResult r) {
    if (r == DialogResult::YES && quit) quit();
  });
}

// From the last to the first; elements registered during the walk wait for the next frame.
void QelUI::UpdateElements(float dt) {
  for (size_t i = m_uiElements.size(); i-- > 0;) {
    if (i >= m_uiElements.size()) continue;
    // A copy, because an update may register elements and make the vector move its storage.
    const Registered entry = m_uiElements[i];
    UIElement* element = entry.removed ? nullptr : entry.ref.Get();
    if (element && element->IsActive()) element->UpdateElement(dt);
  }
}

void QelUI::CleanUpRemovedElement() {
  if (m_removedUiElements.empty()) return;
  // One entry goes per frame, and the last takes its place, so order is not kept: A, B, C, D
  // without B becomes A, D, C. The pending list is emptied on the first later frame that finds no
  // mark.
  auto it = std::find_if(m_uiElements.begin(), m_uiElements.end(), [](const Registered& r) { return r.removed; });
  if (it == m_uiElements.end()) {
    m_removedUiElements.clear();
    return;
  }
  *it = m_uiElements.back();
  m_uiElements.pop_back();
}

}  // namespace Qel
