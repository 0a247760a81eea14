// The game's one way to turn term keys ("GAME/DREAM") into the current language's text: lookups,
// insertions, right-to-left fixing, the current language and its change notice, the device locale.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "util/extensions/composite_format.h"
#include "util/localisation/language_table.h"
#include "util/localisation/localisation_mini_table.h"

namespace Qel {

// Static; main thread. The tables are read from assets/Localisation/ the first time they are needed.
class Localisation {
 public:
  using MiniTable = LocalisationMiniTable;
  using LanguageChanged = engine::Event<const std::string&>;  // called with the new language code

  static constexpr const char* CODE_ENGLISH = "en";
  static constexpr const char* RTL_SPACE_SYMBOL = "^";  // stands for a line break in authored texts
  static constexpr const char* KOREAN_INCORRECT_CURRENCY_CODE = "R$";  // kept for callers; unused
  static constexpr const char* KOREAN_CURRENCY_CODE = "₹";             // kept for callers; unused
  static inline const std::vector<std::string> m_noLocList = {CODE_ENGLISH};

  // Empty text for an empty term; otherwise GetString.
  static std::string Localise(std::string_view term, bool ignoreRtlFix = false);
  static std::string Localise(const char* term, bool ignoreRtlFix = false);
  // The text (without right-to-left fixing) with {0}, {1} … filled in. A malformed format logs
  // "String SafeFormat Error: " + the cause and gives the text unformatted.
  template <typename... Args>
  static std::string LocaliseWithInsertions(std::string_view term, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return LocaliseWithInsertionsArgs(term, list);
  }
  static std::string LocaliseWithInsertionsArgs(std::string_view term, std::span<const FormatArg> args);
  // The current language's text of the term, fixed for right-to-left unless asked not to; the
  // term itself when there is no text.
  static std::string GetString(std::string_view term, bool ignoreRtlFix = false);

  // Makes the language current (its tables' spelling of the code when known) and tells the listeners.
  static void SetLanguage(std::string_view code);
  static std::string GetLanguageCode();
  static std::vector<std::string> GetAllLanguageCodes();
  static bool IsRightToLeft();

  // --- the tables themselves
  // The text of a term in a given language (such as "notes", the quotes' sources), or none.
  static std::optional<std::string> GetTermTranslation(std::string_view term, std::string_view languageCode);
  // The term keys of a category (the part before the last '/': "QUOTES"), sorted.
  static std::vector<std::string> GetTermsInCategory(std::string_view category);
  // The table of a language, or null; valid until languages are added or reloaded.
  static const LanguageTable* FindLanguage(std::string_view code);
  // Adds each table's terms to the language of its code (new codes become new languages).
  static void AddLanguageSource(const LanguageSource& source);
  // Reads the tables again from the asset folder, dropping anything added since.
  static void LoadLanguages();

  // --- language change notice; adding and removing are safe while the notice is being delivered
  static engine::EventHandlerId AddOnSetLanguage(LanguageChanged::Handler handler);
  static bool RemoveOnSetLanguage(engine::EventHandlerId id);

  // Re-applies the saved language (a saved "Chinese(Simplified)" becomes "Chinese"), tells the
  // listeners the current code so every shown text is localised again, and reads the device
  // locale from the environment (LC_ALL, else LANG: "en_GB.UTF-8" gives "en_GB"; "en" when none).
  static void Init();
  // The device locale found by Init; none before it.
  static std::optional<std::string> SystemLocale();

  // Every "^" becomes a line break.
  static std::string ReplaceNewLineInString(std::string_view text);

  // Back to a fresh start: no tables read, English current, no listeners, no device locale. For
  // tests and tools.
  static void Reset();

 private:
  static std::string ReadSystemLocale();
};

}  // namespace Qel
