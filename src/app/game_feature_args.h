// Argument objects of feature events. Listeners unpack with GetArgsAsValidType<T>() and ignore an
// event whose argument is of another kind.
#pragma once

#include <memory>
#include <string>

namespace Qel {

class GameFeatureArgs {
 public:
  virtual ~GameFeatureArgs() = default;
  template <typename T>
  T* GetArgsAsValidType() {
    return dynamic_cast<T*>(this);
  }
  template <typename T>
  const T* GetArgsAsValidType() const {
    return dynamic_cast<const T*>(this);
  }
};

// The form a listener uses on an argument that may be null.
template <typename T>
T* GetArgsAsValidType(GameFeatureArgs* args) {
  return args ? args->GetArgsAsValidType<T>() : nullptr;
}

class NullEventArgs : public GameFeatureArgs {};

class BoolEventArgs : public GameFeatureArgs {
 public:
  BoolEventArgs() = default;
  explicit BoolEventArgs(bool v) : value(v) {}
  bool value = false;
};

class StringEventArgs : public GameFeatureArgs {
 public:
  StringEventArgs() = default;
  explicit StringEventArgs(std::string v) : value(std::move(v)) {}
  std::string value;
};

// A settings record that was (re)loaded; `settings` points at the record the manager holds.
class FeatureSettingsArgs : public GameFeatureArgs {
 public:
  explicit FeatureSettingsArgs(std::shared_ptr<void> s) : settings(std::move(s)) {}
  std::shared_ptr<void> settings;
};

}  // namespace Qel
