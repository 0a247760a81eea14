/*
 * Runs the options screen on the controls its builder has put in the fields. InitScreen does the
 * lasting wiring, Show renews what can change between openings, and Hide and OnDestroy give back
 * the back-key entry and the language listener. A language change takes a detour: OnTapLanguage
 * only sets the language, and the listener from InitScreen rewrites the texts. Settings and
 * options come from the screen's own fields when set, otherwise from GameQel.
 */
#include "ui/screens/ui_options.h"

#include <algorithm>

#include "app/game_settings.h"
#include "app/notification_state.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/ui_text.h"
#include "lifecycle/game_qel.h"
#include "ui/i_ui_root.h"
#include "ui/screens/support_data_light.h"
#include "ui/ui_button.h"
#include "util/localisation/localisation.h"
#include "util/native/native_utils.h"
#include "util/options/player_options.h"

namespace Qel {

namespace {

constexpr const char* TERM_LANGUAGE_NAME = "GAME/LANGUAGE_NAME";

// The term's text, or `fallback` while the tables have none (Localise gives the key back then).
std::string LocaliseOr(const std::string& term, const std::string& fallback) {
  std::string text = Localisation::Localise(term);
  // With no entry for "GAME/MUSIC" the lookup returns "GAME/MUSIC" itself, so the fallback "Music"
  // is shown; with an empty fallback the key stays visible.
  return text == term && !fallback.empty() ? fallback : text;
}

// "0.1.0 1-1", as the application writes its complete version id.
std::string VersionIdOf(const GameSettings& settings) {
  return settings.m_versionString + " " + std::to_string(settings.m_version) + "-" +
         std::to_string(settings.m_buildNumber);
}

}  // namespace

// Looked up at each call and not stored, so a field set after InitScreen still takes effect. The
// result can be null, which VersionText checks for.
const GameSettings* UiOptions::Settings() const { return m_gameSettings ? m_gameSettings : GameQel::GetGameSettings(); }

PlayerOptions* UiOptions::Options() const { return m_playerOptions ? m_playerOptions : GameQel::GetPlayerOptions(); }

void UiOptions::InitScreen() {
  UiScreen::InitScreen();
  // The handler reads m_onComplete at the moment of the tap, so an action given later through
  // SetupCompletionAction is the one that runs.
  if (m_backButton) m_backButton->OnClick().push_back([this] { m_onComplete(); });
  m_toggles.clear();
  GetSceneObject()->GetComponentsInChildren<UIOptionToggle>(m_toggles, true);
  SetUpToggles();
  // An id of 0 means no listener is registered; the check keeps a repeated InitScreen from adding
  // a second one.
  if (m_languageListener == 0)
    m_languageListener = Localisation::AddOnSetLanguage([this](const std::string&) { RefreshTexts(); });
  RefreshTexts();
}

void UiOptions::OnDestroy() {
  // The listener holds `this`, so it has to go before the screen does, or the next language change
  // would call into a destroyed object.
  if (m_languageListener != 0) Localisation::RemoveOnSetLanguage(m_languageListener);
  m_languageListener = 0;
  UiScreen::OnDestroy();
}

void UiOptions::Show(Callback onComplete) {
  UiScreen::Show(std::move(onComplete));
  SetUpToggles();
  // Written at each Show because remote configuration may have arrived since the last one.
  if (m_versionNumber) m_versionNumber->SetText(VersionText());
  RegisterBackButton();
}

void UiOptions::Hide(Callback onComplete) {
  UiScreen::Hide(std::move(onComplete));
  // The entry goes as soon as hiding starts, without waiting for the transition to end.
  if (IUIRoot* root = UI(); root && m_backButton) root->UnregisterBackButton(m_backButton);
}

void UiOptions::RegisterBackButton() {
  IUIRoot* root = UI();
  if (!root || !m_backButton) return;
  root->UnregisterBackButton(m_backButton);  // shown again while showing: still one entry
  root->RegisterBackButton(m_backButton);
}

void UiOptions::SetupCompletionAction(std::function<void()> action) {
  // An empty action becomes one that does nothing, because the back button calls m_onComplete
  // unchecked and calling an empty std::function throws.
  m_onComplete = action ? std::move(action) : [] {};
}

void UiOptions::SetUpToggles() {
  PlayerOptions* options = Options();
  for (UIOptionToggle* toggle : m_toggles) {
    // The toggle gets the field as it is, null included, and not the result of Options(). Both
    // assignments come before SetUp so that they are in place when it runs.
    toggle->m_playerOptions = m_playerOptions;
    toggle->m_setNotificationsEnabled = m_setNotificationsEnabled;
    toggle->SetUp();
  }
  // Without any player options the row is hidden too.
  if (m_notificationParent)
    m_notificationParent->SetActive(options && options->Notifications() != NotificationState::UNREQUESTED);
}

UIOptionToggle* UiOptions::Toggle(UIOptionToggle::OptionToggle option) const {
  const auto it = std::find_if(m_toggles.begin(), m_toggles.end(),
                               [option](const UIOptionToggle* t) { return t->m_option == option; });
  return it == m_toggles.end() ? nullptr : *it;
}

std::string UiOptions::VersionText() const {
  std::string text;
  // The running game's own id wins; the settings serve only while there is no game instance, and
  // with neither the id part stays empty.
  if (const GameQel* game = GameQel::InstanceQel()) text = game->CompleteVersionId();
  else if (const GameSettings* settings = Settings()) text = VersionIdOf(*settings);
  // Two separate cases add nothing: no function set, and a function that returns no value yet.
  // With id "0.1.0 1-1", level "l:0" and economy "e:0" the text becomes "0.1.0 1-1 l:0 e:0".
  if (m_remoteConfigInfo)
    if (const std::optional<RemoteConfigInfo> info = m_remoteConfigInfo())
      text += " " + info->level + " " + info->economy;
  return text;
}

void UiOptions::OnTapPrivacy() { NativeUtils::OpenPrivacyPolicyLink(Settings()); }

void UiOptions::OnTapSupport() {
  SupportDataLight::Sources sources;
  sources.settings = Settings();
  sources.userInfo = GameQel::GetUserInfo();
  sources.timeManager = GameQel::GetTimeManager();
  if (const GameQel* game = GameQel::InstanceQel()) sources.completeVersionId = game->CompleteVersionId();
  SupportDataLight data = SupportDataLight::Gather(sources);
  // Cleared after gathering and before the JSON is written, so that whatever Gather put here stays
  // out of the link.
  data.extraDataKey.clear();
  const std::string link = NativeUtils::BuildSupportLink(NativeUtils::SupportUrl(Settings()), data.ToCompactJson());
  NativeUtils::OpenUrl(link, link);
}

std::vector<std::string> UiOptions::OfferedLanguageCodes() {
  std::vector<std::string> codes;
  // A missing translation and an empty one count alike: value_or turns the first into the second,
  // and both drop the code.
  for (const std::string& code : Localisation::GetAllLanguageCodes())
    if (!Localisation::GetTermTranslation(TERM_LANGUAGE_NAME, code).value_or("").empty()) codes.push_back(code);
  return codes;
}

void UiOptions::OnTapLanguage() {
  const std::vector<std::string> codes = OfferedLanguageCodes();
  // Also keeps the remainder below from dividing by zero.
  if (codes.empty()) return;
  const auto it = std::find(codes.begin(), codes.end(), Localisation::GetLanguageCode());
  // The remainder wraps round: with three codes, index 2 gives (2 + 1) % 3 = 0. A current language
  // that is not on offer also leads to index 0.
  const size_t next = it == codes.end() ? 0 : (static_cast<size_t>(it - codes.begin()) + 1) % codes.size();
  Localisation::SetLanguage(codes[next]);  // the listener localises the texts again
}

// The list keeps the bare pointer, so the text has to live as long as the screen can refresh it.
void UiOptions::AddLocalisedText(engine::UiText* text, std::string term, std::string fallback) {
  if (!text) return;
  m_localisedTexts.push_back({text, std::move(term), std::move(fallback)});
  // Read back from the stored entry because `term` and `fallback` have just been moved from.
  text->SetText(LocaliseOr(m_localisedTexts.back().term, m_localisedTexts.back().fallback));
}

void UiOptions::RefreshTexts() {
  for (const LocalisedText& t : m_localisedTexts) t.text->SetText(LocaliseOr(t.term, t.fallback));
  // The language code stands in when the current language has no name of its own in the tables.
  if (m_languageText) m_languageText->SetText(LocaliseOr(TERM_LANGUAGE_NAME, Localisation::GetLanguageCode()));
}

}  // namespace Qel
