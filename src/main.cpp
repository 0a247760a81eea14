// The command line of the game binary. For now it runs the engine loop headless.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  int frames = 600;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("orbdream [--headless] [--frames N]\n");
      return 0;
    }
  }
  engine::Engine engine(engine::ClockMode::Fixed);
  engine.RunFrames(frames);
  engine::Log::Info("ran " + std::to_string(frames) + " frames");
  return 0;
}
