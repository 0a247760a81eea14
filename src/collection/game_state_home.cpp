/*
 * Runs the home screen as a game state built around the dream catcher. OnEnter places the camera
 * and starts CoEnterHome, which goes through the prompts, then either sends a new player into the
 * first level or shows the screen with its hints and text. Taps to play, win a prize or open a
 * zone run as the one current sequence and end in a state switch; they count only while the state
 * is current and idle. Init has to come first, as it makes m_owner and the dream catcher.
 */
#include "collection/game_state_home.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/logging.h"
#include "app/time_manager.h"
#include "collection/dream_catcher.h"
#include "collection/game_state_collection.h"
#include "collection/level_zone_node.h"
#include "economy/catalog_item_definition.h"
#include "economy/currency_codes.h"
#include "economy/economy_manager.h"
#include "economy/game_defines.h"
#include "economy/inventory.h"
#include "economy/inventory_item_extensions.h"
#include "engine/audio/audio.h"
#include "engine/audio/playlist_controller.h"
#include "engine/core/date_time.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "level/blobs/remote_config_level.h"
#include "level/music/song_manager.h"
#include "level/playing/game_state_playing.h"
#include "level/view/background.h"
#include "level/view/game_camera.h"
#include "lifecycle/game_qel.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "services/stat_defines.h"
#include "services/stats_feature.h"
#include "ui/dialog_extensions.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_hint_button.h"
#include "ui/screens/ui_home.h"
#include "ui/screens/ui_options.h"
#include "ui/screens/ui_shop.h"
#include "ui/screens/ui_skin_select.h"
#include "ui/screens/ui_status.h"
#include "ui/ui_dialog_manager.h"
#include "util/localisation/localisation.h"
#include "util/native/native_utils.h"

using Home = GameStateHome;

namespace {

// This state is reached by its id alone, so the text has to match the id the state machine knows
// it by.
constexpr const char* STATE_PRIZE = "prize";
constexpr const char* TERM_WELCOME_TITLE = "GAME/WELCOME_TITLE";
constexpr const char* TERM_WELCOME_BODY = "GAME/WELCOME_BODY";
constexpr const char* TERM_LETS_GO = "GAME/LETS_GO";
constexpr const char* TERM_NOTIFICATIONS_TITLE = "GAME/NOTIFICATIONS_PROMPT_TITLE";
constexpr const char* TERM_NOTIFICATIONS_BODY = "GAME/NOTIFICATIONS_PROMPT_BODY";
constexpr const char* TERM_DREAM_TALLY = "GAME/DREAM_TALLY";
constexpr const char* TERM_PRIZE_REMINDER = "GAME/PRIZE_REMINDER";
constexpr const char* TERM_NO_PRIZES_TITLE = "GAME/NO_PRIZES_TITLE";
constexpr const char* TERM_NO_PRIZES_BODY = "GAME/NO_PRIZES_BODY";
constexpr const char* TERM_NEW_PRIZES_TITLE = "GAME/NEW_PRIZES_TITLE";
constexpr const char* TERM_NEW_PRIZES_BODY = "GAME/NEW_PRIZES_BODY";
constexpr float DREAM_CATCHER_SHOW_SECONDS = 1.0f;
constexpr float DREAMSCAPE_SHOW_SECONDS = 0.3f;
constexpr float SETTLE_SECONDS = 1.0f;
constexpr float SHORT_PAUSE = 0.25f;
constexpr float LEAVE_ARRIVE_WAIT = 1.25f;
// These two are what setNotificationPromptResult receives: 1 when the player says yes, 3 for every
// other way the dialog can close.
constexpr int NOTIFICATIONS_YES = 1;
constexpr int NOTIFICATIONS_OTHER = 3;

engine::Sequence CoSafeWait(float seconds) { return Qel::GameQel::CoSafeWait(seconds); }

engine::PlaylistController* MainPlaylist(engine::Audio* audio) { return audio ? &audio->Playlist(0) : nullptr; }

// Waits until the flag an answer sets has come up.
engine::Sequence CoWaitFor(std::shared_ptr<bool> done) {
  while (!*done) co_await engine::NextFrame();
}

// What a dream catcher hint looks like: its term and the four flags of SetText, and the button and
// hint that point at what it talks about.
struct OnboardingHint {
  // The onboarding point this row belongs to; FindHint searches by it.
  const char* point;
  const char* text;
  bool wideSpace;
  enum class Button { START, PRIZE, SHOP } button;
  // Passed on to ShowButtonHint together with the button and the point.
  int hintNumber;
};

// A point without a row here is still handled: CoHandleOnboarding then shows a plain dialog with
// the point's name.
constexpr OnboardingHint ONBOARDING_HINTS[] = {
    {OnboardingTriggers::DREAMSCAPE, "GAME/DREAMSCAPE_HINT", false, OnboardingHint::Button::START, 0},
    {OnboardingTriggers::PRIZES, "GAME/PRIZE_HINT", false, OnboardingHint::Button::PRIZE, 0},
    {OnboardingTriggers::SKIN_PLAY, "GAME/SKIN_PLAY_HINT", true, OnboardingHint::Button::START, 1},
    {OnboardingTriggers::NEW_ZONE_INTRO, "GAME/NEW_ZONE_HINT", true, OnboardingHint::Button::START, 1},
    {OnboardingTriggers::OPTIONS_AND_SHOP, "GAME/SHOP_HINT", true, OnboardingHint::Button::SHOP, 0},
};

// Compares the text and not the pointers, since one side is a std::string. Null means that the
// point has no row.
const OnboardingHint* FindHint(const std::string& point) {
  for (const OnboardingHint& hint : ONBOARDING_HINTS)
    if (point == hint.point) return &hint;
  return nullptr;
}

}  // namespace

Home::GameStateHome(HomeContext context) : m_context(std::move(context)) {
  // HomeScreen and StatusBar dereference the ui pointer without a check, so a context without one
  // is refused here.
  if (!m_context.ui) throw std::logic_error("GameStateHome needs the game's screens");
}

Home::~GameStateHome() = default;

void Home::Init(GameStateMachine* parent) {
  GameStateBase::Init(parent);
  m_owner = engine::SceneObject::Create("homeState");
  m_incrementDreamTally = false;
  m_dreamCatcherObject = engine::Resources::Instantiate(DreamCatcher::RESOURCE);
  m_dreamCatcher = m_dreamCatcherObject ? m_dreamCatcherObject->GetComponent<DreamCatcher>() : nullptr;
  // Nearly all of the state's work goes through the dream catcher without a null check, so a
  // failed load stops Init here.
  if (!m_dreamCatcher)
    throw std::runtime_error(std::string("the dream catcher \"") + DreamCatcher::RESOURCE + "\" could not be made");
  DreamCatcher::Context catcher;
  catcher.inventory = m_context.inventory;
  catcher.onboarding = m_context.onboarding;
  catcher.songs = m_context.songs;
  catcher.camera = m_context.camera;
  catcher.stats = m_context.stats;
  catcher.userId = m_context.userId;
  catcher.entities = m_context.entities;
  // A tap on a zone comes back as OnTapLevelZone, with the place the camera will later dive to.
  catcher.onTapZone = [this](const std::string& setId, engine::Vec2 pos) { OnTapLevelZone(setId, pos); };
  m_dreamCatcher->SetContext(std::move(catcher));
  m_dreamCatcher->Init();
  // Stays hidden until CoEnterHome has dealt with the welcome and the prompts.
  m_dreamCatcher->Hide(0.0f);
  if (Qel::UiHome* home = HomeScreen()) {
    Qel::UiHome::Handlers handlers;
    handlers.start = [this] { OnTapStart(); };
    handlers.prize = [this] { OnTapPrize(); };
    // The shop and options handlers are set only when their screens exist at this moment;
    // otherwise they stay empty.
    if (m_context.ui->Shop()) handlers.shop = [this] { UiTapShop(); };
    if (m_context.ui->Options()) handlers.options = [this] { UiTapOptions(); };
    handlers.feedback = [] { Qel::NativeUtils::OpenFeedbackLink(Qel::GameQel::GetGameSettings()); };
    home->SetHandlers(std::move(handlers));
  }
}

// ---------------------------------------------------------------------------------------------
// Entering and leaving

void Home::OnEnter(EntryDataBase* entryData) {
  EntryData entry;
  // Missing entry data, or data of another type, leaves the defaults in place. The collection
  // state throws in the same case, because it cannot do without a zone.
  if (auto* given = dynamic_cast<EntryData*>(entryData)) entry = *given;
  if (::SongManager* songs = m_context.songs) songs->StartDreamscapeSoundtrack(DREAMSCAPE_THEME);
  m_energyRefill.Listen(Clock(), [this] { OnSecond(); });
  PlaceCamera(entry);
  // The status bar is redrawn only when the economy reports that the remote config update took
  // effect.
  if (::EconomyManager* economy = m_context.economy; economy && economy->TriggerRemoteConfigUpdate())
    if (Qel::UiStatus* status = StatusBar()) status->UpdateCurrency();
  if (::RemoteConfigLevel* levels = m_context.remoteConfigLevel) levels->ApplyNewData();
  ApplyBackgroundTheme();
  // Counted before the sequence starts, so ShowSettledText already sees this entry in the number
  // it uses for the prize reminder.
  ++m_numEntries;
  // The entry data is moved away here, so code that needs it, like PlaceCamera, has to run
  // earlier.
  StartSequence(CoEnterHome(std::move(entry)));
}

void Home::PlaceCamera(const EntryData& entryData) {
  GameCamera* camera = m_context.camera;
  if (!camera) return;
  const std::optional<std::string> previous = m_parent ? m_parent->PrevStateID() : std::nullopt;
  const bool fromLevel = previous && *previous == GameStatePlaying::ID;
  const bool fromMap = previous && *previous == GameStateCollection::ID;
  if (fromLevel || fromMap) {
    // After a level the camera starts at the dream catcher. After the map it starts at the node of
    // the zone just left, or at the origin when that node cannot be found.
    engine::Vec3 start = DreamCatcherPosition();
    if (fromMap) {
      const LevelZoneNode* node = m_dreamCatcher->GetNode(entryData.prevSet);
      start = node ? node->GetSceneObject()->GetTransform().Position() : engine::Vec3{};
    }
    // Only x and y come from the start position; the depth is fixed for both kinds of return.
    camera->SetPosition({start.x, start.y, CAMERA_RETURN_Z});
    // The start may lie off centre, so the move is given the centre as its target. The first start
    // below is already at x 0 and y 0 and passes no target.
    camera->DoTransition(GameCamera::ZoomLevel::DREAMCATCHER, engine::Vec2{0.0f, 0.0f}, Qel::EaseKind::easeOutCubic,
                         CAMERA_ZOOM_SECONDS);
    return;
  }
  camera->SetPosition({0.0f, 0.0f, CAMERA_START_Z});
  camera->DoTransition(GameCamera::ZoomLevel::DREAMCATCHER, std::nullopt, Qel::EaseKind::easeOutCubic,
                       CAMERA_ZOOM_SECONDS);
}

void Home::ApplyBackgroundTheme() {
  GameCamera* camera = m_context.camera;
  Background* background = camera ? camera->GetBackground() : nullptr;
  if (!background) return;
  // Until a level has been completed, the background wears the theme of the first level's set,
  // since CoEnterHome sends such a player straight there. Without an inventory or that item it
  // falls back to the dreamscape theme.
  if (LevelsCompleted() > 0.0f) {
    background->ApplyTheme(DREAMSCAPE_THEME);
    return;
  }
  const ::Inventory* inventory = m_context.inventory;
  const Qel::CatalogItemDefinition* first = inventory ? inventory->GetCatalogItemById(GameDefines::FIRST_LEVEL) : nullptr;
  background->ApplyTheme(first ? InventoryItemExtensions::GetSetId(first) : std::string(DREAMSCAPE_THEME));
}

void Home::OnExit() {
  // The sequences stop before anything is hidden, so that a half-finished entry cannot show the
  // screen again afterwards.
  m_currentSequence.Stop();
  if (engine::SequenceRunner* runner = engine::SequenceRunner::Current(); runner && m_owner)
    runner->StopAllOwnedBy(m_owner);
  m_dreamCatcher->Hide(0.0f);
  if (Qel::UiHome* home = HomeScreen(); home && home->IsShowing()) home->Hide();
  // The listener holds a pointer to this state and opens a dialog, so it is removed on leaving.
  // Clearing the id afterwards lets the next CoEnterHome register again.
  if (m_prizeRefresh && m_context.economy) m_context.economy->UnregisterListenerOnPrizeRefresh(*m_prizeRefresh);
  m_prizeRefresh.reset();
  m_energyRefill.Stop();
  GameStateBase::OnExit();
}

// ---------------------------------------------------------------------------------------------
// The entry sequence

engine::Sequence Home::CoEnterHome(EntryData) {
  if (Qel::UiStatus* status = StatusBar(); status && status->IsShowing()) status->Hide();
  // The dream catcher takes no taps while the welcome and the prompts are being answered.
  m_dreamCatcher->SetState(DreamCatcher::State::NON_INTERACTIVE);
  // Without a currentLevel function the welcome is left out.
  const bool firstStart = m_context.currentLevel && m_context.currentLevel() == 0;
  if (firstStart) co_await CoShowWelcome();
  co_await CoShowPrompts();
  // The stat is kept as a float; the cast makes the comparisons with 0 and 1 below exact.
  const int completed = static_cast<int>(LevelsCompleted());
  if (completed == 0) {
    // A new player goes straight into the first dream.
    const ::Inventory* inventory = m_context.inventory;
    GameStatePlaying::EntryData entry(inventory ? inventory->GetCatalogItemById(GameDefines::FIRST_LEVEL) : nullptr,
                                      GameStatePlaying::EntryPoint::RANDOM);
    m_parent->SwitchState(GameStatePlaying::ID, &entry);
    // The state has been switched, so the rest of the entry, which would show the home screen,
    // must not run.
    co_return;
  }
  m_dreamCatcher->Show(DREAM_CATCHER_SHOW_SECONDS, DreamCatcher::State::INTERACTIVE, true);
  // With exactly one level completed, the zone of the first level is revealed on the dream
  // catcher. The preparation comes before the sequence that plays the reveal.
  if (completed == 1) {
    const ::Inventory* inventory = m_context.inventory;
    const Qel::CatalogItemDefinition* first =
        inventory ? inventory->GetCatalogItemById(GameDefines::FIRST_LEVEL) : nullptr;
    std::string firstZone;
    if (first) firstZone = InventoryItemExtensions::GetSetId(first);
    m_dreamCatcher->PrepareFirstUnlock();
    co_await m_dreamCatcher->CoDoNewZoneSeq(firstZone);
  }
  co_await CoSafeWait(SETTLE_SECONDS);
  if (Qel::UiStatus* status = StatusBar()) status->Show();
  if (Qel::UiHome* home = HomeScreen()) {
    home->Show();
    home->ShowPrizeAttract(false);
  }
  // Hints point at the home screen's buttons, so the screen is shown before they are processed.
  co_await CoProcessOnboarding();
  // Registered at the very end, so that OnGotNewPrizes cannot open its dialog on top of those of
  // the entry. The check of m_prizeRefresh prevents a second registration.
  if (::EconomyManager* economy = m_context.economy; economy && !m_prizeRefresh)
    m_prizeRefresh = economy->RegisterListenerOnPrizeRefresh([this] { OnGotNewPrizes(); });
}

engine::Sequence Home::CoShowWelcome() {
  m_dreamCatcher->Hide(0.0f);
  if (GameCamera* camera = m_context.camera) {
    // The camera is held still at the game's start position while the welcome is up, replacing the
    // move that PlaceCamera began.
    camera->SetCameraMode(GameCamera::CameraMode::STATIC);
    camera->SetPosition({GameDefines::CAMERA_START_POS.x, GameDefines::CAMERA_START_POS.y,
                         GameDefines::CAMERA_START_POS.z});
  }
  Qel::UIDialogManager* dialogs = m_context.ui->DialogManager();
  // Without a dialog manager nobody could answer, and the wait below would not end.
  if (!dialogs) co_return;
  // The flag is shared between this sequence and the callback. If OnExit stops the sequence first,
  // a late answer still writes to memory that exists.
  auto closed = std::make_shared<bool>(false);
  dialogs->ShowDialogGeneric(TERM_WELCOME_TITLE, TERM_WELCOME_BODY, [closed](Qel::DialogResult) { *closed = true; },
                             TERM_LETS_GO, "", "");
  co_await CoWaitFor(closed);
}

// The consent questions and the notifications prompt, each only once the game has its feature.
engine::Sequence Home::CoShowPrompts() {
  Qel::UIDialogManager* dialogs = m_context.ui->DialogManager();
  if (!dialogs) co_return;
  using Variation = Qel::UIDialogConsentSetup::Variations;
  // Age comes before tracking, and each question waits for its answer before the next one is
  // considered.
  for (auto [needed, variation] : {std::pair{m_context.consentNeedsAgePrompt, Variation::AGE},
                                   std::pair{m_context.consentNeedsTrackingPrompt, Variation::SERVER_TRACKING}}) {
    // The function is called only when its turn comes, so the tracking check runs after the age
    // dialog has closed. An unset function skips its question.
    if (!needed || !needed()) continue;
    auto closed = std::make_shared<bool>(false);
    Qel::DialogExtensions::ShowConsentDialog(*m_context.ui, variation, true, [closed](Qel::DialogResult) { *closed = true; });
    co_await CoWaitFor(closed);
  }
  if (!IsPromptRequiredNotifications()) co_return;
  auto closed = std::make_shared<bool>(false);
  Qel::DialogExtensions::ShowNotificationsDialog(
      *dialogs, TERM_NOTIFICATIONS_TITLE, TERM_NOTIFICATIONS_BODY, [this, closed](Qel::DialogResult result) {
        // The answer is passed on before the flag goes up, so it has been delivered by the time
        // the entry moves on.
        if (m_context.setNotificationPromptResult)
          m_context.setNotificationPromptResult(result == Qel::DialogResult::YES ? NOTIFICATIONS_YES : NOTIFICATIONS_OTHER);
        *closed = true;
      });
  co_await CoWaitFor(closed);
}

engine::Sequence Home::CoProcessOnboarding() {
  Qel::UIDialogManager* dialogs = m_context.ui->DialogManager();
  if (dialogs && m_context.shouldShowWhatsNew && m_context.shouldShowWhatsNew()) {
    auto closed = std::make_shared<bool>(false);
    // The news count as shown when the dialog closes, not when it opens.
    Qel::DialogExtensions::ShowWhatsNewDialog(*dialogs, [closed] {
      if (Qel::GameQel* game = Qel::GameQel::InstanceQel()) game->AcknowledgeWhatsNewShown();
      *closed = true;
    });
    co_await CoWaitFor(closed);
  }
  bool handled = false;
  if (Qel::OnboardingManager* onboarding = m_context.onboarding) {
    // Starts the round of automatic points before the loop asks for the first of them.
    onboarding->BeginAutoTriggerSequence();
    // Takes one point at a time and finishes with it before asking for the next; the loop ends
    // when the manager has none left.
    while (std::optional<std::string> point = onboarding->GetNextAutotriggeredPoint(OnboardingTriggerGroups::HOME)) {
      // The shop's hint waits for a home screen that has the shop.
      if (*point == OnboardingTriggers::OPTIONS_AND_SHOP && !HomeScreen()->ShopAvailable()) break;
      co_await CoHandleOnboarding(*point);
      handled = true;
    }
  }
  // A hint has already put its own words on the dream catcher, and the settled line would replace
  // them. A point answered with the plain dialog counts as handled too.
  if (!handled) ShowSettledText();
}

// The one line the dream catcher shows once the entry has settled: a quote on a new day, else
// every third entry a reminder of the prize machine while it calls, else the dreams found.
void Home::ShowSettledText() {
  // The machine calls only when there is something to win and the player can pay for it; having
  // exactly the price is enough.
  const bool attract = PrizeAvailable() && m_context.inventory && m_context.economy &&
                       m_context.inventory->GetCurrency(Qel::CurrencyCodes::SOFT) >= m_context.economy->CostPrizeMachine();
  if (attract) HomeScreen()->ShowPrizeAttract(true);
  Qel::StatsFeature* stats = Stats();
  Qel::TimeManager* clock = Clock();
  const int64_t today = clock ? DaysSinceEpoch(clock->NowSystem()) : 0;
  // Any difference counts as a new day, so a system clock set back brings a quote as well.
  if (stats && static_cast<int64_t>(stats->GetStatPersistent(StatDefines::LAST_DAY)) != today) {
    ShowNextQuote();
    // A float holds whole numbers exactly up to 16,777,216. Day counts since 1970 are around
    // twenty thousand, so the stored day compares equal when read back.
    stats->SetStat(StatDefines::LAST_DAY, static_cast<float>(today), true);
    return;
  }
  if (IsPrizeReminderEntry(attract, m_numEntries)) {
    m_dreamCatcher->SetText(TERM_PRIZE_REMINDER, false, true, true, true);
    return;
  }
  // The flag is used up here and nowhere above. If a quote or the reminder took this entry's line,
  // the flash waits for the next tally shown on entry.
  ShowLevelTally(m_incrementDreamTally);
  m_incrementDreamTally = false;
}

// The point is taken by value, so the sequence has its own copy for as long as it waits on a
// dialog.
engine::Sequence Home::CoHandleOnboarding(std::string point) {
  const OnboardingHint* hint = FindHint(point);
  if (!hint) {
    Qel::UIDialogManager* dialogs = m_context.ui->DialogManager();
    if (!dialogs) co_return;
    auto closed = std::make_shared<bool>(false);
    dialogs->ShowDialogOk("Onboarding", "Here is some onboarding to tell you about... " + point,
                          [closed](Qel::DialogResult) { *closed = true; }, false);
    co_await CoWaitFor(closed);
    co_return;
  }
  m_dreamCatcher->SetText(hint->text, true, true, true, hint->wideSpace);
  Qel::UiHome* home = HomeScreen();
  Qel::UIHintButton* button = hint->button == OnboardingHint::Button::START   ? home->StartButton()
                              : hint->button == OnboardingHint::Button::PRIZE ? home->PrizeButton()
                                                                              : home->ShopButton();
  if (hint->button == OnboardingHint::Button::PRIZE) home->OnboardingShowPrize();
  if (hint->button == OnboardingHint::Button::SHOP) home->OnboardingShowOptionsAndShop();
  // A home screen without the button still shows the text; only the pointer to the button is left
  // out.
  if (button) m_context.ui->ShowButtonHint(button, point, hint->hintNumber);
  // This hint is done as soon as it has been shown. The shop's point is acknowledged later, when
  // the player taps the shop.
  if (point == OnboardingTriggers::DREAMSCAPE && m_context.onboarding) m_context.onboarding->AcknowledgePoint(point);
}

// ---------------------------------------------------------------------------------------------
// Starting a level

void Home::OnTapStart() {
  if (!IsCurrent() || !IsIdle()) return;
  // New level data is applied before a level is picked, so the choice is made from the latest set.
  if (::RemoteConfigLevel* levels = m_context.remoteConfigLevel) levels->ApplyNewData();
  ::EconomyManager* economy = m_context.economy;
  const Qel::CatalogItemDefinition* level = economy ? economy->SelectLevelToPlayRandom() : nullptr;
  if (!level) {
    Qel::Logging::LogError("GameStateHome: no level to play");
    return;
  }
  // The screen makes way for the flow's dialogs. If the flow fails, its callback in
  // DoPlayLevelFlow shows the screen again.
  HomeScreen()->Hide();
  DoPlayLevelFlow(level, false);
}

void Home::DoPlayLevelFlow(const Qel::CatalogItemDefinition* item, bool isRemembering) {
  ::EconomyManager* economy = m_context.economy;
  if (!economy) return;
  // The flow's dialogs take the player's answers; until it answers, the state counts as busy.
  m_currentSequence = engine::StartSequence(m_owner, [](Home* self) -> engine::Sequence {
    while (self->IsCurrent()) co_await engine::NextFrame();
  }(this));
  // The wait is already running when the economy is asked, so even an answer given at once finds
  // it and can stop it. The callback stops this copy, as m_currentSequence may hold another
  // sequence later.
  engine::SequenceHandle waiting = m_currentSequence;
  economy->DoPlayLevelFlow(
      [this, item, isRemembering, waiting](PlayGameResult result) mutable {
        waiting.Stop();
        // The player may have left home before the answer came; starting a level from here would
        // then pull them out of another state.
        if (!IsCurrent()) return;
        switch (result) {
          case PlayGameResult::SUCCESS: StartSequence(CoStartLevel(item, true)); break;
          // The currency is counted up on the status bar and the flow is asked again with the same
          // level, until it answers with success or failure.
          case PlayGameResult::NEED_TALLY: StartSequence(CoTallyAndTryAgain(item, isRemembering)); break;
          case PlayGameResult::FAIL: HomeScreen()->Show(); break;
        }
      },
      isRemembering ? ::EconomyManager::PlayLevelFlow::HOME_REMEMBERING : ::EconomyManager::PlayLevelFlow::HOME_NORMAL);
}

engine::Sequence Home::CoTallyAndTryAgain(const Qel::CatalogItemDefinition* item, bool isRemembering) {
  // The count has to finish before the flow is asked again. Without a status bar only the short
  // pause remains.
  if (Qel::UiStatus* status = StatusBar()) co_await status->CoUpdateCurrency(false, true);
  co_await CoSafeWait(SHORT_PAUSE);
  // The flow asks again; its answer starts the sequence that follows.
  if (IsCurrent()) DoPlayLevelFlow(item, isRemembering);
}

engine::Sequence Home::CoStartLevel(const Qel::CatalogItemDefinition* item, bool tally) {
  // After a normal start the screen is already hidden by OnTapStart.
  HomeScreen()->Hide();
  m_dreamCatcher->SetState(DreamCatcher::State::NON_INTERACTIVE);
  m_dreamCatcher->FadeText();
  Qel::UiStatus* status = StatusBar();
  // Either the price is counted down on the status bar and waited for, or the bar is put away
  // before the camera moves.
  if (tally && status) co_await status->CoUpdateCurrency(true, true);
  else if (status && status->IsShowing()) status->Hide();
  FadeMusicOut();
  const std::string setId = InventoryItemExtensions::GetSetId(item);
  const ::Inventory* inventory = m_context.inventory;
  // A zone that is already open is simply chosen. A closed one is first revealed, and so is every
  // zone when there is no inventory to ask.
  if (inventory && inventory->IsSetOpen(::Inventory::ITEM_CLASS_LEVEL, setId)) {
    co_await m_dreamCatcher->CoChooseZone(setId);
    co_await CoSafeWait(SHORT_PAUSE);
  } else {
    co_await m_dreamCatcher->CoDoNewZoneSeq(setId);
    // A newly revealed zone is left on view for two pauses, 0.25 + 0.25 = 0.5 seconds, twice as
    // long as a zone that was open before.
    co_await CoSafeWait(SHORT_PAUSE);
    co_await CoSafeWait(SHORT_PAUSE);
  }
  const engine::Vec3 centre = DreamCatcherPosition();
  // The camera aims START_LEVEL_DROP below the dream catcher's centre, unlike the way to the prize
  // state, which aims at the centre itself.
  co_await CoLeaveThroughCamera({centre.x, centre.y - START_LEVEL_DROP});
  GameStatePlaying::EntryData entry(item, GameStatePlaying::EntryPoint::RANDOM);
  m_parent->SwitchState(GameStatePlaying::ID, &entry);
}

// The camera dives in and the screen fades; the state switch follows.
engine::Sequence Home::CoLeaveThroughCamera(engine::Vec2 at) {
  GameCamera* camera = m_context.camera;
  if (camera) camera->DoTransition(GameCamera::ZoomLevel::ZOOMED_IN, at, Qel::EaseKind::easeInCubic, CAMERA_ZOOM_SECONDS);
  // The camera move goes on during both waits, which together take 1.25 + 0.75 = 2.0 seconds.
  co_await CoSafeWait(LEAVE_ARRIVE_WAIT);
  if (camera) camera->DoFade(LEAVE_FADE_HALF_TIME, false);
  // Waits out the fade, so the caller switches state only when it has had its full time.
  co_await CoSafeWait(LEAVE_FADE_HALF_TIME);
}

void Home::FadeMusicOut() {
  if (engine::PlaylistController* main = MainPlaylist(m_context.audio)) main->FadeVolume(0.0f, MUSIC_FADE_SECONDS);
}

// ---------------------------------------------------------------------------------------------
// The prize machine, the maps, the shop and the options

bool Home::PrizeAvailable() const {
  ::Inventory* inventory = m_context.inventory;
  const ::EconomyManager* economy = m_context.economy;
  if (!inventory || !economy) return false;
  ::Inventory::CatalogItemSpan winnable;
  // The call needs a span to fill, but only the count matters here. Besides a skin left to win,
  // the primary slot has to hold a prize.
  return inventory->GetWinnableSkins(winnable) > 0 && economy->GetPrizeBySlot(PrizeSlot::PRIMARY) != nullptr;
}

void Home::OnTapPrize() {
  if (!IsCurrent() || !IsIdle()) return;
  if (!PrizeAvailable()) {
    if (Qel::UIDialogManager* dialogs = m_context.ui->DialogManager())
      dialogs->ShowDialogOk(TERM_NO_PRIZES_TITLE, TERM_NO_PRIZES_BODY, nullptr);
    return;
  }
  ::EconomyManager* economy = m_context.economy;
  // This sequence does no work; it makes IsIdle false so that further taps are ignored until the
  // flow answers. It ends by itself once the state is no longer current.
  m_currentSequence = engine::StartSequence(m_owner, [](Home* self) -> engine::Sequence {
    while (self->IsCurrent()) co_await engine::NextFrame();
  }(this));
  engine::SequenceHandle waiting = m_currentSequence;
  economy->DoPlayPrizeFlow([this, waiting](bool paid) mutable {
    waiting.Stop();
    // The home screen was not hidden for this flow, so an unpaid one needs nothing brought back.
    if (!paid || !IsCurrent()) return;
    // Saved before the leaving sequence starts, so the payment is not left unsaved during the
    // count and the camera move.
    if (Qel::GameQel* game = Qel::GameQel::InstanceQel()) game->SaveGame(true);
    StartSequence(CoToStatePrize(true));
  });
}

engine::Sequence Home::CoToStatePrize(bool tallyCurrency) {
  HomeScreen()->Hide();
  m_dreamCatcher->SetState(DreamCatcher::State::NON_INTERACTIVE);
  Qel::UiStatus* status = StatusBar();
  if (tallyCurrency && status) co_await status->CoUpdateCurrency(true, true);
  else if (status && status->IsShowing()) status->Hide();
  FadeMusicOut();
  const engine::Vec3 centre = DreamCatcherPosition();
  // Leaves through the middle of the dream catcher. The prize state is then entered without entry
  // data.
  co_await CoLeaveThroughCamera({centre.x, centre.y});
  m_parent->SwitchState(STATE_PRIZE);
}

void Home::OnTapLevelZone(const std::string& setId, engine::Vec2 pos) {
  if (!IsCurrent() || !IsIdle()) return;
  StartSequence(CoToStateCollection(setId, pos));
}

// The zone id is taken by value because OnTapLevelZone passes a reference owned by its caller,
// which may be gone while this sequence is still waiting.
engine::Sequence Home::CoToStateCollection(std::string setId, engine::Vec2 pos) {
  HomeScreen()->Hide();
  m_dreamCatcher->SetState(DreamCatcher::State::NON_INTERACTIVE);
  m_dreamCatcher->SetZone(setId);
  if (Qel::UiStatus* status = StatusBar(); status && status->IsShowing()) status->Hide();
  // The camera dives to the tapped spot, not to the centre of the dream catcher.
  co_await CoLeaveThroughCamera(pos);
  // False means that the map's back button does not read "continue".
  GameStateCollection::EntryData entry(setId, false);
  m_parent->SwitchState(GameStateCollection::ID, &entry);
}

void Home::UiTapShop() {
  // The tap alone settles the shop's hint, even if OpenMenuScreen then refuses because a sequence
  // is running.
  if (m_context.onboarding) m_context.onboarding->AcknowledgePoint(OnboardingTriggers::OPTIONS_AND_SHOP);
  Qel::UiShop* shop = m_context.ui->Shop();
  if (!shop) return;
  // The shop and the options each bring their own way to set the completion action; wrapping it in
  // a function lets OpenMenuScreen serve both.
  OpenMenuScreen(shop, [shop](std::function<void()> done) { shop->SetupCompletionAction(std::move(done)); });
}

void Home::UiTapOptions() {
  Qel::UiOptions* options = m_context.ui->Options();
  if (!options) return;
  OpenMenuScreen(options, [options](std::function<void()> done) { options->SetupCompletionAction(std::move(done)); });
}

// The dream catcher steps aside and the home screen gives way to `screen`; when the screen is done,
// home comes back with the dreamscape shown at the crossover and the tally of dreams found.
void Home::OpenMenuScreen(Qel::UiScreen* screen, const std::function<void(std::function<void()>)>& setCompletion) {
  Qel::UiHome* home = HomeScreen();
  // A home screen that is not showing has already given way to something else, so a second tap
  // cannot open another menu over the first.
  if (!screen || !IsCurrent() || !IsIdle() || !home->IsShowing()) return;
  m_dreamCatcher->Hide(DREAMSCAPE_SHOW_SECONDS);
  // Set before the transition starts, so the way back is in place by the time the player can close
  // the menu.
  setCompletion([this, screen, home] {
    if (!IsCurrent()) return;
    screen->TransitionTo(home, [this] { ShowDreamscape(); });
    // Returning from a menu shows the tally without the flash and leaves m_incrementDreamTally as
    // it was.
    ShowLevelTally(false);
  });
  home->TransitionTo(screen);
}

void Home::UiHideSkinSelect() {
  if (Qel::UiSkinSelect* select = m_context.ui->SkinSelect(); select && select->IsShowing()) select->Hide();
}

// ---------------------------------------------------------------------------------------------
// The dream catcher's text and the status bar

void Home::ShowDreamscape() {
  m_dreamCatcher->Show(DREAMSCAPE_SHOW_SECONDS, DreamCatcher::State::INTERACTIVE, false);
  if (Qel::UiStatus* status = StatusBar()) status->Show();
}

void Home::ShowLevelTally(bool flash) {
  const ::Inventory* inventory = m_context.inventory;
  const int unlocked = inventory ? inventory->GetNumLevelsUnlocked() : 0;
  // Passes finished text instead of a term, because the number of unlocked levels has to be
  // inserted first.
  m_dreamCatcher->SetText(Qel::Localisation::LocaliseWithInsertions(TERM_DREAM_TALLY, unlocked), false, flash, false,
                          false);
}

void Home::ShowNextQuote() { m_dreamCatcher->ShowQuote(); }

void Home::OnGotNewPrizes() {
  if (!IsCurrent()) return;
  if (Qel::UIDialogManager* dialogs = m_context.ui->DialogManager())
    dialogs->ShowDialogOk(TERM_NEW_PRIZES_TITLE, TERM_NEW_PRIZES_BODY, nullptr);
}

bool Home::IsPromptRequiredNotifications() const {
  // Asked only by a game that can send notifications.
  if (!m_context.notificationsEnabled || !m_context.setNotificationPromptResult) return false;
  const ::Inventory* inventory = m_context.inventory;
  const int energy = inventory ? inventory->GetCurrency(Qel::CurrencyCodes::ENERGY) : 0;
  // Asked when notifications are off and the energy is used up: with 1 energy left there is no
  // prompt, with 0 there is. A missing inventory counts as 0.
  return !m_context.notificationsEnabled() && energy <= 0;
}

void Home::OnSecond() {
  // Ticks during a sequence are skipped, so the status bar is not redrawn in the middle of a
  // currency count; a later tick catches up.
  if (!IsIdle()) return;
  EnergyRefill::Apply(m_context.economy, *m_context.ui);
}

engine::Sequence Home::CoUpdateCurrency() {
  Qel::UiHome* home = HomeScreen();
  // The home screen stays away while the currency is counted and returns once the count has
  // finished.
  home->Hide();
  if (Qel::UiStatus* status = StatusBar()) co_await status->CoUpdateCurrency(false, false);
  home->Show();
}

// ---------------------------------------------------------------------------------------------
// Helpers

int64_t Home::DaysSinceEpoch(const engine::DateTime& now) {
  const double seconds = now.SecondsSince(engine::DateTime::FromParts(1970, 1, 1));
  // Rounds down so that each day is a full 86,400 seconds: 86,399 gives day 0 and 86,400 gives day
  // 1. One second before 1970 gives -1, where a plain cast would give 0 and merge two days.
  return static_cast<int64_t>(std::floor(seconds / 86400.0));
}

bool Home::IsPrizeReminderEntry(bool attract, int numEntries) {
  // The phase picks one entry in each period: with a period of 3 and a phase of 1, for example,
  // entries 1, 4 and 7 would qualify. Without the call of the machine none does.
  return attract && numEntries % PRIZE_REMINDER_PERIOD == PRIZE_REMINDER_PHASE;
}

void Home::StartSequence(engine::Sequence sequence) {
  // The earlier sequence is stopped first, so that two of them never move the camera and the dream
  // catcher at once. Callers that must not be cut short check IsIdle beforehand.
  m_currentSequence.Stop();
  m_currentSequence = engine::StartSequence(m_owner, std::move(sequence));
}

bool Home::IsCurrent() const { return m_parent && m_parent->CurrentState() == this; }

// Stats given in the context go before the game's own; the result can still be null, and
// LevelsCompleted allows for that.
Qel::StatsFeature* Home::Stats() const { return m_context.stats ? m_context.stats : Qel::GameQel::Stats(); }

Qel::TimeManager* Home::Clock() const {
  return m_context.timeManager ? m_context.timeManager : Qel::GameQel::GetTimeManager();
}

Qel::UiHome* Home::HomeScreen() const { return m_context.ui->Home(); }

Qel::UiStatus* Home::StatusBar() const { return m_context.ui->Status(); }

float Home::LevelsCompleted() const {
  const Qel::StatsFeature* stats = Stats();
  // Without stats the count is 0, so the player is treated as new: CoEnterHome goes to the first
  // level and the background takes that level's theme.
  return stats ? stats->GetStatPersistent(StatDefines::TOTAL_LEVELS_COMPLETED) : 0.0f;
}

engine::Vec3 Home::DreamCatcherPosition() const {
  // Reads the position afresh at each call, so the camera aims at where the dream catcher is now.
  return m_dreamCatcher ? m_dreamCatcher->GetSceneObject()->GetTransform().Position() : engine::Vec3{};
}
