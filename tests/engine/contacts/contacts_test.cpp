/*
 * Tests the collision shapes first as plain values and then through a running application. The
 * fixture ties a presentation to the application, builds a scene of bodies and advances it frame
 * by frame while recorders write enter and exit events into one shared log. Tests place the
 * bodies, run a frame so that the contact step has seen them there, then move them and compare the
 * events of later frames. The rules under test are one enter per touching pair, hits along the
 * whole path of a move, and handlers that may destroy objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/contacts/contacts.hpp"
#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/present/presentation.hpp"

namespace sumfire::engine::contacts {
namespace {

ColliderShape Circle(Vector2 c, float r) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Circle;
  s.center = c;
  s.radius = r;
  return s;
}
// The second argument is half the extent: {1, 1} makes a box two units wide and high.
ColliderShape Box(Vector2 c, Vector2 half) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = c;
  s.halfSize = half;
  return s;
}

TEST(Shapes, OverlapAndSweptTable) {
  // Shape a travels by motion while b stands still.
  struct Case {
    const char* what;
    ColliderShape a;
    Vector2 motion;
    ColliderShape b;
    bool hit;
  };
  // The near misses pin the exact geometry. The circle at (0.6, 0.6) is about 0.141 from the box
  // corner, more than its radius of 0.1, although the bounding boxes of the two meet. The circle
  // passing beside has 0.3 between the centre lines against radii adding up to 0.15.
  const std::vector<Case> cases = {
      {"circles touching", Circle({0, 0}, 1), {}, Circle({1.9f, 0}, 1), true},
      {"circles apart", Circle({0, 0}, 1), {}, Circle({2.1f, 0}, 1), false},
      {"circle passes through circle", Circle({0, -1}, 0.05f), {0, 2}, Circle({0, 0}, 0.1f), true},
      {"circle passes beside circle",
       Circle({0.3f, -1}, 0.05f),
       {0, 2},
       Circle({0, 0}, 0.1f),
       false},
      {"circle stops short", Circle({0, -1}, 0.05f), {0, 0.5f}, Circle({0, 0}, 0.1f), false},
      {"circle in box", Circle({0.5f, 0}, 0.1f), {}, Box({0, 0}, {0.5f, 0.5f}), true},
      {"circle near box corner", Circle({0.6f, 0.6f}, 0.1f), {}, Box({0, 0}, {0.5f, 0.5f}), false},
      {"circle crosses box", Circle({-2, 0}, 0.1f), {4, 0}, Box({0, 0}, {0.2f, 0.2f}), true},
      {"box moves through circle", Box({0, -2}, {0.1f, 0.1f}), {0, 4}, Circle({0, 0}, 0.1f), true},
      {"boxes overlap", Box({0, 0}, {1, 1}), {}, Box({1.5f, 1.5f}, {1, 1}), true},
      {"boxes apart", Box({0, 0}, {1, 1}), {}, Box({2.5f, 0}, {1, 1}), false},
      {"box sweeps past box", Box({-3, 2}, {0.5f, 0.5f}), {6, 0}, Box({0, 0}, {1, 1}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Swept(c.a, c.motion, c.b), c.hit) << c.what;
    // Without motion a sweep is a plain overlap test, so both functions must agree.
    if (c.motion == Vector2{}) {
      EXPECT_EQ(Overlap(c.a, c.b), c.hit) << c.what;
    }
  }
}

// Writes "own name > other name" on enter and "<" on exit, so a contact between two recorders
// gives two lines. The log pointer must be set before the first contact, since the handlers use it
// unchecked.
struct Recorder : Behaviour, ITriggerListener {
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter2D(Collider2D& other) override {
    log->push_back(Object().Name() + ">" + other.Object().Name());
  }
  void OnTriggerExit2D(Collider2D& other) override {
    log->push_back(Object().Name() + "<" + other.Object().Name());
  }
};

struct ContactFixture : ::testing::Test {
  Application app;
  // Declared after the application it is built from, so it is destroyed before it.
  present::Presentation presentation{app};
  std::vector<std::string> log;

  // The scene owns the object; the returned reference is good until the object is destroyed or its
  // scene goes away.
  SceneObject& Body(Scene& scene, std::string name, Vector2 at, float radius) {
    SceneObject& o = scene.CreateObject(std::move(name));
    o.GetTransform().SetPosition({at.x, at.y, 0});
    o.AddComponent<CircleCollider2D>(radius);
    o.AddComponent<Recorder>().log = &log;
    return o;
  }
  // Outside a frame the load happens at once, so pointers that the build function fills in are
  // ready when this returns.
  void Build(const std::function<void(Scene&)>& build) {
    app.Scenes().Register("C", build);
    app.LoadScene("C");
  }
  void Frame() { app.Advance(1.0 / 60.0); }
  static void MoveTo(SceneObject& o, Vector2 p) { o.GetTransform().SetPosition({p.x, p.y, 0}); }
};

TEST_F(ContactFixture, EnterOncePerPairUntilTheySeparate) {
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
  Build([&](Scene& s) {
    a = &Body(s, "a", {0, 0}, 0.5f);
    b = &Body(s, "b", {3, 0}, 0.5f);
  });
  Frame();
  EXPECT_TRUE(log.empty());
  // The centres are now 0.8 apart against radii adding up to 1, so the circles overlap; the three
  // frames that follow must report this once.
  MoveTo(*b, {0.8f, 0});
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a>b", "b>a"}));
  MoveTo(*b, {3, 0});
  Frame();
  // Both sides get their exit line, making four.
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2], "a<b");
  MoveTo(*b, {0.5f, 0});
  Frame();
  EXPECT_EQ(log.size(), 6u);
  // A pair counts once here, although each of its two listeners was told.
  EXPECT_EQ(presentation.Contacts().TouchingPairs(), 1u);
}

TEST_F(ContactFixture, FastProjectileReportsEveryColliderItCrossed) {
  SceneObject* shot = nullptr;
  Build([&](Scene& s) {
    shot = &Body(s, "shot", {0, -2}, 0.05f);
    Body(s, "e1", {0, -1.2f}, 0.1f);
    Body(s, "e2", {0, -0.9f}, 0.1f);
    Body(s, "side", {1, -1}, 0.1f);
  });
  Frame();
  // 30 units per second at 60 frames: half a unit per frame, so both enemies lie between
  // two positions of the shot.
  for (int i = 1; i <= 4; ++i) {
    // The step from -1.5 to -1.0 meets both enemies. At its ends the shot is 0.3 and 0.2 from e1,
    // beyond the 0.15 at which they touch, so only the sweep can find e1; e2 is reached in the
    // same step and must be reported second.
    MoveTo(*shot, {0, -2 + 0.5f * i});
    Frame();
  }
  std::vector<std::string> entered;
  // The log also holds exits and the enemies' own lines; only what the shot entered matters here.
  for (const auto& line : log)
    if (line.rfind("shot>", 0) == 0) entered.push_back(line);
  EXPECT_EQ(entered, (std::vector<std::string>{"shot>e1", "shot>e2"}));
}

TEST_F(ContactFixture, HandlersMayDestroyWhatLaterContactsWouldTouch) {
  SceneObject* shot = nullptr;
  SceneObject* e2 = nullptr;
  Build([&](Scene& s) {
    shot = &Body(s, "shot", {0, -1}, 0.05f);
    Body(s, "e1", {0, -0.5f}, 0.2f);
    e2 = &Body(s, "e2", {0, 0}, 0.2f);
    Body(s, "target", {0, 0.5f}, 0.2f);
  });
  Frame();
  int calls = 0;
  // The token has to be kept: dropping it would unsubscribe the handler before the move.
  Subscription entered =
      shot->GetComponent<CircleCollider2D>()->TriggerEntered().Subscribe([&](Collider2D& other) {
        ++calls;
        if (other.Object().Name() == "e1") e2->Destroy();        // kills the next enemy first
        if (other.Object().Name() == "target") shot->Destroy();  // the target eats the shot
      });
  MoveTo(*shot, {0, 1});  // crosses all three in one frame
  Frame();
  EXPECT_EQ(calls, 2);  // e1, then target; e2 was gone by then
  // A destroyed object must be absent from both sides, neither named as the other collider nor
  // called as a listener.
  for (const auto& line : log) EXPECT_EQ(line.find("e2"), std::string::npos) << line;
  Frame();
  // The lookup goes by name because the pointer may no longer refer to a living object.
  EXPECT_EQ(app.ActiveScene()->FindByName("shot"), nullptr);
}

TEST_F(ContactFixture, ScaleGrowsShapesAndInactiveCollidersDoNotTouch) {
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
  Build([&](Scene& s) {
    a = &Body(s, "a", {0, 0}, 0.5f);
    b = &s.CreateObject("box");
    MoveTo(*b, {1.05f, 0});
    b->AddComponent<BoxCollider2D>(Vector2{0.2f, 0.2f});
    b->AddComponent<Recorder>().log = &log;
  });
  Frame();
  EXPECT_TRUE(log.empty());
  // Before this the circle reaches x = 0.5 and the box at 1.05 is out of range; with radius 1 they
  // overlap. The box is switched off in the same step, so the overlap must stay unreported until
  // it is active again.
  a->GetTransform().SetLocalScale({2, 1, 1});  // radius 1 now
  b->SetActive(false);
  Frame();
  EXPECT_TRUE(log.empty());
  b->SetActive(true);
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a>box", "box>a"}));
}

}  // namespace
}  // namespace sumfire::engine::contacts

namespace sumfire::engine::contacts {
namespace {

TEST_F(ContactFixture, TemplateCopiesGetTheirOwnCollidersAndContacts) {
  SceneObject* tpl = nullptr;
  Build([&](Scene& s) {
    tpl = &s.CreateTemplate("Projectile");
    tpl->AddComponent<CircleCollider2D>(0.05f);
    Body(s, "enemy", {0, 1}, 0.2f);
  });
  Frame();
  Scene& scene = *app.ActiveScene();
  SceneObject& a = scene.Instantiate(*tpl);
  SceneObject& b = scene.Instantiate(*tpl);
  a.SetName("shotA");
  b.SetName("shotB");
  MoveTo(a, {0, -1});
  MoveTo(b, {3, -1});
  // Distinct ids show that a copy gets a collider of its own, not one shared with the template or
  // a sibling.
  EXPECT_NE(a.GetComponent<CircleCollider2D>()->Id(), b.GetComponent<CircleCollider2D>()->Id());
  EXPECT_NE(a.GetComponent<CircleCollider2D>()->Id(), tpl->GetComponent<CircleCollider2D>()->Id());
  int hitsA = 0, hitsB = 0;
  Subscription enteredA =
      a.GetComponent<CircleCollider2D>()->TriggerEntered().Subscribe([&](Collider2D&) { ++hitsA; });
  Subscription enteredB =
      b.GetComponent<CircleCollider2D>()->TriggerEntered().Subscribe([&](Collider2D&) { ++hitsB; });
  Frame();
  // From y = -1 to 2 the shot ends a full unit beyond the enemy, so the hit comes from the path.
  // The other copy flies parallel to it at x = 3 and must count nothing.
  MoveTo(a, {0, 2});  // straight through the enemy
  MoveTo(b, {3, 2});
  Frame();
  EXPECT_EQ(hitsA, 1);
  EXPECT_EQ(hitsB, 0);
  // The template carries no recorder, so only the enemy's side of the contact is logged.
  EXPECT_EQ(log, std::vector<std::string>{"enemy>shotA"});
}

}  // namespace
}  // namespace sumfire::engine::contacts
