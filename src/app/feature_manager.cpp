// Feature activation and initialisation, event delivery and settings notices.
#include "app/feature_manager.h"

#include <algorithm>

namespace Qel {

// Turns a table of registrations into running features and passes named events between them. Init
// activates each table entry in order, which creates the feature, settles conflicts over its kind,
// loads its settings and calls PreInit; only then does it call Init on the features that remain.
// Update and UpdateLoading walk the same registry in the same order. Listeners are kept in one
// list per event name, and the shorter broadcast overloads wrap their value in an argument object
// before using the common delivery path.
void FeatureManager::Init(std::function<bool()> isOnlineDelegate) {
  for (const FeatureRegistration& r : m_table) ActivateFeature(r);
  // Set after activation, so IsGameOnline still answers false during a feature's LoadSettings and
  // PreInit on the first Init, and works from Init onwards.
  m_isOnlineDelegate = std::move(isOnlineDelegate);
  // Indices: a feature's Init may look others up but never adds to the registry.
  for (size_t i = 0; i < m_featureRegistry.size(); ++i) {
    GameFeature* feature = m_featureRegistry[i].second.get();
    try {
      feature->Init();
    } catch (const std::exception& e) {
      // A feature whose Init throws stays registered and is still updated. Exceptions not derived
      // from std::exception are not caught here and stop the remaining features' Init.
      Logging::LogError("Exception when attempting to initialise " + engine::TypeNameOf(typeid(*feature)) + ": " +
                        e.what() + "\n\t" + engine::TypeNameOf(typeid(e)));
    }
  }
}

void FeatureManager::Update() {
  for (size_t i = 0; i < m_featureRegistry.size(); ++i) m_featureRegistry[i].second->Update();
}

void FeatureManager::UpdateLoading() {
  for (size_t i = 0; i < m_featureRegistry.size(); ++i) m_featureRegistry[i].second->UpdateLoading();
}

// A snapshot of borrowed pointers: one becomes invalid when its feature is replaced or the manager
// is destroyed.
std::vector<GameFeature*> FeatureManager::Features() const {
  std::vector<GameFeature*> out;
  for (const auto& entry : m_featureRegistry) out.push_back(entry.second.get());
  return out;
}

void FeatureManager::ActivateFeature(const FeatureRegistration& registration) {
  std::unique_ptr<GameFeature> feature = registration.create ? registration.create(this) : nullptr;
  if (!feature) {
    Logging::LogError("Failed to create instance of " + registration.implementationName + " as GameFeature");
    return;
  }
  const std::string newName = engine::TypeNameOf(typeid(*feature));
  auto existing = std::find_if(m_featureRegistry.begin(), m_featureRegistry.end(),
                               [&](const auto& e) { return e.first == registration.kind; });
  if (existing != m_featureRegistry.end()) {
    const std::string oldName = engine::TypeNameOf(typeid(*existing->second));
    // The newcomer rates itself against the active feature: negative or zero keeps the active one,
    // positive goes on to replace it.
    int priority = feature->CheckPriority(*existing->second);
    if (priority < 0) {
      Logging::LogAlways("Feature " + newName + " has a lower priority than the currently registered " + oldName +
                         " and will be ignored");
      return;
    }
    if (priority == 0) {
      Logging::LogError("Feature " + oldName + " with the same priority as " + newName +
                        " has already been activated for base " + registration.kindName +
                        ". It will be ignored and the duplicate feature implimenation define will need to be removed");
      return;
    }
    Logging::LogAlways("Feature " + newName + " has a higher priority than the currently registered " + oldName +
                       ", overwriting as implimentation for " + registration.kindName);
  }
  // Checked before the registry is touched, so a higher-priority feature without settings leaves
  // the old one active.
  if (!feature->LoadSettings()) {
    Logging::LogError("Failed to load settings for " + registration.implementationName + ", so it will not be activated");
    return;
  }
  // Kept because the move below empties `feature`.
  GameFeature* raw = feature.get();
  // Look again: LoadSettings may not add features, but keep the kind's first position regardless.
  existing = std::find_if(m_featureRegistry.begin(), m_featureRegistry.end(),
                          [&](const auto& e) { return e.first == registration.kind; });
  // Assigning in place destroys the old feature but keeps its slot, so the kind's turn in Init and
  // Update does not change.
  if (existing != m_featureRegistry.end()) existing->second = std::move(feature);
  else m_featureRegistry.emplace_back(registration.kind, std::move(feature));
  // Runs after registration, so the feature can already be found by its kind.
  raw->PreInit();
}

// Duplicates are not filtered: a callback added twice is called twice per broadcast.
void FeatureManager::ListenForGameFeatureEvent(const std::string& name, GameFeatureEventCallback callback) {
  m_eventListenerRegistry[name].push_back(std::move(callback));
}

// Removes the first match only, so a callback added twice needs two calls. An unknown name or
// callback is ignored.
void FeatureManager::StopListeningForGameFeatureEvent(const std::string& name, const GameFeatureEventCallback& callback) {
  auto it = m_eventListenerRegistry.find(name);
  if (it == m_eventListenerRegistry.end()) return;
  auto& list = it->second;
  auto match = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.SameAs(callback); });
  if (match != list.end()) list.erase(match);
}

void FeatureManager::StopListeningForAllEventsOf(const void* object) {
  for (auto& [name, list] : m_eventListenerRegistry)
    std::erase_if(list, [&](const auto& c) { return c.object == object; });
}

// `args` is handed on as it is, null included, and remains the broadcaster's.
void FeatureManager::BroadcastGameFeatureEvent(const std::string& name, void* sender, GameFeatureArgs* args) {
  auto it = m_eventListenerRegistry.find(name);
  if (it == m_eventListenerRegistry.end()) return;
  // Deliver to a copy: changes made by listeners count from the next broadcast. A listener's
  // exception ends the delivery and goes to the broadcaster.
  const std::vector<GameFeatureEventCallback> copy = it->second;
  for (const auto& callback : copy)
    if (callback.fn) callback.fn(name, sender, args);
}

// The argument object lives on the stack until delivery ends, so listeners must copy what they
// want to keep.
void FeatureManager::BroadcastGameFeatureEvent(const std::string& name, void* sender) {
  NullEventArgs args;
  BroadcastGameFeatureEvent(name, sender, &args);
}

void FeatureManager::BroadcastGameFeatureEvent(const std::string& name, void* sender, bool value) {
  BoolEventArgs args(value);
  BroadcastGameFeatureEvent(name, sender, &args);
}

void FeatureManager::BroadcastGameFeatureEvent(const std::string& name, void* sender, const std::string& value) {
  StringEventArgs args(value);
  BroadcastGameFeatureEvent(name, sender, &args);
}

size_t FeatureManager::ListenerCount(const std::string& name) const {
  auto it = m_eventListenerRegistry.find(name);
  return it == m_eventListenerRegistry.end() ? 0 : it->second.size();
}

void FeatureManager::OnSettingsReloaded(std::shared_ptr<void> settings) {
  FeatureSettingsArgs args(std::move(settings));
  BroadcastGameFeatureEvent("OnSettingsReloaded", this, &args);
}

namespace {
struct OneShotState {
  FeatureManager* manager;
  std::string name;
  GameFeatureEventFn callback;
};
}  // namespace

void GameFeatureCallbackOneShot::Listen(FeatureManager* manager, const std::string& name, GameFeatureEventFn callback) {
  // The address of this fresh state serves as the subscription's identity, so two one-shots with
  // the same callback remain separate.
  auto state = std::make_shared<OneShotState>(OneShotState{manager, name, std::move(callback)});
  // The subscription holds the state; removing the subscription releases it.
  GameFeatureEventCallback cb = GameFeatureEventCallback::Of(state.get(), nullptr, nullptr);
  cb.fn = [state](const std::string& n, void* s, GameFeatureArgs* a) {
    if (!state->callback) return;
    GameFeatureEventFn call = state->callback;
    // Unsubscribing before the call means a callback that broadcasts the same event again does not
    // find itself in the new delivery. The running copy of the lambda keeps the state alive
    // meanwhile.
    state->manager->StopListeningForGameFeatureEvent(state->name, GameFeatureEventCallback::Of(state.get(), nullptr, nullptr));
    call(n, s, a);
  };
  manager->ListenForGameFeatureEvent(name, std::move(cb));
}

}  // namespace Qel
