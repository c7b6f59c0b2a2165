#pragma once
// ComponentCast<T>(behaviour): dynamic_cast<T*> for the per-frame component queries, with the
// answer remembered per concrete class. Every frame asks the same few questions (is this a
// RectTransform, a LayoutGroup, a Collider2D, a Graphic?) of every component, and a failed
// dynamic_cast compares the type names character by character; for one concrete class the
// answer is always the same pointer offset (or none), so it is worked out once.
//
// The memo is per thread and per T: an open-addressed table of concrete classes; a class
// that finds no free slot is simply cast again every time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace sumfire::engine {

class Behaviour;

namespace detail {

struct CastMemo {
  static constexpr std::size_t kSlots = 512;  // power of two; far more than the classes
  static constexpr std::size_t kProbes = 8;
  static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  struct Slot {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = kNone;
  };
  std::array<Slot, kSlots> slots{};

  static std::size_t Home(const std::type_info* type) {
    return (reinterpret_cast<std::uintptr_t>(type) >> 4) & (kSlots - 1);
  }
};

}  // namespace detail

template <typename T, typename From>
T* ComponentCast(From* from) {
  if (from == nullptr) return nullptr;
  thread_local detail::CastMemo memo;
  const std::type_info* type = &typeid(*from);
  auto* bytes = reinterpret_cast<char*>(from);
  std::size_t at = detail::CastMemo::Home(type);
  for (std::size_t probe = 0; probe < detail::CastMemo::kProbes; ++probe) {
    detail::CastMemo::Slot& slot = memo.slots[(at + probe) & (detail::CastMemo::kSlots - 1)];
    if (slot.type == type)
      return slot.offset == detail::CastMemo::kNone ? nullptr
                                                    : reinterpret_cast<T*>(bytes + slot.offset);
    if (slot.type == nullptr) {
      T* cast = dynamic_cast<T*>(from);
      slot.type = type;
      slot.offset =
          cast == nullptr ? detail::CastMemo::kNone : reinterpret_cast<char*>(cast) - bytes;
      return cast;
    }
  }
  return dynamic_cast<T*>(from);
}

}  // namespace sumfire::engine
