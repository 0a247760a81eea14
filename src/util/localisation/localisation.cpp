// The localisation facade over the term tables: lookups, insertions, language changes, device locale.
#include "util/localisation/localisation.h"

#include <cctype>
#include <cstdlib>

#include "util/extensions/extensions_string.h"
#include "util/localisation/localisation_package.h"
#include "util/localisation/right_to_left_fixer.h"
#include "app/logging.h"

namespace Qel {

namespace {

// The facade's one shared state, reached through S(). The flag loaded is kept apart from the
// package because an empty package can also mean that a load found nothing.
struct State {
  LocalisationPackage package;
  bool loaded = false;
  Localisation::LanguageChanged onSetLanguage;
  // Empty until Init has read the environment, and empty again after Reset.
  std::optional<std::string> systemLocale;
};

// The state is built on the first call, so code that runs during static initialisation can already
// use it.
State& S() {
  static State state;
  return state;
}

// The tables, read from the assets on first use.
LocalisationPackage& Package() {
  State& s = S();
  if (!s.loaded) {
    // Set before the load, so a load that finds no tables still counts and later lookups do not
    // read the folder again.
    s.loaded = true;
    s.package.LoadFromAssets();
  }
  return s.package;
}

void NotifyLanguage() {
  const std::string code = Package().CurrentLanguageCode();  // a copy: a listener may change it
  S().onSetLanguage.Invoke(code);
}

// Gives a view into the caller's text, which must outlive it. The cast to unsigned char is needed
// because std::isspace is undefined for negative values, which bytes of UTF-8 text can be.
std::string_view Trim(std::string_view s) {
  const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// True for empty text as well, so ParseLocaleName checks the length beside it.
bool AllLetters(std::string_view s) {
  for (char c : s)
    if (std::isalpha(static_cast<unsigned char>(c)) == 0) return false;
  return true;
}

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  return true;
}

// "en_GB.UTF-8" or "en_GB@euro" gives "en_GB", "de" gives "de"; "C", "POSIX" and the like give none.
std::optional<std::string> ParseLocaleName(std::string_view value) {
  value = value.substr(0, value.find_first_of(".@"));
  // For "en_GB" the underscore is at 2, giving language "en" and country "GB". Without one, substr
  // takes the whole value as the language.
  const size_t underscore = value.find('_');
  std::string_view language = value.substr(0, underscore);
  std::string_view country = underscore == std::string_view::npos ? std::string_view() : value.substr(underscore + 1);
  // The length test is what turns away "C" (1) and "POSIX" (5).
  if (language.size() < 2 || language.size() > 3 || !AllLetters(language)) return std::nullopt;
  if (underscore == std::string_view::npos) return std::string(language);
  // Two letters or three digits, so "es_419" passes. A bad country rejects the whole name: "en_"
  // gives none, not "en".
  const bool countryOk = (country.size() == 2 && AllLetters(country)) ||
                         (country.size() == 3 && AllDigits(country));
  if (!countryOk) return std::nullopt;
  return std::string(language) + "_" + std::string(country);
}

// A variable that is set but empty is passed over like an unset one. The pointer belongs to the
// environment, so its text must be copied before it is kept.
const char* LocaleFromEnvironment() {
  for (const char* name : {"LC_ALL", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

}  // namespace

std::string Localisation::Localise(std::string_view term, bool ignoreRtlFix) {
  if (term.empty()) return {};
  return GetString(term, ignoreRtlFix);
}

std::string Localisation::Localise(const char* term, bool ignoreRtlFix) {
  return term == nullptr ? std::string() : Localise(std::string_view(term), ignoreRtlFix);
}

// The text is fetched unfixed because reversing its characters would turn "{0}" into "}0{" and no
// insertion would match. A term without a text comes back as its own key, and that key is then
// formatted.
std::string Localisation::LocaliseWithInsertionsArgs(std::string_view term, std::span<const FormatArg> args) {
  const std::string text = GetString(term, true);
  if (text.empty()) return {};
  return ExtensionsString::SafeFormatArgs(text, args);
}

std::string Localisation::GetString(std::string_view term, bool ignoreRtlFix) {
  LocalisationPackage& package = Package();
  std::optional<std::string> text = package.Translate(term, package.CurrentLanguageCode());
  // Reached for an unknown language, an unknown key or an empty text alike. The key is returned as
  // it is, never reversed.
  if (!text) return std::string(term);
  if (!ignoreRtlFix && package.IsCurrentLanguageRightToLeft()) return RightToLeftFixer::Fix(*text);
  return *text;
}

// An unknown code is only warned about and still becomes current. The code is stored before the
// notice goes out, so a listener that looks up a term gets the new language. Listeners are called
// even when the code did not change.
void Localisation::SetLanguage(std::string_view code) {
  LocalisationPackage& package = Package();
  if (!package.HasLanguage(code)) Logging::LogWarning("Localisation: no texts for language " + std::string(code));
  package.SetCurrentLanguageCode(code);
  NotifyLanguage();
}

std::string Localisation::GetLanguageCode() { return Package().CurrentLanguageCode(); }

std::vector<std::string> Localisation::GetAllLanguageCodes() { return Package().LanguageCodes(); }

bool Localisation::IsRightToLeft() { return Package().IsCurrentLanguageRightToLeft(); }

// Ignores the current language and applies no right-to-left fixing.
std::optional<std::string> Localisation::GetTermTranslation(std::string_view term, std::string_view languageCode) {
  return Package().Translate(term, languageCode);
}

std::vector<std::string> Localisation::GetTermsInCategory(std::string_view category) {
  return Package().TermsInCategory(category);
}

const LanguageTable* Localisation::FindLanguage(std::string_view code) { return Package().FindLanguage(code); }

// Package() loads the asset tables first, so the given terms go on top of them and replace texts
// with the same key. Listeners are not told.
void Localisation::AddLanguageSource(const LanguageSource& source) {
  LocalisationPackage& package = Package();
  for (const LanguageTable& table : source) package.AddLanguage(table);
}

void Localisation::LoadLanguages() {
  // Goes to the state directly, since Package() would read the folder a second time when nothing
  // was loaded yet. The current language code survives the reload.
  S().loaded = true;
  S().package.LoadFromAssets();
}

engine::EventHandlerId Localisation::AddOnSetLanguage(LanguageChanged::Handler handler) {
  return S().onSetLanguage.Add(std::move(handler));
}

bool Localisation::RemoveOnSetLanguage(engine::EventHandlerId id) { return S().onSetLanguage.Remove(id); }

void Localisation::Init() {
  LocalisationPackage& package = Package();
  // The name comes from the table of the current code and is empty when there is none. If no table
  // is named "Chinese", the selection changes nothing.
  if (Trim(package.CurrentLanguageName()) == "Chinese(Simplified)") package.SelectLanguageByName("Chinese");
  NotifyLanguage();
  // Read after the notice, so a listener that asks for SystemLocale during the first Init gets
  // none.
  S().systemLocale = ReadSystemLocale();
}

// Only the first non-empty variable is considered: with LC_ALL set to "C" the result is "en",
// whatever LANG holds.
std::string Localisation::ReadSystemLocale() {
  const char* value = LocaleFromEnvironment();
  if (value == nullptr) {
    Logging::LogAlways("locale null");
    return CODE_ENGLISH;
  }
  std::optional<std::string> locale = ParseLocaleName(value);
  if (!locale) {
    Logging::LogAlways("cls null");
    return CODE_ENGLISH;
  }
  Logging::LogAlways("Android lang: " + *locale);
  return *locale;
}

std::optional<std::string> Localisation::SystemLocale() { return S().systemLocale; }

std::string Localisation::ReplaceNewLineInString(std::string_view text) {
  std::string out(text);
  const std::string_view symbol = RTL_SPACE_SYMBOL;
  // The symbol and the line break are both one byte, so at + 1 is the next unread character:
  // "a^^b" is replaced at 1, then at 2.
  for (size_t at = out.find(symbol); at != std::string::npos; at = out.find(symbol, at + 1))
    out.replace(at, symbol.size(), "\n");
  return out;
}

void Localisation::Reset() {
  State& s = S();
  s.package.Clear();
  // Makes the next Package() call read the assets again.
  s.loaded = false;
  s.onSetLanguage.Clear();
  s.systemLocale.reset();
}

}  // namespace Qel
