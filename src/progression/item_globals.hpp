#pragma once
// The item identifiers and item types the code knows.

#include "framework/core/marked_constants.hpp"

namespace sumfire::progression {

class ItemGlobals {
 public:
  SUMFIRE_MARKED_CONSTANT(ItemIDAttribute, ItemGlobals, ID_MULTI_BULLETS_PU, "multi_bullets");
  SUMFIRE_MARKED_CONSTANT(ItemIDAttribute, ItemGlobals, ID_ALWAYS_CORRECT_PU, "always_correct");
  SUMFIRE_MARKED_CONSTANT(ItemIDAttribute, ItemGlobals, ID_SAFETY_NET_PU, "safety_net");
  SUMFIRE_MARKED_CONSTANT(ItemIDAttribute, ItemGlobals, ID_SKIN_DEFAULT, "skin_default");
  SUMFIRE_MARKED_CONSTANT(ItemIDAttribute, ItemGlobals, ID_SKIN_A, "skin_a");
  SUMFIRE_MARKED_CONSTANT(ItemIDAttribute, ItemGlobals, ID_SKIN_B, "skin_b");
  SUMFIRE_MARKED_CONSTANT(ItemIDAttribute, ItemGlobals, ID_SKIN_C, "skin_c");

  // The power-ups and the skins among them (the content must list them with those types).
  static constexpr const char* POWER_UP_IDS[] = {ID_MULTI_BULLETS_PU, ID_ALWAYS_CORRECT_PU,
                                                 ID_SAFETY_NET_PU};
  static constexpr const char* SKIN_IDS[] = {ID_SKIN_DEFAULT, ID_SKIN_A, ID_SKIN_B, ID_SKIN_C};

  static constexpr const char* TYPE_POWER_UP = "power_up";
  static constexpr const char* TYPE_SKIN = "skin";
};

}  // namespace sumfire::progression
