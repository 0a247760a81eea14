// The game's own dialogs made from their registered assets: what each set-up shows (texts localised
// or not, the currency icon, an empty body hidden, the shop button), what each button answers, the
// what's-new list's timed items and taps, the shortcuts queueing one dialog at a time, and missing
// assets answered NO.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "engine/audio/audio.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/log.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "engine/prefs/preference_store.h"
#include "qel_ui_test_support.h"
#include "support/game_harness.h"
#include "ui/dialog_extensions.h"
#include "ui/ui_dialog_conversion.h"
#include "ui/ui_dialog_notifications.h"
#include "ui/ui_dialog_prize_entry.h"
#include "ui/ui_dialog_restore_energy.h"
#include "ui/ui_dialog_whats_new.h"
#include "util/localisation/localisation.h"
#include "util/localisation/term_defines.h"
#include "util/sound/sound.h"

namespace {

using Qel::DialogExtensions;
using Qel::DialogResult;
using Qel::Localisation;
using Results = std::vector<DialogResult>;

// A null component counts as not shown, so a button the dialog does not have and one that is
// hidden give the same answer. Only the object's own active flag is read, not its parents'.
bool Shown(const engine::Component* c) { return c && c->GetSceneObject()->ActiveSelf(); }
bool Shown(const engine::SceneObject* o) { return o && o->ActiveSelf(); }

class CustomDialogsTest : public ui_test::QelUiFixture {
 protected:
  template <typename T>
  T* CurrentAs() {
    return dynamic_cast<T*>(Dialogs().CurrentDialog());
  }
  // The action appends to answers and never clears it. A test that loops either clears the list
  // for each case or compares the whole run at the end. It captures the fixture, so it must not be
  // called after the test ends.
  Qel::DialogAction Record() {
    return [this](DialogResult r) { answers.push_back(r); };
  }
  engine::RectTransform* Rect(engine::Component* c) { return c->GetSceneObject()->GetComponent<engine::RectTransform>(); }
  // Corners 0 and 2 lie diagonally, so their mean is the centre of the rectangle whatever its
  // pivot. The result is in screen coordinates, as Touch takes them.
  engine::Vec2 ScreenOf(engine::Component* c) {
    engine::Vec3 corners[4];
    Rect(c)->GetWorldCorners(corners);
    const engine::Vec3 s = camera->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
    return {s.x, s.y};
  }
  // A real touch: down, a frame, up, a frame.
  void Touch(engine::Vec2 at) {
    engine::Input::PointerDown(0, at, engine::TouchSource::Finger);
    Frame();
    engine::Input::PointerUp(0, at);
    Frame();
  }
  // Until the current dialog's given button answers (it has finished showing).
  bool UntilUsable(Qel::UIButton* button) {
    for (int i = 0; i < 60; ++i) {
      if (button && button->Interactable() && !Dialogs().CurrentDialog()->HasPendingTransitions()) return true;
      Frame();
    }
    return false;
  }
  void UntilGone() {
    Qel::UIDialogBase* d = Dialogs().CurrentDialog();
    // The loop compares against the dialog that was current at the start, so it also ends when a
    // queued dialog takes its place. After 90 frames it stops without reporting, so a caller has
    // to check the result itself.
    for (int i = 0; i < 90 && d && Dialogs().CurrentDialog() == d; ++i) Frame();
  }

  Results answers;
};

// ---- Conversion

TEST_F(CustomDialogsTest, AConversionShowsItsTextsAmountsAndTheIconOfWhatIsBought) {
  struct Case {
    bool isEnergy;
    std::string title, body;
    int flags;
  };
  // The rows cover both icons, localised and plain texts, and an empty body. The third row's title
  // is plain text and still goes through Localise, so the expected title is made the same way and
  // does not assume what an unknown key gives.
  const Case cases[] = {
      {true, "GAME/NO_ENERGY_TITLE", "GAME/NO_ENERGY_GEMS", Qel::LocaliseFlags::ALL},
      {false, "GAME/INSUFFICIENT_COINS_TITLE", "GAME/INSUFFICIENT_COINS_BODY", Qel::LocaliseFlags::ALL},
      {false, "Plain title", "", Qel::LocaliseFlags::ALL},
      {true, "Plain title", "Plain body", Qel::LocaliseFlags::NONE},
  };
  for (const Case& c : cases) {
    auto setup = std::make_shared<Qel::UIDialogConversion::Setup>();
    setup->title = c.title;
    setup->body = c.body;
    setup->sourceAmount = 25;
    setup->destinationAmount = 1200;
    setup->isEnergyPrompt = c.isEnergy;
    setup->localiseFlags = c.flags;
    Dialogs().ShowDialog(setup);
    auto* d = CurrentAs<Qel::UIDialogConversion>();
    ASSERT_NE(d, nullptr) << c.title;
    const bool localise = c.flags != Qel::LocaliseFlags::NONE;
    EXPECT_EQ(d->m_title->Text(), localise ? Localisation::Localise(c.title) : c.title);
    EXPECT_EQ(Shown(d->m_body), !c.body.empty()) << c.title;
    if (!c.body.empty()) {
      EXPECT_EQ(d->m_body->Text(), localise ? Localisation::Localise(c.body) : c.body);
    }
    EXPECT_EQ(Shown(d->m_energyIcon), c.isEnergy);
    EXPECT_EQ(Shown(d->m_softIcon), !c.isEnergy);
    EXPECT_EQ(d->m_sourceAmount->Text(), "25");
    EXPECT_EQ(d->m_destinationAmount->Text(), "1200") << "a plain number, no grouping";
    // The source icon is the same in each row: isEnergyPrompt changes the icon of what is bought,
    // not that of what is paid.
    EXPECT_EQ(d->m_sourceIcon->SpriteName(), Qel::DialogLayout::CurrencyIconSprite("pr"));
    // The dialog has to be gone before the next row, or the next set-up would wait in the queue
    // and CurrentAs would still find this one.
    d->Dismiss();
    UntilGone();
  }
}

TEST_F(CustomDialogsTest, EachDialogsButtonsAnswerAsTheyShould) {
  struct Case {
    const char* dialog;
    int button;
    DialogResult answer;
  };
  // The number is an index into the three button pointers taken from the dialog below. Button 1
  // answers NO for each kind, while OTHER comes from button 2 of the two dialogs that list one
  // here.
  const Case cases[] = {
      {"conversion", 0, DialogResult::YES},     {"conversion", 1, DialogResult::NO},
      {"restore", 1, DialogResult::NO},         {"restore", 2, DialogResult::OTHER},
      {"prizeEntry", 1, DialogResult::NO},      {"prizeEntry", 2, DialogResult::OTHER},
      {"notifications", 0, DialogResult::YES},  {"notifications", 1, DialogResult::NO},
  };
  for (const Case& c : cases) {
    // The list is emptied for each row because the comparison below is on the whole of it, which
    // also catches a button that answers twice.
    answers.clear();
    const std::string kind = c.dialog;
    if (kind == "conversion") DialogExtensions::ShowConversionDialog(Dialogs(), "T", "B", 3, false, 30, Record());
    if (kind == "restore") DialogExtensions::ShowRestoreEnergyDialog(Dialogs(), 5, true, Record());
    if (kind == "prizeEntry") DialogExtensions::ShowPrizeEntryDialog(Dialogs(), "T", "B", Record());
    if (kind == "notifications") DialogExtensions::ShowNotificationsDialog(Dialogs(), "T", "B", Record());
    Qel::UIDialogBase* d = Dialogs().CurrentDialog();
    ASSERT_NE(d, nullptr) << kind;
    Qel::UIButton* buttons[3] = {d->m_button0, d->m_button1, d->m_button2};
    Qel::UIButton* button = buttons[c.button];
    ASSERT_TRUE(Shown(button)) << kind << " " << c.button;
    ASSERT_TRUE(UntilUsable(button)) << kind;
    Touch(ScreenOf(button));
    EXPECT_EQ(answers, Results{c.answer}) << kind << " button " << c.button;
    UntilGone();
    EXPECT_EQ(Dialogs().CurrentDialog(), nullptr) << kind;
  }
}

// ---- Restore energy

TEST_F(CustomDialogsTest, TheRestoreEnergyDialogShowsTheAmountAndTheShopButtonOnlyWhenAsked) {
  for (bool shop : {true, false}) {
    DialogExtensions::ShowRestoreEnergyDialog(Dialogs(), 7, shop, Record());
    auto* d = CurrentAs<Qel::UIDialogRestoreEnergy>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_title->Text(), Localisation::Localise("GAME/NO_ENERGY_TITLE"));
    EXPECT_EQ(d->m_rechargeAmount->Text(), "7");
    EXPECT_TRUE(Shown(d->m_button1));
    EXPECT_EQ(Shown(d->m_button2), shop);
    EXPECT_EQ(d->BackButton(), d->m_button1);
    // The shown buttons share the row: side by side with the shop, the whole row without it.
    const float w1 = Rect(d->m_button1)->SizeDelta().x;
    if (shop) {
      const float w2 = Rect(d->m_button2)->SizeDelta().x;
      EXPECT_NEAR(w1, w2, 0.01f);
      // With equal widths and like pivots, two rectangles stay apart when their positions differ
      // by at least one width, so comparing with w1 is enough.
      EXPECT_GE(Rect(d->m_button2)->AnchoredPosition().x - Rect(d->m_button1)->AnchoredPosition().x, w1)
          << "no overlap";
    } else {
      EXPECT_GT(w1, 400.0f);
      EXPECT_NEAR(Rect(d->m_button1)->AnchoredPosition().x, 0.0f, 0.01f);
    }
    ASSERT_TRUE(UntilUsable(d->m_button1));
    PressBack();
    UntilGone();
  }
  EXPECT_EQ(answers, (Results{DialogResult::NO, DialogResult::NO})) << "the back key answers NO";
}

// ---- Prize entry and notifications

TEST_F(CustomDialogsTest, ThePrizeEntryDialogLocalisesItsTitleAndBody) {
  DialogExtensions::ShowPrizeEntryDialog(Dialogs(), "GAME/PRIZEMACHINE_IAP_TITLE", "GAME/PRIZEMACHINE_IAP_BODY",
                                         Record());
  auto* d = CurrentAs<Qel::UIDialogPrizeEntry>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->m_title->Text(), Localisation::Localise("GAME/PRIZEMACHINE_IAP_TITLE"));
  EXPECT_EQ(d->m_body->Text(), Localisation::Localise("GAME/PRIZEMACHINE_IAP_BODY"));
  // This dialog has no button 0 at all, which differs from hiding it: code that uses the common
  // buttons must allow for null.
  EXPECT_EQ(d->m_button0, nullptr);
  EXPECT_TRUE(Shown(d->m_button1));
  EXPECT_TRUE(Shown(d->m_button2));
}

TEST_F(CustomDialogsTest, TheNotificationsDialogHidesAnEmptyBody) {
  struct Case {
    std::string body;
    bool shown;
  };
  for (const Case& c : {Case{"GAME/NOTIFICATIONS_PROMPT_BODY", true}, Case{"", false}}) {
    DialogExtensions::ShowNotificationsDialog(Dialogs(), "GAME/NOTIFICATIONS_PROMPT_TITLE", c.body, Record());
    auto* d = CurrentAs<Qel::UIDialogNotifications>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_title->Text(), Localisation::Localise("GAME/NOTIFICATIONS_PROMPT_TITLE"));
    EXPECT_EQ(Shown(d->m_body), c.shown);
    if (c.shown) {
      EXPECT_EQ(d->m_body->Text(), Localisation::Localise(c.body));
    }
    d->Dismiss();
    UntilGone();
  }
}

// ---- What's new

class WhatsNewTest : public CustomDialogsTest {
 protected:
  // The recipes are stored under the two names the dialog itself uses, before any dialog is shown.
  // Reset first drops what an earlier test may have left in the shared Sound state, then the audio
  // and bank are passed in ahead of the plain Init.
  void SetUp() override {
    CustomDialogsTest::SetUp();
    Qel::Sound::Reset();
    // Long sounds, so each one is still playing when the test counts it.
    const auto recipe = nlohmann::json::parse(R"({"duration": 20, "layers": [{}]})");
    m_bank.AddRecipe(Qel::UIDialogWhatsNew::APPEAR_SOUND, recipe);
    m_bank.AddRecipe(Qel::UIDialogWhatsNew::DONE_SOUND, recipe);
    m_audio = std::make_unique<engine::Audio>(std::make_unique<engine::NullAudioDevice>());
    Qel::Sound::Init(m_audio.get(), &m_bank);
    Qel::Sound::Init();
  }
  // Sound was given plain pointers to members of this fixture, so it is reset here, before they
  // are destroyed.
  void TearDown() override {
    Qel::Sound::Reset();
    CustomDialogsTest::TearDown();
  }
  // Voices of this sound playing now (counted by stopping them).
  int Playing(const char* sound) { return m_audio->StopAllNamed(sound); }
  float Alpha(Qel::UIDialogWhatsNew* d, int item) { return d->m_items[item]->Alpha(); }
  // Frames with the sound pumped and its notices collected, as the game's loop does.
  void Seconds(float s) {
    // Adding 0.5 rounds to the nearest frame: 0.4 s gives 24 frames, and 2.1 s gives 126 even if
    // the float product falls just short. The audio moves on before the dialogs do in each round.
    for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) {
      m_audio->PumpHeadless(FRAME);
      m_audio->Update();
      Frame();
    }
  }

  engine::SoundBank m_bank;
  std::unique_ptr<engine::Audio> m_audio;
};

TEST_F(WhatsNewTest, ItemsComeOneByOneWithTheirSoundAndTheButtonShowsAfterTheLast) {
  int shownCalls = 0;
  DialogExtensions::ShowWhatsNewDialog(Dialogs(), [&] { ++shownCalls; });
  auto* d = CurrentAs<Qel::UIDialogWhatsNew>();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->m_items.size(), 3u);
  EXPECT_EQ(d->m_title->Text(), Localisation::Localise("GAME/WHATS_NEW_TITLE"));
  EXPECT_FALSE(Shown(d->m_button0));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Alpha(d, i), 0.0f);

  // In seconds since the dialog came up, the items are due at about 0.5, 2.5 and 4.5 and the
  // button at about 6.5. The checks fall at 0.4, 0.6, 1.1, 2.3, 2.7, 4.8 and 6.9, so a change in
  // the timing has to move them too.
  Seconds(0.4f);
  EXPECT_EQ(d->ShownItemCount(), 0) << "half a second before the first";
  Seconds(0.2f);
  EXPECT_EQ(d->ShownItemCount(), 1);
  // Counting stops the voice, so the next count sees only what began later. Without that the 20 s
  // sound of the first item would still be playing and the second count would give 2.
  EXPECT_EQ(Playing("uiAppear"), 1);
  EXPECT_GT(Alpha(d, 0), 0.0f);
  EXPECT_EQ(Alpha(d, 1), 0.0f);
  Seconds(0.5f);
  EXPECT_NEAR(Alpha(d, 0), 1.0f, 1e-4f) << "faded in over half a second";

  // Untouched, the next one comes 2 s after the previous.
  Seconds(1.2f);
  EXPECT_EQ(d->ShownItemCount(), 1);
  Seconds(0.4f);
  EXPECT_EQ(d->ShownItemCount(), 2);
  EXPECT_EQ(Playing("uiAppear"), 1);
  EXPECT_FALSE(Shown(d->m_button0));

  Seconds(2.1f);
  EXPECT_EQ(d->ShownItemCount(), 3);
  EXPECT_FALSE(Shown(d->m_button0)) << "still waiting on the last item";
  EXPECT_EQ(Playing("pop"), 0);
  Seconds(2.1f);
  EXPECT_TRUE(Shown(d->m_button0));
  EXPECT_EQ(Playing("pop"), 1);
  EXPECT_FALSE(d->IsSequenceRunning());

  EXPECT_EQ(shownCalls, 0);
  ASSERT_TRUE(UntilUsable(d->m_button0));
  Touch(ScreenOf(d->m_button0));
  EXPECT_EQ(shownCalls, 1) << "the application hears the list was shown";
}

TEST_F(WhatsNewTest, ATapAnywhereOnTheDialogBringsTheNextItemAtOnce) {
  DialogExtensions::ShowWhatsNewDialog(Dialogs(), [] {});
  auto* d = CurrentAs<Qel::UIDialogWhatsNew>();
  ASSERT_NE(d, nullptr);
  // This is just past the half second before the first item, so the next one would come by itself
  // only about 2 s later. The taps below take three frames each, so what they bring cannot come
  // from the timer.
  Seconds(0.6f);
  ASSERT_EQ(d->ShownItemCount(), 1);
  const engine::Vec2 onBackdrop = Screen({0.0f, -560.0f});
  const engine::Vec2 onPanel = Screen({0.0f, 20.0f});
  Touch(onBackdrop);
  Frame();
  EXPECT_EQ(d->ShownItemCount(), 2);
  Touch(onPanel);
  Frame();
  EXPECT_EQ(d->ShownItemCount(), 3);
  Touch(onPanel);
  Frame();
  EXPECT_TRUE(Shown(d->m_button0)) << "a tap on the last item ends the list";
  EXPECT_EQ(Dialogs().CurrentDialog(), d) << "taps beside the button do not answer";
}

// ---- Queueing and missing assets

TEST_F(CustomDialogsTest, TheShortcutsQueueTheirDialogsOneAtATimeInOrder) {
  DialogExtensions::ShowConversionDialog(Dialogs(), "T", "", 3, true, 5, Record());
  DialogExtensions::ShowRestoreEnergyDialog(Dialogs(), 5, false, Record());
  DialogExtensions::ShowPrizeEntryDialog(Dialogs(), "T", "B", Record());
  DialogExtensions::ShowNotificationsDialog(Dialogs(), "T", "B", Record());
  // The first of the four is current already and is not counted, which leaves 3 waiting.
  EXPECT_EQ(Dialogs().GetNumDialogsOnStack(), 3);
  std::vector<std::string> seen;
  for (int n = 0; n < 4; ++n) {
    Qel::UIDialogBase* d = Dialogs().CurrentDialog();
    ASSERT_NE(d, nullptr) << n;
    seen.push_back(d->GetSceneObject()->Name());
    ASSERT_TRUE(UntilUsable(d->m_button1));
    d->m_button1->OnPointerClick();
    // One frame after the click the dialog is still hiding and still current. UntilGone then runs
    // until the pointer changes to the next dialog, or to null after the fourth.
    Frame();
    EXPECT_EQ(Dialogs().CurrentDialog(), d) << "the next waits while this one hides";
    UntilGone();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"uiDialogConversion", "uiDialogRestoreEnergy", "uiDialogPrizeEntry",
                                            "uiDialogNotifications"}));
  EXPECT_EQ(answers, Results(4, DialogResult::NO));
}

TEST_F(CustomDialogsTest, ACustomDialogWhoseAssetIsMissingIsLoggedAndAnsweredNo) {
  std::vector<std::shared_ptr<Qel::UIDialogSetupBase>> setups;
  auto add = [&](auto setup) {
    setup->customDialog = "Ui/noSuchDialog";
    setup->action = Record();
    setups.push_back(setup);
  };
  add(std::make_shared<Qel::UIDialogConversion::Setup>());
  add(std::make_shared<Qel::UIDialogRestoreEnergy::Setup>());
  add(std::make_shared<Qel::UIDialogPrizeEntry::Setup>());
  add(std::make_shared<Qel::UIDialogNotifications::Setup>());
  add(std::make_shared<Qel::UIDialogWhatsNew::Setup>());
  for (const auto& setup : setups) {
    engine::LogCapture log;
    answers.clear();
    Dialogs().ShowDialog(setup);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Missing custom dialog Ui/noSuchDialog"));
    // No frame runs between ShowDialog and this check, so the NO is given within the call. A
    // caller waiting for an answer is therefore not left hanging when the asset is missing.
    EXPECT_EQ(answers, Results{DialogResult::NO});
    EXPECT_EQ(Dialogs().CurrentDialog(), nullptr);
  }
}

TEST_F(CustomDialogsTest, TheConsentQuestionUsesTheRootsConsentAssetAndWithoutItAnswersNo) {
  engine::LogCapture log;
  // Here the asset name comes from the root, not from the caller; the name it holds at this point
  // has no builder, so the question is answered NO as above.
  DialogExtensions::ShowConsentDialog(*ui, Qel::UIDialogConsentSetup::Variations::TARGETTED_ADS, true, Record());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Missing custom dialog dialogConsent"));
  EXPECT_EQ(answers, Results{DialogResult::NO});

  // With an asset under the root's name, the set-up reaches the dialog with its question.
  engine::Resources::RegisterBuilder("Test/consentDialog", [](engine::SceneObject* parent) {
    engine::SceneObject* o = engine::SceneObject::Create("consentDialog", parent);
    o->SetLayer(uikit_test::UI_LAYER);
    o->AddComponent<engine::RectTransform>()->StretchToParent();
    o->AddComponent<Qel::UIDialogBase>();
    return o;
  });
  ui->m_consentDialogResource = "Test/consentDialog";
  DialogExtensions::ShowConsentDialog(*ui, Qel::UIDialogConsentSetup::Variations::AGE, false, Record());
  Qel::UIDialogBase* d = Dialogs().CurrentDialog();
  ASSERT_NE(d, nullptr);
  auto* setup = dynamic_cast<Qel::UIDialogConsentSetup*>(d->Setup().get());
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->variation, Qel::UIDialogConsentSetup::Variations::AGE);
  EXPECT_FALSE(setup->firstTime);
  // The id follows from the variation: the builder adds a plain UIDialogBase, so nothing but the
  // set-up tells it that this is the age question.
  EXPECT_EQ(d->GetDialogId(), Qel::DialogIds::GDPR_AGE_CONSENT);
}

TEST_F(CustomDialogsTest, EveryTermTheDialogsShowHasAnEnglishText) {
  const std::vector<std::string> terms = {
      TermDefines::NOT_NOW, TermDefines::SHOP, TermDefines::RESTORE_ENERGY_BODY,
      TermDefines::NOTIFICATIONS_ALLOW, std::string(TermDefines::WHATS_NEW_ITEM_PREFIX) + "0",
      std::string(TermDefines::WHATS_NEW_ITEM_PREFIX) + "1",
      std::string(TermDefines::WHATS_NEW_ITEM_PREFIX) + "2"};
  // The texts are read from ORBDREAM_ASSET_DIR, and the root used until now is kept to be put
  // back. Localisation is reset on both sides of the check so that terms loaded from one root are
  // not used with the other.
  const auto previous = engine::Resources::AssetRoot();
  engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
  Localisation::Reset();
  Localisation::SetLanguage(Localisation::CODE_ENGLISH);
  // A missing term becomes an empty text through value_or, so both fail alike. EXPECT lets the
  // loop go on, so the root is restored even when a term fails.
  for (const std::string& term : terms)
    EXPECT_NE(Localisation::GetTermTranslation(term, "en").value_or(""), "") << term;
  Localisation::Reset();
  engine::Resources::SetAssetRoot(previous);
}

// In the real game the list's answer, whatever it is, marks this version's list as seen.
TEST(WhatsNewGameTest, ByDefaultTheAnswerTellsTheGameTheListWasSeen) {
  GameHarness harness;
  // The stored user has to be in place before Boot. With lastViewedWhatsNew at 0 the list counts
  // as not seen yet, which the check of ShouldShowWhatsNew confirms.
  harness.Store().SetString("userInfo", R"({"guid":"0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9","firstPlayedVersion":0,)"
                                        R"("lastPlayedVersion":0,"lastViewedWhatsNew":0})");
  ASSERT_TRUE(harness.Boot());
  Qel::GameQel* game = Qel::GameQel::InstanceQel();
  ASSERT_TRUE(game->ShouldShowWhatsNew());
  Qel::UIDialogManager& dialogs = *Qel::GameQel::QelUI()->DialogManager();
  DialogExtensions::ShowWhatsNewDialog(dialogs);
  auto* d = dynamic_cast<Qel::UIDialogWhatsNew*>(dialogs.CurrentDialog());
  ASSERT_NE(d, nullptr);
  // The list is left to run by itself, one frame at a time, until its button shows; 600 frames is
  // the limit, so a list that never ends fails the assertion below.
  for (int i = 0; i < 600 && !Shown(d->m_button0); ++i) harness.RunFrames(1);
  ASSERT_TRUE(Shown(d->m_button0));
  EXPECT_TRUE(game->ShouldShowWhatsNew()) << "not before it is answered";
  d->m_button0->OnPointerClick();
  EXPECT_FALSE(game->ShouldShowWhatsNew());
}

}  // namespace
