// The feature manager: creates and owns the platform features (one active implementation per kind),
// carries named feature events, and holds shared properties, settings records and game queries.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "app/game_feature.h"
#include "app/game_feature_args.h"
#include "engine/core/member_key.h"
#include "engine/core/resources.h"
#include "engine/core/type_name.h"
#include "app/logging.h"

namespace Qel {

using GameFeatureEventFn = std::function<void(const std::string& name, void* sender, GameFeatureArgs* args)>;

// A listener of a feature event. Two callbacks are equal when they call the same method on the same
// object (or were made for the same owner and tag); removal uses that equality.
struct GameFeatureEventCallback {
  // A std::function cannot be compared with another, so the two pointers below carry the identity
  // that SameAs checks.
  GameFeatureEventFn fn;
  const void* object = nullptr;
  const void* method = nullptr;

  template <typename C>
  static GameFeatureEventCallback Bind(C* object, void (C::*m)(const std::string&, void*, GameFeatureArgs*)) {
    // The lambda holds a bare pointer to `object`, so the object must stop listening before it is
    // destroyed, or a later broadcast would call into freed memory.
    return {[object, m](const std::string& n, void* s, GameFeatureArgs* a) { (object->*m)(n, s, a); }, object,
            engine::MemberFunctionKey(m)};
  }
  // For lambdas and free functions, which have no member function to take a key from. Pass the
  // same `owner` and `tag` again to build a callback that matches this one; with a null owner it
  // matches nothing.
  static GameFeatureEventCallback Of(const void* owner, const void* tag, GameFeatureEventFn fn) {
    return {std::move(fn), owner, tag};
  }
  bool SameAs(const GameFeatureEventCallback& o) const {
    // A null object never matches, not even itself, so unrelated callbacks made from just a
    // function are not mistaken for one another.
    return object != nullptr && object == o.object && method == o.method;
  }
};

using GameQueryDelegate = std::function<std::any(GameFeatureArgs* args)>;

// One implementation in the build-time registration table, with the kind it registers under.
struct FeatureRegistration {
  std::type_index kind;
  std::string kindName;
  std::string implementationName;
  // Gives the caller ownership of a new feature that is constructed with the manager but not yet
  // loaded or initialised.
  std::function<std::unique_ptr<GameFeature>(FeatureManager*)> create;

  template <typename Kind, typename Implementation>
  static FeatureRegistration Of() {
    // Kind must be a GameFeature and Implementation must derive from it or be the same class. This
    // is what lets the created object be cast back to Kind when it is looked up.
    static_assert(std::is_base_of_v<GameFeature, Kind> && std::is_base_of_v<Kind, Implementation>);
    return {std::type_index(typeid(Kind)), engine::TypeName<Kind>(), engine::TypeName<Implementation>(),
            [](FeatureManager* m) -> std::unique_ptr<GameFeature> { return std::make_unique<Implementation>(m); }};
  }
};

class FeatureManager {
 public:
  FeatureManager() = default;
  // Features go first, while the event lists they unsubscribe from still exist.
  ~FeatureManager() {
    while (!m_featureRegistry.empty()) m_featureRegistry.pop_back();
  }
  // Features keep a plain pointer to their manager, so a copy would own features that point at
  // another one. Declaring these also rules out moving.
  FeatureManager(const FeatureManager&) = delete;
  FeatureManager& operator=(const FeatureManager&) = delete;

  // The implementations this build contains, in their fixed order. Set before Init.
  void SetRegistrationTable(std::vector<FeatureRegistration> table) { m_table = std::move(table); }
  const std::vector<FeatureRegistration>& RegistrationTable() const { return m_table; }

  void Init(std::function<bool()> isOnlineDelegate);
  void Update();
  void UpdateLoading();
  // The delegate is asked again at each call, and the game counts as offline while none is set.
  bool IsGameOnline() const { return m_isOnlineDelegate ? m_isOnlineDelegate() : false; }

  // --- features
  void ActivateFeature(const FeatureRegistration& registration);
  // Looks for an entry whose kind is exactly T. A feature registered under an interface is
  // therefore found by the interface and not by its implementation class. The pointer stays owned
  // by the manager.
  template <typename T>
  T* GetFeature() const {
    for (const auto& [kind, feature] : m_featureRegistry)
      if (kind == std::type_index(typeid(T))) return dynamic_cast<T*>(feature.get());
    return nullptr;
  }
  // Required only means that the absence is logged: the result can still be null, and callers must
  // check it.
  template <typename T>
  T* GetRequiredFeature() const {
    T* f = GetFeature<T>();
    if (!f)
      Logging::LogError("Required feature " + engine::TypeName<T>() +
                        " has not been registered, check that you've eanabled it in Qel Manager and that you have "
                        "defined an implimentation");
    return f;
  }
  template <typename T>
  bool HasFeature() const {
    return GetFeature<T>() != nullptr;
  }
  // The active features in registry order.
  std::vector<GameFeature*> Features() const;

  // --- events
  void ListenForGameFeatureEvent(const std::string& name, GameFeatureEventCallback callback);
  void StopListeningForGameFeatureEvent(const std::string& name, const GameFeatureEventCallback& callback);
  // Removes every subscription of `object` (features call this when they go away).
  void StopListeningForAllEventsOf(const void* object);
  void BroadcastGameFeatureEvent(const std::string& name, void* sender, GameFeatureArgs* args);
  void BroadcastGameFeatureEvent(const std::string& name, void* sender);
  void BroadcastGameFeatureEvent(const std::string& name, void* sender, bool value);
  void BroadcastGameFeatureEvent(const std::string& name, void* sender, const std::string& value);
  size_t ListenerCount(const std::string& name) const;

  // --- shared properties
  void SetSharedProperty(const std::string& key, std::any value) { m_sharedProperties[key] = std::move(value); }
  // Writes `value` on every path, and the return value tells whether it came from the store. A
  // missing key is silent, while a wrong type is logged. The type must match exactly: a property
  // set from an int is not found as a long, and one set from a string literal is held as const
  // char*, not std::string.
  template <typename T>
  bool GetSharedProperty(const std::string& key, T& value, T defaultValue) const {
    auto it = m_sharedProperties.find(key);
    if (it == m_sharedProperties.end()) {
      value = defaultValue;
      return false;
    }
    const T* typed = std::any_cast<T>(&it->second);
    bool isNull = false;
    // A stored null pointer of the right type is treated like a wrong type: it logs the error and
    // gives the default.
    if constexpr (std::is_pointer_v<T>) isNull = typed && *typed == nullptr;
    if (!typed || isNull) {
      Logging::LogError("Shared feature propety with key " + key + " found, but it was not the requested type " +
                        engine::TypeName<T>());
      value = defaultValue;
      return false;
    }
    value = *typed;
    return true;
  }
  // On failure `value` becomes T{}, so T must be default constructible. A property of the wrong
  // type logs two errors, one here and one in GetSharedProperty.
  template <typename T>
  bool GetRequiredSharedProperty(const std::string& key, T& value) const {
    if (GetSharedProperty<T>(key, value, T{})) return true;
    Logging::LogError("Required property " + key + " not found");
    return false;
  }

  // --- settings
  template <typename T>
  std::shared_ptr<T> LoadSettings(const std::string& resourcePath, bool reload = false) {
    // Records are kept by type and not by path, so once a T is stored, another `resourcePath` has
    // no effect unless `reload` is set.
    if (!reload) {
      if (auto stored = Stored<T>()) return stored;
    }
    std::optional<T> loaded = engine::Resources::Load<T>(resourcePath);
    if (!loaded) {
      Logging::LogError(engine::TypeName<T>() + ": Settings not found at " + resourcePath + ", using default values");
      // The defaults are stored like a loaded record, so a missing resource is not tried again
      // until a call with `reload`.
      loaded = T{};
    }
    // A reload makes a new record instead of changing the old one. Code that kept the earlier
    // shared_ptr goes on seeing the old values until it asks again.
    auto record = std::make_shared<T>(std::move(*loaded));
    // Stored before the announcement, so that code reacting to it already gets the new record from
    // GetSettings.
    ApplySettings<T>(record);
    OnSettingsReloaded(record);
    return record;
  }
  template <typename T>
  void ApplySettings(std::shared_ptr<T> settings) {
    // The type is erased to void here, but the shared_ptr keeps the deleter of T. Storing null
    // makes the type count as not loaded.
    m_settings[std::type_index(typeid(T))] = std::move(settings);
  }
  // Gives a record even when nothing was loaded. The default is stored, so the error is not
  // repeated at each call and later callers share the same record.
  template <typename T>
  std::shared_ptr<T> GetSettings() {
    if (auto stored = Stored<T>()) return stored;
    Logging::LogError("FeatureManager: No Settings not found for " + engine::TypeName<T>() + ", applying default values");
    auto record = std::make_shared<T>();
    ApplySettings<T>(record);
    return record;
  }
  void OnSettingsReloaded(std::shared_ptr<void> settings);

  // --- game queries
  void RegisterCustomGameQuery(const std::string& name, GameQueryDelegate query) { m_gameQueryRegister[name] = std::move(query); }
  template <typename T>
  T QueryCustomGameData(const std::string& name, T defaultValue, GameFeatureArgs* args = nullptr) const {
    auto it = m_gameQueryRegister.find(name);
    // An unknown name or an empty function gives the default without logging.
    if (it == m_gameQueryRegister.end() || !it->second) return defaultValue;
    std::any result = it->second(args);
    if (const T* typed = std::any_cast<T>(&result)) return *typed;
    if constexpr (std::is_pointer_v<T>) {
      // For pointer types an empty result is a valid "none" and gives nullptr, not `defaultValue`.
      // For other types it falls through to the error, reported as "null".
      if (!result.has_value()) return nullptr;
    }
    Logging::LogError("QueryCustomGameData got an invalid value for query '" + name + "', expected type " +
                      engine::TypeName<T>() + " to be returned but got " +
                      (result.has_value() ? engine::TypeNameOf(result.type()) : std::string("null")) + " instead");
    return defaultValue;
  }
  bool HasRequiredQuery(const std::string&, const std::string&) const { return true; }

 private:
  template <typename T>
  std::shared_ptr<T> Stored() const {
    auto it = m_settings.find(std::type_index(typeid(T)));
    // The cast is unchecked: it relies on the entry under T's type index having been stored as a
    // T, as ApplySettings does.
    return it == m_settings.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  std::vector<FeatureRegistration> m_table;
  // A vector keeps the features in registry order, which Features() exposes and the destructor
  // follows backwards, destroying the last entry first.
  std::vector<std::pair<std::type_index, std::unique_ptr<GameFeature>>> m_featureRegistry;
  std::map<std::string, std::vector<GameFeatureEventCallback>> m_eventListenerRegistry;
  std::map<std::string, std::any> m_sharedProperties;
  std::map<std::type_index, std::shared_ptr<void>> m_settings;
  std::map<std::string, GameQueryDelegate> m_gameQueryRegister;
  std::function<bool()> m_isOnlineDelegate;
};

// Listens for one event, passes its first delivery on to `callback`, then stops listening. With no
// callback it does nothing and stays subscribed.
class GameFeatureCallbackOneShot {
 public:
  static void Listen(FeatureManager* manager, const std::string& name, GameFeatureEventFn callback);
};

}  // namespace Qel
