#pragma once
// "AnswerFieldPreview": the answer field alone, over the Beginner formulas with the real quiz
// proxy and answers-to-bullets rules. A practice gun of five bullets fires one bullet every
// FIRE_INTERVAL seconds while it holds any, so questions keep coming; the panel above counts
// right and wrong answers, the best streak and the bullets.

#include <memory>
#include <vector>

#include "audio/audio_manager_view.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "formulas/input/math_input_field_view.hpp"
#include "framework/core/timekeeper_view.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::engine {
class Application;
}
namespace sumfire::formulas {
class IFormulaManager;
}

namespace sumfire {

class AudioManagerModel;
class EntityModel;
class MathInputDataTracker;
class MathInputFieldModel;
class MathQuizInputProxy;
class MathToBulletsManager;
class TimekeeperModel;

inline constexpr const char* kAnswerFieldPreviewScene = "AnswerFieldPreview";

class AnswerFieldPreview : public engine::Behaviour {
 public:
  static constexpr int MAGAZINE = 5;
  static constexpr float FIRE_INTERVAL = 1.5f;
  static constexpr std::int32_t SEED = 1000;  // as the campaign's first level

  struct Setup {
    engine::ObjectRef<TimekeeperView> clockView;
    engine::ObjectRef<AudioManagerView> audioView;
    engine::ObjectRef<MathInputFieldView> fieldView;
    engine::ObjectRef<ui::LocalizedTextDisplay> right, wrong, bestStreak, bullets;
  };

  AnswerFieldPreview() = default;
  explicit AnswerFieldPreview(Setup setup) : _setup(std::move(setup)) {}
  AnswerFieldPreview(const AnswerFieldPreview& other)
      : engine::Behaviour(other), _setup(other._setup) {}

  const std::shared_ptr<MathInputFieldModel>& Field() const { return _field; }
  const std::shared_ptr<MathInputDataTracker>& Tracker() const { return _tracker; }
  int GunBullets() const;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void ShowStatistics();
  void Fire(float deltaTime, float timeScale);

  Setup _setup;
  std::shared_ptr<TimekeeperModel> _clock;
  std::shared_ptr<AudioManagerModel> _audio;
  std::shared_ptr<MathInputFieldModel> _field;
  std::shared_ptr<formulas::IFormulaManager> _formulas;
  std::shared_ptr<MathQuizInputProxy> _proxy;
  std::shared_ptr<MathToBulletsManager> _manager;
  std::shared_ptr<MathInputDataTracker> _tracker;
  std::shared_ptr<EntityModel> _gun;
  float _sinceShot = 0;
  std::vector<engine::Subscription> _subscriptions;
};

void RegisterAnswerFieldPreviewScene(engine::Application& app);

}  // namespace sumfire
