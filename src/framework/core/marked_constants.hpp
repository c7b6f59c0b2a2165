#pragma once
// Marked constants: identifier and path constants the content must back (a sound for every
// sound path, a picture for every item and reward, a view template for every popup). Each one is
// declared through SUMFIRE_MARKED_CONSTANT next to its class, which defines the constant and
// registers it under its marker, so adding a constant registers it:
//
//   class ItemGlobals {
//    public:
//     SUMFIRE_MARKED_CONSTANT(ItemIDAttribute, ItemGlobals, ID_SKIN_A, "skin_a");
//   };
//
// A constant registers in every program that includes its header (an inline static member is
// initialised in each translation unit that sees it); a program that checks the registry must
// include the headers of the constants it checks.

#include <string>
#include <vector>

namespace sumfire {

// The markers.
struct AudioResourcePathAttribute {};
struct ItemIDAttribute {};
struct RewardIDAttribute {};
struct PopupIDAttribute {};

struct MarkedConstant {
  std::string Field;  // "Owner::NAME"
  std::string Value;
  bool operator==(const MarkedConstant&) const = default;
};

template <typename Marker>
class MarkedConstants {
 public:
  // Adds the constant once (a field seen before is passed over); always true.
  static bool Register(const char* field, const char* value) {
    auto& all = Storage();
    for (const auto& constant : all) {
      if (constant.Field == field) return true;
    }
    all.push_back({field, value});
    return true;
  }
  // Every registered constant, in the order of registration.
  static const std::vector<MarkedConstant>& All() { return Storage(); }

 private:
  static std::vector<MarkedConstant>& Storage() {
    static std::vector<MarkedConstant> constants;
    return constants;
  }
};

}  // namespace sumfire

// Defines `static constexpr const char* NAME = VALUE;` and registers it under MARKER.
#define SUMFIRE_MARKED_CONSTANT(MARKER, OWNER, NAME, VALUE) \
  static constexpr const char* NAME = VALUE;                \
  static inline const bool NAME##_REGISTERED_ =             \
      ::sumfire::MarkedConstants<::sumfire::MARKER>::Register(#OWNER "::" #NAME, VALUE)
