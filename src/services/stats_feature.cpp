// The stats sets and the feature that keeps the saved one in the save store.
#include "services/stats_feature.h"

#include <cmath>
#include <string>

#include "app/corrupt_record.h"
#include "app/logging.h"
#include "engine/core/resource_load.h"

namespace Qel {

namespace {

// A non-finite value would be written as null and make the whole saved record unreadable at the
// next start, losing every stat; such a write is refused.
bool IsStorable(const std::string& key, float value) {
  if (std::isfinite(value)) return true;
  Logging::LogWarning("StatsFeature: ignoring non-finite value for stat " + key);
  return false;
}

}  // namespace

// --- StatsSet

void StatsFeature::StatsSet::RebuildLookup() {
  // Surplus values are cut off as well as missing ones added: 3 names with 2 values gain a 0, 3
  // names with 5 values lose the last two.
  m_values.resize(m_keys.size(), 0.0f);
  m_statsLookup.clear();
  for (size_t i = 0; i < m_keys.size(); ++i) m_statsLookup[m_keys[i]] = i;
}

void StatsFeature::StatsSet::RefuseUnsaneValues(const std::string& key) {
  // Bounded by both lists, so it stays in range even if their lengths differ.
  for (size_t i = 0; i < m_values.size() && i < m_keys.size(); ++i) {
    float& value = m_values[i];
    if (std::isfinite(value) && value >= 0.0f) continue;
    // Logged before the value is overwritten, so that the warning shows what was stored.
    CorruptRecord::LogUnsaneValue(key, m_keys[i], std::to_string(value),
                                  std::isfinite(value) ? "is a negative count" : "is not a number", "0");
    value = 0.0f;
  }
}

void StatsFeature::StatsSet::Clear() {
  m_keys.clear();
  m_values.clear();
  m_statsLookup.clear();
}

const float* StatsFeature::StatsSet::Find(const std::string& key) const {
  auto it = m_statsLookup.find(key);
  // Points into m_values, so it is good only until Set appends a new stat, which may move the
  // list.
  return it == m_statsLookup.end() ? nullptr : &m_values[it->second];
}

bool StatsFeature::StatsSet::Has(const std::string& key) const { return Find(key) != nullptr; }

float StatsFeature::StatsSet::Get(const std::string& key) const {
  const float* value = Find(key);
  return value ? *value : 0.0f;
}

void StatsFeature::StatsSet::Set(const std::string& key, float value) {
  if (!IsStorable(key, value)) return;
  auto it = m_statsLookup.find(key);
  if (it != m_statsLookup.end()) {
    m_values[it->second] = value;
    return;
  }
  // The size before the append is the new entry's index: with 4 names stored, the fifth gets index
  // 4. This relies on both lists having equal length, which RebuildLookup restores after a load.
  m_statsLookup[key] = m_keys.size();
  m_keys.push_back(key);
  m_values.push_back(value);
}

// A missing stat reads 0, so it ends up at delta. If the sum is not finite, Set refuses it and the
// old value stays.
void StatsFeature::StatsSet::Adjust(const std::string& key, float delta) { Set(key, Get(key) + delta); }

bool StatsFeature::StatsSet::SetIfHigher(const std::string& key, float value) {
  const float* current = Find(key);
  // Written as a negated comparison so that NaN also counts as not higher. With 5 stored, 5
  // returns false and 6 is set. A missing stat takes any storable value, even one below the 0 that
  // Get reports for it.
  if ((current && !(value > *current)) || !IsStorable(key, value)) return false;
  Set(key, value);
  return true;
}

bool StatsFeature::StatsSet::SetIfLower(const std::string& key, float value) {
  const float* current = Find(key);
  // Presence is tested through the pointer, not through Get: a missing stat would read 0, and no
  // positive value could ever be lower than that.
  if ((current && !(value < *current)) || !IsStorable(key, value)) return false;
  Set(key, value);
  return true;
}

// --- StatsFeature

bool StatsFeature::LoadSettings() {
  m_settings = GetFeatureManager()->LoadSettings<StatsSettings>(RESOURCE_PATH);
  m_persistentStatesContainer = Container::Create(m_settings.get(), GetFeatureManager());
  // Without a container Persistent stays null: saved reads then give 0 or false, and writes reach
  // only the session set.
  if (!m_persistentStatesContainer) return false;
  m_persistentStatesContainer->LoadState();
  // Indexed at once, so a write before Init cannot append a second entry for a stored name.
  m_persistentStatesContainer->State().RebuildLookup();
  // Runs after the lookup is rebuilt, when the lists already have equal length, so every value has
  // a name to report.
  m_persistentStatesContainer->State().RefuseUnsaneValues(m_persistentStatesContainer->Key());
  return true;
}

void StatsFeature::Init() {
  if (StatsSet* persistent = Persistent()) persistent->RebuildLookup();
  // Session values written before this point are discarded, while writes to the saved set are
  // kept.
  m_session = StatsSet{};
}

StatsFeature::StatsSet* StatsFeature::Persistent() const {
  return m_persistentStatesContainer ? &m_persistentStatesContainer->State() : nullptr;
}

void StatsFeature::SetStat(const std::string& key, float value, bool persistent) {
  // The saved set is null both when the caller wants a session-only write and when no container
  // exists, so one test covers both.
  if (StatsSet* saved = persistent ? Persistent() : nullptr) saved->Set(key, value);
  m_session.Set(key, value);
}

void StatsFeature::AdjustStat(const std::string& key, float delta, bool persistent) {
  if (StatsSet* saved = persistent ? Persistent() : nullptr) saved->Adjust(key, delta);
  // Each set adds the delta to its own value: with 10 saved and 2 in this session, a delta of 1
  // gives 11 and 3.
  m_session.Adjust(key, delta);
}

bool StatsFeature::SetStatIfHigher(const std::string& key, float value, bool persistent) {
  StatsSet* saved = persistent ? Persistent() : nullptr;
  bool changed = saved && saved->SetIfHigher(key, value);
  // The session set decides for itself and its answer is dropped. With a saved best of 50 and no
  // session value, 30 leaves the saved set alone, becomes the session's best, and the call returns
  // false.
  m_session.SetIfHigher(key, value);
  return changed;
}

bool StatsFeature::SetStatIfLower(const std::string& key, float value, bool persistent) {
  StatsSet* saved = persistent ? Persistent() : nullptr;
  bool changed = saved && saved->SetIfLower(key, value);
  m_session.SetIfLower(key, value);
  return changed;
}

float StatsFeature::GetStatPersistent(const std::string& key) const {
  const StatsSet* saved = Persistent();
  return saved ? saved->Get(key) : 0.0f;
}

bool StatsFeature::HasStatPersistent(const std::string& key) const {
  const StatsSet* saved = Persistent();
  return saved && saved->Has(key);
}

const StatsFeature::StatsSet& StatsFeature::GetStatsPersistent() const {
  // Static, because the method returns a reference that must outlive the call.
  static const StatsSet s_empty;  // what a feature that never loaded its settings reports
  const StatsSet* saved = Persistent();
  return saved ? *saved : s_empty;
}

float StatsFeature::GetStatSession(const std::string& key) const { return m_session.Get(key); }

void StatsFeature::SaveStats() {
  if (m_persistentStatesContainer) m_persistentStatesContainer->SaveState();
}

}  // namespace Qel
