// What the screen tests share: the UI root fixture with the game's economy behind the screens — a
// small catalog, an in-memory save, a clock the test moves, the stats and onboarding points the
// screens read — handed to the screens through ScreenServices, and taken away again afterwards.
#pragma once

#include <memory>
#include <string>

#include "economy/economy_test_fixture.h"
#include "economy/fake_economy_clock.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "services/stats_feature.h"
#include "ui/qel_ui_test_support.h"
#include "ui/screens/screen_services.h"

namespace screen_test {

class ScreenFixture : public ui_test::QelUiFixture {
 protected:
  void SetUp() override {
    QelUiFixture::SetUp();
    m_features.SetRegistrationTable({Qel::FeatureRegistration::Of<Qel::StatsFeature, Qel::StatsFeature>()});
    m_features.SetSharedProperty(Qel::SharedFeatureKeys::GAME_SAVE, static_cast<Qel::IGameSave*>(&m_save));
    auto settings = std::make_shared<Qel::StatsSettings>();
    settings->saveKey = "stats";
    m_features.ApplySettings<Qel::StatsSettings>(settings);
    m_features.Init([] { return false; });
    stats = m_features.GetFeature<Qel::StatsFeature>();
    // "prizes" waits for the test to open it, as the home state does after the first levels.
    onboarding.RegisterOnboardingPoint(OnboardingTriggers::PRIZES, [this] { return prizesReady; });
    onboarding.RegisterOnboardingPoint(OnboardingTriggers::NEW_ZONE_INTRO);
    onboarding.Init();
    inventory = Inventory::Create(economy_test::CatalogFixture(), &m_save);
    economy = EconomyManager::Create(economy_test::EconomyFixture(), *inventory, &m_save);
    EconomyManager::Dependencies deps;
    deps.clock = &clock;
    deps.stats = stats;
    deps.onboarding = &onboarding;
    deps.featureManager = &m_features;
    deps.userId = [] { return std::string("6f1c2d3e-0000-4000-8000-00000000abcd"); };
    economy->SetDependencies(deps);
    economy->Init();
    Qel::ScreenServices& services = Qel::ScreenServices::Get();
    services.inventory = inventory.get();
    services.economy = economy.get();
    services.onboarding = &onboarding;
  }

  void TearDown() override {
    engine::Time::SetTimeScale(1.0f);
    QelUiFixture::TearDown();
    Qel::ScreenServices::Get() = Qel::ScreenServices{};
    economy.reset();
    inventory.reset();
  }

  // A screen made from its asset under the screen canvas, as the game's UI root makes it.
  template <typename T>
  T* MakeScreen(const char* asset) {
    engine::SceneObject* object = engine::Resources::Instantiate(asset, canvas->GetSceneObject());
    T* screen = object ? object->GetComponent<T>() : nullptr;
    if (screen) screen->InitScreen();
    return screen;
  }

  int Balance(const char* code) const { return inventory->GetCurrency(code); }
  void SetBalance(const char* code, int value) { inventory->ModifyCurrency(code, value - Balance(code)); }
  // Frames until `done` holds; false after `limit` frames.
  template <typename Pred>
  bool Until(Pred done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  std::unique_ptr<engine::PreferenceStore> m_store = engine::PreferenceStore::InMemory();
  Qel::GameSave m_save{m_store.get()};
  Qel::FeatureManager m_features;
  FakeEconomyClock clock;
  Qel::StatsFeature* stats = nullptr;
  Qel::OnboardingManager onboarding{"onboarding", &m_save};
  bool prizesReady = false;
  std::unique_ptr<Inventory> inventory;
  std::unique_ptr<EconomyManager> economy;
};

}  // namespace screen_test
