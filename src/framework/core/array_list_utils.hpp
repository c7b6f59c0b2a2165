#pragma once
// Bounds check for arrays, vectors and anything else with a size().

#include <cstddef>
#include <iterator>
#include <type_traits>

namespace sumfire {

class ArrayListUtils {
 public:
  // True when 0 <= index < the container's length.
  template <typename Container, typename Index>
  static bool InBounds(const Container& container, Index index) {
    if constexpr (std::is_signed_v<Index>) {
      if (index < 0) return false;
    }
    return static_cast<std::size_t>(index) < std::size(container);
  }
};

}  // namespace sumfire
