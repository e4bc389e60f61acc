// libFuzzer's entry for the target named at compile time
// (PROTOPLAY_FUZZ_TARGET="scene", ...).
#include <string_view>

#include "fuzz/targets.h"

namespace {

constexpr auto Find(std::string_view name) {
  for (const protoplay::fuzz::Target& t : protoplay::fuzz::kTargets)
    if (t.name == name) return t.run;
  throw "no such fuzz target";
}

constexpr auto kRun = Find(PROTOPLAY_FUZZ_TARGET);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kRun({data, size});
  return 0;
}
