#pragma once
// An ordered list of bound targets called as one: every target in binding
// order, answering what the last one answers. Empty, it does nothing and
// answers the empty value (none, false). A failing target ends the call;
// the targets after it are not called.
#include <functional>
#include <type_traits>
#include <vector>

namespace Tollovin::SDKManagement::Runtime {

template <class Signature>
class Multicast;

template <class R, class... A>
class Multicast<R(A...)> {
 public:
  void Append(std::function<R(A...)> target) { targets_.push_back(std::move(target)); }
  std::size_t Count() const { return targets_.size(); }

  R operator()(A... args) const {
    // A target that binds another does not reach it in this call.
    const std::vector<std::function<R(A...)>> targets = targets_;
    if constexpr (std::is_void_v<R>) {
      for (const auto& t : targets) t(args...);
    } else {
      R last{};
      for (const auto& t : targets) last = t(args...);
      return last;
    }
  }

 private:
  std::vector<std::function<R(A...)>> targets_;
};

}  // namespace Tollovin::SDKManagement::Runtime
