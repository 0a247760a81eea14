// Shared set-up for the prize machine's tests: an engine stepped a frame at a time with the
// time-scale control the machine slows down through, the game's pooled effects, prize entries to
// put in the bubbles, and the machine from its builder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/slow_mo_control.h"
#include "economy/catalog_item_definition.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "level/effects/effect_builders.h"
#include "prize/prize_machine.h"
#include "prize/prize_machine_bumper.h"
#include "prize/prize_machine_prize.h"
#include "util/entities/entity_manager.h"

namespace prize_test {

using engine::Vec2;

inline constexpr float DT = 1.0f / 60.0f;

inline Qel::CatalogItemDefinition Entry(const std::string& id, const std::string& itemClass) {
  Qel::CatalogItemDefinition e;
  e.Id = id;
  e.ItemClass = itemClass;
  return e;
}

class PrizeMachineRig {
 public:
  PrizeMachineRig() {
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    slowMo.Init();
    EffectBuilders::RegisterFromAsset("entityManager");
    entities = Qel::Entities::EntityManager::LoadAsset("entityManager");
    if (entities) entities->Init(engine::SceneObject::Create("entityPools"));
    PrizeMachine::RegisterBuilder();
  }
  ~PrizeMachineRig() {
    engine::Time::SetTimeScale(1.0f);
    engine::Time::SetFixedDeltaTime(engine::Time::BASE_FIXED_DELTA_TIME);
  }

  // A machine from the resource, handed `context` (the rig's pools and time-scale control unless set).
  PrizeMachine* Build(PrizeMachineContext context = {}) {
    engine::SceneObject* o = engine::Resources::Instantiate(PrizeMachine::RESOURCE);
    EXPECT_NE(o, nullptr);
    PrizeMachine* m = o ? o->GetComponent<PrizeMachine>() : nullptr;
    EXPECT_NE(m, nullptr);
    if (!context.entities) context.entities = entities.get();
    if (!context.slowMo) context.slowMo = &slowMo;
    if (m) m->SetContext(std::move(context));
    return m;
  }
  // Built, initialised, the primary bubble holding a skin and the secondaries the energy bundle
  // (or their dud bumpers where `emptySecondaries`).
  PrizeMachine* BuildStocked(bool emptySecondaries = false, PrizeMachineContext context = {}) {
    PrizeMachine* m = Build(std::move(context));
    if (!m) return nullptr;
    m->Init();
    Stock(m, emptySecondaries);
    return m;
  }
  void Stock(PrizeMachine* m, bool emptySecondaries) {
    const auto& parts = m->GetParts();
    for (size_t i = 0; i < parts.prizes.size(); ++i) {
      const bool primary = i == 0;
      parts.prizes[i]->Init(primary ? &skin : (emptySecondaries ? nullptr : &bundle));
      if (!primary && i - 1 < parts.dudPrizes.size())
        parts.dudPrizes[i - 1]->GetSceneObject()->SetActive(emptySecondaries);
    }
  }

  // One frame as the game runs it: the time-scale control first, then the engine's frame.
  void Frame() {
    slowMo.UpdateTimeScale();
    eng.Frame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until the machine is COMPLETED, at most `gameSecondsLimit` of game time; the game
  // seconds it took (or more than the limit).
  float RunUntilWon(PrizeMachine* m, float gameSecondsLimit) {
    const double start = engine::Time::GetTime();
    while (m->State() != PrizeMachine::PrizeState::COMPLETED && engine::Time::GetTime() - start <= gameSecondsLimit)
      Frame();
    return static_cast<float>(engine::Time::GetTime() - start);
  }

  engine::Engine eng;
  Qel::SlowMoControl slowMo;
  std::unique_ptr<Qel::Entities::EntityManager> entities;
  Qel::CatalogItemDefinition skin = Entry("skin.glow", "skin");
  Qel::CatalogItemDefinition bundle = Entry("bundle.energy1", "bundle");
};

}  // namespace prize_test
