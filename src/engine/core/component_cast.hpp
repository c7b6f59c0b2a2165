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

// All zero at first, so that a thread's memos cost no initial data, only zeroed pages.
struct CastMemo {
  static constexpr std::size_t kSlots = 256;  // power of two; more than the classes
  static constexpr std::size_t kProbes = 8;
  struct Slot {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool castable = false;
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
  const std::size_t at = detail::CastMemo::Home(type);
  for (std::size_t probe = 0; probe < detail::CastMemo::kProbes; ++probe) {
    detail::CastMemo::Slot& slot = memo.slots[(at + probe) & (detail::CastMemo::kSlots - 1)];
    if (slot.type == type)
      return slot.castable ? reinterpret_cast<T*>(bytes + slot.offset) : nullptr;
    if (slot.type == nullptr) {
      T* cast = dynamic_cast<T*>(from);
      slot.type = type;
      slot.castable = cast != nullptr;
      slot.offset = cast != nullptr ? reinterpret_cast<char*>(cast) - bytes : 0;
      return cast;
    }
  }
  return dynamic_cast<T*>(from);
}

}  // namespace sumfire::engine
