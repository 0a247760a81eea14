// One audio step per frame.
#include "game/audio_pump.h"

#include "engine/audio/audio.h"
#include "engine/core/time.h"

void AudioPump::LateUpdate() {
  if (!m_audio) return;
  m_audio->PumpHeadless(engine::Time::UnscaledDeltaTime());
  m_audio->Update();
}
