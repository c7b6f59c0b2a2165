/*
 * Builds two demo scenes in code and registers them by name, so that a scene's objects are created
 * when its builder is run. Small helpers create the recurring pieces (a placed element, a
 * stretched label, a button with both), and the builders add components and start looping tweens
 * on them. The gallery is built in two halves, first the world of sprites and then the canvas of
 * widgets, while the idle menu uses the same helpers but starts no tween. ClickCounter gives
 * buttons a visible reaction and is added after the Button it listens to.
 */
#include "engine/present/widget_gallery.hpp"

#include <string>

#include "engine/contacts/contacts.hpp"
#include "engine/core/application.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/format.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/render/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "engine/ui/widgets.hpp"

namespace sumfire::engine::present {
namespace {

using render::PictureLibrary;
using ui::Button;
using ui::Image;
using ui::RectTransform;
using ui::Text;
using ui::Tweens;

constexpr Color kBlue{0.18f, 0.45f, 0.95f, 1};
constexpr Color kGold{1.0f, 0.82f, 0.2f, 1};

// Passes one point for both anchors, so the element hangs on that point of its parent with the
// given size. The scroll content further down passes two different anchors to span a width
// instead.
SceneObject& Element(SceneObject& parent, std::string name, Vector2 anchor, Vector2 position,
                     Vector2 size) {
  SceneObject& o = parent.CreateChild(std::move(name));
  o.AddComponent<RectTransform>(anchor, anchor, position, size);
  return o;
}

// Stretches the text over its parent, so the parent's size decides the label's. Returns the Text
// so that callers can go on setting it up.
Text& Label(SceneObject& parent, std::string name, std::string text, int size,
            Color color = Color::White()) {
  SceneObject& o = parent.CreateChild(std::move(name));
  o.AddComponent<RectTransform>().Stretch();
  return o.AddComponent<Text>(std::move(text), size, color);
}

Button& MakeButton(SceneObject& parent, std::string name, std::string label, Vector2 anchor,
                   Vector2 position, Vector2 size, Color color) {
  // The name is copied here, not moved, because the label's name is built from it below:
  // PlayButton gives PlayButtonLabel.
  SceneObject& o = Element(parent, name, anchor, position, size);
  o.AddComponent<Image>(PictureLibrary::Of(parent).Load("UI/Gallery/RoundedBox"), color);
  Button& button = o.AddComponent<Button>();
  Text& text = Label(o, name + "Label", std::move(label), 44);
  // Keeps the label out of hit tests, so that the button's own image underneath receives the
  // pointer.
  text.SetRaycastTarget(false);
  return button;
}

// Counts its clicks on its label.
class ClickCounter : public Behaviour {
 public:
  int Clicks() const { return _clicks; }

 protected:
  // Looks for the Button on its own object once, so the button has to be there before this
  // component is added. Without one the counter stays at 0.
  void OnCreated() override {
    auto* button = GetComponent<Button>();
    if (button == nullptr) return;
    // The callback captures this, so the subscription is kept in a member and ends with the
    // component.
    _click = button->OnClick().Subscribe([this] {
      ++_clicks;
      // The label is looked up on each click; a button without one still counts and pulses.
      if (auto* text = GetComponentInChildren<Text>())
        text->SetText(Format("Clicked {0}", _clicks));
      Tweens::PunchScale(Object(), Vector3{0.08f, 0.08f, 0}, 0.3f, 4, 0.5f);
    });
  }

 private:
  int _clicks = 0;
  Subscription _click;
};

void BuildWorld(Scene& scene) {
  SceneObject& cameraObject = scene.CreateObject("Main Camera");
  // The camera stands back at z -10, while the sprites of this scene are all placed at z 0.
  cameraObject.GetTransform().SetPosition({0, 0, -10});
  auto& camera = cameraObject.AddComponent<Camera>(5.0f);
  camera.SetBackgroundColor(Color{0.05f, 0.06f, 0.14f, 1});

  auto& pictures = PictureLibrary::Of(scene.App());
  const float stars[][2] = {{-2.1f, 3.9f}, {1.7f, 4.3f},   {-1.2f, 1.1f},
                            {2.3f, -0.4f}, {-2.4f, -3.1f}, {0.6f, -4.2f}};
  for (const auto& s : stars) {
    SceneObject& star = scene.CreateObject("Star");
    star.GetTransform().SetPosition({s[0], s[1], 0});
    star.GetTransform().SetLocalScale({0.25f, 0.25f, 1});
    star.AddComponent<render::SpriteRenderer>(pictures.Load("UI/Gallery/Star"),
                                              Color{1, 1, 1, 0.6f}, render::WorldLayer::Background);
  }
  SceneObject& player = scene.CreateObject("PlayerShip");
  player.GetTransform().SetPosition({0, -2.5f, 0});
  player.AddComponent<render::SpriteRenderer>(
      pictures.Load("UI/Gallery/Ship"), Color{0.4f, 0.9f, 1.0f, 1}, render::WorldLayer::Ships);
  // Yoyo runs each second loop backwards: x goes from 0 to 1.2 in 1.2 seconds and back in another
  // 1.2. The loop count -1 repeats without end.
  Tweens::MoveBy(player, Vector3{1.2f, 0, 0}, 1.2f)
      ->SetLoops(-1, tween::LoopType::Yoyo)
      .SetEase(tween::Ease::InOutSine);

  // The second player's ship, upside down through a negative scale.
  SceneObject& rival = scene.CreateObject("RivalShip");
  rival.GetTransform().SetPosition({0, 2.6f, 0});
  rival.GetTransform().SetLocalScale({1, -1, 1});
  rival.AddComponent<render::SpriteRenderer>(pictures.Load("UI/Gallery/Ship"),
                                             Color{1.0f, 0.5f, 0.4f, 1}, render::WorldLayer::Ships);

  SceneObject& enemy = scene.CreateObject("Enemy");
  enemy.GetTransform().SetPosition({-1.5f, 0.8f, 0});
  enemy.GetTransform().SetLocalScale({0.7f, 0.7f, 1});
  enemy.AddComponent<render::SpriteRenderer>(
      pictures.Load("UI/Gallery/Enemy"), Color{0.6f, 1.0f, 0.5f, 1}, render::WorldLayer::Enemies);
  enemy.AddComponent<contacts::CircleCollider2D>(0.45f);

  // Starts straight below the enemy, at the same x of -1.5, so each flight passes through the
  // enemy's circle and produces a trigger contact without any game code.
  SceneObject& shot = scene.CreateObject("Projectile");
  shot.GetTransform().SetPosition({-1.5f, -1.8f, 0});
  shot.GetTransform().SetLocalScale({0.12f, 0.3f, 1});
  // A plain white picture tinted gold; the uneven scale of 0.12 by 0.3 makes it a thin upright
  // bolt.
  shot.AddComponent<render::SpriteRenderer>(pictures.White(), kGold,
                                            render::WorldLayer::Projectiles);
  auto& trail = shot.AddComponent<render::TrailRenderer>();
  // The second color has alpha 0 and the second width is 0, so the trail both fades and narrows
  // towards its end.
  trail.SetColors(kGold, Color{1, 0.5f, 0.1f, 0});
  trail.SetWidths(0.12f, 0.0f);
  trail.SetTime(0.3f);
  shot.AddComponent<contacts::CircleCollider2D>(0.2f);
  // Covers 6.3 units in one second at constant speed, reaching the enemy's center at y 0.8 after
  // about 0.41 seconds. Restart puts the shot back at y -1.8 for the next loop instead of flying
  // it down again.
  Tweens::Move(shot, Vector3{-1.5f, 4.5f, 0}, 1.0f)
      ->SetEase(tween::Ease::Linear)
      .SetLoops(-1, tween::LoopType::Restart);
}

void BuildCanvas(Scene& scene) {
  SceneObject& canvasObject = scene.CreateObject("Canvas");
  canvasObject.AddComponent<RectTransform>();
  // The positions and sizes below are chosen for this portrait layout of 1080 by 1920.
  canvasObject.AddComponent<ui::Canvas>(Vector2{1080, 1920}, 0.5f);
  auto& pictures = PictureLibrary::Of(scene.App());

  SceneObject& titleObject = Element(canvasObject, "Title", {0.5f, 1}, {0, -90}, {1000, 110});
  titleObject.AddComponent<Text>("Widget gallery", 72, Color::White());
  // The pause belongs to the loop: 0.6 seconds of punch and 1.4 of rest make a cycle of 2 seconds.
  // That is why the loop is set on the sequence and not on the punch.
  auto titleLoop = Tweens::Sequence(scene.App());
  titleLoop->Append(Tweens::PunchScale(titleObject, Vector3{0.06f, 0.06f, 0}, 0.6f, 3, 1))
      .AppendInterval(1.4f);
  titleLoop->SetLoops(-1, tween::LoopType::Restart);

  SceneObject& formula = Element(canvasObject, "RichText", {0.5f, 1}, {0, -200}, {1000, 80});
  // The escapes are the UTF-8 bytes of the × and ÷ signs. A hex escape takes in every hex digit
  // that follows it, so the space after each sign is needed: without it the digit 3 or 2 would
  // become part of the escape.
  formula.AddComponent<Text>(
      "<color=#FFD233FF>7 \xC3\x97 3</color> = 21   and   <color=#7FE0FFFF>8 \xC3\xB7 2</color> = "
      "4",
      46);

  // The two buttons are 150 high with centers 180 apart, which leaves a gap of 30.
  Button& play =
      MakeButton(canvasObject, "PlayButton", "Play", {0.5f, 0.5f}, {0, 300}, {520, 150}, kBlue);
  play.Object().AddComponent<ClickCounter>();
  Button& locked =
      MakeButton(canvasObject, "LockedButton", "Locked", {0.5f, 0.5f}, {0, 120}, {520, 150}, kBlue);
  // This button also gets no ClickCounter, so its label keeps reading "Locked".
  locked.SetInteractable(false);

  // A fading group pulsing between full and faint.
  SceneObject& group = Element(canvasObject, "FadingGroup", {0.5f, 0.5f}, {-250, -120}, {460, 200});
  // The group sits on the parent of both the panel and the label, so a single tween on it fades
  // the two together.
  auto& canvasGroup = group.AddComponent<ui::CanvasGroup>();
  SceneObject& groupPanel = group.CreateChild("GroupPanel");
  groupPanel.AddComponent<RectTransform>().Stretch();
  groupPanel.AddComponent<Image>(pictures.Load("UI/Gallery/Panel"), Color{0.95f, 0.45f, 0.75f, 1});
  Label(group, "GroupLabel", "Fading group", 40, Color{0.1f, 0.1f, 0.2f, 1})
      .SetRaycastTarget(false);
  Tweens::Fade(canvasGroup, 0.35f, 0.9f)
      ->SetLoops(-1, tween::LoopType::Yoyo)
      .SetEase(tween::Ease::InOutSine);

  // A vertical layout group of three rows.
  SceneObject& list = Element(canvasObject, "LayoutGroup", {0.5f, 0.5f}, {270, -120}, {400, 320});
  // Three rows of 84 and two gaps of 14 take 280 of the 320 available, so centering leaves 20 free
  // above and below.
  auto& layout = list.AddComponent<ui::LayoutGroup>(ui::LayoutGroup::Axis::Vertical, 14.0f);
  layout.SetAlignment(0.5f, 0.5f);
  const Color rows[] = {{0.3f, 0.8f, 0.5f, 1}, {0.9f, 0.6f, 0.2f, 1}, {0.5f, 0.5f, 0.95f, 1}};
  for (int i = 0; i < 3; ++i) {
    // The zero position is only a start value, since the layout group places its children in the
    // render step.
    SceneObject& row =
        Element(list, "Row" + std::to_string(i + 1), {0.5f, 0.5f}, {0, 0}, {380, 84});
    row.AddComponent<Image>(pictures.Load("UI/Gallery/RoundedBox"), rows[i]);
    Label(row, "RowLabel", Format("Row {0}", i + 1), 36).SetRaycastTarget(false);
  }

  // A display-only slider whose value swings.
  SceneObject& sliderObject = Element(canvasObject, "Slider", {0.5f, 0.5f}, {0, -380}, {800, 50});
  sliderObject.AddComponent<Image>(nullptr, Color{0.2f, 0.22f, 0.3f, 1});
  SceneObject& fill = sliderObject.CreateChild("Fill");
  fill.AddComponent<RectTransform>();
  fill.AddComponent<Image>(nullptr, Color{0.3f, 0.85f, 0.45f, 1});
  auto& slider = sliderObject.AddComponent<ui::Slider>();
  slider.SetFillRect(fill.GetComponent<RectTransform>());
  // Sets where the swing begins: the tween below takes the value from 0.2 to 0.9 in 1.6 seconds,
  // and Yoyo brings it back.
  slider.SetValue(0.2f);
  Tweens::Value(slider, 0.9f, 1.6f)
      ->SetLoops(-1, tween::LoopType::Yoyo)
      .SetEase(tween::Ease::InOutSine);

  // Typing: the text types itself out, then wipes away, again and again.
  SceneObject& typed = Element(canvasObject, "TypedText", {0.5f, 0.5f}, {0, -480}, {1000, 80});
  Text& typedText = typed.AddComponent<Text>("", 40, Color{0.85f, 0.9f, 1, 1});
  auto typing = Tweens::Sequence(scene.App());
  // Both typing steps write to the same Text, so they are chained in one sequence and never run at
  // once. A cycle lasts 1.6 + 0.8 + 0.6 + 0.3 = 3.3 seconds.
  typing->Append(Tweens::Type(typedText, "Typing towards a target, left to right", 1.6f))
      .AppendInterval(0.8f)
      .Append(Tweens::Type(typedText, "", 0.6f))
      .AppendInterval(0.3f);
  typing->SetLoops(-1, tween::LoopType::Restart);

  // A scrolling list, clipped to its viewport.
  SceneObject& viewport = Element(canvasObject, "ScrollView", {0.5f, 0}, {0, 190}, {800, 250});
  viewport.AddComponent<Image>(nullptr, Color{0.12f, 0.14f, 0.24f, 0.9f});
  viewport.AddComponent<ui::RectMask>();
  auto& scroll = viewport.AddComponent<ui::ScrollView>();
  SceneObject& content = viewport.CreateChild("ScrollContent");
  // The anchors span the viewport's top edge and the pivot is at the top center, so the content
  // follows the viewport's width and extends downwards from its top.
  auto& contentRect = content.AddComponent<RectTransform>(
      Vector2{0, 1}, Vector2{1, 1}, Vector2{0, 0}, Vector2{0, 100}, Vector2{0.5f, 1});
  auto& contentLayout =
      content.AddComponent<ui::LayoutGroup>(ui::LayoutGroup::Axis::Vertical, 8.0f);
  contentLayout.SetPadding({0, 0, 10, 10});
  contentLayout.SetAlignment(0.0f, 0.5f);
  // Eight items of 90 with seven gaps of 8 need 776 before padding, against a viewport height of
  // 250, so there is enough to scroll. Each item has its own counter.
  for (int i = 0; i < 8; ++i) {
    Button& item = MakeButton(content, Format("ScrollItem{0}", i + 1), Format("Item {0}", i + 1),
                              {0.5f, 0.5f}, {0, 0}, {720, 90}, Color{0.35f, 0.4f, 0.6f, 1});
    item.Object().AddComponent<ClickCounter>();
  }
  // Hands over a pointer to a component of the viewport's own child, so the content has to stay
  // alive as long as the scroll view uses it.
  scroll.SetContent(&contentRect);

  // The second player's field: the top of a versus screen, turned to face the far side.
  SceneObject& field = Element(canvasObject, "RotatedField", {0.5f, 1}, {0, -390}, {900, 190});
  // The turn applies to the children too: the button placed at x -180 appears 180 to the right of
  // the field's center, with its label upside down.
  field.GetTransform().SetLocalEulerAngles({0, 0, 180});
  field.AddComponent<Image>(pictures.Load("UI/Gallery/Panel"), Color{0.25f, 0.3f, 0.45f, 0.9f});
  Button& p2 = MakeButton(field, "Player2Button", "Player 2", {0.5f, 0.5f}, {-180, 0}, {380, 130},
                          Color{0.95f, 0.4f, 0.35f, 1});
  p2.Object().AddComponent<ClickCounter>();
}

}  // namespace

// The camera keeps its default position, as this scene has no world sprites. Nothing moves until a
// button is clicked, when its ClickCounter starts a punch.
void BuildIdleMenu(Scene& scene) {
  SceneObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.AddComponent<Camera>(5.0f).SetBackgroundColor(Color{0.05f, 0.06f, 0.14f, 1});
  SceneObject& canvasObject = scene.CreateObject("Canvas");
  canvasObject.AddComponent<RectTransform>();
  canvasObject.AddComponent<ui::Canvas>(Vector2{1080, 1920}, 0.5f);
  Element(canvasObject, "Title", {0.5f, 1}, {0, -200}, {1000, 140})
      .AddComponent<Text>("Sumfire", 110);
  const char* labels[] = {"Play", "Versus", "Ships", "Achievements"};
  for (int i = 0; i < 4; ++i) {
    // Centers are 190 apart, at y 250, 60, -130 and -320, leaving 40 between buttons of height
    // 150. The first label is wrapped in std::string because two character pointers cannot be
    // joined with +.
    Button& button = MakeButton(canvasObject, std::string(labels[i]) + "Button", labels[i],
                                {0.5f, 0.5f}, {0, 250.0f - i * 190.0f}, {560, 150}, kBlue);
    button.Object().AddComponent<ClickCounter>();
  }
}

// Only stores the builders under their names; no object is created here. The world is built before
// the canvas.
void RegisterWidgetGallery(Application& app) {
  app.Scenes().Register(kWidgetGalleryScene, [](Scene& scene) {
    BuildWorld(scene);
    BuildCanvas(scene);
  });
  app.Scenes().Register(kIdleMenuScene, &BuildIdleMenu);
}

}  // namespace sumfire::engine::present
