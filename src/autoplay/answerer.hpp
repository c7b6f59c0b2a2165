#pragma once
// Answers the question on an answer field by a tap on one of its answer buttons: the right
// one with the given probability, the others at random.

#include <optional>
#include <string>
#include <vector>

namespace sumfire::autoplay {

class Driver;
class Finger;

// Where a field's question and answer buttons are: the campaign's one field, or a versus
// player's ("Player1Question", "Player1AnswerButton1", ...).
struct AnswerRow {
  std::string question = "Question";
  std::string buttonPrefix = "AnswerButton";
  static AnswerRow Prefixed(const std::string& prefix) {
    return {prefix + "Question", prefix + "AnswerButton"};
  }
};

// The question as a player reads it: "7 × 3" for "7×3= ?".
std::string QuestionOnly(std::string text);

class Answerer {
 public:
  explicit Answerer(AnswerRow row = {}) : _row(std::move(row)) {}

  int right = 0;
  int wrong = 0;
  std::vector<std::string> questions;

  void Reset();

  // A planned answer counts once the finger's tap happened (called every frame).
  void Commit(Driver& driver, Finger& finger);
  void Commit(Driver& driver);  // the driver's hand

  // Plans the finger's tap on an answer when the field shows a question and its row is
  // settled; the right answer with the probability `accuracy`, drawn from the finger's
  // generator.
  void Step(Driver& driver, Finger& finger, double accuracy);
  void Step(Driver& driver, double accuracy);  // the driver's hand

 private:
  struct Pending {
    bool right = false;
    std::string question;
    std::string shown;
  };
  static constexpr double kSameQuestionSeconds = 3.0;
  AnswerRow _row;
  std::string _answered;
  std::string _lastShown;  // the question and answers at the last look
  double _answeredAt = 0;
  std::optional<Pending> _pending;
  int _pendingTaps = 0;
};

}  // namespace sumfire::autoplay
