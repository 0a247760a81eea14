// The list of what is new in this version: its items appear one after another, each with a soft
// fade and the "uiAppear" sound, every 2 s or at once on a tap anywhere on the dialog; button 0
// (continue) shows with a "pop" after the last one.
#pragma once

#include <vector>

#include "engine/core/sequence.h"
#include "ui/ui_dialog_manager.h"

namespace engine {
class CanvasGroup;
}

namespace Qel {

struct UIDialogWhatsNewSetup;

class UIDialogWhatsNew : public UIDialogBase {
 public:
  using Setup = UIDialogWhatsNewSetup;
  static constexpr const char* ASSET = "Ui/uiDialogWhatsNew";
  static constexpr float START_DELAY = 0.5f;    // seconds before the first item
  static constexpr float ITEM_FADE_TIME = 0.5f;  // seconds
  static constexpr float ITEM_WAIT_TIME = 2.0f;  // seconds of frame time before the next item comes by itself
  static constexpr const char* APPEAR_SOUND = "uiAppear";
  static constexpr const char* DONE_SOUND = "pop";

  std::vector<engine::CanvasGroup*> m_items;
  bool m_tapped = false;

  void SetUpDialog(const std::shared_ptr<UIDialogSetupBase>& setup) override;
  // Bound to the touch area over the whole dialog: the next item comes at once.
  void OnTap() { m_tapped = true; }
  // Items shown so far (fading in or in full).
  int ShownItemCount() const { return m_shownItems; }
  bool IsSequenceRunning() const { return m_sequence.IsRunning(); }

 private:
  engine::Sequence CoShowItems();
  engine::SequenceHandle m_sequence;
  int m_shownItems = 0;
};

struct UIDialogWhatsNewSetup : UIDialogSetupCustom<UIDialogWhatsNew> {
  UIDialogWhatsNewSetup() { customDialog = UIDialogWhatsNew::ASSET; }
};

}  // namespace Qel
