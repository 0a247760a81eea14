// A spinning part of the prize machine: turns its object about the view axis every frame.
#pragma once

#include "engine/core/component.h"

class Rotate : public engine::Behaviour {
 public:
  float Speed() const { return m_speed; }
  void SetSpeed(float degreesPerSecond) { m_speed = degreesPerSecond; }
  // Stops the part for good (the table freezes when a bubble is won).
  void Stop() { m_speed = 0.0f; }

  // Turns by m_speed × the scaled frame time, in world space.
  void Update() override;
  void Step(float seconds);

 private:
  float m_speed = 0.0f;  // degrees per second, positive counter-clockwise seen from the camera
};
