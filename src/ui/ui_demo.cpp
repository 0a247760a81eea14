#include "ui/ui_demo.h"

#include "lifecycle/game_qel.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "ui/qel_ui.h"
#include "ui/ui_dialog_manager.h"
#include "util/localisation/common_term_defines.h"

namespace Qel {

UiDemo* UiDemo::Build() { return engine::SceneObject::Create("UiDemo")->AddComponent<UiDemo>(); }

void UiDemo::Update() {
  QelUI* ui = GameQel::QelUI();
  GameQel* game = GameQel::InstanceQel();
  if (!ui || !game || !game->IsInited()) return;
  UIDialogManager& dialogs = *ui->DialogManager();
  switch (m_phase) {
    case Phase::WaitingForGame:
      Queue();
      return;
    case Phase::Showing:
      // Until a button answers; a dialog dismissed without an answer counts as closed too.
      if (!dialogs.IsDialogUp() && !dialogs.IsDialogsOnStack()) m_phase = Phase::Closing;
      return;
    case Phase::Closing:
      // Closed once the dialog has hidden and the manager has let it go.
      if (!dialogs.IsDialogUp()) {
        m_phase = Phase::Pausing;
        m_pause = REPEAT_DELAY;
      }
      return;
    case Phase::Pausing:
      m_pause -= engine::Time::UnscaledDeltaTime();
      if (m_pause <= 0.0f) Queue();
      return;
  }
}

void UiDemo::Queue() {
  m_phase = Phase::Showing;
  ++m_timesShown;
  engine::ObjectRef<UiDemo> self(this);
  GameQel::QelUI()->DialogManager()->ShowDialogGeneric(
      TITLE, BODY,
      [self](DialogResult) {
        if (UiDemo* demo = self.Get()) {
          ++demo->m_timesAnswered;
          demo->m_phase = Phase::Closing;
        }
      },
      CommonTermDefines::OK, CommonTermDefines::CANCEL, "");
}

}  // namespace Qel
