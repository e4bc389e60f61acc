#pragma once
// A local stand-in for the ad network's data-processing options: the app
// sets them, the module records the last setting and how many were made.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {

struct DataProcessingOptions {
  std::vector<std::string> options;
  // Both given or neither; codes the ad network defines.
  std::optional<int> country;
  std::optional<int> state;
  bool operator==(const DataProcessingOptions&) const = default;
};

class AdNetworkModule : public WorldModule {
 public:
  explicit AdNetworkModule(World&) {}
  std::optional<DataProcessingOptions> dataProcessingOptions;
  int settings = 0;
};

struct AdNetworkSdk {
  static void SetDataProcessingOptions(std::vector<std::string> options);
  static void SetDataProcessingOptions(std::vector<std::string> options, int country, int state);
};

}  // namespace engine
