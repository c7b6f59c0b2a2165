#pragma once
// The settings of one sound station as the player's preferences keep them.

namespace sumfire::userdata {

struct StationSettings {
  bool Muted = false;
  float Pitch = 1.0f;
  float Volume = 1.0f;
  bool Loop = false;
  bool operator==(const StationSettings&) const = default;
};

}  // namespace sumfire::userdata
