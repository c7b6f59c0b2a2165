/*
 * Turns a getter, a setter, an end value and a duration into a tween that is already playing when
 * the caller receives it. Factories for scene objects and components go through Play, which finds
 * the runner from the target, and on to PlayOn, which attaches the target and the alive check;
 * Float and Call are given the application and enter at PlayOn. Kill and IsTweening look tweens up
 * by that same target pointer, so the target picked at creation decides which call can stop a
 * tween. The setters hold raw pointers and rely on the alive check to end the tween once the
 * object is gone.
 */
#include "engine/ui/tweens.hpp"

#include "engine/core/application.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/world.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"

namespace sumfire::engine::ui {
namespace {

// The returned check holds an ObjectRef by value and tests it anew on each call, so it can outlive
// the object it watches.
template <typename T>
std::function<bool()> AliveOf(T& thing) {
  ObjectRef<T> ref(&thing);
  return [ref] { return static_cast<bool>(ref); };
}

// The two overloads let Play accept either kind of target: a transform reaches its scene object
// through Owner(), a component through Object().
tween::TweenRunner& RunnerOf(const Transform* target) {
  return tween::TweenRunner::Of(target->Owner());
}
tween::TweenRunner& RunnerOf(const Behaviour* target) {
  return tween::TweenRunner::Of(target->Object());
}

// Target and alive check are set before the runner gets the tween, so it never holds one that Kill
// can't match or that lacks its guard. The runner and the caller share the same tween, which is
// why a delay or an ease can still be chained onto the result.
template <typename TweenT>
std::shared_ptr<TweenT> PlayOn(tween::TweenRunner& runner, std::shared_ptr<TweenT> t,
                               const void* target, std::function<bool()> alive) {
  t->SetTarget(target).SetAliveCheck(std::move(alive));
  runner.Play(t);
  return t;
}
// Played on the runner of the target's application.
template <typename TweenT, typename Target>
std::shared_ptr<TweenT> Play(std::shared_ptr<TweenT> t, Target* target,
                             std::function<bool()> alive) {
  return PlayOn(RunnerOf(target), std::move(t), target, std::move(alive));
}

Transform* TransformOf(SceneObject& object) {
  return &object.GetTransform();
}

}  // namespace

// Animates the world position, where LocalMove animates the position relative to the parent. The
// target is the transform but the alive check watches the scene object that owns it.
Tweens::V3 Tweens::Move(SceneObject& object, Vector3 to, float duration) {
  Transform* t = TransformOf(object);
  return Play(tween::To<Vector3>([t] { return t->Position(); },
                                 [t](const Vector3& v) { t->SetPosition(v); }, to, duration),
              t, AliveOf(object));
}

Tweens::V3 Tweens::MoveBy(SceneObject& object, Vector3 offset, float duration) {
  auto tw = Move(object, offset, duration);
  // Move has already put the tween on the runner, so the flag is set through the shared pointer in
  // the same call, before the runner's next step. It makes the end value count as an offset from
  // the start.
  tw->SetRelative(true);
  return tw;
}

Tweens::V3 Tweens::LocalMove(SceneObject& object, Vector3 to, float duration) {
  Transform* t = TransformOf(object);
  return Play(tween::To<Vector3>([t] { return t->LocalPosition(); },
                                 [t](const Vector3& v) { t->SetLocalPosition(v); }, to, duration),
              t, AliveOf(object));
}

Tweens::V3 Tweens::Scale(SceneObject& object, Vector3 to, float duration) {
  Transform* t = TransformOf(object);
  return Play(tween::To<Vector3>([t] { return t->LocalScale(); },
                                 [t](const Vector3& v) { t->SetLocalScale(v); }, to, duration),
              t, AliveOf(object));
}

Tweens::V3 Tweens::Scale(SceneObject& object, float uniform, float duration) {
  return Scale(object, Vector3{uniform, uniform, uniform}, duration);
}

// Each step reads the whole scale again and replaces only x. A ScaleX and a ScaleY can therefore
// run together on one object, which a captured start vector would break by writing back an old y.
Tweens::F Tweens::ScaleX(SceneObject& object, float to, float duration) {
  Transform* t = TransformOf(object);
  return Play(tween::To<float>([t] { return t->LocalScale().x; },
                               [t](const float& v) {
                                 Vector3 s = t->LocalScale();
                                 s.x = v;
                                 t->SetLocalScale(s);
                               },
                               to, duration),
              t, AliveOf(object));
}

Tweens::F Tweens::ScaleY(SceneObject& object, float to, float duration) {
  Transform* t = TransformOf(object);
  return Play(tween::To<float>([t] { return t->LocalScale().y; },
                               [t](const float& v) {
                                 Vector3 s = t->LocalScale();
                                 s.y = v;
                                 t->SetLocalScale(s);
                               },
                               to, duration),
              t, AliveOf(object));
}

// Writes the same local scale as the Scale tweens and has the same target, so killing the
// transform's tweens stops both.
Tweens::Fn Tweens::PunchScale(SceneObject& object, Vector3 punch, float duration, int vibrato,
                              float elasticity) {
  Transform* t = TransformOf(object);
  return Play(
      tween::Punch([t] { return t->LocalScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); },
                   punch, duration, vibrato, elasticity),
      t, AliveOf(object));
}

Tweens::Fn Tweens::PunchRotation(SceneObject& object, Vector3 punch, float duration, int vibrato,
                                 float elasticity) {
  Transform* t = TransformOf(object);
  return Play(tween::Punch([t] { return t->LocalEulerAngles(); },
                           [t](const Vector3& v) { t->SetLocalEulerAngles(v); }, punch, duration,
                           vibrato, elasticity),
              t, AliveOf(object));
}

// Shakes the local position, so the object still follows its parent while shaking.
Tweens::Fn Tweens::ShakePosition(SceneObject& object, float duration, Vector3 strength, int vibrato,
                                 float randomness, bool fadeOut) {
  Transform* t = TransformOf(object);
  return Play(tween::Shake([t] { return t->LocalPosition(); },
                           [t](const Vector3& v) { t->SetLocalPosition(v); }, duration, strength,
                           vibrato, randomness, fadeOut),
              t, AliveOf(object));
}

Tweens::Fn Tweens::ShakeCamera(Camera& camera, float duration, float strength, int vibrato,
                               float randomness) {
  auto* offset = camera.GetComponent<render::CameraOffset>();
  // The offset component is added on the first shake and reused afterwards, so repeated shakes
  // don't stack components.
  if (offset == nullptr) offset = &camera.Object().AddComponent<render::CameraOffset>();
  return Play(
      tween::Shake([] { return Vector3{}; }, [offset](const Vector3& v) { offset->SetOffset(v); },
                   duration, Vector3{strength, strength, strength}, vibrato, randomness, true),
      &camera, AliveOf(*offset));
}

Tweens::F Tweens::OrthographicSize(Camera& camera, float to, float duration) {
  Camera* c = &camera;
  return Play(tween::To<float>([c] { return c->OrthographicSize(); },
                               [c](const float& v) { c->SetOrthographicSize(v); }, to, duration),
              c, AliveOf(camera));
}

Tweens::V2 Tweens::AnchorPos(RectTransform& rect, Vector2 to, float duration) {
  RectTransform* r = &rect;
  return Play(
      tween::To<Vector2>([r] { return r->AnchoredPosition(); },
                         [r](const Vector2& v) { r->SetAnchoredPosition(v); }, to, duration),
      r, AliveOf(rect));
}

// Only x is replaced and y is read fresh on each step, so this can run beside AnchorPosY, or
// beside code that moves the element vertically.
Tweens::F Tweens::AnchorPosX(RectTransform& rect, float to, float duration) {
  RectTransform* r = &rect;
  return Play(tween::To<float>([r] { return r->AnchoredPosition().x; },
                               [r](const float& v) {
                                 r->SetAnchoredPosition({v, r->AnchoredPosition().y});
                               },
                               to, duration),
              r, AliveOf(rect));
}

Tweens::F Tweens::AnchorPosY(RectTransform& rect, float to, float duration) {
  RectTransform* r = &rect;
  return Play(tween::To<float>([r] { return r->AnchoredPosition().y; },
                               [r](const float& v) {
                                 r->SetAnchoredPosition({r->AnchoredPosition().x, v});
                               },
                               to, duration),
              r, AliveOf(rect));
}

namespace {
// Works for any component with GetColor and SetColor; the pointer must also convert to a Behaviour
// so that RunnerOf can find the runner.
template <typename G>
Tweens::C ColorOf(G& g, Color to, float duration) {
  G* p = &g;
  return Play(tween::To<Color>([p] { return p->GetColor(); },
                               [p](const Color& c) { p->SetColor(c); }, to, duration),
              p, AliveOf(g));
}
// Changes alpha alone and reads the rest of the colour on each step, so a tint set by other code
// during the fade is kept. ColorTo writes alpha too, so running both on one target makes them
// compete for it.
template <typename G>
Tweens::F FadeOf(G& g, float to, float duration) {
  G* p = &g;
  return Play(tween::To<float>([p] { return p->GetColor().a; },
                               [p](const float& a) {
                                 Color c = p->GetColor();
                                 c.a = a;
                                 p->SetColor(c);
                               },
                               to, duration),
              p, AliveOf(g));
}
}  // namespace

Tweens::C Tweens::ColorTo(Image& image, engine::Color to, float duration) {
  return ColorOf(image, to, duration);
}
Tweens::C Tweens::ColorTo(Text& text, engine::Color to, float duration) {
  return ColorOf(text, to, duration);
}
Tweens::C Tweens::ColorTo(render::SpriteRenderer& sprite, engine::Color to, float duration) {
  return ColorOf(sprite, to, duration);
}
Tweens::F Tweens::Fade(Image& image, float to, float duration) {
  return FadeOf(image, to, duration);
}
Tweens::F Tweens::Fade(Text& text, float to, float duration) {
  return FadeOf(text, to, duration);
}
Tweens::F Tweens::Fade(render::SpriteRenderer& sprite, float to, float duration) {
  return FadeOf(sprite, to, duration);
}
// The group has an alpha of its own and no colour here, so it can't go through FadeOf.
Tweens::F Tweens::Fade(CanvasGroup& group, float to, float duration) {
  CanvasGroup* g = &group;
  return Play(tween::To<float>([g] { return g->Alpha(); }, [g](const float& a) { g->SetAlpha(a); },
                               to, duration),
              g, AliveOf(group));
}

Tweens::F Tweens::Value(Slider& slider, float to, float duration) {
  Slider* s = &slider;
  return Play(tween::To<float>([s] { return s->Value(); }, [s](const float& v) { s->SetValue(v); },
                               to, duration),
              s, AliveOf(slider));
}

// Rich text is read once, when the tween is made; switching it on the text later doesn't affect a
// tween already running.
Tweens::Fn Tweens::Type(Text& text, std::string to, float duration, tween::ScrambleMode scramble) {
  Text* t = &text;
  return Play(
      tween::TypeText([t] { return t->GetText(); }, [t](const std::string& s) { t->SetText(s); },
                      std::move(to), duration, text.RichText(), scramble),
      t, AliveOf(text));
}

// The getter and setter run on later frames, so whatever they capture must still exist then, or
// the alive check must report false first. With a null target the tween can't be reached through
// Kill, which returns 0 for null; keep the returned pointer to control it.
Tweens::F Tweens::Float(Application& app, std::function<float()> get,
                        std::function<void(float)> set, float to, float duration,
                        const void* target, std::function<bool()> alive) {
  return PlayOn(
      tween::TweenRunner::Of(app),
      tween::To<float>(
          std::move(get), [set = std::move(set)](const float& v) { set(v); }, to, duration),
      target, std::move(alive));
}

// The tween has no length, getter or setter, so the delay is all that passes before the completion
// callback makes the call.
Tweens::Fn Tweens::Call(Application& app, float delay, std::function<void()> call,
                        const void* target, std::function<bool()> alive) {
  auto t = tween::Custom(0.0f, nullptr, nullptr);
  t->SetDelay(delay).OnComplete(std::move(call));
  return PlayOn(tween::TweenRunner::Of(app), t, target, std::move(alive));
}

// The target is dereferenced to find its runner, so it must still exist. Without an application
// there is no runner to ask, and the result is 0.
int Tweens::Kill(const Transform* target, bool complete) {
  if (target == nullptr || target->Owner().App() == nullptr) return 0;
  return RunnerOf(target).Kill(target, complete);
}

// Goes through ObjectOrNull because a component may not be attached to an object yet; that case
// also gives 0.
int Tweens::Kill(const Behaviour* target, bool complete) {
  const SceneObject* object = target != nullptr ? target->ObjectOrNull() : nullptr;
  if (object == nullptr || object->App() == nullptr) return 0;
  return tween::TweenRunner::Of(*object).Kill(target, complete);
}

// Tweens are filed under the exact transform or component, so each is asked in turn and the counts
// add up: one move on the transform and two fades on a text give 3. A tween made by Float or Call
// with some other target is not matched.
int Tweens::KillObject(SceneObject& object, bool complete) {
  int n = Kill(&object.GetTransform(), complete);
  for (Behaviour* b : object.Components()) n += Kill(b, complete);
  return n;
}

bool Tweens::IsTweening(const Transform* target) {
  // The order of the tests matters: null first, then the application, and only then the runner
  // that depends on both.
  return target != nullptr && target->Owner().App() != nullptr &&
         RunnerOf(target).IsTweening(target);
}

bool Tweens::IsTweening(const Behaviour* target) {
  const SceneObject* object = target != nullptr ? target->ObjectOrNull() : nullptr;
  return object != nullptr && object->App() != nullptr &&
         tween::TweenRunner::Of(*object).IsTweening(target);
}

// The owner serves only to find the application. No target or alive check is set here, so
// destroying the owner doesn't by itself end the sequence.
tween::SequencePtr Tweens::Sequence(SceneObject& owner) {
  return Sequence(Application::Of(owner));
}

tween::SequencePtr Tweens::Sequence(Application& app) {
  auto s = tween::MakeSequence();
  // The sequence is handed to the runner while still empty, so the caller should fill it in the
  // same frame.
  tween::TweenRunner::Of(app).Play(s);
  return s;
}

}  // namespace sumfire::engine::ui
