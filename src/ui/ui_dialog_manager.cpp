/*
 * Feeds set-ups from a deque to the screen, with m_currentDialog as the one dialog made from them.
 * The shortcuts build a set-up and go through QueueDialog, which either leaves it waiting or calls
 * PopDialog; that removes the current dialog and has ShowTopDialog make the next. A finished
 * dialog calls PopDialog too, which keeps the queue moving.
 */
#include "ui/ui_dialog_manager.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "ui/ui_dialog_generic.h"
#include "util/localisation/common_term_defines.h"
#include "util/localisation/localisation.h"

namespace Qel {

UIDialogManager::UIDialogManager(QelUI* ui) : m_ui(ui) {
  OnDialogStateChange.Add([](DialogStateChange) {});
}

UIDialogManager::~UIDialogManager() {
  // The dialog can outlive the manager, so its pointer back is cleared to stop it calling a
  // destroyed object.
  if (m_currentDialog) m_currentDialog->ForgetManager();
}

void UIDialogManager::Init(std::string genericDialogAsset) { m_dialogGenericTemplate = std::move(genericDialogAsset); }

void UIDialogManager::ShowDialogGeneric(const std::string& title, const std::string& body, DialogAction action,
                                        const std::string& buttonYes, const std::string& buttonNo,
                                        const std::string& buttonOther, bool localise, const std::string&,
                                        const std::string&, bool showTopBar) {
  auto setup = std::make_shared<UIDialogSetupGeneric>();
  setup->m_genericDialougeTemplate = m_dialogGenericTemplate;
  setup->title = title;
  setup->body = body;
  setup->action = std::move(action);
  setup->buttonYes = buttonYes;
  setup->buttonNo = buttonNo;
  setup->buttonOther = buttonOther;
  setup->showTopBar = showTopBar;
  setup->localiseFlags = localise ? LocaliseFlags::ALL : LocaliseFlags::NONE;
  QueueDialog(std::move(setup));
}

void UIDialogManager::ShowDialogYesNo(const std::string& title, const std::string& body, DialogAction action,
                                      bool localise, const std::string& dialogSprite, bool showTopBar) {
  ShowDialogGeneric(title, body, std::move(action), CommonTermDefines::YES, CommonTermDefines::NO, "", localise,
                    dialogSprite, "", showTopBar);
}

void UIDialogManager::ShowDialogOk(const std::string& title, const std::string& body, DialogAction action,
                                   bool localise, const std::string& dialogSprite) {
  // The label goes into the YES slot, so pressing OK reports DialogResult::YES; the empty texts
  // leave the other two buttons hidden.
  ShowDialogGeneric(title, body, std::move(action), CommonTermDefines::OK, "", "", localise, dialogSprite);
}

void UIDialogManager::ShowCustomDialog(const std::string& customAsset, const std::string& titleTerm,
                                       DialogAction action) {
  auto setup = std::make_shared<UIDialogSetupCustomDefault>();
  setup->customDialog = customAsset;
  setup->title = Localisation::Localise(titleTerm);
  setup->localiseFlags = LocaliseFlags::ALL & ~LocaliseFlags::TITLE;  // the title is localised already
  setup->action = std::move(action);
  QueueDialog(std::move(setup));
}

// The strings are taken by value so that the coroutine owns copies that last across its
// suspensions.
engine::Sequence UIDialogManager::CoShowCustomDialog(std::string customAsset, std::string titleText,
                                                     DialogAction action) {
  ShowCustomDialog(customAsset, titleText, std::move(action));
  while (IsDialogUp()) co_await engine::NextFrame();
}

engine::Sequence UIDialogManager::CoWaitForDialogClose() {
  while (IsDialogUp()) co_await engine::NextFrame();
}

void UIDialogManager::QueueDialog(std::shared_ptr<UIDialogSetupBase> setup) {
  if (!setup) return;
  // Stored before the checks, so a set-up that cannot be shown yet stays in the queue.
  m_dialogStack.push_back(std::move(setup));
  if (!m_ui || !m_ui->IsAppLoaded() || m_ui->IsShowingWatingBlocker()) return;
  // A dialog still running its hide transitions counts as showing; its own update pops it later
  // and brings up the next set-up in turn.
  if (m_currentDialog && m_currentDialog->IsShowing()) return;
  Notify(DialogStateChange::DIALOGS_UP);
  PopDialog();
}

void UIDialogManager::AddToTopOfStack(std::shared_ptr<UIDialogSetupBase> setup) {
  if (!setup) return;
  m_dialogStack.push_front(std::move(setup));
  if (!IsDialogUp() && !(m_ui && m_ui->IsShowingWatingBlocker())) PopDialog();
}

bool UIDialogManager::PopDialog() {
  if (UIDialogBase* current = m_currentDialog) {
    // The pointer and the back link are cut before the destroy, so the old dialog's teardown
    // cannot reach the manager and disturb the next one.
    m_currentDialog = nullptr;
    current->ForgetManager();
    engine::Destroy(current->GetSceneObject());
  }
  if (ShowTopDialog()) return true;
  Notify(DialogStateChange::DIALOGS_CLEARED);
  return false;
}

bool UIDialogManager::ShowTopDialog() {
  std::vector<DialogAction> unanswered;
  bool shown = false;
  while (!m_dialogStack.empty() && !shown) {
    // This copy keeps the set-up alive after pop_front, while it makes its dialog.
    std::shared_ptr<UIDialogSetupBase> setup = m_dialogStack.front();
    m_dialogStack.pop_front();
    m_currentDialog = setup->CreateDialoge(*this);
    shown = m_currentDialog != nullptr;
    // With A, B and C queued and A's asset missing, B is made current, A is then answered NO and C
    // stays queued.
    if (!shown && setup->action) unanswered.push_back(setup->action);
  }
  // Answered after the queue has settled: an answer may queue another dialog.
  for (const DialogAction& action : unanswered) action(DialogResult::NO);
  return shown;
}

void UIDialogManager::OnDialogDestroyed(UIDialogBase* dialog) {
  // A dialog that is no longer current must not clear its successor.
  if (m_currentDialog == dialog) m_currentDialog = nullptr;
}

}  // namespace Qel
