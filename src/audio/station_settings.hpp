#pragma once
// The settings of one sound station: what the audio manager applies and what the player's
// preferences keep between runs.

namespace sumfire {

struct StationSettings {
  bool Muted = false;
  float Pitch = 1.0f;
  float Volume = 1.0f;
  bool Loop = false;
  bool operator==(const StationSettings&) const = default;
};

}  // namespace sumfire
