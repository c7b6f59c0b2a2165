/*
 * Runs named steps one after another and logs the start and result of each between a start line
 * and an end line. The first failure skips the remaining steps and makes the result false; an
 * empty list passes.
 */
#include "verification/vertifier.hpp"

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"

namespace sumfire::verification {

bool Vertifier::GenericVerification(const std::string& testName,
                                    const std::vector<TestStepData>& steps) {
  using engine::Format;
  using engine::Log;
  Log::Info(Format("<color='olive'>-- Vertification {0} Start --</color>", testName));
  bool passed = true;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Even steps are navy and odd ones teal, so neighbouring steps stand apart in the log.
    const std::string colour = i % 2 == 0 ? "navy" : "teal";
    const std::string index = std::to_string(i);
    Log::Info(
        Format("<color=" + colour + "> [{0}] Test {1} Started </color>", index, steps[i].StepName));
    const TestResult result = steps[i].StepCall();
    if (!result.TestSucceeded) {
      // The message is appended, not formatted: it may hold braces of its own.
      Log::Error(Format("<color='red'> [{0}] Test {1} Failed! Error: ", index, steps[i].StepName) +
                 result.TestMessage + "</color>");
      passed = false;
      // Leaves the loop only, so the end line is still logged after a failure.
      break;
    }
    Log::Info(Format("<color=" + colour + "> [{0}] Test {1} Succeeded", index, steps[i].StepName) +
              (result.TestMessage.empty() ? "" : ": " + result.TestMessage) + "</color>");
  }
  Log::Info(Format("<color='olive'>-- Vertification {0} Ended --</color>", testName));
  return passed;
}

}  // namespace sumfire::verification
