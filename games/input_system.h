#pragma once

// A marker for input sources; it has no operations and nothing implements it
// yet.
class IInputSystem {
 public:
  virtual ~IInputSystem() = default;
};
