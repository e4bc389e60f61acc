#pragma once
// A forward iterator over an array of slots that passes over the slots a
// rule leaves out, for lists walked in place.
#include <cstddef>
#include <iterator>

namespace engine {

// Rule::Keep(const Slot&) says whether a slot is shown; Rule::Get(const
// Slot&) is what it shows.
template <class Slot, class Rule>
class SkipIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = decltype(Rule::Get(std::declval<const Slot&>()));
  using difference_type = std::ptrdiff_t;
  using pointer = const value_type*;
  using reference = value_type;
  SkipIterator() = default;
  SkipIterator(const Slot* at, const Slot* end) : at_(at), end_(end) { Skip(); }
  value_type operator*() const { return Rule::Get(*at_); }
  SkipIterator& operator++() {
    ++at_;
    Skip();
    return *this;
  }
  SkipIterator operator++(int) {
    SkipIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const SkipIterator& o) const { return at_ == o.at_; }

 private:
  void Skip() {
    while (at_ != end_ && !Rule::Keep(*at_)) ++at_;
  }
  const Slot* at_ = nullptr;
  const Slot* end_ = nullptr;
};

}  // namespace engine
