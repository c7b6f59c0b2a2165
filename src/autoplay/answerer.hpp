#pragma once
// Answers the question on an answer field by a tap on one of its answer buttons: the right
// one with the given probability, the others at random.

#include <optional>
#include <string>
#include <vector>

namespace sumfire::autoplay {

class Driver;

// The question as a player reads it: "7 × 3" for "7×3= ?".
std::string QuestionOnly(std::string text);

class Answerer {
 public:
  int right = 0;
  int wrong = 0;
  std::vector<std::string> questions;

  void Reset();

  // A planned answer counts once its tap happened (called every frame).
  void Commit(Driver& driver);

  // Plans a tap on an answer when the field shows a question and its row is settled.
  void Step(Driver& driver, double accuracy);

 private:
  struct Pending {
    bool right = false;
    std::string question;
    std::string shown;
  };
  static constexpr double kSameQuestionSeconds = 3.0;
  std::string _answered;
  std::string _lastShown;  // the question and answers at the last look
  double _answeredAt = 0;
  std::optional<Pending> _pending;
  int _pendingTaps = 0;
};

}  // namespace sumfire::autoplay
