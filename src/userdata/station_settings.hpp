#pragma once
// The settings of one sound station as the player's preferences keep them: the audio
// manager's own record.

#include "audio/station_settings.hpp"

namespace sumfire::userdata {

using StationSettings = ::sumfire::StationSettings;

}  // namespace sumfire::userdata
