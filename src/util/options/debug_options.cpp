// The game's debug operations, passed on to whoever registered for them.
#include "util/options/debug_options.h"

void DebugOptions::GameSpecific::SetTheme() const {
  if (m_setThemeHook) m_setThemeHook(ForceTheme);
}

void DebugOptions::GameSpecific::IncrementQuote() const {
  if (m_incrementQuoteHook) m_incrementQuoteHook();
}
