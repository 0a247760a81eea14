/*
 * Fills a SupportDataLight from the game's managers and the operating system, then turns it into
 * one line of JSON. The Gather without arguments collects the sources from GameQel and hands them
 * to the other, which copes with missing ones.
 */
#include "ui/screens/support_data_light.h"

#if defined(__ANDROID__)
#include <sys/system_properties.h>
#endif
#if defined(__unix__) || defined(__APPLE__)
#include <sys/utsname.h>
#endif

#include <nlohmann/json.hpp>

#include "app/extensions_time.h"
#include "app/game_settings.h"
#include "app/time_manager.h"
#include "app/user_info.h"
#include "lifecycle/game_qel.h"
#include "util/localisation/localisation.h"

namespace Qel {

SupportDataLight SupportDataLight::Gather() {
  Sources sources;
  sources.settings = GameQel::GetGameSettings();
  sources.userInfo = GameQel::GetUserInfo();
  sources.timeManager = GameQel::GetTimeManager();
  // Without a running game the version stays empty.
  if (const GameQel* game = GameQel::InstanceQel()) sources.completeVersionId = game->CompleteVersionId();
  return Gather(sources);
}

SupportDataLight SupportDataLight::Gather(const Sources& sources) {
  SupportDataLight data;
  // Fields whose source is missing keep their defaults; `extraDataKey` is not filled here at all.
  if (sources.settings) data.title = sources.settings->m_gameId;
  data.language = Localisation::GetLanguageCode();
  data.version = sources.completeVersionId;
  data.device = DeviceModel();
  data.os = OperatingSystem();
  if (sources.userInfo) data.uid = sources.userInfo->GetUserId();
  data.sku = SKU;
  if (const TimeManager* clock = sources.timeManager) {
    data.systemTime = ExtensionsTime::ToJsMillis(clock->NowSystem());
    data.antiTamperTime = ExtensionsTime::ToJsMillis(clock->NowAntiTamper());
    data.timeOffset = clock->GetTimeOffset();
    data.hasTimeSync = clock->HasTrustedTime();
  }
  return data;
}

std::string SupportDataLight::ToCompactJson() const {
  // The ordered type keeps the fields in declaration order, where plain nlohmann::json would sort
  // them by key.
  const nlohmann::ordered_json j = *this;
  // Indent -1 gives a single line. The replace handler matters because the default one throws on
  // invalid UTF-8.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string SupportDataLight::DeviceModel() {
#if defined(__ANDROID__)
  char model[PROP_VALUE_MAX] = {};
  // The call returns the value's length, so an empty or absent property falls through to the
  // machine name below.
  if (__system_property_get("ro.product.model", model) > 0) return model;
#endif
#if defined(__unix__) || defined(__APPLE__)
  utsname name{};
  if (uname(&name) == 0) return name.machine;
#endif
  return "unknown";
}

std::string SupportDataLight::OperatingSystem() {
#if defined(__unix__) || defined(__APPLE__)
  utsname name{};
  if (uname(&name) == 0) return std::string(name.sysname) + " " + name.release;
#endif
  return "unknown";
}

}  // namespace Qel
