/*
 * Ties the back key to the continue button while the pause screen is up and passes both buttons'
 * taps to the playing buttons, which are looked up at each tap and may be absent, in which case
 * the tap does nothing.
 */
#include "ui/screens/ui_pause.h"

#include "engine/core/scene_object.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "ui/i_ui_root.h"
#include "ui/screens/playing_buttons.h"
#include "ui/screens/screen_services.h"
#include "ui/ui_button.h"

namespace Qel {

void UiPause::Show(Callback onComplete) {
  UiScreen::Show(std::move(onComplete));
  if (IUIRoot* root = UI(); root && m_continueButton) {
    root->UnregisterBackButton(m_continueButton);  // shown twice, still one entry
    root->RegisterBackButton(m_continueButton);
  }
  const OnboardingManager* onboarding = ScreenServices::Get().onboarding;
  // Checked at each Show, so the button appears once the trigger has fired; without an onboarding
  // manager it keeps the state it had.
  if (m_quitButton && onboarding)
    m_quitButton->GetSceneObject()->SetActive(onboarding->HasTriggered(OnboardingTriggers::SKIN_SELECT));
}

void UiPause::Hide(Callback onComplete) {
  UiScreen::Hide(std::move(onComplete));
  if (IUIRoot* root = UI(); root && m_continueButton) root->UnregisterBackButton(m_continueButton);
}

void UiPause::OnTapContinue() {
  if (IPlayingButtons* buttons = ScreenServices::Get().playingButtons) buttons->OnTapUnpause(m_continueButton);
}

void UiPause::OnTapQuit() {
  if (IPlayingButtons* buttons = ScreenServices::Get().playingButtons) buttons->OnTapBack();
}

}  // namespace Qel
