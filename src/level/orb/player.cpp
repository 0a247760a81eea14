#include "level/orb/player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>

#include "economy/catalog_item_definition.h"
#include "economy/inventory.h"
#include "economy/inventory_item_extensions.h"
#include "economy/owned_item.h"
#include "engine/core/easing.h"
#include "engine/core/log.h"
#include "engine/core/resource_load.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/geom/spline_component.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/render/visual_effect.h"
#include "level/blobs/blob.h"
#include "level/blobs/level.h"
#include "level/orb/next_blob_pointer.h"
#include "level/orb/player_effect_manager.h"
#include "level/orb/player_skin.h"
#include "util/extensions/extensions_float.h"
#include "util/extensions/extensions_vector.h"
#include "util/layers.h"
#include "util/sound/sound.h"
#include "util/sound/sound_defines.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using Qel::ExtensionsFloat;
using Qel::ExtensionsVector;

namespace {

constexpr float MIN_SPEED = 0.00001f;      // world units per second; slower has no direction
constexpr float ORB_RADIUS = 0.5f;         // local units: the sprite is 1 x 1, so the collider meets its edge
constexpr float SQUASH_LIMIT = 0.5f;
constexpr float REFUSED_SQUASH_KICK = 1.5f;

Vec2 Rotate(Vec2 v, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec2 UnitOrZero(Vec2 v) {
  const float l = v.Length();
  return l > MIN_SPEED ? v / l : Vec2{};
}

float GameTime() { return static_cast<float>(engine::Time::GetTime()); }

PlayerTuning LoadTuning() {
  std::optional<PlayerTuning> tuning = engine::Resources::Load<PlayerTuning>(Player::RESOURCE);
  if (!tuning) {
    engine::Log::Error(std::string("Player: the tuning asset \"") + Player::RESOURCE +
                       "\" is missing; the orb uses its built-in tuning");
    return PlayerTuning{};
  }
  return *tuning;
}

// The skin of `item`. LoadSkinResource refuses an item of another class and names the asset; a
// missing or malformed asset is reported as not found among the skins.
std::shared_ptr<const PlayerSkin> LoadItemSkin(const Qel::CatalogItemDefinition& item) {
  std::optional<std::string> name;
  try {
    name = InventoryItemExtensions::LoadSkinResource(&item);
  } catch (const std::runtime_error&) {
    if (item.ItemClass != ::Inventory::ITEM_CLASS_PLAYER_SKIN) throw;
  }
  std::shared_ptr<const PlayerSkin> skin = name ? PlayerSkin::Load(*name, item.Id) : nullptr;
  if (!skin)
    throw std::runtime_error("Level " + item.Id + " Not Found at " + ResourceDefines::RESOURCE_PATH_PLAYER_SKINS);
  return skin;
}

engine::VisualEffect* AddEffect(SceneObject* parent, const char* name) {
  SceneObject* o = SceneObject::Create(name, parent);
  auto* fx = o->AddComponent<engine::VisualEffect>();
  fx->SetSortingLayer(Qel::Layers::SortingLayerOrder("PlayerBack"));
  return fx;
}

// The orb's object tree; see RegisterBuilder.
SceneObject* BuildPlayer(SceneObject* parent) {
  const PlayerTuning tuning = LoadTuning();
  SceneObject* root = SceneObject::Create("player", parent);
  root->SetTag("Player");
  root->SetLayer(Qel::Layers::Player);
  root->GetTransform().SetLocalScale({tuning.scale, tuning.scale, 1.0f});

  auto* body = root->AddComponent<engine::RigidBody2D>(engine::RigidBodyType2D::Kinematic);
  body->SetGravityScale(0.0f);
  body->SetFixedRotation(true);
  body->SetSleepingAllowed(false);
  root->AddComponent<engine::CircleCollider2D>(ORB_RADIUS);

  SceneObject* scaler = SceneObject::Create("scaler", root);
  SceneObject* spriteObject = SceneObject::Create("sprite", scaler);
  auto* sprite = spriteObject->AddComponent<engine::SpriteRenderer>();
  sprite->SetTexture(engine::TextureLibrary::Get(tuning.sprite));
  sprite->SetSize({2.0f * ORB_RADIUS, 2.0f * ORB_RADIUS});
  sprite->SetSortingLayer(Qel::Layers::SortingLayerOrder("Player"));

  AddEffect(root, "effect");
  AddEffect(root, "trail");
  root->AddComponent<PlayerEffectManager>();

  SceneObject* pointerObject = SceneObject::Create("pointer", root);
  auto* arrow = pointerObject->AddComponent<engine::SpriteRenderer>();
  arrow->SetTexture(engine::TextureLibrary::Get("Sprites/arrow"));
  arrow->SetSize({1.0f, 1.0f});
  arrow->SetSortingLayer(Qel::Layers::SortingLayerOrder("PlayerFront"));
  pointerObject->AddComponent<NextBlobPointer>();
  pointerObject->SetActive(false);

  root->AddComponent<Player>()->SetTuning(tuning);
  return root;
}

}  // namespace

// --- JumpInfo ----------------------------------------------------------------------------------

float Player::JumpInfo::JumpDirectionInfluence() const {
  if (!m_lastInputDirection) return 0.0f;
  const float since = GameTime() - m_jumpTime;
  return engine::Clamp01(1.0f - std::min(since / JUMP_INFLUENCE_TIME, 1.0f));
}

void Player::JumpInfo::DoJump(std::optional<Vec2> direction, Vec2 initialVel) {
  m_lastInputDirection = direction;
  m_initialJumpVel = initialVel;
  m_jumpTime = GameTime();
}

// --- Set-up ------------------------------------------------------------------------------------

Player::Player() { m_grindNoise.SetTuning(m_tuning.GrindNoiseSettings()); }
Player::~Player() = default;

void Player::RegisterBuilder() { engine::Resources::RegisterBuilder(RESOURCE, BuildPlayer); }

void Player::SetTuning(const PlayerTuning& tuning) {
  m_tuning = tuning;
  m_grindNoise.SetTuning(tuning.GrindNoiseSettings());
}

void Player::Init() {
  SceneObject* self = GetSceneObject();
  m_transform = self;
  m_rigidbody = self->GetComponent<engine::RigidBody2D>();
  m_collider = self->GetComponent<engine::CircleCollider2D>();
  m_playerEffectManager = self->GetComponent<PlayerEffectManager>();
  m_scaler = self->Find("scaler");
  m_spriteRenderer = self->GetComponentInChildren<engine::SpriteRenderer>(true);
  if (m_scaler) m_spriteRenderer = m_scaler->GetComponentInChildren<engine::SpriteRenderer>(true);
  if (SceneObject* fx = self->Find("effect")) m_visualEffect = fx->GetComponent<engine::VisualEffect>();
  if (SceneObject* trail = self->Find("trail")) m_trailVisualEffect = trail->GetComponent<engine::VisualEffect>();
  if (!m_rigidbody || !m_collider || !m_spriteRenderer)
    engine::Log::Error("Player " + self->Name() + ": built without its body, collider or sprite");

  m_state = State::IDLE;
  GetTransform().SetLocalScale({m_tuning.scale, m_tuning.scale, 1.0f});
  m_blobPointer = self->GetComponentInChildren<NextBlobPointer>(true);
  if (m_blobPointer) {
    m_blobPointer->Init(this);
    m_blobPointer->Hide();
  }
  m_originalSprite = m_tuning.sprite;
  if (m_spriteRenderer) m_originalColor = m_spriteRenderer->Color();
  InitPlayerEquippables();
}

void Player::InitForLevel(const std::vector<Blob*>& tracks, Vec2 initialVelocity) {
  m_input.Init([this](std::optional<Vec2> direction) { OnJumpInput(direction); });
  m_tracks = tracks;
  SetState(State::FREE);
  m_selectedTrack = GetTargetCollider();

  if (m_selectedTrack) {
    const Vec2 p = Position();
    if (std::optional<Vec2> c = ClosestPointOn(*m_selectedTrack, p)) {
      m_closestPoint = *c;
      const Vec2 toBlob = *c - p;
      // The ray goes from the orb to the blob, so the hit's normal faces the orb.
      if (toBlob.Length() > MIN_SPEED) {
        const uint32_t mask = ~Qel::Layers::GetMask({Qel::Layers::Player});
        if (auto hit = engine::Physics2D::Raycast(p, toBlob.Normalized(), toBlob.Length() + 1.0f, mask))
          m_normalVector = hit->normal;
      }
    }
  }

  m_grindNoise.Start();
  m_velocity = initialVelocity;
  m_finishedInit = true;
}

void Player::SetSkinSelectState() {
  SetState(State::SKIN_SELECT);
  m_sineOffset = GameTime();
}

void Player::CompleteLevel() { SetState(State::LEVEL_COMPLETE); }

void Player::SetState(State state) {
  if (m_state == State::LEVEL_COMPLETE && state != State::LEVEL_COMPLETE)
    engine::Log::Warning(COMPLETE_WARNING);
  m_state = state;
  if (state == State::ATTACHED) {
    // The burst takes the length of the blob chosen before the landing.
    const float length = m_selectedTrack && m_selectedTrack->Spline() ? m_selectedTrack->Spline()->LengthWorld() : 0.0f;
    m_grindNoise.Flare(length, m_onFreshBlob);
  }
}

// --- Target choice -----------------------------------------------------------------------------

const Level* Player::PlayedLevel() const {
  if (m_host)
    if (const Level* level = m_host->PlayedLevel()) return level;
  return m_tracks.empty() || !m_tracks.front() ? nullptr : m_tracks.front()->GetLevel();
}

std::optional<Vec2> Player::ClosestPointOn(const Blob& blob, Vec2 point) const {
  if (const engine::PolygonCollider2D* c = blob.Collider(); c && c->IsInWorld())
    if (std::optional<Vec2> p = c->ClosestPoint(point)) return p;
  // A collider switched off (far from the orb) still has its outline in the spline.
  const engine::SplineComponent* spline = blob.Spline();
  if (!spline || !spline->Spline().IsValid()) return std::nullopt;
  return spline->PositionAtDistanceWorld(spline->NearestDistanceWorld(point));
}

std::optional<float> Player::TargetScore(const Blob& blob) const {
  if (!blob.IsCloseToPlayer()) return std::nullopt;
  const Vec2 p = Position();
  const std::optional<Vec2> c = ClosestPointOn(blob, p);
  if (!c) return std::nullopt;
  const Vec2 toBlob = *c - p;
  // A blob behind the direction of flight costs up to preferenceForForwardBlobs extra.
  const float forward = Vec2::Dot(UnitOrZero(m_velocity), UnitOrZero(toBlob));
  float score = toBlob.Length() + ExtensionsFloat::Map(forward, -1.0f, 0.0f, m_tuning.preferenceForForwardBlobs, 0.0f);
  if (&blob == m_lastTrack) score += m_tuning.preferenceForOtherBlobs;
  if (blob.IsCompleted()) {
    score += m_tuning.preferenceForUnlitDistance;
    const Level* level = PlayedLevel();
    const Blob* unlit = level ? level->ClosestUnlitBlob() : nullptr;
    if (unlit && !unlit->IsCompleted()) {
      // A lit blob on the far side from the nearest unlit one costs double.
      const float side = ExtensionsFloat::Clamp(Vec2::Dot(blob.Position() - p, unlit->Position() - p), -1.0f, 1.0f);
      score *= ExtensionsFloat::Map(side, -1.0f, 1.0f, 2.0f, 1.0f);
    }
  }
  return score;
}

Blob* Player::GetTargetCollider() const {
  if (m_tracks.empty()) {
    engine::Log::Error(NO_TRACKS_ERROR);
    return nullptr;
  }
  Blob* best = m_tracks.front();
  float bestScore = std::numeric_limits<float>::infinity();
  for (Blob* blob : m_tracks) {
    if (!blob) continue;
    const std::optional<float> score = TargetScore(*blob);
    if (score && *score < bestScore) {  // ties keep the earlier blob
      bestScore = *score;
      best = blob;
    }
  }
  return best;
}

// --- Physics step ------------------------------------------------------------------------------

void Player::FixedUpdate() {
  const float dt = engine::Time::FixedDeltaTime();
  if (dt <= 0.0f) return;
  switch (m_state) {
    case State::FREE:
      UpdateFree(dt);
      break;
    case State::ATTACHED:
      if (!m_selectedTrack) {
        SetState(State::FREE);
        break;
      }
      UpdateSplinePosition(dt);
      UpdateSquash(dt, false);
      UpdateGrinding(dt);
      FaceVelocity();
      break;
    case State::LEVEL_COMPLETE:
      if (!m_dissolveStarted && m_playerEffectManager) {
        m_dissolveStarted = true;
        engine::StartSequence(GetSceneObject(), m_playerEffectManager->DissolvePlayer(m_spriteRenderer));
      }
      if (m_selectedTrack && m_selectedTrack->Spline()) {
        UpdateSplinePosition(dt);
        UpdateGrinding(dt);
      } else {
        m_velocity *= std::pow(m_drag, 60.0f * dt);
        MoveBody(Position() + m_velocity * dt);
      }
      FaceVelocity();
      break;
    case State::IDLE:
      m_drag = 0.0f;
      m_velocity = {};
      break;
    case State::SKIN_SELECT: {
      m_velocity = {0.0f, m_tuning.skinSpeed};
      const Vec2 p = Position();
      const float x = m_tuning.sineMag * std::sin((GameTime() - m_sineOffset) * m_tuning.sineSpeed);
      MoveBody({x, p.y + m_tuning.skinSpeed * dt});
      break;
    }
  }
}

void Player::UpdateFree(float dt) {
  const float influence = m_jumpInfluence.JumpDirectionInfluence();
  m_drag = DRAG + (1.0f - DRAG) * influence;
  m_selectedTrack = GetTargetCollider();
  if (m_selectedTrack) m_velocity = Vec2::Lerp(NaturalFlightVelocity(dt), m_velocity, influence);
  UpdateSquash(dt, true);
  if (m_playerEffectManager) m_playerEffectManager->AddJumpTime(dt);
  FaceVelocity();
  m_velocity *= std::pow(m_drag, 60.0f * dt);
  MoveBody(Position() + m_velocity * dt);
}

float Player::JumpTimer() const {
  return m_playerEffectManager ? m_playerEffectManager->JumpTimer() : std::numeric_limits<float>::infinity();
}

float Player::DockingRetention(float squaredDistance, bool towardsBlobJustLeft, float jumpTimer,
                               const PlayerTuning& tuning) {
  float s = ExtensionsFloat::Map(squaredDistance, 0.0f, tuning.dockingDistance, tuning.dockingDamp, 1.0f);
  if (towardsBlobJustLeft) {
    const float k = engine::Clamp01(jumpTimer - DOCKING_DELAY);
    s = 1.0f + (s - 1.0f) * k;
  }
  return s;
}

Vec2 Player::NaturalFlightVelocity(float dt) {
  const Vec2 p = Position();
  const std::optional<Vec2> c = ClosestPointOn(*m_selectedTrack, p + m_velocity * dt);
  if (!c) return m_velocity;
  m_closestPoint = *c;
  const Vec2 toBlob = *c - p;
  const Vec2 pull = UnitOrZero(toBlob);

  const Vec2 v = ExtensionsVector::Clamp(m_velocity + pull * (m_tuning.airAccel * dt), m_tuning.airMaxSpeed);
  const float s = DockingRetention(toBlob.SqrLength(), m_selectedTrack == m_lastTrack, JumpTimer(), m_tuning);
  return ExtensionsVector::DampToTarget(v, pull - UnitOrZero(v), s, dt);
}

void Player::UpdateSplinePosition(float dt) {
  const engine::SplineComponent* spline = m_selectedTrack ? m_selectedTrack->Spline() : nullptr;
  if (!spline || !spline->Spline().IsValid()) return;
  const Vec2 p = spline->PositionAtDistanceWorld(m_splinePosition);
  const Vec2 t = spline->TangentAtDistanceWorld(m_splinePosition);
  m_closestPoint = p;
  m_tangentVector = t;
  m_normalVector = {-t.y, t.x};
  const Vec2 target = p + m_normalVector * (GetTransform().LossyScale().y * 0.5f);
  m_velocity = (target - Position()) / dt;
  MoveBody(target);
}

void Player::UpdateGrinding(float dt) {
  const engine::SplineComponent* spline = m_selectedTrack ? m_selectedTrack->Spline() : nullptr;
  if (!spline) return;
  const float length = spline->LengthWorld();
  if (!(length > 0.0f)) return;
  const float size = ExtensionsFloat::NormaliseFromRange(length, m_tuning.minGrindSize, m_tuning.maxGrindSize);
  const float target =
      engine::Easing::Evaluate(engine::Ease::OutQuart, m_tuning.minGrindSpeed, m_tuning.maxGrindSpeed, size);
  const float cw = static_cast<float>(m_clockwise);
  m_currentGrindSpeed =
      ExtensionsFloat::DampToTarget(std::fabs(m_currentGrindSpeed) * cw, target * cw, m_tuning.grindDamp, dt);
  m_splinePosition = ExtensionsFloat::Wrap(m_splinePosition + m_currentGrindSpeed * dt, 0.0f, length);
}

void Player::UpdateSquash(float dt, bool stretch) {
  m_squashVel = (m_squashVel - m_squashMag * m_tuning.squashSpeed) * m_tuning.squashDamp;
  m_squashMag = ExtensionsFloat::Clamp(m_squashMag + m_squashVel * dt, -SQUASH_LIMIT, SQUASH_LIMIT);
  float s = 1.0f + m_squashMag;
  if (stretch) s += m_velocity.Length() * m_tuning.squashJumpStretch;
  if (m_spriteRenderer) m_spriteRenderer->GetTransform().SetLocalScale({s, 1.0f / s, 1.0f});
}

void Player::FaceVelocity() {
  if (!m_spriteRenderer || m_velocity.Length() <= MIN_SPEED) return;
  m_spriteRenderer->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, ExtensionsVector::ToDegrees(m_velocity)});
}

void Player::MoveBody(Vec2 position) {
  if (m_rigidbody && m_rigidbody->IsSimulated()) {
    m_rigidbody->MovePosition(position);
    return;
  }
  const Vec3 p = GetTransform().Position();
  GetTransform().SetPosition({position, p.z});
}

float Player::OrbRadius() const {
  if (!m_collider) return ORB_RADIUS * GetTransform().LossyScale().y;
  const Vec3 s = GetTransform().LossyScale();
  return m_collider->Radius() * std::max(std::fabs(s.x), std::fabs(s.y));
}

// --- Contact, landing and jumping --------------------------------------------------------------

void Player::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (m_state != State::FREE || !collision.collider) return;
  if (Blob* blob = collision.collider->GetSceneObject()->GetComponentInParent<Blob>()) Land(blob);
}

void Player::SendRipple() {
  if (m_visualEffect && m_visualEffect->HasAsset()) m_visualEffect->SendEvent(RIPPLE_EVENT);
}

void Player::Land(Blob* blob) {
  Qel::Sound::Play(m_currentSkin ? m_currentSkin->LandingSoundName() : SoundDefines::GetLandingSound(0), 1.0f);
  m_onFreshBlob = !blob->IsCompleted();
  const bool wasTarget = blob == m_selectedTrack;
  SetState(State::ATTACHED);

  m_selectedTrack = blob;
  blob->OnAttach();
  if (m_host) m_host->OnOrbLanded(blob);

  const engine::SplineComponent* spline = blob->Spline();
  if (spline && spline->Spline().IsValid()) {
    m_splinePosition = spline->NearestDistanceWorld(Position());
    m_tangentVector = spline->TangentAtDistanceWorld(m_splinePosition);
  }
  if (m_onFreshBlob && m_blobPointer) m_blobPointer->ResetShowTimer();

  if (wasTarget && blob == m_lastTrack) {
    m_clockwise = -m_clockwise;
  } else {
    const bool zero = m_tangentVector.Length() <= MIN_SPEED || m_velocity.Length() <= MIN_SPEED;
    m_clockwise = zero || Vec2::Dot(m_tangentVector, m_velocity) > 0.0f ? 1 : -1;
  }

  m_currentGrindSpeed = m_velocity.Length();
  UpdateSplinePosition(engine::Time::FixedDeltaTime() > 0.0f ? engine::Time::FixedDeltaTime()
                                                              : engine::Time::BASE_FIXED_DELTA_TIME);
  m_squashMag = m_velocity.Length() * m_tuning.squash;
  m_squashVel = 0.0f;
  SendRipple();

  if (m_earlyJumpTimer > 0.0f) Jump(m_earlyJumpDirection);
}

bool Player::Jump(std::optional<Vec2> swipeDirection) {
  const Vec2 n = UnitOrZero(m_normalVector);
  if (swipeDirection && Vec2::Dot(*swipeDirection, n) < MIN_JUMP_DOT_PRODUCT) return false;

  m_earlyJumpTimer = 0.0f;
  SetState(State::FREE);
  m_lastTrack = m_selectedTrack;
  Qel::Sound::Play(m_currentSkin ? m_currentSkin->JumpingSoundName() : SoundDefines::GetJumpingSound(0));
  if (m_selectedTrack) m_selectedTrack->OnDetatch();

  // Jumping while touching a neighbour lands on it straight away.
  std::array<engine::Collider2D*, MAX_OVERLAPS> touching{};
  const uint32_t mask = ~Qel::Layers::GetMask({Qel::Layers::Player});
  const int count = engine::Physics2D::OverlapCircle(Position(), OrbRadius(), mask, std::span(touching));
  for (int i = 0; i < count; ++i) {
    Blob* blob = touching[i] ? touching[i]->GetSceneObject()->GetComponentInParent<Blob>() : nullptr;
    if (blob && blob != m_lastTrack && blob->IsAppeared()) {
      Land(blob);
      return true;
    }
  }

  m_selectedTrack = GetTargetCollider();
  Vec2 dir = n;
  if (swipeDirection) {
    const Vec2 swipe = UnitOrZero(*swipeDirection);
    const float angle = std::acos(ExtensionsFloat::Clamp(Vec2::Dot(n, swipe), -1.0f, 1.0f));
    const float side = Vec2::Cross(n, swipe) < 0.0f ? -1.0f : 1.0f;
    dir = Rotate(n, side * std::min(angle, MAX_JUMP_ANGLE));
  }
  m_velocity = dir * m_tuning.jumpPower + UnitOrZero(m_velocity) * JUMP_MOMENTUM;

  m_squashVel = 0.0f;
  m_squashMag = m_tuning.squashJumpJiggle;
  if (m_playerEffectManager) m_playerEffectManager->SetJumpTimer(0.0f);
  m_jumpInfluence.DoJump(swipeDirection, m_velocity);
  SendRipple();
  return true;
}

void Player::OnJumpInput(std::optional<Vec2> direction) {
  if (m_state == State::FREE) {
    m_earlyJumpDirection = direction;
    m_earlyJumpTimer = EARLY_JUMP_LENIENCE;
  } else if (m_state == State::ATTACHED) {
    if (!Jump(direction)) {
      m_earlyJumpDirection = direction;
      m_earlyJumpTimer = EARLY_JUMP_LENIENCE;
      m_squashMag = m_velocity.Length() * m_tuning.squash * REFUSED_SQUASH_KICK;
    }
  }
  TapPulse();
}

void Player::TapPulse() {
  if (!m_scaler) return;
  engine::TweenEngine& tweens = engine::Tweens();
  tweens.Kill(m_scaler);
  SceneObject* scaler = m_scaler;
  const auto setScale = [scaler](Vec3 s) { scaler->GetTransform().SetLocalScale(s); };
  const Vec3 up{TAP_PULSE_SCALE, TAP_PULSE_SCALE, 1.0f};
  tweens.Value(scaler, scaler->GetTransform().LocalScale(), up, TAP_PULSE_UP_SECONDS, setScale);
  tweens.Value(scaler, up, Vec3{1.0f, 1.0f, 1.0f}, TAP_PULSE_DOWN_SECONDS, setScale).SetDelay(TAP_PULSE_UP_SECONDS);
}

// --- Per frame ---------------------------------------------------------------------------------

void Player::Update() {
  m_earlyJumpTimer = std::max(m_earlyJumpTimer - engine::Time::UnscaledDeltaTime(), 0.0f);
  if (m_host && m_host->IsPaused()) return;
  if (m_playerEffectManager)
    m_playerEffectManager->UpdatePlayer(m_state, m_velocity, m_closestPoint, m_normalVector, m_clockwise);
  if (!m_finishedInit) return;
  m_grindNoise.Update(m_state == State::FREE, engine::Time::DeltaTime());
  if (m_state == State::ATTACHED && m_earlyJumpTimer > 0.0f) {
    Jump(m_earlyJumpDirection);
  } else if (IsPlaying()) {
    m_input.UpdateInput();
  }
}

void Player::LateUpdate() {
  if (IsPlaying() && m_blobPointer) m_blobPointer->UpdatePointer();
}

void Player::OnDestroy() { m_grindNoise.Stop(); }

// --- Skins -------------------------------------------------------------------------------------

void Player::InitPlayerEquippables() {
  ::Inventory* inventory = m_host ? m_host->EquippablesInventory() : nullptr;
  if (!inventory) {
    engine::Log::Warning("Player: no inventory, so no skin to equip; the orb keeps its own look");
    return;
  }
  const Qel::CatalogItemDefinition* item = nullptr;
  if (Qel::OwnedItem* owned = inventory->GetEquippedItemInSet(::Inventory::ITEM_CLASS_PLAYER_SKIN)) {
    engine::Log::Info("Attempting to equip item : " + owned->Id);
    item = owned->GetCatalogItem();
  }
  if (!item) item = inventory->GetDefaultEquippable(PlayerEquippables::SKIN);
  if (!item) {
    engine::Log::Warning("Player: the inventory has no default skin; the orb keeps its own look");
    return;
  }
  try {
    ApplyItem(*item, false);
  } catch (const std::runtime_error& e) {
    // A skin that cannot be loaded must not stop the level: the orb keeps its own look.
    engine::Log::Error(e.what());
  }
}

void Player::ApplyItem(const Qel::CatalogItemDefinition& item, bool /*withEffects*/) {
  ApplyPlayerSkin(LoadItemSkin(item));
}

void Player::ApplyPlayerSkin(std::shared_ptr<const PlayerSkin> skin) {
  if (!skin) {
    engine::Log::Error("Player: ApplyPlayerSkin was given no skin");
    return;
  }
  m_currentSkin = skin;
  if (m_originalSprite.empty()) m_originalSprite = m_tuning.sprite;
  if (m_spriteRenderer) {
    m_originalColor = m_spriteRenderer->Color();
    m_spriteRenderer->SetColor(skin->m_playerColor);
    std::string sprite = m_originalSprite;
    if (!skin->m_customSprite.empty()) {
      if (engine::TextureLibrary::Has(skin->m_customSprite))
        sprite = skin->m_customSprite;
      else
        engine::Log::Error("Player: skin " + skin->m_name + " names the sprite \"" + skin->m_customSprite +
                           "\", which does not exist; the orb keeps its own");
    }
    m_spriteRenderer->SetTexture(engine::TextureLibrary::Get(sprite));
  }
  // The effects take the skin's assets first: a new asset starts from its own defaults, which
  // would wipe any override written before it.
  if (m_playerEffectManager) {
    m_playerEffectManager->SetSkin(m_rigidbody, skin, m_visualEffect, m_trailVisualEffect);
    m_playerEffectManager->SetInitialized(true);
    m_playerEffectManager->SetJumpTimer(10.0f);
  }
  ApplyVfxModifiers(*skin);
  if (m_visualEffect) {
    m_visualEffect->SetSortingLayer(Qel::Layers::SortingLayerOrder("PlayerBack"));
    m_visualEffect->SetSortingOrder(0);
  }
}

void Player::ApplyVfxModifiers(const PlayerSkin& skin) {
  engine::VisualEffect* fx = m_visualEffect;
  for (const auto& mod : skin.m_vfxMods) {
    if (!mod) continue;
    const std::string& name = mod->propertyName;
    if (auto* colour = dynamic_cast<const PlayerSkin::VfxModifierColour*>(mod.get())) {
      if (fx && fx->HasVector4(name))
        fx->SetVector4(name, engine::Vec4{colour->value.r, colour->value.g, colour->value.b, colour->value.a});
      else
        engine::Log::Error("Missing Vector4 Shader property " + name + " on skin " + skin.m_name);
    } else if (auto* vec = dynamic_cast<const PlayerSkin::VfxModifierVec3*>(mod.get())) {
      if (fx && fx->HasVector3(name))
        fx->SetVector3(name, vec->value);
      else
        engine::Log::Error("Missing Vector3 Shader property " + name + " on skin " + skin.m_name);
    } else if (auto* number = dynamic_cast<const PlayerSkin::VfxModifierFloat*>(mod.get())) {
      if (fx && fx->HasFloat(name))
        fx->SetFloat(name, number->value);
      else
        engine::Log::Error("Missing Float Shader property " + name + " on skin " + skin.m_name);
    }
  }
}
