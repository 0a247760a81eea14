// The shop on a real UI root beside a real status bar: a trade pays its gems, gives its energy or
// coins once, logs its event and counts the status bar up while the shop takes no touches; a trade
// that cannot be paid is greyed out and does nothing; the buttons show the catalog's amounts and a
// second showing adds no second trade; the back button and the back key run the opener's action.
#include "ui/screens/ui_shop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "economy/currency_codes.h"
#include "engine/core/log.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_text.h"
#include "lifecycle/game_qel.h"
#include "screen_test_rig.h"
#include "ui/screens/ui_iap_button.h"
#include "ui/screens/ui_status.h"
#include "ui/ui_button.h"

namespace {

using Qel::CurrencyCodes;
using Qel::UiIapButton;
using Qel::UiShop;
using Qel::UiStatus;

constexpr int RECHARGE_PRICE = 10;  // the fixture catalog's "rechargeEnergy": 10 gems...
constexpr int RECHARGE_ENERGY = 5;  // ...for 5 energy

class ShopTest : public screen_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    Qel::GameQel::SetAnalyticsSink(
        [this](const std::string& event, const nlohmann::json&) { events.push_back(event); });
    UiStatus::RegisterBuilder();
    UiShop::RegisterBuilder();
    status = MakeScreen<UiStatus>(UiStatus::ASSET);
    ASSERT_NE(status, nullptr);
    status->m_clock = &clock;
    shop = MakeScreen<UiShop>(UiShop::ASSET);
    ASSERT_NE(shop, nullptr);
    shop->m_statusBar = status;
    status->Show();  // the home screen's status bar, up before the shop opens
  }
  void TearDown() override {
    Qel::GameQel::SetAnalyticsSink(nullptr);
    ScreenFixture::TearDown();
  }

  // Shown and past its fade-in, so its buttons take touches.
  void ShowSettled() {
    shop->Show();
    ASSERT_TRUE(Until([&] { return !shop->HasPendingTransitions() && shop->m_canvasGroup->Interactable(); }));
  }
  void SetGems(int gems) {
    SetBalance(CurrencyCodes::PREMIUM, gems);
    status->UpdateCurrency();
  }
  void Press(const Qel::UIButton* button) {
    auto* rect = button->GetSceneObject()->GetComponent<engine::RectTransform>();
    Tap(rect->LocalToScreenPoint(rect->GetRect().Center(), *camera));
  }
  int BackEntries() const {
    const std::vector<Qel::UIButton*> stack = ui->BackButtons();
    return static_cast<int>(std::count(stack.begin(), stack.end(), shop->m_backButton));
  }

  UiStatus* status = nullptr;
  UiShop* shop = nullptr;
  std::vector<std::string> events;
};

struct Trade {
  const char* name;
  UiIapButton* UiShop::*button;
  const char* given;  // the currency code the trade gives
  int price, amount;
  const char* event;
};
const Trade TRADES[] = {
    {"energy", &UiShop::m_energyConvertButton, CurrencyCodes::ENERGY, RECHARGE_PRICE, RECHARGE_ENERGY,
     "energy_conv_shop"},
    {"soft", &UiShop::m_softConvertButton, CurrencyCodes::SOFT, UiShop::PREMIUM_FOR_SOFT, UiShop::SOFT_FOR_PREMIUM,
     "soft_conv_shop"},
};

TEST_F(ShopTest, APaidTradeGivesOnceCountsTheStatusBarWithoutTouchesAndRechecksTheButtons) {
  struct Case {
    Trade trade;
    int gems;
    bool energyAfter, softAfter;  // the buttons enabled once it is paid
  };
  const Case cases[] = {
      {TRADES[0], 25, true, false},   // 15 gems left: still energy, no longer coins
      {TRADES[1], 34, false, false},  // 9 left: neither
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trade.name);
    SetGems(c.gems);
    int backs = 0;
    shop->SetupCompletionAction([&] { ++backs; });
    ShowSettled();
    ASSERT_FALSE((shop->*c.trade.button)->IsDisabled());
    EXPECT_FALSE(shop->m_energyConvertButton->IsDisabled() || shop->m_softConvertButton->IsDisabled());
    const int givenBefore = Balance(c.trade.given);
    events.clear();

    Press(shop->*c.trade.button);
    const int gemsAfter = c.gems - c.trade.price;
    EXPECT_EQ(Balance(CurrencyCodes::PREMIUM), gemsAfter);
    EXPECT_EQ(Balance(c.trade.given), givenBefore + c.trade.amount);
    EXPECT_EQ(events, std::vector<std::string>{c.trade.event});
    EXPECT_EQ(shop->m_energyConvertButton->IsDisabled(), !c.energyAfter);
    EXPECT_EQ(shop->m_softConvertButton->IsDisabled(), !c.softAfter);
    EXPECT_TRUE(shop->IsUpdatingCurrency());
    EXPECT_TRUE(status->IsTallying());
    EXPECT_FALSE(shop->m_canvasGroup->Interactable());

    Press(shop->m_backButton);
    EXPECT_EQ(backs, 0) << "no touches while the status bar counts";
    ASSERT_TRUE(Until([&] { return !shop->IsUpdatingCurrency(); }, 1200));
    EXPECT_FALSE(status->IsTallying());
    EXPECT_EQ(status->m_meterPremium->ShownText(), std::to_string(gemsAfter));
    const ::UITallyTextSornel* givenMeter =
        c.trade.given == CurrencyCodes::ENERGY ? status->m_meterEnergy : status->m_meterSoft;
    EXPECT_EQ(givenMeter->ShownText(), std::to_string(givenBefore + c.trade.amount));
    EXPECT_TRUE(shop->m_canvasGroup->Interactable());
    EXPECT_EQ(Balance(CurrencyCodes::PREMIUM), gemsAfter) << "paid once";
    EXPECT_EQ(events.size(), 1u);

    Press(shop->m_backButton);
    EXPECT_EQ(backs, 1) << "touches are back";
    shop->SetupCompletionAction(nullptr);
    shop->Hide();
    Frames(30);
  }
}

TEST_F(ShopTest, ATradeIsEnabledExactlyWhenItsGemsCanBePaidAndDisabledItDoesNothing) {
  for (const Trade& trade : TRADES) {
    for (const int gems : {trade.price - 1, trade.price}) {
      SCOPED_TRACE(std::string(trade.name) + " with " + std::to_string(gems) + " gems");
      SetGems(gems);
      ShowSettled();
      UiIapButton* button = shop->*trade.button;
      const bool affordable = gems >= trade.price;
      EXPECT_EQ(button->IsDisabled(), !affordable);
      const int givenBefore = Balance(trade.given);
      events.clear();
      Press(button);
      button->OnPointerClick();  // a second press; the button takes at most one while enabled
      EXPECT_EQ(Balance(CurrencyCodes::PREMIUM), affordable ? 0 : gems);
      EXPECT_EQ(Balance(trade.given), givenBefore + (affordable ? trade.amount : 0));
      EXPECT_EQ(events.size(), affordable ? 1u : 0u);
      EXPECT_EQ(shop->IsUpdatingCurrency(), affordable);
      EXPECT_TRUE(button->IsDisabled()) << "nothing left to pay with";
      ASSERT_TRUE(Until([&] { return !shop->IsUpdatingCurrency(); }, 1200));
      shop->Hide();
      Frames(30);
    }
  }
}

TEST_F(ShopTest, TheButtonsShowTheCatalogsAmountsAndShowingAgainAddsNoSecondTrade) {
  SetGems(100);
  shop->Show();
  shop->Hide();
  Frames(30);
  shop->Show();
  ShowSettled();  // the third showing, the second while shown
  EXPECT_EQ(shop->m_energyConvertButton->m_amount->Text(), std::to_string(RECHARGE_ENERGY));
  EXPECT_EQ(shop->m_energyConvertButton->m_cost->Text(), std::to_string(RECHARGE_PRICE));
  EXPECT_EQ(shop->m_softConvertButton->m_amount->Text(), "250");
  EXPECT_EQ(shop->m_softConvertButton->m_cost->Text(), "25");

  const int coins = Balance(CurrencyCodes::SOFT);
  Press(shop->m_softConvertButton);
  EXPECT_EQ(Balance(CurrencyCodes::PREMIUM), 75);
  EXPECT_EQ(Balance(CurrencyCodes::SOFT), coins + 250);
  EXPECT_EQ(events, std::vector<std::string>{"soft_conv_shop"});
}

TEST_F(ShopTest, BackRunsTheLatestCompletionActionWhileTheShopShows) {
  ShowSettled();
  PressBack();  // no action set yet: nothing happens
  std::vector<std::string> ran;
  shop->SetupCompletionAction([&] { ran.push_back("first"); });
  shop->SetupCompletionAction([&] { ran.push_back("second"); });
  shop->Show();  // shown again while shown: still one back entry
  EXPECT_EQ(BackEntries(), 1);
  EXPECT_EQ(ui->BackButtons().back(), shop->m_backButton);
  PressBack();
  Press(shop->m_backButton);
  EXPECT_EQ(ran, (std::vector<std::string>{"second", "second"}));

  shop->Hide();
  EXPECT_EQ(BackEntries(), 0);
  Frames(30);
  EXPECT_FALSE(shop->IsShowing());
}

// A catalog whose energy refill has no gem price: spending "-1 gems" would give one away.
TEST_F(ShopTest, WithoutAGemPriceTheEnergyTradeIsOffAndGivesNothing) {
  nlohmann::json authored = economy_test::CatalogFixture();
  for (nlohmann::json& item : authored["m_catalog"]["Catalog"])
    if (item["Id"] == "rechargeEnergy") item["PricesSerialised"] = {{{"code", "rm"}, {"amount", 199}}};
  economy.reset();  // it reads the inventory the test replaces
  inventory = Inventory::Create(authored, &m_save);
  Qel::ScreenServices::Get().inventory = inventory.get();
  Qel::ScreenServices::Get().economy = nullptr;
  SetGems(100);
  const int energy = Balance(CurrencyCodes::ENERGY);

  engine::LogCapture log;
  ShowSettled();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "rechargeEnergy"));
  UiIapButton* button = shop->m_energyConvertButton;
  EXPECT_TRUE(button->IsDisabled());
  EXPECT_EQ(button->m_amount->Text(), "-");
  EXPECT_EQ(button->m_cost->Text(), "-");
  button->Enable();  // even pressed while enabled by mistake
  button->OnPointerClick();
  EXPECT_EQ(Balance(CurrencyCodes::PREMIUM), 100);
  EXPECT_EQ(Balance(CurrencyCodes::ENERGY), energy);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(shop->IsUpdatingCurrency());
}

}  // namespace
