#pragma once
// The fuzz targets: plain functions from bytes, driven by libFuzzer in the
// fuzz build (entry.cpp) and replayed over fuzz/corpus/NAME/ by the tests on
// every build. A target returns normally for any input that the code under
// test handles, a clean error included; a fault escapes as a crash, an abort
// or an exception of a type the code is not meant to throw.
#include <cstddef>
#include <cstdint>
#include <span>

namespace protoplay::fuzz {

using Bytes = std::span<const std::uint8_t>;

void FuzzScene(Bytes data);
void FuzzScript(Bytes data);
void FuzzCommandLine(Bytes data);
void FuzzBuildList(Bytes data);
void FuzzImage(Bytes data);
void FuzzSound(Bytes data);
void FuzzSprite(Bytes data);

struct Target {
  const char* name;  // its corpus folder, and fuzz_NAME in the fuzz build
  void (*run)(Bytes);
};

inline constexpr Target kTargets[] = {
    {"scene", FuzzScene},          {"script", FuzzScript}, {"command_line", FuzzCommandLine},
    {"build_list", FuzzBuildList}, {"image", FuzzImage},   {"sound", FuzzSound},
    {"sprite", FuzzSprite},
};

}  // namespace protoplay::fuzz
