/*
 * Numbers events from one counter shared by all callers, starting at 1.
 */
#include "timeline/timeline_event.hpp"

namespace sumfire::timeline::detail {

std::uint64_t NextEventIdentity() {
  static std::uint64_t next = 0;
  return ++next;
}

}  // namespace sumfire::timeline::detail
