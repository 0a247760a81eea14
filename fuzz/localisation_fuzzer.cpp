// A localisation table ("Localisation/<code>": code, name, direction and texts by term), read as
// the game reads its tables (every file of the folder, on first use), made the current language,
// and every text looked up as the screens do: plain, right-to-left fixed, with insertions, with
// line-break symbols replaced, and parsed as the rich text the text renderer shows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/text_markup.h"
#include "fuzz_support.h"
#include "util/localisation/localisation.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitCommon();
  fuzz::AssetRoot::Make({});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput();
  fuzz::AssetRoot::Write("Localisation/fuzz.json", data, size);
  using Qel::Localisation;
  Localisation::Reset();
  Localisation::LoadLanguages();
  for (const std::string& code : Localisation::GetAllLanguageCodes()) {
    Localisation::SetLanguage(code);
    const Qel::LanguageTable* table = Localisation::FindLanguage(code);
    if (!table) continue;
    std::vector<std::string> terms;
    for (const auto& entry : table->terms) terms.push_back(entry.first);
    for (const std::string& term : terms) {
      const std::string text = Localisation::Localise(term);
      (void)Localisation::Localise(term, true);
      (void)Localisation::LocaliseWithInsertions(term, 42, std::string("Orbdream"), 2.5f);
      (void)Localisation::ReplaceNewLineInString(text);
      (void)engine::TextMarkup::Parse(text);
      const std::string category = term.substr(0, term.rfind('/') == std::string::npos ? 0 : term.rfind('/'));
      (void)Localisation::GetTermsInCategory(category);
      (void)Localisation::GetTermTranslation(term, code);
    }
    (void)Localisation::IsRightToLeft();
  }
  Localisation::Reset();
  return 0;
}
