/*
 * Checks the UI layer through a running application: layout of anchored rectangles, hit testing,
 * clicks, dragging, fading, sliced images, text fitting and window events. The tests let the
 * fixture's Build put a canvas into a scene and run one frame, then send input or change
 * components and read the result back. Input is queued and takes effect in the next frame, so a
 * tap needs a Frame() before its clicks can be checked. Layout is measured in canvas units from
 * the bottom left, while input and draw commands use pixels from the top left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/present/presentation.hpp"
#include "engine/render/picture.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/render/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"

namespace sumfire::engine::ui {
namespace {

// Build and Frame both advance the application by this step.
constexpr double kFrame = 1.0 / 60.0;

// A 540 x 960 screen with one canvas made for 1080 x 1920 (half a pixel per layout unit).
struct UiFixture : ::testing::Test {
  // presentation is constructed from app, so app must stay declared before it. Members are
  // destroyed in reverse order, so clickTokens goes first and the application last.
  Application app;
  present::Presentation presentation{app};
  // Null until Build has run; a later Build points it at the new canvas.
  SceneObject* canvasObject = nullptr;
  // Keeps the click subscriptions as long as the fixture, rather than letting them end with the
  // statement that made them.
  std::vector<Subscription> clickTokens;

  // Registers a scene that makes the canvas and then lets the caller fill it, loads it and runs
  // one frame so that the layout is done before a test reads it. The callback is copied, but what
  // it captures by reference belongs to the test and must still exist when the scene is loaded. A
  // test may call this again: the same name is registered anew and another scene is built.
  void Build(const std::function<void(Scene&, SceneObject& canvas)>& build) {
    app.Scenes().Register("Ui", [this, build](Scene& scene) {
      SceneObject& canvas = scene.CreateObject("Canvas");
      canvas.AddComponent<RectTransform>();
      // The screen is half the design size both ways (540 / 1080 and 960 / 1920), so the scale is
      // 0.5 however width and height are weighted.
      canvas.AddComponent<Canvas>(Vector2{1080, 1920}, 0.5f);
      canvasObject = &canvas;
      build(scene, canvas);
    });
    app.LoadScene("Ui");
    app.Advance(kFrame);
  }

  // Makes a child with a rectangle. Where the two anchors are equal on an axis, size is the extent
  // on that axis; where they differ, size is added to the distance between them, so anchors {0, 0}
  // and {1, 1} with size {0, 0} fill the parent. position moves the pivot away from the anchor.
  static SceneObject& Element(SceneObject& parent, std::string name, Vector2 anchorMin,
                              Vector2 anchorMax, Vector2 position, Vector2 size,
                              Vector2 pivot = {0.5f, 0.5f}) {
    SceneObject& o = parent.CreateChild(std::move(name));
    o.AddComponent<RectTransform>(anchorMin, anchorMax, position, size, pivot);
    return o;
  }

  // Makes a button with a plain coloured image, placed from the parent's centre. With clicks set,
  // every click appends the button's name, so the vector tells which buttons clicked and in what
  // order.
  Button& MakeButton(SceneObject& parent, std::string name, Vector2 position, Vector2 size,
                     std::vector<std::string>* clicks) {
    SceneObject& o = Element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    o.AddComponent<Image>(nullptr, Color{0.2f, 0.4f, 0.8f, 1});
    Button& button = o.AddComponent<Button>();
    // The listener has its own copy of name but only a pointer to the vector, which must stay
    // alive while the button can still be clicked.
    if (clicks != nullptr)
      clickTokens.push_back(
          button.OnClick().Subscribe([clicks, name] { clicks->push_back(name); }));
    return button;
  }

  InputSystem& Input() { return presentation.Input(); }
  void Frame() { app.Advance(kFrame); }
};

// Compares two opposite corners: index 3 is the bottom left and index 1 the top right, with y
// upwards. That is enough for an upright rectangle but not for a turned one.
void ExpectRect(const RectTransform& rect, Rect expected) {
  const auto c = rect.CanvasCorners();
  EXPECT_NEAR(c[3].x, expected.x, 1e-3);
  EXPECT_NEAR(c[3].y, expected.y, 1e-3);
  EXPECT_NEAR(c[1].x, expected.XMax(), 1e-3);
  EXPECT_NEAR(c[1].y, expected.YMax(), 1e-3);
}

TEST_F(UiFixture, CanvasScalerAndRectLayoutTable) {
  struct Case {
    Vector2 anchorMin, anchorMax, position, size, pivot;
    Rect expected;  // canvas units, bottom left origin
  };
  // Worked through: the second row stretches over the canvas and its size of -100 takes 50 off
  // each side, giving 980 x 1820 at (50, 50). The third hangs from the top left corner (0, 1920):
  // its pivot, also top left, goes to (10, 1900), so the 50 high box starts at 1850. The fifth has
  // its pivot on the right edge, which puts that edge at 540 and the left one at 440.
  const std::vector<Case> cases = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {0.5f, 0.5f}, {440, 910, 200, 100}},
      {{0, 0}, {1, 1}, {0, 0}, {-100, -100}, {0.5f, 0.5f}, {50, 50, 980, 1820}},
      {{0, 1}, {0, 1}, {10, -20}, {100, 50}, {0, 1}, {10, 1850, 100, 50}},
      {{0, 0}, {1, 0}, {0, 30}, {0, 80}, {0.5f, 0}, {0, 30, 1080, 80}},
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {1, 0.5f}, {440, 910, 100, 100}},
      {{0, 0.5f}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 960, 1080, 960}},
  };
  std::vector<RectTransform*> rects;
  Build([&](Scene&, SceneObject& canvas) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      rects.push_back(Element(canvas, "e" + std::to_string(i), c.anchorMin, c.anchorMax, c.position,
                              c.size, c.pivot)
                          .GetComponent<RectTransform>());
    }
  });
  Canvas* canvas = canvasObject->GetComponent<Canvas>();
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
  EXPECT_EQ(canvas->Size(), (Vector2{1080, 1920}));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectRect(*rects[i], cases[i].expected);
  }
  // Screen corners are pixels from the top left.
  const auto screen = rects[0]->ScreenCorners();
  // The first case has its top left corner at (440, 1010) in canvas units; halved, and with y
  // counted down from 960, that is (220, 455).
  EXPECT_NEAR(screen[0].x, 220, 1e-3);
  EXPECT_NEAR(screen[0].y, 960 - 1010 * 0.5f, 1e-3);
  // A wider screen matched half by width, half by height.
  app.SetScreenSize(ScreenSize{1080, 960});
  // The width ratio is 1080 / 1080 = 1 and the height ratio 960 / 1920 = 0.5. An even match is
  // their geometric mean, about 0.707, not the average 0.75. No frame runs in between, so the
  // factor must follow the new screen size without one.
  EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt(1.0f * 0.5f), 1e-5);
}

// Changes only the parent's transform and expects the child's canvas corners to follow at once,
// without another frame.
TEST_F(UiFixture, NestedRectsScaleAndRotateAroundTheirPivot) {
  RectTransform* child = nullptr;
  SceneObject* panelObject = nullptr;
  Build([&](Scene&, SceneObject& canvas) {
    SceneObject& panel = Element(canvas, "Panel", {0, 0.5f}, {1, 1}, {0, 0}, {0, 0});
    panelObject = &panel;
    child = Element(panel, "Child", {0, 0}, {0, 0}, {100, 100}, {100, 50})
                .GetComponent<RectTransform>();
  });
  // The panel is the top half of the canvas, so its bottom left corner is (0, 960). The child's
  // centre lies 100 right and 100 up from there, and its 100 x 50 box therefore starts at (50,
  // 1035).
  ExpectRect(*child, {50, 1035, 100, 50});
  panelObject->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  // The panel shrinks around its centre (540, 1440): the child's centre (100, 1060) moves halfway
  // there.
  ExpectRect(*child, {320 - 25, 1250 - 12.5f, 50, 25});
  // The scale goes back to 1 first, so that the next check measures the rotation alone.
  panelObject->GetTransform().SetLocalScale({1, 1, 1});
  panelObject->GetTransform().SetLocalEulerAngles({0, 0, 180});
  // Turned 180 degrees: the child now sits near the top right of the panel.
  const auto corners = child->CanvasCorners();
  // Corners 0 and 2 are opposite each other, so their mean is the centre at any angle. ExpectRect
  // would not do here, because half a turn swaps the corners it reads.
  const Vector2 center = (corners[0] + corners[2]) * 0.5f;
  // Half a turn around (540, 1440) sends the centre (100, 1060) to (980, 1820).
  EXPECT_NEAR(center.x, 1080 - 100, 1e-2);
  EXPECT_NEAR(center.y, 1920 - 100, 1e-2);
}

// Hit testing has to go through the same rotation as drawing: the tap must count at the turned
// place and no longer at the unturned one.
TEST_F(UiFixture, RotatedFieldTakesTapsWhereItIsDrawn) {
  std::vector<std::string> clicks;
  SceneObject* field = nullptr;
  Build([&](Scene&, SceneObject& canvas) {
    // Player 2's field: the top half, turned to face the top of the screen.
    field = &Element(canvas, "Field2", {0, 0.5f}, {1, 1}, {0, 0}, {0, 0});
    field->GetTransform().SetLocalEulerAngles({0, 0, 180});
    MakeButton(*field, "Answer", {-300, -200}, {200, 120}, &clicks);  // left and low before turning
  });
  Vector2 point;
  ASSERT_TRUE(InputSystem::ScreenPointOf(*app.ActiveScene(), "Answer", point));
  // Drawn at the right and towards the top of the screen.
  EXPECT_NEAR(point.x, (540 + 300) * 0.5f, 1e-2);
  // The offset (-300, -200) from the field's centre (540, 1440) turns into (300, 200), so the
  // button sits at (840, 1640), which is pixel (420, 140).
  EXPECT_NEAR(point.y, 960 - (1440 + 200) * 0.5f, 1e-2);
  Input().Tap({(540 - 300) * 0.5f, 960 - (1440 - 200) * 0.5f});  // where it was before turning
  Frame();
  EXPECT_TRUE(clicks.empty());
  // The button reaches 50 pixels to the sides and 30 up and down from its centre, so a tap (40,
  // 20) away still hits it.
  Input().Tap(point + Vector2{40, 20});
  Frame();
  EXPECT_EQ(clicks, std::vector<std::string>{"Answer"});
}

// Children added later lie over earlier ones, so Above takes the tap where it overlaps Below.
TEST_F(UiFixture, TopmostElementTakesTheHitAndCanvasSortOrderWins) {
  std::vector<std::string> clicks;
  Build([&](Scene& scene, SceneObject& canvas) {
    MakeButton(canvas, "Below", {0, 0}, {300, 300}, &clicks);
    MakeButton(canvas, "Above", {100, 0}, {300, 300}, &clicks);
    // A second canvas drawn over the first although it comes first in the scene.
    SceneObject& overlay = scene.CreateObject("Overlay", nullptr, true);
    overlay.AddComponent<RectTransform>();
    overlay.AddComponent<Canvas>(Vector2{1080, 1920}, 0.5f, 10);
    MakeButton(overlay, "Popup", {-400, 0}, {200, 200}, &clicks);
  });
  // Turns canvas units with y upwards into pixels with y downwards: (590, 960) becomes (295, 480).
  auto at = [&](float cx, float cy) { return Vector2{cx * 0.5f, 960 - cy * 0.5f}; };
  // Below covers x 390 to 690 and Above 490 to 790, so 590 is inside both, while 420 is inside
  // Below alone.
  Input().Tap(at(540 + 50, 960));  // both main buttons overlap here
  Frame();
  Input().Tap(at(540 - 120, 960));  // only the lower one
  Frame();
  Input().Tap(at(540 - 400, 960));  // the popup over the first canvas
  Frame();
  EXPECT_EQ(clicks, (std::vector<std::string>{"Above", "Below", "Popup"}));
  // RaycastAll lists what lies under a point from the top down, without clicking it. The two
  // buttons are the only hits expected; the canvas itself adds none.
  const auto hits = RaycastAll(*app.ActiveScene(), at(540 + 50, 960));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0]->Object().Name(), "Above");
}

TEST_F(UiFixture, ClickNeedsPressAndReleaseOnTheSameLiveInteractableButton) {
  std::vector<std::string> clicks;
  Button* a = nullptr;
  Button* b = nullptr;
  Build([&](Scene&, SceneObject& canvas) {
    a = &MakeButton(canvas, "A", {-300, 0}, {200, 200}, &clicks);
    b = &MakeButton(canvas, "B", {300, 0}, {200, 200}, &clicks);
  });
  // Read once while both buttons are active. The steps keep using these pixels when A is switched
  // off and nothing should answer there.
  const Vector2 pa = a->GetComponent<RectTransform>()->ScreenCenter();
  const Vector2 pb = b->GetComponent<RectTransform>()->ScreenCenter();
  // setup runs before the press, and expected holds the names that have clicked once the release
  // is handled.
  struct Step {
    const char* what;
    std::function<void()> setup;
    Vector2 press, release;
    std::vector<std::string> expected;
  };
  // The steps share the same two buttons and each setup starts from the state the last one left,
  // so their order matters. The inactive step, for example, first makes A interactable again, so
  // that only the deactivation can stop the click.
  const std::vector<Step> steps = {
      {"plain click", [] {}, pa, pa, {"A"}},
      {"released elsewhere", [] {}, pa, pb, {}},
      {"pressed elsewhere", [] {}, pb, pa, {}},
      {"not interactable", [&] { a->SetInteractable(false); }, pa, pa, {}},
      {"inactive",
       [&] {
         a->SetInteractable(true);
         a->Object().SetActive(false);
       },
       pa,
       pa,
       {}},
      {"disabled",
       [&] {
         a->Object().SetActive(true);
         a->SetEnabled(false);
       },
       pa,
       pa,
       {}},
      {"back again", [&] { a->SetEnabled(true); }, pa, pa, {"A"}},
  };
  for (const auto& step : steps) {
    clicks.clear();
    step.setup();
    Input().Press(step.press, 0);
    Frame();
    // If the press lands on A while A is active and enabled, A must report it. That includes the
    // step where A is not interactable: it still takes the press, and only the click is withheld.
    // The other two conditions excuse presses on B and steps where A is switched off.
    EXPECT_TRUE(a->IsPressed() || step.press.x != pa.x || !a->IsActiveAndEnabled()) << step.what;
    Input().Release(step.release, 0);
    Frame();
    EXPECT_EQ(clicks, step.expected) << step.what;
  }
  // Deactivated between press and release: no click either.
  clicks.clear();
  // The last step left A active, enabled and interactable, so this press takes hold; switching the
  // object off before the release must drop it.
  Input().Press(pa, 0);
  Frame();
  a->Object().SetActive(false);
  Input().Release(pa, 0);
  Frame();
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UiFixture, TwoPlayersTapAtOnce) {
  std::vector<std::string> clicks;
  Button* a = nullptr;
  Button* b = nullptr;
  Build([&](Scene&, SceneObject& canvas) {
    a = &MakeButton(canvas, "P1", {0, -600}, {300, 150}, &clicks);
    b = &MakeButton(canvas, "P2", {0, 600}, {300, 150}, &clicks);
  });
  const Vector2 pa = a->GetComponent<RectTransform>()->ScreenCenter();
  const Vector2 pb = b->GetComponent<RectTransform>()->ScreenCenter();
  // Pointers are told apart by their id, so each button follows the finger that pressed it; 11 and
  // 12 are down at the same time.
  Input().Press(pa, 11);
  Input().Press(pb, 12);
  Frame();
  EXPECT_TRUE(a->IsPressed());
  EXPECT_TRUE(b->IsPressed());
  // Finger 12 is lifted first although it was pressed second: clicks come in the order of the
  // releases.
  Input().Release(pb, 12);
  Input().Release(pa, 11);
  Frame();
  EXPECT_EQ(clicks, (std::vector<std::string>{"P2", "P1"}));
  // A finger released over the other player's button clicks neither.
  clicks.clear();
  Input().Press(pa, 11);
  Input().Press(pb, 12);
  Frame();
  // Finger 11 pressed P1 but is lifted over P2, which finger 12 still holds. P2 must neither click
  // nor lose its press, and finger 12 can still finish its own click.
  Input().Release(pb, 11);
  Frame();
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(b->IsPressed());
  Input().Release(pb, 12);
  Frame();
  EXPECT_EQ(clicks, (std::vector<std::string>{"P2"}));
}

// The order of the children matters: Blocker fills the canvas and lies over Under, while Holder is
// added after Blocker, so Locked is not covered by it.
TEST_F(UiFixture, FadingGroupsMultiplyAlphaLockButtonsAndBlockTouches) {
  std::vector<std::string> clicks;
  CanvasGroup* blocker = nullptr;
  CanvasGroup* locked = nullptr;
  Button* under = nullptr;
  Build([&](Scene&, SceneObject& canvas) {
    under = &MakeButton(canvas, "Under", {0, 0}, {200, 200}, &clicks);
    SceneObject& cover = Element(canvas, "Blocker", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    cover.AddComponent<Image>(nullptr, Color{0, 0, 0, 0.5f});
    blocker = &cover.AddComponent<CanvasGroup>(0.5f);
    // Holder takes the lowest 30 percent of the canvas, 576 units, which centres Locked at y 288,
    // well clear of Under at 960. The second argument of its group starts it as not interactable,
    // and that must reach the button inside.
    SceneObject& holder = Element(canvas, "Holder", {0, 0}, {1, 0.3f}, {0, 0}, {0, 0});
    locked = &holder.AddComponent<CanvasGroup>(1.0f, false);
    MakeButton(holder, "Locked", {0, 0}, {200, 200}, &clicks);
  });
  const Vector2 p = under->GetComponent<RectTransform>()->ScreenCenter();
  Input().Tap(p);
  Frame();
  EXPECT_TRUE(clicks.empty());  // the backdrop blocks
  // Only the blocking is switched off. The image stays visible, which the alpha check at the end
  // relies on.
  blocker->SetBlocksRaycasts(false);
  Input().Tap(p);
  Frame();
  EXPECT_EQ(clicks, std::vector<std::string>{"Under"});
  clicks.clear();
  // TapObject returns whether it found the object, not whether anything was clicked, so it is true
  // here even though the locked button ignores the tap.
  ASSERT_TRUE(Input().TapObject(*app.ActiveScene(), "Locked"));
  Frame();
  EXPECT_TRUE(clicks.empty());  // group not interactable
  locked->SetInteractable(true);
  ASSERT_TRUE(Input().TapObject(*app.ActiveScene(), "Locked"));
  Frame();
  EXPECT_EQ(clicks, std::vector<std::string>{"Locked"});

  // Alpha: the blocker image draws at 0.5 (own) x 0.5 (group).
  render::DrawList list;
  // Fills the list with the draw commands of the current scene. The button images have an alpha of
  // 1 themselves, so a command at 0.25 points to the blocker.
  presentation.Collect(list);
  bool found = false;
  for (const auto& c : list.Commands())
    if (std::abs(c.color.a - 0.25f) < 1e-4f) found = true;
  EXPECT_TRUE(found);
  EXPECT_FALSE(Input().TapObject(*app.ActiveScene(), "Nobody"));
}

TEST_F(UiFixture, LayoutGroupStacksActiveChildrenAndSliderShowsValue) {
  std::vector<RectTransform*> items;
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  Build([&](Scene&, SceneObject& canvas) {
    SceneObject& list = Element(canvas, "List", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 1000});
    auto& group = list.AddComponent<LayoutGroup>(LayoutGroup::Axis::Vertical, 10.0f);
    // The third padding value is the one at the top. In the alignment the first number is along
    // the axis, so 0 starts the items at the top, and the second is across it, so 0.5 centres
    // them. Their widths of 200, 250 and 300 then give the left edges 440, 415 and 390.
    group.SetPadding({0, 0, 20, 0});
    group.SetAlignment(0.0f, 0.5f);
    for (int i = 0; i < 3; ++i)
      items.push_back(Element(list, "Item" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                              {200.0f + i * 50, 100})
                          .GetComponent<RectTransform>());
    SceneObject& bar = Element(canvas, "Bar", {0.5f, 0}, {0.5f, 0}, {0, 100}, {600, 40});
    slider = &bar.AddComponent<Slider>();
    fill = Element(bar, "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0}).GetComponent<RectTransform>();
    fill->Object().AddComponent<Image>();
  });
  // List: 400 x 1000 centred, top at y 1460; 20 padding, then 100 high items 10 apart.
  ExpectRect(*items[0], {440, 1340, 200, 100});
  ExpectRect(*items[1], {415, 1230, 250, 100});
  ExpectRect(*items[2], {390, 1120, 300, 100});
  // An inactive child gives up its room and its gap, so in the next frame the third item moves up
  // by 100 + 10 units.
  items[1]->Object().SetActive(false);
  Frame();
  ExpectRect(*items[2], {390, 1230, 300, 100});

  // The bar spans x 240 to 840 and y 80 to 120. The fill gets its share of that width from the
  // left, 0.25 x 600 = 150, and no frame is needed between setting the value and reading the
  // rectangle.
  slider->SetFillRect(fill);
  slider->SetValue(0.25f);
  ExpectRect(*fill, {240, 80, 150, 40});
  slider->SetValue(7);  // clamped to the range
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 1);
  ExpectRect(*fill, {240, 80, 600, 40});
}

}  // namespace
}  // namespace sumfire::engine::ui

namespace sumfire::engine::ui {
namespace {

// Instantiate must copy the components without their listeners: the one on the template has to
// stay silent when the copy is tapped.
TEST_F(UiFixture, TemplateCopiesOfButtonsClickOnTheirOwn) {
  std::vector<std::string> clicks;
  SceneObject* holder = nullptr;
  SceneObject* templateObject = nullptr;
  Build([&](Scene& scene, SceneObject& canvas) {
    holder = &Element(canvas, "Holder", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    SceneObject& tpl = scene.CreateTemplate("ButtonTemplate");
    templateObject = &tpl;
    tpl.AddComponent<RectTransform>(Vector2{0.5f, 0.5f}, Vector2{0.5f, 0.5f}, Vector2{0, 0},
                                    Vector2{300, 120});
    tpl.AddComponent<Image>();
    clickTokens.push_back(
        tpl.AddComponent<Button>().OnClick().Subscribe([&] { clicks.push_back("template"); }));
    // The label is stretched over the button, so a tap at the centre falls on the text as well and
    // must still click the button.
    SceneObject& label = tpl.CreateChild("Label");
    label.AddComponent<RectTransform>().Stretch();
    label.AddComponent<Text>("Button");
  });
  auto& scene = *app.ActiveScene();
  SceneObject& copy = scene.Instantiate(*templateObject, holder);
  // TapObject looks its target up by name, so the copy gets one of its own.
  copy.SetName("Copy");
  Button* button = copy.GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  // Held in a local so that the subscription lasts until the end of the test.
  Subscription copyClicks = button->OnClick().Subscribe([&] { clicks.push_back("copy"); });
  // The copy's target graphic is its own image.
  EXPECT_EQ(button->TargetGraphic(), copy.GetComponent<Image>());
  ASSERT_TRUE(Input().TapObject(scene, "Copy"));
  Frame();
  EXPECT_EQ(clicks, std::vector<std::string>{"copy"});
}

}  // namespace
}  // namespace sumfire::engine::ui

namespace sumfire::engine::ui {
namespace {

// No element is needed, as these events go to subscribers and to the application and not to
// something under a pointer. Keys and application events are recorded separately, so the order is
// checked within each list but not between the two.
TEST_F(UiFixture, KeysReachListenersAndWindowEventsReachTheApplication) {
  Build([](Scene&, SceneObject&) {});
  std::vector<std::string> keys;
  auto down =
      Input().KeyPressed().Subscribe([&](const KeyEvent& e) { keys.push_back("down " + e.name); });
  auto up =
      Input().KeyReleased().Subscribe([&](const KeyEvent& e) { keys.push_back("up " + e.name); });
  std::vector<std::string> app_events;
  auto pause =
      app.PauseChanged().Subscribe([&](bool p) { app_events.push_back(p ? "paused" : "resumed"); });
  auto focus =
      app.FocusChanged().Subscribe([&](bool f) { app_events.push_back(f ? "focus" : "no focus"); });
  // One PressKey gives both a down and an up event.
  Input().PressKey(Key::Escape, "Escape");
  // Losing the focus does not pause by itself: the pause comes with Minimized and ends with
  // Restored, so these four events give four separate entries.
  Input().Push(WindowEvent{WindowEvent::Kind::FocusLost});
  Input().Push(WindowEvent{WindowEvent::Kind::Minimized});
  Input().Push(WindowEvent{WindowEvent::Kind::Restored});
  Input().Push(WindowEvent{WindowEvent::Kind::FocusGained});
  // A resize adds nothing to the recorded lists; it shows in app.Screen() after the frame.
  Input().Push(WindowEvent{WindowEvent::Kind::Resized, 720, 1280});
  EXPECT_TRUE(keys.empty());  // handed out in the frame's input step
  Frame();
  EXPECT_EQ(keys, (std::vector<std::string>{"down Escape", "up Escape"}));
  EXPECT_EQ(app_events, (std::vector<std::string>{"no focus", "paused", "resumed", "focus"}));
  EXPECT_EQ(app.Screen(), (ScreenSize{720, 1280}));
  EXPECT_FALSE(app.QuitRequested());
  Input().Push(WindowEvent{WindowEvent::Kind::Quit});
  Frame();
  EXPECT_TRUE(app.QuitRequested());
}

// A sliced image keeps its borders at the picture's own size (here half a pixel per unit)
// and stretches the rest; borders wider than the rectangle shrink and the middle goes.
TEST_F(UiFixture, ASlicedImageKeepsItsBordersAndStretchesTheMiddle) {
  struct Case {
    Vector2 size;         // layout units
    int pieces;           // quads drawn
    Vector2 topLeft;      // pixels of the top left piece
    Vector2 bottomRight;  // pixels of the bottom right piece
  };
  // The borders are 10, 20, 30 and 5 units for left, top, right and bottom, or 5, 10, 15 and 2.5
  // pixels. In the last row a box of 10 x 5 pixels would have to hold 20 pixels of side borders
  // and 12.5 of upper and lower ones. The factors 0.5 and 0.4 make the left border 2.5, the right
  // one 7.5, the top one 4 and the bottom one 1.
  const Case cases[] = {
      {{400, 200}, 9, {5, 10}, {15, 2.5f}},
      {{40, 200}, 6, {5, 10}, {15, 2.5f}},  // exactly the side borders: no middle column
      {{20, 10}, 4, {2.5f, 4}, {7.5f, 1}},  // both ways too small: halved and 0.4 times
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pieces);
    Image* image = nullptr;
    // Every case builds the scene again, so image has to be fetched anew each time.
    Build([&](Scene&, SceneObject& canvas) {
      image = &Element(canvas, "Sliced", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, c.size)
                   .AddComponent<Image>(render::PictureLibrary::Of(app).FromTexture(
                       render::Texture::Solid(100, 50, Color::White())));
      image->SetBorder({10, 20, 30, 5});
    });
    render::DrawList list;
    presentation.Collect(list);
    // Keeps the commands that draw this image's picture, in drawing order: the first piece is the
    // top left one and the last the bottom right one.
    std::vector<render::DrawCommand> pieces;
    for (const auto& command : list.Commands())
      if (command.kind == render::DrawCommand::Kind::Picture && command.picture == image->Picture())
        pieces.push_back(command);
    // A wrong count ends the test here, before front() and back() are used on what might be an
    // empty vector.
    ASSERT_EQ(static_cast<int>(pieces.size()), c.pieces);
    // Corner 0 is the top left and corner 2 the bottom right, with y downwards, so width and
    // height both come out positive.
    auto extent = [](const render::DrawCommand& d) { return d.corners[2] - d.corners[0]; };
    // Seams fall on whole pixels: each piece is within half a pixel of its exact size.
    EXPECT_NEAR(extent(pieces.front()).x, c.topLeft.x, 0.5f);
    EXPECT_NEAR(extent(pieces.front()).y, c.topLeft.y, 0.5f);
    EXPECT_NEAR(extent(pieces.back()).x, c.bottomRight.x, 0.5f);
    EXPECT_NEAR(extent(pieces.back()).y, c.bottomRight.y, 0.5f);
    for (const auto& piece : pieces)
      for (const Vector2& corner : piece.corners) {
        EXPECT_FLOAT_EQ(corner.x, std::round(corner.x));
        EXPECT_FLOAT_EQ(corner.y, std::round(corner.y));
      }
    // Each piece shows its own part of the picture, which is rasterised once at its size.
    auto expectSource = [](const Rect& got, const Rect& want) {
      EXPECT_NEAR(got.x, want.x, 1e-5);
      EXPECT_NEAR(got.y, want.y, 1e-5);
      EXPECT_NEAR(got.width, want.width, 1e-5);
      EXPECT_NEAR(got.height, want.height, 1e-5);
    };
    // Sources are fractions of the 100 x 50 picture from its top left: 10 / 100 = 0.1 and 20 / 50
    // = 0.4, and the last piece starts at 1 - 30 / 100 = 0.7 and 1 - 5 / 50 = 0.9. Borders that
    // shrink on screen still show the whole border of the picture, so the values hold for every
    // case.
    expectSource(pieces.front().source, {0, 0, 0.1f, 0.4f});
    expectSource(pieces.back().source, {0.7f, 0.9f, 0.3f, 0.1f});
    float area = 0;
    for (const auto& piece : pieces) {
      EXPECT_EQ(piece.pixelSize, (Vector2{50, 25}));
      area += extent(piece).x * extent(piece).y;
    }
    // The factor 0.25 is 0.5 squared: 400 x 200 units cover 200 x 100 = 20000 pixels. The rounded
    // pieces must still add up to the whole rectangle.
    EXPECT_NEAR(area, c.size.x * c.size.y * 0.25f, 1e-2);  // no gaps, no overlaps
  }
}

// A text set to shrink takes a smaller font until it fits its rectangle, never below its
// floor; one that fits keeps its size, and so does a text not set to shrink.
TEST_F(UiFixture, AShrinkingTextTakesTheLargestFontThatFits) {
  Text* fits = nullptr;
  Text* shrinks = nullptr;
  Text* floor = nullptr;
  Text* fixed = nullptr;
  Build([&](Scene&, SceneObject& canvas) {
    // Makes a text of 40 units that may shrink, y units above the canvas centre. Fixed has
    // shrinking turned off again below, so apart from its place it differs from Shrinks in that
    // setting alone.
    auto make = [&](const char* name, float y, Vector2 size, const char* text) {
      Text& t = Element(canvas, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, size)
                    .AddComponent<Text>(text, 40);
      t.SetShrinkToFit(true);
      return &t;
    };
    fits = make("Fits", 600, {900, 120}, "Play");
    shrinks = make("Shrinks", 300, {400, 60}, "Fly this ship now and win");
    // A single long word in a box only 20 pixels wide, so breaking between words cannot help and
    // the size runs down to the floor.
    floor = make("Floor", 0, {40, 40}, "Weltraumforscherinnen");
    fixed = make("Fixed", -300, {400, 60}, "Fly this ship now and win");
    fixed->SetShrinkToFit(false);
  });
  render::DrawList list;
  presentation.Collect(list);
  // 40 units at half a pixel per unit: 20 pixels asked.
  EXPECT_EQ(fits->DrawnPixelSize(), 20);
  EXPECT_EQ(fixed->DrawnPixelSize(), 20);
  EXPECT_LT(shrinks->DrawnPixelSize(), 20);
  EXPECT_GE(shrinks->DrawnPixelSize(), 12);
  EXPECT_EQ(floor->DrawnPixelSize(), 12);  // 0.6 of 20: too long still, but no smaller
  // The size chosen fits, and one pixel more would not.
  render::TextSettings settings;
  settings.pixelSize = shrinks->DrawnPixelSize();
  // The 400 x 60 units of Shrinks at half a pixel per unit; it has to change along with that size.
  const Vector2 box{200, 30};  // pixels
  // Lays the same text out at a given size, with half a pixel of slack each way. Trying the next
  // size up is what shows that the choice is the largest that fits and not just one that does.
  auto fitsIn = [&](int px) {
    settings.pixelSize = px;
    const auto layout = render::LayoutText(shrinks->GetText(), settings, box);
    return layout.width <= box.x + 0.5f && layout.height <= box.y + 0.5f;
  };
  EXPECT_TRUE(fitsIn(shrinks->DrawnPixelSize()));
  EXPECT_FALSE(fitsIn(shrinks->DrawnPixelSize() + 1));
}

TEST_F(UiFixture, ImagesKnowTheirPictureSizeAndTextsTheirPreferredWidth) {
  Image* image = nullptr;
  Text* text = nullptr;
  Build([&](Scene&, SceneObject& canvas) {
    image = &Element(canvas, "Img", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10})
                 .AddComponent<Image>(render::PictureLibrary::Of(app).FromTexture(
                     render::Texture::Solid(64, 32, Color::White())));
    text = &Element(canvas, "Txt", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10})
                .AddComponent<Text>("abc", 20);
  });
  // The width of the picture in its own pixels, taken as layout units; neither the 10 x 10
  // rectangle nor the canvas scale enters into it.
  EXPECT_FLOAT_EQ(image->PreferredWidth(), 64);
  image->SetNativeSize();
  EXPECT_EQ(image->Rect()->Size(), (Vector2{64, 32}));
  const float short_ = text->PreferredWidth();
  text->SetText("abcabc");
  // Twice the letters should be about twice as wide; a factor of 1.5 leaves room for rounding and
  // spacing.
  EXPECT_GT(text->PreferredWidth(), short_ * 1.5f);
  text->SetText("<color=#FF0000FF>abc</color>");
  EXPECT_FLOAT_EQ(text->PreferredWidth(), short_);  // tags take no room
  EXPECT_EQ(text->PlainText(), "abc");
}

// What a check for texts too big for their box reads: the size as laid out in the rectangle.
TEST_F(UiFixture, ATextKnowsItsLaidOutSizeInItsBox) {
  Text* text = nullptr;
  Build([&](Scene&, SceneObject& canvas) {
    text = &Element(canvas, "Txt", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 40})
                .AddComponent<Text>("alpha beta gamma delta", 20);
  });
  // The result is a copy of the figures, so LaidOut has to be called again after each change to
  // the text or its wrapping. The box is given in layout units.
  Text::Fit fit = text->LaidOut();
  EXPECT_EQ(fit.box, (Vector2{200, 40}));
  EXPECT_GT(fit.lineHeight, 0);
  EXPECT_EQ(fit.lines, 2);  // wrapped onto a second line
  EXPECT_NEAR(fit.text.y, 2 * fit.lineHeight, 0.5f);
  // Wrapped, the text is too high for the 40 unit box but not too wide for it.
  EXPECT_GT(fit.text.y, fit.box.y);
  EXPECT_LE(fit.text.x, fit.box.x);
  // Without wrapping the overflow changes direction: a single line that is wider than the 200
  // units of the box.
  text->SetWrap(false);
  fit = text->LaidOut();
  EXPECT_EQ(fit.lines, 1);
  EXPECT_NEAR(fit.text.y, fit.lineHeight, 0.5f);
  EXPECT_GT(fit.text.x, fit.box.x);
  text->SetText("alpha");
  fit = text->LaidOut();
  EXPECT_LE(fit.text.x, fit.box.x);
  EXPECT_LE(fit.text.y, fit.box.y);
}

}  // namespace
}  // namespace sumfire::engine::ui

namespace sumfire::engine::ui {
namespace {

// All steps share one scroll view and carry its position along: 300 after the drag, then both ends
// of the range, then wheel steps from the top.
TEST_F(UiFixture, ScrollViewDragsClampsAndMasksTouchesAndDrawing) {
  std::vector<std::string> clicks;
  ScrollView* scroll = nullptr;
  RectTransform* content = nullptr;
  Build([&](Scene&, SceneObject& canvas) {
    SceneObject& viewport =
        Element(canvas, "Viewport", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400});
    viewport.AddComponent<Image>(nullptr, Color{0, 0, 0, 0.3f});
    viewport.AddComponent<RectMask>();
    scroll = &viewport.AddComponent<ScrollView>();
    // Content hangs by its top edge from the top of the viewport, so its anchored y is the
    // distance scrolled: 0 at the start of the list and growing as the list moves up.
    SceneObject& list = Element(viewport, "Content", {0, 1}, {1, 1}, {0, 0}, {0, 100}, {0.5f, 1});
    list.AddComponent<LayoutGroup>(LayoutGroup::Axis::Vertical, 0.0f);
    content = list.GetComponent<RectTransform>();
    for (int i = 0; i < 10; ++i) {
      SceneObject& row =
          Element(list, "Item" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 100});
      row.AddComponent<Image>();
      // The listener copies i, since the loop variable is gone by the time a row is clicked.
      clickTokens.push_back(row.AddComponent<Button>().OnClick().Subscribe(
          [&clicks, i] { clicks.push_back("Item" + std::to_string(i)); }));
    }
    scroll->SetContent(content);
  });
  Frame();
  // Ten rows of 100 make 1000 units and the viewport shows 400 of them, which leaves 600. Content
  // was created only 100 high, so the range follows the rows and not that size.
  EXPECT_FLOAT_EQ(scroll->ScrollRange(), 600);
  // Item 8 lies below the viewport: masked, so a tap there hits nothing.
  ASSERT_TRUE(Input().TapObject(*app.ActiveScene(), "Item8"));
  // Item 8 lies at y 260 to 360. That is on the screen but below the viewport's lower edge at 760,
  // so it is the mask that has to stop the tap.
  Frame();
  EXPECT_TRUE(clicks.empty());

  // Drag up by 150 pixels (300 layout units) starting on item 0: no click, the list moves.
  Vector2 p;
  ASSERT_TRUE(InputSystem::ScreenPointOf(*app.ActiveScene(), "Item0", p));
  // The whole drag is queued and then handled in order within one frame. Pixel y grows downwards,
  // so negative offsets move the finger up.
  Input().Press(p);
  Input().MoveTo(p + Vector2{0, -50});
  Input().MoveTo(p + Vector2{0, -150});
  Input().Release(p + Vector2{0, -150});
  Frame();
  EXPECT_TRUE(clicks.empty());
  EXPECT_NEAR(content->AnchoredPosition().y, 300, 1e-3);
  EXPECT_NEAR(scroll->NormalizedPosition(), 0.5f, 1e-4);
  // Scrolled by 300, item 5 lies at y 860 to 960, inside the viewport; hitting it shows that
  // touches follow the moved list.
  ASSERT_TRUE(Input().TapObject(*app.ActiveScene(), "Item5"));
  Frame();
  EXPECT_EQ(clicks, std::vector<std::string>{"Item5"});
  // A small wobble is still a tap.
  clicks.clear();
  ASSERT_TRUE(InputSystem::ScreenPointOf(*app.ActiveScene(), "Item4", p));
  Input().Press(p);
  // This move is 5 pixels long, too short to become a drag, so the button keeps the press and
  // clicks.
  Input().MoveTo(p + Vector2{3, 4});
  Input().Release(p + Vector2{3, 4});
  Frame();
  EXPECT_EQ(clicks, std::vector<std::string>{"Item4"});
  // ScrollBy takes layout units and stops at the ends of the range, 600 and 0.
  scroll->ScrollBy(5000);
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 600);
  scroll->ScrollBy(-5000);
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0);
  // The mouse wheel moves the list under the pointer a line at a time (towards the player:
  // further down the list); over nothing it moves nothing.
  ASSERT_TRUE(InputSystem::ScreenPointOf(*app.ActiveScene(), "Viewport", p));
  Input().Wheel(p, -2);
  Frame();
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 2 * InputSystem::kWheelStep);
  Input().Wheel(p, 0.5f);
  // Pixel (4, 4) is in the screen's top left corner, outside the viewport. Both wheel events are
  // handled in the same frame but only the first moves the list: 2 - 0.5 = 1.5 steps.
  Input().Wheel({4, 4}, -3);
  Frame();
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 1.5f * InputSystem::kWheelStep);
  Input().Wheel(p, 100);
  Frame();
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0);  // clamped at the top

  render::DrawList list;
  presentation.Collect(list);
  int clips = 0;
  // A clip left on would also cut what is drawn after the viewport, hence a second command to end
  // it.
  for (const auto& c : list.Commands()) clips += c.kind == render::DrawCommand::Kind::Clip ? 1 : 0;
  EXPECT_EQ(clips, 2);  // on at the viewport, off after it
}

}  // namespace
}  // namespace sumfire::engine::ui

namespace sumfire::engine::ui {
namespace {

TEST_F(UiFixture, ReparentingKeepsThePlaceOnScreen) {
  RectTransform* popup = nullptr;
  SceneObject* focussed = nullptr;
  Build([&](Scene&, SceneObject& canvas) {
    SceneObject& unfocussed = Element(canvas, "Unfocussed", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The new parent is off centre, narrower, half as large in scale and turned by 90 degrees, so
    // a popup that simply kept its local values would jump.
    focussed = &Element(canvas, "Focussed", {0, 0.5f}, {1, 1}, {100, -50}, {-200, 0});
    focussed->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    focussed->GetTransform().SetLocalEulerAngles({0, 0, 90});
    popup = Element(unfocussed, "Popup", {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 80}, {400, 300})
                .GetComponent<RectTransform>();
    popup->Object().GetTransform().SetLocalEulerAngles({0, 0, 30});
  });
  // Corners are compared index by index, which also rules out a popup that covers the same area
  // but has been turned round.
  const auto before = popup->CanvasCorners();
  popup->SetParentKeepingPlace(focussed);
  EXPECT_EQ(popup->Object().Parent(), focussed);
  const auto after = popup->CanvasCorners();
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(after[i].x, before[i].x, 1e-2) << i;
    EXPECT_NEAR(after[i].y, before[i].y, 1e-2) << i;
  }
  // The size stays as it was and the scale makes up for the parent: under 0.5 the popup needs 2 to
  // look as large as before. Likewise its 30 degrees must become 30 - 90 = -60 under the new
  // parent.
  EXPECT_NEAR(popup->Size().x, 400, 1e-3);
  EXPECT_NEAR(popup->Object().GetTransform().LocalScale().x, 2, 1e-4);
}

}  // namespace
}  // namespace sumfire::engine::ui
