#pragma once
// What the fuzz targets share: one registration of every type and one
// temporary assets root per process, and a way to report a broken promise.
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "fuzz/targets.h"

namespace protoplay::fuzz {

// A promise of the code under test that an input broke. It is not caught by
// any target, so libFuzzer reports it as a crash and the replay test as a
// failure.
class Fault : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A load or script error must be one line and short, whatever the input
// held: throws Fault for a control character or a runaway length.
void CheckMessage(const std::exception& error);

// A copy of the shipped assets in a fresh temporary folder, made on first
// use (registering every type with it) and removed when the process ends.
// The engine's log goes nowhere: the loaders' error lines are expected here.
const std::string& AssetsRoot();

// One world over AssetsRoot() for the whole process, for loaders that keep
// nothing in it (a world's physics alone costs more than most loads).
engine::World& SharedWorld();

// Writes `text` to a path under AssetsRoot(), making its folders.
void WriteAsset(const std::string& relative, std::string_view text);

inline std::string_view Text(Bytes data) { return {reinterpret_cast<const char*>(data.data()), data.size()}; }

}  // namespace protoplay::fuzz
