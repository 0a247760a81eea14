/*
 * Switches the prize screen's texts through one turn: Show asks for the launch, OnLaunched hides
 * that line, SetPrize brings the name and perhaps the hint, and ShowTapToContinue brings the tap
 * line back with new words.
 */
#include "ui/screens/ui_prize.h"

#include <string>

#include "economy/catalog_item_definition.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/ui_text.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "ui/screens/screen_services.h"
#include "util/localisation/localisation.h"

namespace Qel {

namespace {

void SetShown(engine::Component* part, bool shown) {
  if (part) part->GetSceneObject()->SetActive(shown);
}

}  // namespace

void UiPrize::Show(Callback onComplete) {
  UiScreen::Show(std::move(onComplete));
  SetTapText(TERM_TAP_TO_LAUNCH);
  // Clears what an earlier turn's SetPrize left showing.
  SetShown(m_prizeText, false);
  if (m_hint) m_hint->SetActive(false);
}

void UiPrize::OnLaunched() { SetShown(m_tapToStart, false); }

void UiPrize::SetPrize(const CatalogItemDefinition* item) {
  if (m_prizeText) {
    m_prizeText->SetText(item ? Localisation::Localise(item->DisplayName()) : std::string());
    SetShown(m_prizeText, item != nullptr);
  }
  const OnboardingManager* onboarding = ScreenServices::Get().onboarding;
  // Decided apart from the item, so the hint can show even when `item` is null.
  if (m_hint) m_hint->SetActive(onboarding && onboarding->ShouldTrigger(OnboardingTriggers::SKIN_PLAY));
}

void UiPrize::ShowTapToContinue() { SetTapText(TERM_TAP_TO_CONTINUE); }

void UiPrize::SetTapText(const char* term) {
  if (!m_tapToStart) return;
  m_tapToStart->SetText(Localisation::Localise(term));
  // Needed because OnLaunched switched the whole object off; new text alone would not bring it
  // back.
  SetShown(m_tapToStart, true);
}

}  // namespace Qel
