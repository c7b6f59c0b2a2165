#pragma once
// The item identifiers and item types the code knows.

namespace sumfire::progression {

// Marks a constant that holds an item identifier (the asset verification collects them).
#define SUMFIRE_ITEM_ID /* ItemIDAttribute */

class ItemGlobals {
 public:
  SUMFIRE_ITEM_ID static constexpr const char* ID_MULTI_BULLETS_PU = "multi_bullets";
  SUMFIRE_ITEM_ID static constexpr const char* ID_ALWAYS_CORRECT_PU = "always_correct";
  SUMFIRE_ITEM_ID static constexpr const char* ID_SAFETY_NET_PU = "safety_net";
  SUMFIRE_ITEM_ID static constexpr const char* ID_SKIN_DEFAULT = "skin_default";
  SUMFIRE_ITEM_ID static constexpr const char* ID_SKIN_A = "skin_a";
  SUMFIRE_ITEM_ID static constexpr const char* ID_SKIN_B = "skin_b";
  SUMFIRE_ITEM_ID static constexpr const char* ID_SKIN_C = "skin_c";

  // Every identifier above, for the asset verification.
  static constexpr const char* ALL_ITEM_IDS[] = {ID_MULTI_BULLETS_PU,
                                                 ID_ALWAYS_CORRECT_PU,
                                                 ID_SAFETY_NET_PU,
                                                 ID_SKIN_DEFAULT,
                                                 ID_SKIN_A,
                                                 ID_SKIN_B,
                                                 ID_SKIN_C};

  // The power-ups and the skins among them (the content must list them with those types).
  static constexpr const char* POWER_UP_IDS[] = {ID_MULTI_BULLETS_PU, ID_ALWAYS_CORRECT_PU,
                                                 ID_SAFETY_NET_PU};
  static constexpr const char* SKIN_IDS[] = {ID_SKIN_DEFAULT, ID_SKIN_A, ID_SKIN_B, ID_SKIN_C};

  static constexpr const char* TYPE_POWER_UP = "power_up";
  static constexpr const char* TYPE_SKIN = "skin";
};

}  // namespace sumfire::progression
