// The root of the user interface: one object that lives as long as the application. It advances
// every registered UI element once a frame, keeps the stack of back buttons the back key presses
// (with none, it asks whether to quit), shows and hides the waiting blocker, places panels on the
// screen surface and owns the dialog queue. While it lives it is the current IUIRoot.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "ui/i_ui_root.h"

namespace engine {
class Canvas;
}

namespace Qel {

class UIButton;
class UIDialogManager;
class UIElement;
class UIWaitingBlocker;

class QelUI : public engine::Behaviour, public IUIRoot {
 public:
  // What the root asks of the application; by default the running GameQel (and the engine for
  // quitting when there is none). Tests put their own in.
  struct AppHooks {
    std::function<bool()> isLoaded;       // the load sequence has finished
    std::function<bool()> isInExitState;  // the back key may offer to quit
    std::function<void()> quit;
  };
  static AppHooks DefaultAppHooks();

  engine::Canvas* m_screenCanvas = nullptr;
  engine::Canvas* m_worldCanvas = nullptr;  // not used by the root
  float m_uiTimeScale = 1.0f;
  std::string m_dialogGeneric = "dialogGeneric";       // the generic dialog's asset
  std::string m_defaultWaitBlocker = "Ui/waitBlocker";  // the blocker used when no variant is named
  std::string m_consentDialogResource = "dialogConsent";

  QelUI();
  ~QelUI() override;

  const std::string& ConsentDialogResource() const { return m_consentDialogResource; }
  UIDialogManager* DialogManager() const { return m_dialogs.get(); }
  engine::Canvas* ScreenCanvas() const { return m_screenCanvas; }
  bool IsShowingWatingBlocker() const { return m_currentWaitingBlocker.Get() != nullptr; }
  UIWaitingBlocker* CurrentWaitingBlocker() const { return m_currentWaitingBlocker.Get(); }
  void SetAppHooks(AppHooks hooks) { m_hooks = std::move(hooks); }
  bool IsAppLoaded() const { return m_hooks.isLoaded && m_hooks.isLoaded(); }

  // Gives the dialog manager the generic dialog asset.
  virtual void Init();
  void RegisterBackButton(UIButton* button) override;
  void UnregisterBackButton(UIButton* button) override;
  // False when a blocker is already up or the asset cannot be made. `onComplete` runs when it has
  // finished showing.
  virtual bool ShowWaitingBlocker(std::function<void()> onComplete, const std::string& variant = "");
  // `onComplete` runs when it has finished hiding (at once when there is none); then the next
  // queued dialog may show.
  virtual void HideWaitingBlocker(std::function<void()> onComplete);
  void ShowWaitingBlocker() override { ShowWaitingBlocker(nullptr); }
  void HideWaitingBlocker() override { HideWaitingBlocker(nullptr); }
  // Switches the screen surface off, or on again.
  virtual void HideUi();
  // The per-frame update: the back key, the elements, the clean-up of one removed element.
  virtual void UpdateUi(float unscaledDeltaTime);
  // A copy of the asset as the last child of the screen surface (drawn on top), as a T; none
  // (logged) when it cannot be made or is no T.
  template <typename T>
  T* AddPanel(const std::string& asset);
  void AddUIElement(UIElement* element) override;
  void RemoveElement(UIElement* element) override;

  // Registered root elements, removed ones included until they are cleaned up.
  int RegisteredElementCount() const { return static_cast<int>(m_uiElements.size()); }
  std::vector<UIButton*> BackButtons() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  virtual void OnPanelAdded(engine::SceneObject*) {}

 private:
  struct Registered {
    UIElement* element = nullptr;
    engine::ObjectRef<UIElement> ref;
    bool removed = false;
  };
  struct BackButton {
    UIButton* button = nullptr;
    engine::ObjectRef<UIButton> ref;
  };
  void HandleBackKey();
  void UpdateElements(float dt);
  void CleanUpRemovedElement();
  void AskToQuit();
  engine::SceneObject* AddPanelObject(const std::string& asset);

  std::unique_ptr<UIDialogManager> m_dialogs;
  std::vector<Registered> m_uiElements;
  std::vector<UIElement*> m_removedUiElements;  // identities only; never dereferenced
  engine::ObjectRef<UIWaitingBlocker> m_currentWaitingBlocker;
  std::vector<BackButton> m_backButtonStack;
  AppHooks m_hooks;
};

template <typename T>
T* QelUI::AddPanel(const std::string& asset) {
  engine::SceneObject* object = AddPanelObject(asset);
  if (!object) return nullptr;
  T* panel = object->GetComponent<T>();
  if (!panel) {
    engine::Log::Error("QelUI: panel \"" + asset + "\" has no component of the kind asked for");
    engine::Destroy(object);
    return nullptr;
  }
  OnPanelAdded(object);
  return panel;
}

}  // namespace Qel
