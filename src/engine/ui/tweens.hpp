#pragma once
// Tweens of scene objects and widgets, played at once on the runner of the target's
// application (stepped by its frame loop after the per-frame hooks). Each tween names what it
// animates as its target (the transform, the rectangle, the image, ...) and stops on its own
// once that is destroyed. To build a sequence, append the returned tweens to it before the
// next frame.
//
//   Tweens::AnchorPosX(title, 0, 0.5f)->SetDelay(0.85f).SetEase(tween::Ease::OutBack);
//   Tweens::Kill(&text);            // stop: the text stays where it is
//   Tweens::Kill(&text, true);      // complete: jump to the end, run the callbacks

#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "engine/tween/effects.hpp"
#include "engine/tween/runner.hpp"
#include "engine/tween/tween.hpp"

namespace sumfire::engine {
class Application;
class Behaviour;
class SceneObject;
class Transform;
class Camera;
namespace render {
class SpriteRenderer;
}
}  // namespace sumfire::engine

namespace sumfire::engine::ui {

class RectTransform;
class Image;
class Text;
class CanvasGroup;
class Slider;

class Tweens {
 public:
  using V3 = std::shared_ptr<tween::ValueTween<Vector3>>;
  using V2 = std::shared_ptr<tween::ValueTween<Vector2>>;
  using F = std::shared_ptr<tween::ValueTween<float>>;
  using C = std::shared_ptr<tween::ValueTween<Color>>;
  using Fn = std::shared_ptr<tween::FunctionTween>;

  // --- transforms (target: the object's transform) ---------------------------------------
  static V3 Move(SceneObject& object, Vector3 to, float duration);
  static V3 MoveBy(SceneObject& object, Vector3 offset, float duration);
  static V3 LocalMove(SceneObject& object, Vector3 to, float duration);
  static V3 Scale(SceneObject& object, Vector3 to, float duration);
  static V3 Scale(SceneObject& object, float uniform, float duration);
  static F ScaleX(SceneObject& object, float to, float duration);
  static F ScaleY(SceneObject& object, float to, float duration);
  static Fn PunchScale(SceneObject& object, Vector3 punch, float duration, int vibrato = 10,
                       float elasticity = 1);
  static Fn PunchRotation(SceneObject& object, Vector3 punch, float duration, int vibrato = 10,
                          float elasticity = 1);
  static Fn ShakePosition(SceneObject& object, float duration, Vector3 strength, int vibrato = 10,
                          float randomness = 90, bool fadeOut = true);

  // --- camera (target: the camera) --------------------------------------------------------
  // Shakes the camera's draw offset, so whatever positions the camera keeps doing so.
  static Fn ShakeCamera(Camera& camera, float duration, float strength, int vibrato = 10,
                        float randomness = 90);
  static F OrthographicSize(Camera& camera, float to, float duration);

  // --- rectangles (target: the RectTransform) ------------------------------------------
  static V2 AnchorPos(RectTransform& rect, Vector2 to, float duration);
  static F AnchorPosX(RectTransform& rect, float to, float duration);
  static F AnchorPosY(RectTransform& rect, float to, float duration);

  // --- colours and alphas (target: the component) -------------------------------------
  static C ColorTo(Image& image, engine::Color to, float duration);
  static C ColorTo(Text& text, engine::Color to, float duration);
  static C ColorTo(render::SpriteRenderer& sprite, engine::Color to, float duration);
  static F Fade(Image& image, float to, float duration);
  static F Fade(Text& text, float to, float duration);
  static F Fade(render::SpriteRenderer& sprite, float to, float duration);
  static F Fade(CanvasGroup& group, float to, float duration);

  // --- other values ---------------------------------------------------------------------
  static F Value(Slider& slider, float to, float duration);
  // Types from the current text to `to` (left to right over the old text; towards "" it
  // wipes), optionally scrambling what is not revealed with numerals. Rich-text tags are
  // skipped when the text has rich text on.
  static Fn Type(Text& text, std::string to, float duration,
                 tween::ScrambleMode scramble = tween::ScrambleMode::None);
  // Any float through a getter and a setter; `target` and `alive` as for any tween.
  static F Float(Application& app, std::function<float()> get, std::function<void(float)> set,
                 float to, float duration, const void* target = nullptr,
                 std::function<bool()> alive = {});
  // A delayed call (a zero-length tween with a delay) on engine time.
  static Fn Call(Application& app, float delay, std::function<void()> call,
                 const void* target = nullptr, std::function<bool()> alive = {});

  // --- control ----------------------------------------------------------------------------
  // The tweens of a transform or a component (a widget, a behaviour).
  static int Kill(const Transform* target, bool complete = false);
  static int Kill(const Behaviour* target, bool complete = false);
  // Every tween of the object: its transform and each of its components.
  static int KillObject(SceneObject& object, bool complete = false);
  static bool IsTweening(const Transform* target);
  static bool IsTweening(const Behaviour* target);
  static tween::SequencePtr Sequence(SceneObject& owner);
  static tween::SequencePtr Sequence(Application& app);
  static tween::TweenRunner& Runner(Application& app) { return tween::TweenRunner::Of(app); }
};

}  // namespace sumfire::engine::ui
