#pragma once
// The challenger's entrance before a duel: a banner unrolls, "A challenger appears!" types
// itself, the challenger's ship slides in with its name in its gun colour, holds for a second,
// and everything leaves again; then the callback runs and the duel begins.

#include <functional>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::gameplay {

class ChallengerCinematicScene : public engine::Behaviour {
 public:
  static constexpr const char* TITLE_KEY = "challenger_title";
  static constexpr float BANNER_IN_SECONDS = 0.45f;
  static constexpr float TITLE_TYPE_SECONDS = 0.3f;
  static constexpr float NAME_SECONDS = 0.3f;
  static constexpr float PORTRAIT_IN_SECONDS = 0.5f;
  static constexpr float HOLD_SECONDS = 1.0f;
  static constexpr float PORTRAIT_OUT_SECONDS = 0.45f;
  static constexpr float NAME_OUT_SECONDS = 0.2f;
  static constexpr float BANNER_OUT_SECONDS = 0.5f;

  struct Parts {
    engine::ObjectRef<engine::ui::RectTransform> fullImagePanel;
    engine::ObjectRef<engine::ui::Image> bodyImage;
    engine::ObjectRef<engine::ui::Image> gunImage;
    engine::ObjectRef<sumfire::ui::LocalizedTextDisplay> titleDisplayText;
    engine::ObjectRef<engine::ui::CanvasGroup> nameHolder;
    engine::ObjectRef<engine::ui::Text> nameDisplayText;
    engine::ObjectRef<engine::SceneObject> bannerImage;
  };

  ChallengerCinematicScene() = default;
  explicit ChallengerCinematicScene(Parts parts) : _parts(std::move(parts)) {}
  ChallengerCinematicScene(const ChallengerCinematicScene& other)
      : engine::Behaviour(other), _parts(other._parts) {}

  void PlayAnimation(const std::string& challengerSkinID,
                     std::function<void()> animationEndedCallback);
  bool IsPlaying() const { return _playing; }
  const Parts& GetParts() const { return _parts; }

 protected:
  void OnDestroyed() override;

 private:
  void PlayExit(std::function<void()> ended);

  Parts _parts;
  bool _playing = false;
  bool _homeKnown = false;
  engine::Vector2 _portraitHome{};
};

}  // namespace sumfire::gameplay
