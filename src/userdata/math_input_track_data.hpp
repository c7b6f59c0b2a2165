#pragma once
// One answered question, as the answer field's tracker records it.

#include <optional>
#include <string>
#include <vector>

#include "framework/world/data_tracker.hpp"

namespace sumfire {

struct MathInputTrackData : ITrackData {
  std::string EquationString;  // the raw final formula string
  float Answer = 0;
  std::vector<float> FakeAnswers;
  std::optional<float> UserAnswer;
  double TimeToGiveAnswer = 0;  // seconds of scaled game time
};

}  // namespace sumfire
