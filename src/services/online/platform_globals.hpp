#pragma once
// Constants of the online game service: its platform identifier, its three leaderboards, and
// whether this is a development build.

namespace sumfire::services {

struct PlatformGlobals {
  // The online game service's entry in the platform asset table.
  static constexpr const char* GPGS_ID = "GPGS";
};

// The service account's leaderboard identifiers.
struct GPGSIds {
  static constexpr const char* leaderboard_campaign_levels_beaten = "campaign_levels_beaten";
  static constexpr const char* leaderboard_campaign_current_level = "campaign_current_level";
  static constexpr const char* leaderboard_challengers_beaten = "challengers_beaten";
};

struct BuildGlobals {
  // True in a development (Debug) build.
  static constexpr bool IsDebugBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
  }
};

}  // namespace sumfire::services
