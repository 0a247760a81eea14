// The currency conversion prompt: gems (the source) for energy or coins (the destination), both
// amounts as plain numbers beside their icons. Button 0 answers YES (convert), button 1 NO.
#pragma once

#include <string>

#include "ui/ui_dialog_manager.h"

namespace engine {
class SceneObject;
class UiImage;
class UiText;
}  // namespace engine

namespace Qel {

struct UIDialogConversionSetup;

class UIDialogConversion : public UIDialogBase {
 public:
  using Setup = UIDialogConversionSetup;
  static constexpr const char* ASSET = "Ui/uiDialogConversion";

  engine::UiText* m_body = nullptr;
  engine::UiText* m_sourceAmount = nullptr;
  engine::UiText* m_destinationAmount = nullptr;
  engine::UiImage* m_sourceIcon = nullptr;
  engine::SceneObject* m_energyIcon = nullptr;  // the destination's icon when energy is bought
  engine::SceneObject* m_softIcon = nullptr;    // ...and when coins are
  float m_buttonRowWidth = 0.0f;                // canvas units

  void SetUpDialog(const std::shared_ptr<UIDialogSetupBase>& setup) override;
};

struct UIDialogConversionSetup : UIDialogSetupCustom<UIDialogConversion> {
  UIDialogConversionSetup() { customDialog = UIDialogConversion::ASSET; }
  std::string body;
  int sourceAmount = 0;       // gems
  int destinationAmount = 0;  // energy or coins
  bool isEnergyPrompt = false;
};

}  // namespace Qel
