/*
 * Runs a ring of level-zone nodes in world space with a fading text in its middle, and keeps the
 * text and the nodes' tap targets, which live on a separate UI canvas, lined up with the ring.
 * SetParts and SetContext supply what Init reads, so both come before it; Init then builds the UI
 * first and the nodes second. Show and SetState lead to ApplyState, which passes the interactive
 * flag to the nodes. The text methods share one alpha value and one set of tweens, so each new
 * text or fade first kills the previous one. The zone shows are coroutines that check after each
 * wait that the object still exists.
 */
#include "collection/dream_catcher.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "collection/level_zone_node.h"
#include "collection/thread_textures.h"
#include "collection/threader.h"
#include "collection/zone_icons.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/tween.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/render/visual_effect.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_text.h"
#include "level/effects/burst_vfx.h"
#include "level/music/song_manager.h"
#include "level/view/game_camera.h"
#include "lifecycle/game_qel.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "services/stat_defines.h"
#include "services/stats_feature.h"
#include "ui/qel_ui.h"
#include "util/entities/entity_manager.h"
#include "util/extensions/extensions_list.h"
#include "util/extensions/extensions_string.h"
#include "util/layers.h"
#include "util/localisation/localisation.h"
#include "util/localisation/term_defines.h"
#include "util/random/random_state.h"
#include "util/sound/sound.h"

using engine::Rgba;
using engine::Vec2;
using engine::Vec3;
using NoteType = SongManager::NoteType;

namespace {

// Seconds, as the text and the zone shows are timed.
constexpr float FLASH_IN_SECONDS = 0.2f;
constexpr float FLASH_OUT_SECONDS = 2.0f;
constexpr float QUIET_IN_SECONDS = 0.5f;
constexpr float TEXT_FADE_SECONDS = 0.5f;
constexpr float NEW_ZONE_START_WAIT = 1.0f;
constexpr float NEW_ZONE_RAMP_SECONDS = 4.0f;
constexpr float GEM_GROW_SECONDS = 1.0f;
// Counted from the start of the growth, so the gem grows for 1.0 s and then holds its full size
// for 0.5 s.
constexpr float GEM_SHOW_SECONDS = 1.5f;
constexpr float GEM_RETURN_SECONDS = 0.7f;
constexpr float ROULETTE_STEP_SECONDS = 0.1f;
constexpr float ROULETTE_END_WAIT = 1.0f;

constexpr float GEM_GROW_SCALE = 3.0f;
constexpr float ZONE_LOCK_COLOR_SCALE = 5.0f;  // the burst's tint over the zone's icon colour
// Passing steps play their note at a random progress from 0 up to this; the chosen zone's note
// plays at 1.0, so it stands out from them.
constexpr float ROULETTE_MAX_PROGRESS = 0.25f;
constexpr float SET_ZONE_FADE_FACTOR = 1.2f;  // the chosen zone stays a little brighter than its gem
constexpr float MIN_DIRECTION_LENGTH = 1e-5f;
// With the exclusive upper limit below, a draw gives 8 to 12 steps.
constexpr int ROULETTE_MIN_STEPS = 8;
constexpr int ROULETTE_MAX_STEPS = 13;  // exclusive

using Sorting = Qel::Layers::SortingLayerIds;
constexpr int TEXT_ORDER = 1;  // over the dream catcher's tap targets; on the hint layer, over the fader

// A run without a song manager goes through the same shows with no notes.
void PlayNote(SongManager* songs, NoteType type, float progress) {
  if (songs) songs->PlayNote(type, 0.0f, progress);
}

}  // namespace

DreamCatcher::DreamCatcher() = default;
DreamCatcher::~DreamCatcher() = default;

void DreamCatcher::SetParts(Parts parts) { m_parts = std::move(parts); }

void DreamCatcher::SetContext(Context c) { m_context = std::move(c); }

// Only the first call does anything. Parts or an inventory set later do not rebuild the UI or the
// nodes.
void DreamCatcher::Init() {
  if (m_inited) return;
  m_inited = true;
  GetTransform().SetPosition({0.0f, Y_POS, 0.0f});
  if (m_context.inventory) {
    ZoneIcons::Register(*m_context.inventory);
    ThreadTextures::Register(*m_context.inventory);
  }
  CreateUi();
  CreateNodes();
  // Comes after CreateUi because it switches off the text object made there; the text then stays
  // off until the first SetText.
  HideText();
}

void DreamCatcher::CreateUi() {
  if (!m_parts.uiTemplate) return;
  engine::Canvas* surface = UiSurface();
  m_ui = m_parts.uiTemplate(surface ? surface->GetSceneObject() : nullptr);
  // Past set-up, the text members of m_ui are used only after a check of this reference, which
  // also covers a run that has no UI template.
  m_uiRoot = m_ui.root;
  // The UI root hangs under the canvas, not under this object, so it does not inherit its active
  // flag. An OnEnable or OnDisable that ran before this point found no root to switch, hence the
  // copy here.
  if (m_ui.root) m_ui.root->SetActive(GetSceneObject()->ActiveInHierarchy());
}

void DreamCatcher::CreateNodes() {
  if (!m_context.inventory || !m_parts.nodeTemplate || !m_parts.nodeCenter) return;
  const std::vector<ItemSet>& sets = m_context.inventory->Sets();
  // With no sets the loop below does not run, so the division by n is never reached with zero.
  const float n = static_cast<float>(sets.size());
  for (size_t i = 0; i < sets.size(); ++i) {
    LevelZoneNode* node = m_parts.nodeTemplate(m_parts.nodeCenter, m_ui.nodes);
    // The angle comes from the set's index, so a node that could not be made leaves a gap and the
    // others keep their places.
    if (!node) continue;
    // The first node at the top, the others clockwise.
    const float angle = 90.0f - static_cast<float>(i) * 360.0f / n;
    const float radians = angle * engine::DEG2RAD;
    // With four sets the angles are 90, 0, -90 and -180 degrees: top, right, bottom, left.
    node->GetTransform().SetLocalPosition(Vec3{std::cos(radians), std::sin(radians), 0.0f} * NODE_RADIUS);
    const std::string id = sets[i].id;
    node->Init(
        sets[i],
        [this, id, node] {
          // The callback and the node's position are both read at the moment of the tap, so a
          // context set after Init and a ring that has moved are taken into account.
          if (!m_context.onTapZone) return;
          const Vec3 at = node->GetTransform().Position();
          m_context.onTapZone(id, {at.x, at.y});
        },
        angle);
    node->SetActive(IsSetOpen(id));
    // Takes up a state that was set before the nodes existed, which ApplyState had no nodes to
    // pass on to.
    node->SetInteractive(m_state == State::INTERACTIVE);
    m_nodes.push_back(node);
  }
}

void DreamCatcher::SetState(State s) {
  // An explicit state wins over one that a Show is still waiting to apply.
  m_pendingState.Stop();
  ApplyState(s);
}

// Leaves the pending timer alone, since this is also what the timer itself calls.
void DreamCatcher::ApplyState(State s) {
  m_state = s;
  for (LevelZoneNode* node : m_nodes) node->SetInteractive(s == State::INTERACTIVE);
}

// Hides at once; the transition time is ignored. Stopping the timer keeps an earlier Show from
// applying its state after the hide.
void DreamCatcher::Hide(float) {
  m_pendingState.Stop();
  GetSceneObject()->SetActive(false);
}

// Ownership may have changed since the last Show, so open flags and completion are read again for
// each node. The new state is applied only after transTime; until then the nodes keep the
// interactivity they had.
void DreamCatcher::Show(float transTime, State state, bool clearText) {
  GetSceneObject()->SetActive(true);
  for (LevelZoneNode* node : m_nodes) {
    node->SetActive(IsSetOpen(node->Id()));
    node->SetCompletionVisuals(CompletionOf(node->Id()));
  }
  m_pendingState.Stop();
  m_pendingState = engine::DelayedCall(GetSceneObject(), transTime, [this, state] { ApplyState(state); });
  if (clearText) HideText();
  if (m_parts.thread) m_parts.thread->SetDefaultThread();
}

bool DreamCatcher::IsShown() const { return GetSceneObject()->ActiveSelf(); }

LevelZoneNode* DreamCatcher::GetNode(const std::string& setId) const {
  for (LevelZoneNode* node : m_nodes)
    if (node->Id() == setId) return node;
  return nullptr;
}

// --- The text ------------------------------------------------------------------------------------

void DreamCatcher::SetText(const std::string& text, bool bringToHintLayer, bool showEffects, bool fadeThread,
                           bool wideSpace) {
  KillTextTweens();
  m_text = Qel::Localisation::Localise(text);
  m_textShown = true;
  if (m_uiRoot) {
    m_ui.text->SetActive(true);
    m_ui.textLabel->SetText(m_text);
    m_ui.textLabel->SetParagraphSpacing(wideSpace ? WIDE_PARAGRAPH_SPACING : 0.0f);
  }
  // Starts from invisible, so a text that replaces another never appears at the old one's alpha.
  SetTextAlpha(0.0f);
  if (showEffects) {
    Qel::Sound::Play(SOUND_APPEAR);
    TweenTextAlpha(0.0f, 1.0f, FLASH_IN_SECONDS, 0.0f, engine::Ease::InQuint);
    // The delay equals the length of the flash-in, so the two tweens run one after the other: up
    // to 1 in 0.2 s, then down to the normal alpha over 2.0 s, settled after 2.2 s.
    TweenTextAlpha(1.0f, NORMAL_TEXT_ALPHA, FLASH_OUT_SECONDS, FLASH_IN_SECONDS, engine::Ease::OutQuint);
  } else {
    TweenTextAlpha(0.0f, NORMAL_TEXT_ALPHA, QUIET_IN_SECONDS, 0.0f, engine::Ease::InQuint);
  }
  if (fadeThread && m_parts.thread) m_parts.thread->SetFaded(true);
  // On the hint layer the text draws over the hint fader, next to the hinted button.
  m_textLayer = static_cast<int>(bringToHintLayer ? Sorting::UiHints : Sorting::Ui);
  if (m_uiRoot) {
    m_ui.textCanvas->SetSortingLayer(m_textLayer);
    m_ui.textCanvas->SetSortingOrder(TEXT_ORDER);
  }
}

// The fade starts from the normal alpha, whatever the current one is. It does not switch the text
// object off or clear m_textShown; only HideText does that.
void DreamCatcher::FadeText() {
  KillTextTweens();
  TweenTextAlpha(NORMAL_TEXT_ALPHA, 0.0f, TEXT_FADE_SECONDS, 0.0f, engine::Ease::OutQuint);
  if (m_parts.thread) m_parts.thread->SetFaded(false);
}

void DreamCatcher::HideText() {
  KillTextTweens();
  SetTextAlpha(0.0f);
  m_textShown = false;
  if (m_uiRoot) m_ui.text->SetActive(false);
}

std::string DreamCatcher::Text() const { return m_text; }

bool DreamCatcher::IsTextShown() const { return m_textShown; }

// The one place where alpha reaches the screen, so label and glow fade together. The label's gain
// is capped: with a textGain of 2, an alpha of 0.6 gives 1.2 and is shown as 1. The glow's colour
// channels are scaled without a cap and may exceed 1; only its alpha is clamped.
void DreamCatcher::SetTextAlpha(float alpha) {
  m_textAlpha = alpha;
  if (m_uiRoot && m_ui.textGroup) m_ui.textGroup->SetAlpha(std::min(1.0f, alpha * m_parts.look.textGain));
  if (m_parts.textGlow) {
    const Rgba g = m_parts.look.glowColor;
    m_parts.textGlow->SetColor({g.r * alpha, g.g * alpha, g.b * alpha, std::clamp(g.a * alpha, 0.0f, 1.0f)});
  }
}

// The text's tweens run on the dream catcher's own object and are the only tweens there.
void DreamCatcher::TweenTextAlpha(float from, float to, float seconds, float delay, engine::Ease ease) {
  engine::Tweens()
      .Value(GetSceneObject(), from, to, seconds, [this](float a) { SetTextAlpha(a); })
      .SetEase(ease)
      .SetDelay(delay);
}

void DreamCatcher::KillTextTweens() { engine::Tweens().Kill(GetSceneObject()); }

// --- The quote of the day ------------------------------------------------------------------------

std::vector<int> DreamCatcher::QuoteOrder(const std::string& userId, int numQuotes) {
  // A negative count is treated as zero and gives an empty order.
  std::vector<int> order(static_cast<size_t>(std::max(numQuotes, 0)));
  Qel::ExtensionsList::FillWithIntegerSequence(order);
  // ShowQuote stores only how many quotes were shown and rebuilds this order each time, so the
  // same user id and count must give the same order. A change in the number of quotes gives a
  // different order.
  Qel::RandomState random(EconomyManager::UserSeed(userId));
  Qel::ExtensionsList::Shuffle(order, random);
  return order;
}

// Each call shows the next quote and advances the stored count; nothing here checks the date, so
// the caller decides how often that happens. Without stats, the first quote of the order is shown
// each time.
void DreamCatcher::ShowQuote() {
  const int q = static_cast<int>(Qel::Localisation::GetTermsInCategory(QUOTES).size());
  if (q == 0) {
    engine::Log::Error(std::string("DreamCatcher: the localisation has no terms in \"") + QUOTES +
                       "\"; no quote is shown");
    return;
  }
  const std::vector<int> order = QuoteOrder(m_context.userId, q);
  Qel::StatsFeature* stats = Stats();
  const float shown = stats ? stats->GetStatPersistent(StatDefines::QUOTE_NUMBER) : 0.0f;
  // A count out of range (a hand-edited save) starts the order again rather than reading past it.
  const int k = shown >= 0.0f && shown < 1e9f ? static_cast<int>(shown) : 0;
  // With 40 quotes, a count of 43 gives position 3, so the order repeats after a full pass. The
  // value found there becomes the term's suffix, so the quote terms must be numbered from 0 to q -
  // 1 without gaps.
  const std::string term = TermDefines::QUOTE_PREFIX + std::to_string(order[static_cast<size_t>(k % q)]);
  std::string text = std::string(SMALL_SIZE) + Qel::Localisation::Localise(TermDefines::TODAYS_QUOTE) + END_SIZE +
                     "\n" + Qel::Localisation::Localise(term) + "\n";
  const std::optional<std::string> source = Qel::Localisation::GetTermTranslation(term, NOTES);
  if (source && !source->empty()) text += SMALL_SIZE + Qel::ExtensionsString::ToLower(*source) + "\n";
  SetText(text, false, true, true, true);
  if (stats) stats->AdjustStat(StatDefines::QUOTE_NUMBER, 1.0f, true);
}

// --- The zone shows ------------------------------------------------------------------------------

void DreamCatcher::SetZone(const std::string& setId) {
  // An id that matches no node fades out the whole ring.
  for (LevelZoneNode* node : m_nodes) {
    if (node->Id() == setId) node->Pulse(false, SET_ZONE_FADE_FACTOR);
    else node->FadeOut();
  }
}

void DreamCatcher::PrepareFirstUnlock() {
  // Show switches open nodes back on, so this has to come after it.
  for (LevelZoneNode* node : m_nodes) node->SetActive(false);
}

// The id is taken by value because the coroutine outlives the call; a reference could dangle after
// the first wait. The waits add up to 1.0 + 4.0 + 1.5 + 0.7 = 7.2 s before the lock burst.
engine::Sequence DreamCatcher::CoDoNewZoneSeq(std::string zoneId) {
  const engine::ObjectRef<DreamCatcher> self(this);
  co_await engine::WaitForSeconds(NEW_ZONE_START_WAIT);
  if (!self) co_return;
  for (LevelZoneNode* node : m_nodes)
    if (node->Id() != zoneId) node->FadeOut();
  Qel::Sound::Play(SOUND_NEW_ZONE);
  if (m_parts.thread) m_parts.thread->DoSpeedRamp(NEW_ZONE_RAMP_SECONDS);
  co_await engine::WaitForSeconds(NEW_ZONE_RAMP_SECONDS);
  if (!self) co_return;

  PulseThread(zoneId);
  const int setIndex = SetIndex(zoneId);
  LevelZoneNode* node = GetNode(zoneId);
  engine::SceneObject* gem = node ? node->GetParts().gem : nullptr;
  // An unknown zone or a node without a gem ends the show after the thread's pulse. Past this
  // check nodeCenter is known to be set, since CreateNodes makes no nodes without it.
  if (setIndex < 0 || !gem) co_return;
  // The gem rises in the middle of the ring, grows, then flies home to its node.
  node->ShowGem();
  // An earlier tween left on the gem would fight the placement and growth that follow.
  engine::Tweens().Kill(gem);
  gem->GetTransform().SetPosition(m_parts.nodeCenter->GetTransform().Position());
  engine::Tweens()
      .Scale(gem, {GEM_GROW_SCALE, GEM_GROW_SCALE, GEM_GROW_SCALE}, GEM_GROW_SECONDS)
      .SetEase(engine::Ease::OutElastic);
  co_await engine::WaitForSeconds(GEM_SHOW_SECONDS);
  if (!self) co_return;

  engine::Tweens().Kill(gem);
  // The target is the local origin, so the gem comes to rest on its parent however the ring is
  // placed.
  engine::Tweens().MoveLocal(gem, {}, GEM_RETURN_SECONDS).SetEase(engine::Ease::InQuart);
  engine::Tweens().Scale(gem, {1.0f, 1.0f, 1.0f}, GEM_RETURN_SECONDS).SetEase(engine::Ease::InQuart);
  Qel::Sound::Play(SOUND_NEW_ZONE_COLLECT);
  co_await engine::WaitForSeconds(GEM_RETURN_SECONDS);
  if (!self) co_return;

  // A zone the player already owns a level of is open from now on: its node takes taps at once,
  // not only after the next Show.
  if (IsSetOpen(zoneId)) node->SetActive(true);
  SpawnZoneLock(*node);
  node->Pulse(true, setIndex == 0 ? 1.0f : 2.0f);
}

engine::Sequence DreamCatcher::CoChooseZone(std::string setId) {
  const engine::ObjectRef<DreamCatcher> self(this);
  // Until the new-zone introduction has been seen there is only the one zone: no roulette.
  if (m_context.onboarding && !m_context.onboarding->HasTriggered(OnboardingTriggers::NEW_ZONE_INTRO)) {
    PulseThread(setId);
    PlayNote(m_context.songs, NoteType::CHORD, 0.0f);
    co_return;
  }
  if (m_parts.thread) m_parts.thread->DoLevelSelect();
  // These plain pointers are kept across the waits, which relies on the nodes living as long as
  // the dream catcher; only the latter is checked.
  std::vector<LevelZoneNode*> open;
  // An index into the open nodes, not into m_nodes: with nodes 0, 2 and 5 open, choosing node 5
  // gives 2. The zone should be open, as otherwise this stays 0.
  int chosen = 0;
  for (LevelZoneNode* node : m_nodes) {
    if (!node->IsOpen()) continue;
    if (node->Id() == setId) chosen = static_cast<int>(open.size());
    open.push_back(node);
  }
  // With no zone open there is nothing to spin over: straight to the zone's pulse.
  if (!open.empty()) {
    for (int index : GenerateOrder(chosen, static_cast<int>(open.size()))) {
      open[static_cast<size_t>(index)]->Pulse(false, 1.0f);
      PlayNote(m_context.songs, NoteType::ARPEGGIO, engine::Random::Range(0.0f, ROULETTE_MAX_PROGRESS));
      co_await engine::WaitForSeconds(ROULETTE_STEP_SECONDS);
      if (!self) co_return;
    }
    open[static_cast<size_t>(chosen)]->Pulse(true, 2.0f);
    PlayNote(m_context.songs, NoteType::ARPEGGIO, 1.0f);
    for (size_t i = 0; i < open.size(); ++i)
      if (static_cast<int>(i) != chosen) open[i]->FadeOut();
    co_await engine::WaitForSeconds(ROULETTE_END_WAIT);
    if (!self) co_return;
  }
  PulseThread(setId);
  PlayNote(m_context.songs, NoteType::CHORD, 0.0f);
}

// Returns the positions to pulse, in order, as indices from 0 to numOpenNodes - 1. The chosen
// node's final pulse is not part of the list; CoChooseZone adds it.
std::vector<int> DreamCatcher::GenerateOrder(int chosenNode, int numOpenNodes) {
  const int n = numOpenNodes;
  if (n < 1) return {};
  const int steps = engine::Random::Range(ROULETTE_MIN_STEPS, ROULETTE_MAX_STEPS);
  std::vector<int> order;
  order.reserve(static_cast<size_t>(std::max(steps, n)));
  // Needs at least nine open zones. With 12 zones and 8 steps, the 12 indices are shuffled and the
  // first 8 kept, so no zone is visited twice and four are skipped.
  if (steps < n) {
    order.resize(static_cast<size_t>(n));
    Qel::ExtensionsList::FillWithIntegerSequence(order);
    Qel::ExtensionsList::Shuffle(order);
    order.resize(static_cast<size_t>(steps));
  } else {
    // Fewer zones than steps means going round more than once: with 3 zones and 8 steps the
    // indices inserted are 0, 1, 2, 0, 1, 2, 0, 1, each at the front.
    for (int i = 0; i < steps; ++i) {
      order.insert(order.begin(), i % n);
      // After each full cycle the newest n − 1 visits are shuffled (a section of 0 is the whole list).
      if (i % n == n - 1) Qel::ExtensionsList::Shuffle(order, n - 1);
    }
    if (order.front() == order.back()) order.pop_back();
    // The limit is drawn again before each pass, so there are at most n - 1 shifts and small
    // numbers are more likely than with a single draw.
    for (int j = 0; j < engine::Random::Range(0, n); ++j) Qel::ExtensionsList::ShiftDownIndices(order);
  }
  // The caller pulses the chosen node right after the last step, so ending on it here would pulse
  // the same node twice running. With a single open zone that cannot be avoided, as each entry is
  // 0.
  if (!order.empty() && order.back() == chosenNode) Qel::ExtensionsList::ShiftDownIndices(order);
  return order;
}

void DreamCatcher::PulseThread(const std::string& setId) const {
  if (!m_parts.thread) return;
  const ItemSet* set = m_context.inventory ? m_context.inventory->GetLevelSet(setId) : nullptr;
  // A missing inventory, an unknown set and a set with no thread name all fall back to the default
  // texture.
  const std::string texture = set && !set->Thread().empty() ? set->Thread() : std::string(ThreadTextures::DEFAULT);
  m_parts.thread->DoZonePulse(engine::TextureLibrary::Get(texture));
}

void DreamCatcher::SpawnZoneLock(const LevelZoneNode& node) const {
  if (!m_context.entities) return;
  auto* burst = m_context.entities->Spawn<BurstVFX>(ZONE_LOCK_EFFECT, "", node.GetTransform().Position());
  engine::VisualEffect* vfx = burst ? burst->Vfx() : nullptr;
  if (!vfx) return;
  const Vec3 local = node.GetTransform().LocalPosition();
  // The node's local position is measured from the ring's centre, so this points outwards. A node
  // at the centre has no direction and gets a zero vector instead of a division by a length near
  // zero.
  const Vec3 direction = local.Length() > MIN_DIRECTION_LENGTH ? local.Normalized() : Vec3{};
  const Rgba c = node.Set().IconColor() * ZONE_LOCK_COLOR_SCALE;
  vfx->SetVector3("direction", direction);
  vfx->SetVector4("color", {c.r, c.g, c.b, c.a});
}

// --- Placement on the screen ---------------------------------------------------------------------

void DreamCatcher::UpdateUiPlacement() {
  engine::Camera* camera = WorldCamera();
  if (!m_uiRoot || !m_ui.canvas || !m_parts.nodeCenter || !camera) return;
  auto toCanvas = [this, camera](Vec3 world, Vec2& out) {
    const Vec3 s = camera->WorldToScreenPoint(world);
    // A point behind the camera still projects to some screen position, so it is rejected by its
    // depth.
    return s.z > 0.0f && m_ui.canvas->ScreenToCanvasPoint({s.x, s.y}, out);
  };
  const Vec3 centre = m_parts.nodeCenter->GetTransform().Position();
  Vec2 c0, c1;
  // When the centre or the rim point cannot be placed, everything keeps its last placement for
  // this frame.
  if (!toCanvas(centre, c0) || !toCanvas(centre + Vec3{NODE_RADIUS, 0.0f, 0.0f}, c1)) return;
  // Canvas units per world unit at the ring, so the text and the targets zoom with it.
  const float perUnit = Vec2::Distance(c0, c1) / NODE_RADIUS;
  const Look& look = m_parts.look;
  if (auto* rect = m_ui.text->GetComponent<engine::RectTransform>()) {
    rect->SetAnchoredPosition(c0);
    rect->SetSizeDelta(look.textBox * perUnit);
  }
  const float size = look.textSize * perUnit;
  // Skips changes of up to one percent, so slight camera drift does not reset the font each frame.
  // From a placed size of 40, a new size of 40.3 is ignored and 40.5 is applied.
  if (std::fabs(size - m_placedTextSize) > 0.01f * size) {
    m_ui.textLabel->SetFontSize(size);
    m_ui.textLabel->SetMinFontSize(size * 0.5f);
    m_placedTextSize = size;
  }
  for (LevelZoneNode* node : m_nodes) {
    engine::SceneObject* target = node->TapTarget();
    auto* rect = target ? target->GetComponent<engine::RectTransform>() : nullptr;
    Vec2 at;
    if (!rect || !toCanvas(node->GetTransform().Position(), at)) continue;
    rect->SetAnchoredPosition(at);
    // At 100 canvas units per world unit, a tapSize of 0.5 gives a target of 50 by 50.
    rect->SetSizeDelta({look.tapSize * perUnit, look.tapSize * perUnit});
  }
}

// The result is in screen coordinates, not canvas units. It is empty for an unknown set, without a
// camera, or when the node is behind the camera; a node that is switched off still gives a point.
std::optional<Vec2> DreamCatcher::NodeScreenPoint(const std::string& setId) const {
  const LevelZoneNode* node = GetNode(setId);
  const engine::Camera* camera = WorldCamera();
  if (!node || !camera) return std::nullopt;
  const Vec3 s = camera->WorldToScreenPoint(node->GetTransform().Position());
  if (s.z <= 0.0f) return std::nullopt;
  return Vec2{s.x, s.y};
}

int DreamCatcher::TextSortingLayer() const { return m_textLayer; }

void DreamCatcher::OnEnable() {
  if (engine::SceneObject* ui = m_uiRoot.Get()) ui->SetActive(true);
}

void DreamCatcher::OnDisable() {
  if (engine::SceneObject* ui = m_uiRoot.Get()) ui->SetActive(false);
}

// Repeated each frame because the canvas objects do not follow the ring when the camera moves or
// zooms.
void DreamCatcher::LateUpdate() { UpdateUiPlacement(); }

void DreamCatcher::OnDestroy() {
  // The delayed call captures this object, so it must not fire once the object is gone.
  m_pendingState.Stop();
  // The text and the tap targets live on the UI root: they go with the dream catcher.
  if (engine::SceneObject* ui = m_uiRoot.Get()) engine::Destroy(ui);
  m_uiRoot = {};
}

// --- Lookups -------------------------------------------------------------------------------------

engine::Canvas* DreamCatcher::UiSurface() const {
  if (m_context.uiCanvas) return m_context.uiCanvas;
  Qel::QelUI* ui = Qel::GameQel::QelUI();
  return ui ? ui->ScreenCanvas() : nullptr;
}

engine::Camera* DreamCatcher::WorldCamera() const {
  if (m_context.camera && m_context.camera->Camera()) return m_context.camera->Camera();
  return engine::Camera::Main();
}

Qel::StatsFeature* DreamCatcher::Stats() const { return m_context.stats ? m_context.stats : Qel::GameQel::Stats(); }

bool DreamCatcher::IsSetOpen(const std::string& setId) const {
  return m_context.inventory && m_context.inventory->IsSetOpen(Inventory::ITEM_CLASS_LEVEL, setId);
}

// Owned levels of the zone over its levels in the catalog (0 for a zone without levels).
float DreamCatcher::CompletionOf(const std::string& setId) const {
  if (!m_context.inventory) return 0.0f;
  Inventory::CatalogItemSpan levels;
  const int total = m_context.inventory->GetLevelsInZone(setId, levels);
  if (total <= 0) return 0.0f;
  int owned = 0;
  // A null entry counts towards the total but not as owned. Owning 3 of 8 levels gives 0.375.
  for (const Qel::CatalogItemDefinition* level : levels)
    if (level && m_context.inventory->GetOwnedItemById(level->Id)) ++owned;
  return static_cast<float>(owned) / static_cast<float>(total);
}

int DreamCatcher::SetIndex(const std::string& setId) const {
  // Without an inventory the result is -1, which CoDoNewZoneSeq takes as an unknown zone.
  return m_context.inventory ? m_context.inventory->GetLevelSetOrder(setId) : -1;
}
