#pragma once
// The versus bot: two players on one device, each with a finger and a generator of their own
// (player 1 at the run's accuracy, player 2 at the second accuracy). From the menu it presses
// the versus button; in the versus scene each player answers the questions of their own field
// ("Player1..." at the bottom, "Player2..." at the top). After a match the result popup's
// buttons lead on: a rematch after an odd match, the menu (and the versus button again) after
// an even one.
//
// Output: one line per match {"match": k, "winner": 1|2, "hits": [a, b], "engine_seconds": s}
// (hits: the target hits of each player; seconds: from the scene's start to the result), then
// {"summary": true, "matches": n, "wins": [a, b], "wall_seconds": w, "engine_seconds": e,
// "max_frame_ms": m}.

namespace sumfire::autoplay {

class Driver;

// Plays the driver's count of matches; the process exit code (1 when stuck).
int PlayVersus(Driver& driver);

}  // namespace sumfire::autoplay
