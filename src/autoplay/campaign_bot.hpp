#pragma once
// The campaign player: from the splash, Play in the menu, then level after level through the
// answer buttons and the popups' buttons, one JSON line per finished level and a summary.

namespace sumfire::autoplay {

class Driver;

// Plays the run's count of levels; returns the exit code (0 done, 1 stuck).
int PlayCampaign(Driver& driver);

}  // namespace sumfire::autoplay
