#pragma once
// The runtime's failures. System code reports failures by throwing these, the
// way a managed runtime would; nothing returns error codes.
#include <stdexcept>
#include <string>

namespace engine {

class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

#define PROTOPLAY_ERROR(Name)                                     \
  class Name : public EngineError {                               \
   public:                                                        \
    explicit Name(const std::string& what) : EngineError(what) {} \
  };

// Dereferencing a handle that never pointed anywhere.
PROTOPLAY_ERROR(NullReferenceException)
// Dereferencing a handle whose object has been destroyed.
PROTOPLAY_ERROR(MissingReferenceException)
PROTOPLAY_ERROR(KeyNotFoundException)
PROTOPLAY_ERROR(DuplicateKeyException)
PROTOPLAY_ERROR(IndexOutOfRangeException)
PROTOPLAY_ERROR(ArgumentNullException)
PROTOPLAY_ERROR(ArgumentException)
PROTOPLAY_ERROR(InvalidOperationException)
PROTOPLAY_ERROR(OperationCanceledException)
PROTOPLAY_ERROR(ObjectDisposedException)
PROTOPLAY_ERROR(MissingComponentException)
// Bad scene, prefab, build-list or data-asset files.
PROTOPLAY_ERROR(SceneLoadError)

#undef PROTOPLAY_ERROR

}  // namespace engine
