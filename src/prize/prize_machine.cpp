/*
 * Runs one turn on the prize table, from the orb circling its pad to the winner being handed back.
 * Control follows m_state: Init sets it waiting, Launch starts the run, StepRunning pulls the orb
 * inward and slows time near the centre, and CoPrizeSequence completes it. HitPrize merely records
 * a bubble in m_prizeWon; the next Update turns that record into the win sequence, which ends by
 * calling the callback given to Launch. SetParts and SetContext have to come before Init, which
 * reads both. CoRollNewPrize is a separate show that leaves m_state alone.
 */
#include "prize/prize_machine.h"

#include <cmath>
#include <utility>

#include "app/logging.h"
#include "app/slow_mo_control.h"
#include "app/time_manager.h"
#include "economy/catalog_item_definition.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "engine/audio/audio.h"
#include "engine/audio/playlist_controller.h"
#include "engine/core/easing.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/visual_effect.h"
#include "level/music/song_manager.h"
#include "level/orb/player_effect_manager.h"
#include "level/orb/player_skin.h"
#include "lifecycle/game_qel.h"
#include "prize/prize_machine_builder.h"
#include "prize/prize_machine_bumper.h"
#include "prize/prize_machine_prize.h"
#include "prize/rotate.h"
#include "util/entities/entity_manager.h"
#include "util/sound/sound.h"
#include "util/sound/sound_defines.h"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float PAD_SHRINK_SECONDS = 0.5f;
constexpr float SHRINK_SECONDS = 0.5f;  // the table folding away round the winner
constexpr float MUSIC_FADE_SECONDS = 0.2f;
constexpr float WINNER_MOVE_SECONDS = 1.0f;
constexpr float PRIZE_SEQUENCE_PAUSE = 0.5f;
constexpr float SPINNER_RAMP_SECONDS = 1.0f;
constexpr float SPINNER_ROLL_SPEED = 400.0f;  // degrees per second while the new prize rolls
constexpr int ROLL_TICKS = 15;
constexpr float ROLL_CLIMAX_PAUSE = 0.2f;
constexpr float ROLL_SETTLE = 1.0f;
// A zero-based index into Parts::rotators, so the third one; with a shorter list CoRollNewPrize
// rolls the icons without a spinner.
constexpr int PRIMARY_SPINNER = 2;      // the rotator that carries the primary bubble
constexpr float SET_UP_RADIUS = 15.0f;  // the alternative start's circle
constexpr float SET_UP_SPEED = 5.0f;
// Kept under 90 so that the heading in SetUpPlayer has an inward part: at the limit, cos 80° still
// leaves about 0.17 of the speed toward the centre.
constexpr float SET_UP_SPREAD = 80.0f;       // degrees either side of the centre
constexpr float PULL_MIN_DISTANCE = 0.001f;  // world units; closer than this the pull has no direction
constexpr const char* SELECT_EFFECT_RATE = "selectEffectRateMultiplier";
constexpr const char* ERROR_PRIZE_COUNT = "PrizeMachine: Incorrect number of prize containers.";
constexpr const char* ERROR_NO_PRIZES = "No More prizes. Shouldn't be able to get in here.";

Vec2 Position2(const engine::Transform* t) { return t ? t->Position().XY() : Vec2{}; }

// Inactive objects are passed over, so a dud hidden behind a real prize takes no part in the
// folding.
void ShrinkAway(engine::SceneObject* o) {
  if (!o || !o->ActiveSelf()) return;
  std::vector<engine::Collider2D*> colliders;
  o->GetComponentsInChildren(colliders, true);
  // A collider scaled to nothing is no shape; it leaves the world first.
  for (engine::Collider2D* c : colliders) c->SetEnabled(false);
  engine::Tweens().Scale(o, {0.0f, 0.0f, 1.0f}, SHRINK_SECONDS);
}

}  // namespace

PrizeMachine::PrizeMachine() = default;
PrizeMachine::~PrizeMachine() = default;

void PrizeMachine::SetParts(Parts parts) { m_parts = std::move(parts); }
void PrizeMachine::SetWorld(std::unique_ptr<engine::PhysicsWorld> world) { m_world = std::move(world); }
void PrizeMachine::SetContext(PrizeMachineContext context) { m_context = std::move(context); }

std::string PrizeMachine::LoadMysteryIcon() { return PrizeMachineBuilder::RegisterMysteryIcon(); }
void PrizeMachine::RegisterBuilder() { PrizeMachineBuilder::Register(); }

// --- Set-up ------------------------------------------------------------------------------------

void PrizeMachine::Init() {
  if (m_world) m_world->SetGravity({0.0f, 0.0f});
  SetUpPrizes();
  m_state = PrizeState::WAITING_FOR_LAUNCH;
  if (m_parts.player && m_parts.startPos) m_parts.player->SetPosition(Position2(m_parts.startPos));
  // Either sign with even odds; StepWaiting multiplies the sine by it, which mirrors the circle
  // and so reverses its direction.
  m_rotateDirection = engine::Random::Value() < 0.5f ? 1 : -1;

  std::shared_ptr<const PlayerSkin> skin = PlayerSkin::Load(PLAYER_SKIN, "skin.prizeMachine");
  if (!skin) {
    engine::Log::Error(std::string("PrizeMachine: the skin \"") + PLAYER_SKIN +
                       "\" is missing; the orb keeps its look");
  } else {
    if (PlayerEffectManager* fx = m_parts.playerEffectManager) {
      // The effects take the skin's assets first; the overrides go on top of them.
      fx->Init(m_parts.player, skin, m_parts.playerVFX, m_parts.playerTrailVFX);
      // The timer counts up in FixedUpdate and PlayerHitBumper sets it back to zero, so starting
      // at 10 stands for a hit that is long past.
      fx->SetJumpTimer(10.0f);
    }
    SetupPlayerVisuals(*skin);
  }
  for (PrizeMachineBumper* b : m_parts.bumpers)
    if (b) b->Init(this);
  for (PrizeMachineBumper* b : m_parts.dudPrizes)
    if (b) b->Init(this);
  // Until this is set, Update and FixedUpdate leave the effect manager alone.
  initializedEffect = true;
}

// Slots come from the order of the bubbles in the tree: the first is the primary, the next five
// are secondary, and further ones are ignored. A secondary slot without an item shows its dud
// instead, one index lower: an empty slot 3 activates dudPrizes[2]. With no economy each item is
// null, so all the duds come up.
void PrizeMachine::SetUpPrizes() {
  std::vector<PrizeMachinePrize*> prizes;
  GetSceneObject()->GetComponentsInChildren(prizes, true);
  EconomyManager* economy = m_context.economy;
  for (size_t i = 0; i < prizes.size() && i < static_cast<size_t>(NUM_PRIZES); ++i) {
    PrizeMachinePrize* prize = prizes[i];
    prize->SetMachine(this);
    const auto slot = static_cast<PrizeSlot>(i);
    // A primary prize still to be acknowledged keeps its real item but goes behind the mystery
    // icon; the continue skips the plain Init that would follow.
    if (slot == PrizeSlot::PRIMARY && economy && economy->IsPrimaryPrizeNeedingAcknowledge()) {
      prize->InitMysteryItem(economy->GetPrizeBySlot(slot), LoadMysteryIcon());
      continue;
    }
    const Qel::CatalogItemDefinition* item = economy ? economy->GetPrizeBySlot(slot) : nullptr;
    prize->Init(item);
    if (i == 0) continue;
    if (i - 1 < m_parts.dudPrizes.size() && m_parts.dudPrizes[i - 1])
      m_parts.dudPrizes[i - 1]->GetSceneObject()->SetActive(item == nullptr);
  }
}

void PrizeMachine::SetupPlayerVisuals(const PlayerSkin& skin) {
  if (m_parts.playerSprite) m_parts.playerSprite->SetColor(skin.m_playerColor);
  engine::VisualEffect* fx = m_parts.playerVFX;
  if (!fx) return;
  // The base pointer doesn't tell which kind of value a modifier holds, so each type is tried in
  // turn; a modifier that is none of the three is skipped.
  for (const auto& mod : skin.m_vfxMods) {
    if (!mod) continue;
    if (auto* colour = dynamic_cast<const PlayerSkin::VfxModifierColour*>(mod.get()))
      fx->SetVector4(mod->propertyName, {colour->value.r, colour->value.g, colour->value.b, colour->value.a});
    else if (auto* vec = dynamic_cast<const PlayerSkin::VfxModifierVec3*>(mod.get()))
      fx->SetVector3(mod->propertyName, vec->value);
    else if (auto* number = dynamic_cast<const PlayerSkin::VfxModifierFloat*>(mod.get()))
      fx->SetFloat(mod->propertyName, number->value);
  }
}

// The start direction is turned round to point at the centre and then rotated by the random
// spread. With angle 0 and turn 0 the orb sits 15 units to the right of the centre and moves at
// (-5, 0).
void PrizeMachine::SetUpPlayer() {
  if (!m_parts.player) return;
  const Vec2 centre = Position2(m_parts.center);
  const float angle = engine::Random::Range(0.0f, 360.0f) * engine::DEG2RAD;
  const Vec2 from{std::cos(angle), std::sin(angle)};
  const float turn = engine::Random::Range(-SET_UP_SPREAD, SET_UP_SPREAD) * engine::DEG2RAD;
  const Vec2 in = -from;
  const Vec2 heading{in.x * std::cos(turn) - in.y * std::sin(turn), in.x * std::sin(turn) + in.y * std::cos(turn)};
  m_parts.player->SetPosition(centre + from * SET_UP_RADIUS);
  m_parts.player->SetVelocity(heading * SET_UP_SPEED);
}

// --- Launch and the run ------------------------------------------------------------------------

void PrizeMachine::Launch(std::function<void(PrizeMachinePrize*)> onComplete) {
  // A refused launch drops its callback uncalled, and the one stored by the running turn stays in
  // place.
  if (m_state != PrizeState::WAITING_FOR_LAUNCH) {
    engine::Log::Warning("PrizeMachine: Launch while the orb is already running; ignored");
    return;
  }
  m_prizeWon = nullptr;
  m_onComplete = std::move(onComplete);
  PlayNote(SongManager::NoteType::LAUNCH, 0.0f, 0.0f);
  if (m_parts.player) {
    // StepWaiting holds the orb 0.45 units off the pad, which gives this difference a direction.
    // The 20 added is above MAX_SPEED, so the orb is soon held to 11.
    const Vec2 out = (m_parts.player->Position() - Position2(m_parts.startPos)).Normalized();
    m_parts.player->SetVelocity(m_parts.player->Velocity() + out * LAUNCH_SPEED);
  }
  if (m_parts.startPos) engine::Tweens().Scale(m_parts.startPos->Owner(), {0.0f, 0.0f, 1.0f}, PAD_SHRINK_SECONDS);
  m_state = PrizeState::RUNNING;
  if (m_context.songManager) m_context.songManager->StopDrone();
}

void PrizeMachine::FixedUpdate() {
  if (initializedEffect && m_parts.playerEffectManager)
    m_parts.playerEffectManager->AddJumpTime(engine::Time::FixedDeltaTime());
  switch (m_state) {
    case PrizeState::WAITING_FOR_LAUNCH: StepWaiting(); break;
    case PrizeState::RUNNING:
    case PrizeState::SLOW_DOWN: StepRunning(); break;
    case PrizeState::COMPLETED: break;
  }
}

void PrizeMachine::StepWaiting() {
  if (!m_parts.player) return;
  // One turn a second round the pad, the way m_rotateDirection says.
  const float theta = static_cast<float>(std::fmod(engine::Time::FixedTime(), 3.0)) * 360.0f * engine::DEG2RAD;
  const Vec2 offset{std::cos(theta), static_cast<float>(m_rotateDirection) * std::sin(theta)};
  m_parts.player->SetPosition(Position2(m_parts.startPos) + offset * LAUNCH_OFFSET);
}

void PrizeMachine::StepRunning() {
  engine::RigidBody2D* orb = m_parts.player;
  if (!orb) return;
  const Vec2 d = Position2(m_parts.center) - orb->Position();
  const float dist = d.Length();
  // The pull weakens with distance: with the constant at 10 it is 2 at five units and 5 at two
  // units. The guard avoids a division by zero at the very centre.
  if (dist > PULL_MIN_DISTANCE) orb->AddForce(d / dist * (m_grabbityConst / dist));
  const Vec2 v = orb->Velocity();
  if (v.Length() > MAX_SPEED) orb->SetVelocity(v.Normalized() * MAX_SPEED);
  // This happens once a turn: leaving the circle again doesn't bring RUNNING back, so the slow
  // finish lasts until a prize is won.
  if (dist < SLOW_DOWN_DISTANCE && m_state != PrizeState::SLOW_DOWN) EnterSlowDown();
}

void PrizeMachine::EnterSlowDown() {
  if (Qel::SlowMoControl* slowMo = SlowMo()) {
    slowMo->SetTimeScaleMod(TIME_CONTEXT_PRIZE_MACHINE, SLOW_DOWN_FACTOR);
    // Set only when a control really took the modifier, so that ReleaseSlowMo gives back exactly
    // what was taken.
    m_slowMoSet = true;
  }
  m_state = PrizeState::SLOW_DOWN;
  Qel::Sound::Play(std::string_view(SoundDefines::SLOW_DOWN));
  // The drone takes its notes from the song's chord, so it starts before the song stops.
  PlayNote(SongManager::NoteType::DRONE, 0.0f, 1.0f);
  if (m_context.songManager) m_context.songManager->StopMusic();
}

void PrizeMachine::Update() {
  if (initializedEffect && m_parts.playerEffectManager) m_parts.playerEffectManager->UpdatePrizeMachinePlayer();
  // Starting the win here rather than in HitPrize lets touches from the same physics step be
  // compared first. The exchange empties the record, so one hit starts one sequence.
  if (m_prizeWon) {
    PrizeMachinePrize* winner = std::exchange(m_prizeWon, nullptr);
    engine::StartSequence(GetSceneObject(), CoPrizeSequence(winner));
  }
}

// The first touch stands unless a later one is a skin. A secondary followed by the primary before
// the next Update gives the primary; in the reverse order the primary is kept as well.
void PrizeMachine::HitPrize(PrizeMachinePrize* prize) {
  if (!prize || m_state == PrizeState::COMPLETED || m_state == PrizeState::WAITING_FOR_LAUNCH) return;
  const Qel::CatalogItemDefinition* item = prize->Item();
  // The primary prize (a skin) wins over a secondary one touched in the same step.
  if (!m_prizeWon || (item && item->ItemClass == ::Inventory::ITEM_CLASS_PLAYER_SKIN)) m_prizeWon = prize;
}

// --- The win -----------------------------------------------------------------------------------

engine::Sequence PrizeMachine::CoPrizeSequence(PrizeMachinePrize* winner) {
  if (m_context.songManager) m_context.songManager->StopDrone();
  // Time goes back to normal before the tweens and pauses below begin. The completed state then
  // ends the pull and makes HitPrize refuse further touches.
  ReleaseSlowMo();
  m_state = PrizeState::COMPLETED;
  m_winner = winner;
  // Taken before the body is disabled and the sprite hidden, because the hit effect is spawned at
  // this spot.
  const Vec3 orbAt = m_parts.player ? Vec3{m_parts.player->Position(), 0.0f} : Vec3{};
  if (m_parts.player) m_parts.player->SetEnabled(false);
  StopSpinning();
  if (m_context.entities) m_context.entities->Spawn(PRIZE_HIT_EFFECT, "", orbAt);
  Qel::Sound::Play(std::string_view(SoundDefines::PRIZE_HIT));
  if (m_parts.playerSprite) m_parts.playerSprite->GetSceneObject()->SetActive(false);
  if (engine::Audio* audio = Qel::Sound::GetAudio()) audio->Playlist(0).FadeVolume(0.0f, MUSIC_FADE_SECONDS);
  for (PrizeMachineBumper* b : m_parts.bumpers)
    if (b) ShrinkAway(b->GetSceneObject());
  for (PrizeMachinePrize* p : m_parts.prizes)
    if (p && p != winner) ShrinkAway(p->GetSceneObject());
  for (PrizeMachineBumper* b : m_parts.dudPrizes)
    if (b) ShrinkAway(b->GetSceneObject());
  if (m_parts.machineEffect) m_parts.machineEffect->GetSceneObject()->SetActive(false);
  // Only the offset child travels, and it keeps its own z so that its depth doesn't change while
  // it moves to the centre.
  if (winner && winner->Offset())
    engine::Tweens()
        .Move(winner->Offset(), {Position2(m_parts.center), winner->Offset()->GetTransform().Position().z},
              WINNER_MOVE_SECONDS)
        .SetEase(engine::Ease::InOutCubic);
  // The pause is half as long as the winner's move, 0.5 against 1.0 seconds, so the win effect
  // starts while the bubble is still on its way.
  co_await engine::WaitForSeconds(PRIZE_SEQUENCE_PAUSE);
  if (winner) co_await winner->CoWinEffect();
  co_await engine::WaitForSeconds(PRIZE_SEQUENCE_PAUSE);
  if (m_onComplete) {
    // The member is emptied before the call, so the callback runs once and anything it stores
    // there by a new launch isn't wiped afterwards.
    auto onComplete = std::exchange(m_onComplete, nullptr);
    onComplete(winner);
  }
}

void PrizeMachine::StopSpinning() {
  for (Rotate* r : m_parts.rotators)
    if (r) {
      // A speed tween left over from CoRollNewPrize would go on calling SetSpeed after the stop,
      // so it is killed first.
      engine::Tweens().Kill(r->GetSceneObject());
      r->Stop();
    }
}

// --- The new primary prize ---------------------------------------------------------------------

engine::Sequence PrizeMachine::CoRollNewPrize() {
  std::vector<PrizeMachinePrize*> prizes;
  GetSceneObject()->GetComponentsInChildren(prizes, true);
  // The primary is taken as prizes[0] below, which relies on the full set of bubbles in tree
  // order; any other count ends the roll before something is changed.
  if (prizes.size() != static_cast<size_t>(PrizeSlot::TOTAL)) {
    Qel::Logging::LogError(ERROR_PRIZE_COUNT);
    co_return;
  }
  std::vector<std::string> icons;
  if (m_context.inventory) {
    ::Inventory::CatalogItemSpan skins;
    m_context.inventory->GetWinnableSkins(skins);
    for (const Qel::CatalogItemDefinition* skin : skins)
      if (skin) icons.push_back(PrizeMachineBuilder::ItemIcon(skin));
  }
  if (icons.empty()) {
    Qel::Logging::LogError(ERROR_NO_PRIZES);
    co_return;
  }
  PrizeMachinePrize* primary = prizes[0];
  Rotate* spinner =
      PRIMARY_SPINNER < static_cast<int>(m_parts.rotators.size()) ? m_parts.rotators[PRIMARY_SPINNER] : nullptr;
  // Remembered now because the ramp overwrites it; the spinner eases back to this value after the
  // climax.
  const float speed = spinner ? spinner->Speed() : 0.0f;
  if (spinner)
    engine::Tweens()
        .Value(spinner->GetSceneObject(), speed, SPINNER_ROLL_SPEED, SPINNER_RAMP_SECONDS,
               [spinner](float s) { spinner->SetSpeed(s); })
        .SetEase(engine::Ease::InExpo);
  co_await engine::WaitForSeconds(SPINNER_RAMP_SECONDS);

  const int count = static_cast<int>(icons.size());
  if (count > 1) {
    int previous = 0;
    for (int i = 0; i < ROLL_TICKS; ++i) {
      int pick = engine::Random::Range(0, count);
      // Two ticks in a row never show the same icon: with three icons, a repeat of 2 becomes 0. As
      // previous starts at 0, the first tick never shows the first icon.
      if (pick == previous) pick = (pick + 1) % count;
      previous = pick;
      primary->SetSprite(icons[static_cast<size_t>(pick)]);
      Qel::Sound::Play(std::string_view(SoundDefines::PRIZE_TICK));
      // From 0.1 s to 1 s along an exponential ease-in.
      const float d = 0.1f + 0.9f * std::pow(2.0f, 10.0f * (static_cast<float>(i) / ROLL_TICKS - 1.0f));
      // The same time drives the animation and the wait, so the ticks don't overlap. The first
      // lasts about 0.10 seconds, the eighth 0.12 and the last, with i = 14, about 0.67.
      primary->PrizeTickAnimation(d);
      co_await engine::WaitForSeconds(d);
    }
  } else {
    primary->SetSprite(icons[0]);
  }

  Qel::Sound::Play(std::string_view(SoundDefines::PRIZE_TICK));
  Qel::Sound::Play(std::string_view(SoundDefines::PRIZE_TICK_CLIMAX));
  if (m_parts.machineEffect) m_parts.machineEffect->SetInt(SELECT_EFFECT_RATE, 1);
  if (spinner) {
    // The ramp-up tween has to be gone before the ramp-down starts, or both would write the speed.
    engine::Tweens().Kill(spinner->GetSceneObject());
    engine::Tweens()
        .Value(spinner->GetSceneObject(), spinner->Speed(), speed, SPINNER_RAMP_SECONDS,
               [spinner](float s) { spinner->SetSpeed(s); })
        .SetEase(engine::Ease::OutExpo);
  }
  engine::StartSequence(primary->GetSceneObject(), primary->PrizeTickAnimationFinish());
  // The ticks changed nothing but the picture. The bubble is set up again with the item it already
  // held, so the last rolled icon doesn't decide the prize.
  primary->Init(primary->Item());
  Qel::Sound::Play(std::string_view(SoundDefines::CAMERA_ZOOM_WOOSH));
  co_await engine::WaitForSeconds(ROLL_CLIMAX_PAUSE);
  // The raised effect rate lasts just for the climax pause, 0.2 seconds.
  if (m_parts.machineEffect) m_parts.machineEffect->SetInt(SELECT_EFFECT_RATE, 0);
  co_await engine::WaitForSeconds(ROLL_SETTLE);
}

// --- Queries -----------------------------------------------------------------------------------

engine::Rgba PrizeMachine::GetColor(int n) const {
  // Counts outside the table are clamped to its ends: with five colours, 7 hits give the last one
  // and -1 gives the first.
  if (m_parts.colors.empty()) return engine::Rgba::White();
  const int last = static_cast<int>(m_parts.colors.size()) - 1;
  return m_parts.colors[static_cast<size_t>(n < 0 ? 0 : (n > last ? last : n))];
}

Vec3 PrizeMachine::GetCenter() const { return m_parts.majorPrize ? m_parts.majorPrize->Position() : Vec3{}; }

// Measured from the center part, while GetCenter reads majorPrize; a missing part counts as the
// origin.
float PrizeMachine::GetDistanceToPlayer() const { return Vec2::Distance(Position2(m_parts.center), GetPlayerPos()); }

Vec2 PrizeMachine::GetPlayerPos() const { return m_parts.player ? m_parts.player->Position() : Vec2{}; }

void PrizeMachine::PlayerHitBumper() {
  if (m_parts.playerEffectManager) m_parts.playerEffectManager->SetJumpTimer(0.0f);
}

void PrizeMachine::PlayNote(SongManager::NoteType type, float delay, float progress) const {
  if (m_context.songManager && m_context.songManager->CurrentSong())
    m_context.songManager->PlayNote(type, delay, progress);
}

float PrizeMachine::GetTimeUntilNextBeat(float fraction) const {
  return m_context.songManager ? m_context.songManager->GetTimeUntilNextBeat(fraction) : 0.0f;
}

float PrizeMachine::PhysicsStep() const { return engine::Time::FixedDeltaTime(); }
// The step belongs to engine::Time and not to this table's world, so a change reaches everything
// else that reads it.
void PrizeMachine::SetPhysicsStep(float seconds) { engine::Time::SetFixedDeltaTime(seconds); }

// --- Time scale --------------------------------------------------------------------------------

Qel::SlowMoControl* PrizeMachine::SlowMo() const {
  // A control given in the context takes precedence over the game's own; null comes back when
  // neither exists, and callers check for it.
  if (m_context.slowMo) return m_context.slowMo;
  Qel::TimeManager* tm = Qel::GameQel::GetTimeManager();
  return tm ? &tm->Slomo() : nullptr;
}

// Safe to repeat thanks to the flag: the win sequence calls it, and so does OnDestroy, for a
// machine removed in the middle of the slow finish.
void PrizeMachine::ReleaseSlowMo() {
  if (!m_slowMoSet) return;
  if (Qel::SlowMoControl* slowMo = SlowMo()) slowMo->ReleaseTimeScaleMod(TIME_CONTEXT_PRIZE_MACHINE);
  m_slowMoSet = false;
}

void PrizeMachine::OnDestroy() { ReleaseSlowMo(); }
