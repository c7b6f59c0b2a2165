#pragma once
// The tour: from the menu, every screen and popup a player can reach is opened, looked at
// (one JSON line with its name and its count of tappable buttons) and left again.

namespace sumfire::autoplay {

class Driver;

// Returns the exit code (0 every screen was left again, 1 stuck on one).
int PlayTour(Driver& driver);

}  // namespace sumfire::autoplay
