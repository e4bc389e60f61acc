#pragma once
// The declared values of an enum, with their names, in ascending order of
// value. Scene data names enum values by these names; generic code that must
// walk "every value of T" uses the same listing.
#include <string>
#include <utility>
#include <vector>

namespace engine {

template <class E>
struct EnumTraits;  // specialise: static const std::vector<std::pair<E, const char*>>& Values();

template <class E, class = void>
struct HasEnumTraits : std::false_type {};
template <class E>
struct HasEnumTraits<E, std::void_t<decltype(EnumTraits<E>::Values())>> : std::true_type {};

template <class E>
const char* EnumName(E value) {
  for (auto& [v, n] : EnumTraits<E>::Values())
    if (v == value) return n;
  return "";
}

}  // namespace engine
