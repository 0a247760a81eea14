// The queue of modal dialogs: set-ups wait in order and are made into dialogs one at a time, the
// next only after the current one has finished hiding, never while the waiting blocker is up and
// never before the application has finished loading. Owned by the UI root.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/sequence.h"
#include "ui/ui_dialog_base.h"
#include "ui/ui_dialog_setup.h"

namespace Qel {

class QelUI;

class UIDialogManager {
 public:
  static constexpr const char* DIALOG_GENERIC_NAME = "dialogGeneric";
  enum class DialogStateChange { DIALOGS_UP = 0, DIALOGS_CLEARED = 1 };
  using StateChangeEvent = engine::Event<DialogStateChange>;

  explicit UIDialogManager(QelUI* ui);
  ~UIDialogManager();
  UIDialogManager(const UIDialogManager&) = delete;
  UIDialogManager& operator=(const UIDialogManager&) = delete;

  // Takes the generic dialog's asset name.
  void Init(std::string genericDialogAsset);
  const std::string& GenericDialogAsset() const { return m_dialogGenericTemplate; }

  // The shortcuts; `localise` makes every text a term. The image arguments are not used.
  void ShowDialogGeneric(const std::string& title, const std::string& body, DialogAction action,
                         const std::string& buttonYes, const std::string& buttonNo, const std::string& buttonOther,
                         bool localise = true, const std::string& dialogSprite = "", const std::string& bodyImage = "",
                         bool showTopBar = false);
  void ShowDialogYesNo(const std::string& title, const std::string& body, DialogAction action, bool localise = true,
                       const std::string& dialogSprite = "", bool showTopBar = false);
  void ShowDialogOk(const std::string& title, const std::string& body, DialogAction action, bool localise = true,
                    const std::string& dialogSprite = "");
  void ShowCustomDialog(const std::string& customAsset, const std::string& titleTerm, DialogAction action);
  engine::Sequence CoShowCustomDialog(std::string customAsset, std::string titleText, DialogAction action);
  // Queues any set-up.
  void ShowDialog(std::shared_ptr<UIDialogSetupBase> setup) { QueueDialog(std::move(setup)); }
  void QueueDialog(std::shared_ptr<UIDialogSetupBase> setup);
  // Waits frame by frame while a dialog is up.
  engine::Sequence CoWaitForDialogClose();

  bool IsDialogUp() const { return m_currentDialog && !m_currentDialog->IsComplete(); }
  bool IsDialogsOnStack() const { return !m_dialogStack.empty(); }
  int GetNumDialogsOnStack() const { return static_cast<int>(m_dialogStack.size()); }
  UIDialogBase* CurrentDialog() const { return m_currentDialog; }

  StateChangeEvent OnDialogStateChange;
  engine::EventHandlerId RegisterOnDialogStateChange(StateChangeEvent::Handler callback) {
    return OnDialogStateChange.Add(std::move(callback));
  }
  bool UnregisterOnDialogStateChange(engine::EventHandlerId id) { return OnDialogStateChange.Remove(id); }

  // Puts the set-up first in the queue and shows it when nothing is in the way.
  void AddToTopOfStack(std::shared_ptr<UIDialogSetupBase> setup);
  // Destroys the current dialog and shows the next; false (and DIALOGS_CLEARED) when none is left.
  bool PopDialog();
  // Makes the first queued set-up the current dialog. A set-up that cannot make its dialog (its
  // asset is missing) is answered NO, so the flow that asked goes on, and the next one is tried.
  bool ShowTopDialog();
  bool NotifyDialogComplete() { return PopDialog(); }
  bool OnInitComplete() { return ShowTopDialog(); }
  // A dialog going away by any road (teardown included) stops being current.
  void OnDialogDestroyed(UIDialogBase* dialog);

  // Makes a dialog of kind T from an asset on the UI's screen surface, initialised and set up;
  // none (logged) when the asset is missing or is no T.
  template <typename T>
  T* MakeDialog(const std::string& asset, UIDialogSetupBase& setup);

 private:
  void Notify(DialogStateChange change) { OnDialogStateChange.Invoke(change); }
  QelUI* m_ui;
  UIDialogBase* m_currentDialog = nullptr;
  std::string m_dialogGenericTemplate;
  std::deque<std::shared_ptr<UIDialogSetupBase>> m_dialogStack;
};

}  // namespace Qel

#include "ui/qel_ui.h"

namespace Qel {

template <typename T>
T* UIDialogManager::MakeDialog(const std::string& asset, UIDialogSetupBase& setup) {
  T* dialog = m_ui ? m_ui->template AddPanel<T>(asset) : nullptr;
  if (!dialog) return nullptr;
  dialog->InitDialog(this);
  dialog->SetUpDialog(setup.shared_from_this());
  return dialog;
}

template <typename T>
UIDialogBase* UIDialogSetupCustom<T>::CreateDialoge(UIDialogManager& manager) {
  if (customDialog.empty()) {
    engine::Log::Error("Missing custom dialog EMPTY_STRING_GIVEN");
    return nullptr;
  }
  if (!engine::Resources::HasBuilder(customDialog)) {
    engine::Log::Error("Missing custom dialog " + customDialog);
    return nullptr;
  }
  return manager.template MakeDialog<T>(customDialog, *this);
}

}  // namespace Qel
