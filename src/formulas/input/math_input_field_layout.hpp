#pragma once
// The answer field's scene objects, built in one place for every scene that shows a field
// (the campaign, both versus players, the preview). Sizes are layout units of a 1080 × 1920
// reference canvas.
//
// The field hangs from the bottom of `parent` across its width, at its resting place
// (anchored y 0); a second player's field is built into a holder turned by 180°.

#include <string>

#include "engine/core/handle.hpp"
#include "formulas/input/answer_field_keyboard.hpp"

namespace sumfire::engine {
class SceneObject;
}

namespace sumfire {

class MathInputFieldView;

struct MathInputFieldLayout {
  static constexpr int BUTTON_COUNT = 4;  // one more than the largest fake-answer count
  static constexpr float FIELD_HEIGHT = 470;
  static constexpr float BUTTON_WIDTH = 230;
  static constexpr float BUTTON_HEIGHT = 170;
  static constexpr float BUTTON_SPACING = 22;

  struct Built {
    MathInputFieldView* view = nullptr;
    AnswerFieldKeyboard* keyboard = nullptr;  // none without a scheme
    engine::SceneObject* root = nullptr;
  };

  // Objects are named `name`, "Question", "AnswerButton1".."AnswerButton4", "ErrorHolder".
  // The view is not linked yet: link it to a MathInputFieldModel.
  static Built Build(engine::SceneObject& parent, const AnswerKeyScheme* keyScheme = nullptr,
                     const std::string& name = "MathInputField");
};

}  // namespace sumfire
