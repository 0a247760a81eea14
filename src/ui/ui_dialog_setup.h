// What a dialog is before it exists: the set-ups the dialog manager queues, each able to make its
// dialog when its turn comes. A set-up that cannot make its dialog gives none (and has logged why).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/dialog_result.h"

namespace Qel {

class UIDialogManager;
class UIDialogBase;

enum class DialogIds : int { NONE = 0, WAIT_BLOCKER = 1, GDPR_AGE_CONSENT = 3, GDPR_ADVERTISING_CONSENT = 4 };

// Which texts of a dialog are localisation terms (bits).
struct LocaliseFlags {
  static constexpr int NONE = 0;
  static constexpr int TITLE = 1;
  static constexpr int MESSAGE = 2;
  static constexpr int BUTTONS = 4;
  static constexpr int ALL = 7;
};

using DialogAction = std::function<void(DialogResult)>;

struct UIDialogSetupBase : std::enable_shared_from_this<UIDialogSetupBase> {
  DialogIds id = DialogIds::NONE;
  std::string title;
  DialogAction action;
  int localiseFlags = LocaliseFlags::ALL;

  virtual ~UIDialogSetupBase() = default;
  // Makes, initialises and sets up the dialog; none when it cannot be made.
  virtual UIDialogBase* CreateDialoge(UIDialogManager& manager) = 0;
};

// A dialog of its own asset, as a T.
template <typename T>
struct UIDialogSetupCustom : UIDialogSetupBase {
  std::string customDialog;  // the asset (builder) name
  UIDialogBase* CreateDialoge(UIDialogManager& manager) override;
};

struct UIDialogSetupCustomDefault : UIDialogSetupCustom<UIDialogBase> {};

// The consent questions: which one to ask and whether this is the first asking. The asset is the
// UI root's consent dialog ("dialogConsent"); the consent dialog reads these fields in its own
// set-up, and while no such asset exists the question is answered NO like any missing dialog.
struct UIDialogConsentSetup : UIDialogSetupCustom<UIDialogBase> {
  enum class Variations : int { AGE = 0, SERVER_TRACKING = 1, TARGETTED_ADS = 2 };
  Variations variation = Variations::AGE;
  bool firstTime = false;
};

}  // namespace Qel
