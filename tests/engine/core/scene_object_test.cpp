// Scene-object trees: hierarchy queries, sibling order, transforms, template copies.

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/scene.hpp"

namespace sumfire::engine {
namespace {

struct Tag : Behaviour {
  std::string name;
  explicit Tag(std::string n = "") : name(std::move(n)) {}
};
// Inherits the constructors as well. A search for Tag finds an OtherTag, but a search for OtherTag
// must pass over a plain Tag.
struct OtherTag : Tag {
  using Tag::Tag;
};

class SceneFixture : public ::testing::Test {
 protected:
  // The order matters: the scene must be registered before it can be loaded, and the pointer is
  // fetched after loading. The builder is empty, so the tests add their objects to a scene that is
  // already built, where creation hooks run at once. The pointer belongs to the application and is
  // good only while this scene stays loaded.
  void SetUp() override {
    app.Scenes().Register("Empty", [](Scene&) {});
    app.LoadScene("Empty");
    scene = app.ActiveScene();
  }
  Application app;
  Scene* scene = nullptr;
};

// Compares each axis on its own with an absolute tolerance, since rotations through sines and
// cosines rarely land on exact floats.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(SceneFixture, ComponentSearchOrderAndInactiveRules) {
  // Root(T:root) -> A(inactive: T:a) -> A1(T:a1); B(OtherTag:b)
  auto& root = scene->CreateObject("Root");
  root.AddComponent<Tag>("root");
  auto& a = root.CreateChild("A");
  a.AddComponent<Tag>("a");
  a.CreateChild("A1").AddComponent<Tag>("a1");
  // Only A's own flag changes. A1 counts as inactive through its parent, which the searches below
  // rely on.
  a.SetActive(false);
  auto& b = root.CreateChild("B");
  b.AddComponent<OtherTag>("b");

  // The searches run while the table is being filled, so each pointer is the result for the same
  // unchanged tree. A null `expected` means that nothing may be found.
  struct Case {
    const char* what;
    Tag* found;
    const char* expected;
  };
  const Case cases[] = {
      {"self first", root.GetComponentInChildren<Tag>(), "root"},
      {"derived class found by base", b.GetComponent<Tag>(), "b"},
      {"inactive subtree skipped", a.GetComponentInChildren<Tag>(), nullptr},
      {"inactive included", a.GetComponentInChildren<Tag>(true), "a"},
      {"up the parents", a.Find("A1")->GetComponentInParent<Tag>(true), "a1"},
      {"typed search skips other kinds", root.GetComponentInChildren<OtherTag>(), "b"},
      {"inactive parent skipped", a.Find("A1")->GetComponentInParent<OtherTag>(), nullptr},
  };
  for (const auto& c : cases) {
    if (c.expected == nullptr) {
      EXPECT_EQ(c.found, nullptr) << c.what;
    } else {
      // ASSERT leaves the test here on null, before the next line would dereference it.
      ASSERT_NE(c.found, nullptr) << c.what;
      EXPECT_EQ(c.found->name, c.expected) << c.what;
    }
  }
  std::vector<std::string> all;
  for (Tag* t : root.GetComponentsInChildren<Tag>(true)) all.push_back(t->name);
  // Parents come before children and a whole subtree before the next sibling, so "a1" precedes
  // "b".
  EXPECT_EQ(all, (std::vector<std::string>{"root", "a", "a1", "b"}));
  // "a" and "a1" drop out because A is inactive; "b" counts although it is an OtherTag.
  EXPECT_EQ(scene->FindComponents<Tag>().size(), 2u);  // root, b
}

TEST_F(SceneFixture, SiblingOrderPathsAndFind) {
  auto& root = scene->CreateObject("Root");
  root.CreateChild("Second");
  // The flag inserts the child in front of its siblings instead of at the end.
  root.CreateChild("First", true);
  root.CreateChild("Third");
  auto names = [&] {
    std::string out;
    for (SceneObject* c : root.Children()) out += c->Name() + " ";
    return out;
  };
  EXPECT_EQ(names(), "First Second Third ");
  root.FindChild("Third")->SetAsFirstSibling();
  EXPECT_EQ(names(), "Third First Second ");
  // The index is the final position: taking Third out of "Third First Second" leaves "First
  // Second", and putting it back at 1 gives "First Third Second".
  root.FindChild("Third")->SetSiblingIndex(1);
  EXPECT_EQ(names(), "First Third Second ");
  EXPECT_EQ(root.FindChild("Second")->SiblingIndex(), 2u);

  // Destroyed children leave the lists at once.
  root.FindChild("First")->Destroy();
  EXPECT_EQ(names(), "Third Second ");
  EXPECT_EQ(root.ChildCount(), 2u);
  // Indices close up over the destroyed child: Second moves from 2 to 1 before any destroy step
  // has run.
  EXPECT_EQ(root.FindChild("Second")->SiblingIndex(), 1u);

  auto& deep = root.FindChild("Second")->CreateChild("Deep");
  EXPECT_EQ(deep.Path(), "Root/Second/Deep");
  EXPECT_EQ(scene->Find("Root/Second/Deep"), &deep);
  EXPECT_EQ(root.Find("Second/Deep"), &deep);
  // A missing step in the middle of a path ends the search with null instead of an error.
  EXPECT_EQ(scene->Find("Root/Missing/Deep"), nullptr);
  // FindByName takes a bare name and reaches any depth here, while Find needs the path from the
  // root.
  EXPECT_EQ(scene->FindByName("Deep"), &deep);
}

TEST_F(SceneFixture, WorldPlacementComposesThroughParents) {
  auto& parent = scene->CreateObject("Parent");
  parent.GetTransform().SetLocalPosition({10, 0, 0});
  parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
  parent.GetTransform().SetLocalScale({2, 2, 1});
  auto& child = parent.CreateChild("Child");
  child.GetTransform().SetLocalPosition({1, 0, 0});
  child.GetTransform().SetLocalEulerAngles({0, 0, 45});

  // (1, 0) scaled by 2 -> (2, 0), turned 90 -> (0, 2), moved -> (10, 2).
  ExpectNear(child.GetTransform().Position(), {10, 2, 0});
  // Both turns are about z, so the angles simply add up: 90 + 45 = 135.
  ExpectNear(child.GetTransform().EulerAngles(), {0, 0, 135});
  ExpectNear(child.GetTransform().LossyScale(), {2, 2, 1});
  ExpectNear(child.GetTransform().LocalToWorldMatrix().MultiplyPoint({0, 0, 0}), {10, 2, 0});

  // Setting a world position solves for the local one by undoing the parent in reverse: (8, 0)
  // minus (10, 0) is (-2, 0), turned back by 90 is (0, 2), divided by the scale 2 is (0, 1).
  child.GetTransform().SetPosition({8, 0, 0});
  ExpectNear(child.GetTransform().LocalPosition(), {0, 1, 0});
  ExpectNear(child.GetTransform().InverseTransformPoint(child.GetTransform().Position()),
             {0, 0, 0});

  // Negative scale (a ship drawn upside down) flips the child's offset.
  parent.GetTransform().SetLocalEulerAngles({0, 0, 0});
  parent.GetTransform().SetLocalScale({1, -1, 1});
  child.GetTransform().SetLocalPosition({0, 3, 0});
  ExpectNear(child.GetTransform().Position(), {10, -3, 0});
}

TEST_F(SceneFixture, ReparentingKeepsWorldPlacementOrLocalValues) {
  auto& from = scene->CreateObject("From");
  from.GetTransform().SetLocalPosition({3, 4, 0});
  from.GetTransform().SetLocalEulerAngles({0, 0, 30});
  auto& to = scene->CreateObject("To");
  to.GetTransform().SetLocalPosition({-5, 1, 0});
  to.GetTransform().SetLocalEulerAngles({0, 0, -60});
  to.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  auto& moved = from.CreateChild("Moved");
  moved.GetTransform().SetLocalPosition({2, 0, 0});
  moved.GetTransform().SetLocalScale({1.5f, 1.5f, 1});

  // Copied by value before the move, because the same getters are read again under the new parent.
  const Vector3 worldBefore = moved.GetTransform().Position();
  const Vector3 eulerBefore = moved.GetTransform().EulerAngles();
  // With true, the local values are recomputed to hold the world placement. Under To, the local
  // turn has to become 30 - (-60) = 90 and the local scale 1.5 / 0.5 = 3.
  moved.SetParent(&to, true);
  EXPECT_EQ(moved.Parent(), &to);
  ExpectNear(moved.GetTransform().Position(), worldBefore);
  ExpectNear(moved.GetTransform().EulerAngles(), eulerBefore);
  ExpectNear(moved.GetTransform().LossyScale(), {1.5f, 1.5f, 1});

  const Vector3 local = moved.GetTransform().LocalPosition();
  // With false the local values are kept as they are, so the world placement may jump. A null
  // parent makes the object a root, placed after the existing ones.
  moved.SetParent(nullptr, false);
  ExpectNear(moved.GetTransform().LocalPosition(), local);
  EXPECT_EQ(moved.Parent(), nullptr);
  EXPECT_EQ(scene->RootObjects().back(), &moved);
}

// A behaviour with references inside and outside its template.
struct Wired : Behaviour {
  int value = 0;
  ObjectRef<SceneObject> child;
  ObjectRef<Tag> tag;
  ObjectRef<SceneObject> outside;
  std::vector<ObjectRef<Tag>> tags;
  Tag* raw = nullptr;  // remapped by hand
  int created = 0;
  bool childWasCopyAtCreation = false;
  // The ObjectRef members need no code here, but a raw pointer is copied as a plain address.
  // Without this call the copy's `raw` would still point into the template.
  void OnCloned(const CloneContext& context) override { context.Remap(raw); }
  void OnCreated() override {
    ++created;
    // Stored rather than checked here, so the test can tell that references were already remapped
    // when the hook ran, not just at the end.
    childWasCopyAtCreation = child && child->IsChildOf(Object());
  }
};

TEST_F(SceneFixture, TemplateCopyDuplicatesBehavioursAndRemapsReferences) {
  // Not part of the template, so a reference to it has no counterpart in the copy and must stay as
  // it is.
  auto& outside = scene->CreateObject("Outside");
  auto tpl = SceneObject::CreateTemplate("Enemy");
  auto& body = tpl->CreateChild("Body");
  body.GetTransform().SetLocalPosition({0, 1, 0});
  auto& bodyTag = body.AddComponent<Tag>("body");
  auto& hidden = tpl->CreateChild("Hidden");
  hidden.SetActive(false);
  auto& wired = tpl->AddComponent<Wired>();
  wired.value = 7;
  wired.child = body;
  wired.tag = bodyTag;
  wired.outside = outside;
  // References inside a vector are remapped too; the second one leads into the inactive child,
  // which shows that inactive parts are copied and mapped as well.
  wired.tags = {ObjectRef<Tag>(bodyTag), ObjectRef<Tag>(hidden.AddComponent<Tag>("hidden"))};
  wired.raw = &bodyTag;
  // The copy has to take over the disabled flag. Creation still runs on a disabled behaviour, so
  // `created` is expected to be 1 below.
  wired.SetEnabled(false);

  auto& holder = scene->CreateObject("Holder");
  holder.CreateChild("Existing");
  // Passing a behaviour copies the whole tree it sits on and returns the matching behaviour of the
  // copy. The last argument puts the copy before "Existing".
  Wired& copy = scene->Instantiate(wired, &holder, true);
  SceneObject& copyRoot = copy.Object();

  EXPECT_EQ(holder.Child(0), &copyRoot);  // as first child
  EXPECT_EQ(copyRoot.Name(), "Enemy");
  EXPECT_EQ(copy.value, 7);
  EXPECT_FALSE(copy.Enabled());
  EXPECT_EQ(copy.child.Get(), copyRoot.Find("Body"));
  EXPECT_EQ(copy.tag.Get(), copyRoot.Find("Body")->GetComponent<Tag>());
  EXPECT_EQ(copy.tags[1].Get(), copyRoot.Find("Hidden")->GetComponent<Tag>());
  EXPECT_EQ(copy.raw, copyRoot.Find("Body")->GetComponent<Tag>());
  EXPECT_EQ(copy.outside.Get(), &outside);
  EXPECT_FALSE(copyRoot.Find("Hidden")->ActiveSelf());
  EXPECT_EQ(copyRoot.Find("Body")->GetTransform().LocalPosition(), Vector3(0, 1, 0));
  // Hooks ran on the copy (references already pointing to copies), never on the template.
  EXPECT_EQ(copy.created, 1);
  EXPECT_TRUE(copy.childWasCopyAtCreation);
  EXPECT_EQ(wired.created, 0);
  // The template is untouched.
  EXPECT_EQ(wired.child.Get(), &body);
  EXPECT_EQ(wired.raw, &bodyTag);

  // A second copy is independent of the first.
  Wired& second = scene->Instantiate(wired);
  EXPECT_NE(second.child.Get(), copy.child.Get());
  // Removing the first copy and flushing would leave the second one's reference gone if both had
  // shared a Body.
  copyRoot.Destroy();
  scene->ProcessDestroys();
  EXPECT_TRUE(second.child);
}

TEST_F(SceneFixture, CopyOfALiveObjectAndOfAnUncopyableBehaviour) {
  // Declaring the deleted copy constructor suppresses the implicit default one, so that is asked
  // for explicitly. Such a behaviour can be added to an object; only copying the object fails, at
  // run time.
  struct NoCopy : Behaviour {
    NoCopy() = default;
    NoCopy(const NoCopy&) = delete;
  };
  auto& live = scene->CreateObject("Prototype");
  // The name is changed after construction, so the copy must take the present state and not the
  // constructor's argument.
  live.AddComponent<Tag>("proto").name = "changed at run time";
  SceneObject& copy = scene->Instantiate(live);
  EXPECT_EQ(copy.GetComponent<Tag>()->name, "changed at run time");

  live.AddComponent<NoCopy>();
  // Counted after the first copy, so the expected number is 2: Prototype and its copy.
  const std::size_t roots = scene->RootObjects().size();
  EXPECT_THROW(scene->Instantiate(live), std::logic_error);
  EXPECT_EQ(scene->RootObjects().size(), roots);  // nothing half-copied is left behind
}

TEST_F(SceneFixture, HandlesReadAsGoneAndThrowOnDereference) {
  auto& obj = scene->CreateObject("Obj");
  ObjectRef<Tag> tag = obj.AddComponent<Tag>("t");
  // A handle to a derived type converts to one of its base, and both must see the same object go.
  ObjectRef<Behaviour> base = tag;
  ObjectRef<SceneObject> object = obj;
  EXPECT_TRUE(tag && base && object);
  EXPECT_EQ(tag->name, "t");
  // No ProcessDestroys yet: the handles must read as gone from the request on, not from the moment
  // the memory is freed.
  obj.Destroy();
  EXPECT_FALSE(tag);
  EXPECT_FALSE(base);
  EXPECT_TRUE(object.IsGone());
  // Using a gone handle throws instead of reading a dead object. The cast to void only marks the
  // value as unused on purpose.
  EXPECT_THROW((void)tag->name, std::logic_error);
  scene->ProcessDestroys();
  EXPECT_EQ(object.Get(), nullptr);
  // A handle that was never set reads as null, just like one whose target is gone.
  EXPECT_EQ(ObjectRef<Tag>().Get(), nullptr);
}

TEST_F(SceneFixture, TemplateLibraryBuildsOnFirstUseAndListsFolders) {
  int builds = 0;
  app.Templates().Register("MonoPopupViews/GenericPopup", [&](SceneObject& root) {
    ++builds;
    root.AddComponent<Tag>("popup");
  });
  app.Templates().Register("MonoPopupViews/AchievementsPopup", [](SceneObject&) {});
  app.Templates().Register("Other/Thing", [](SceneObject&) {});
  // Names come back without the folder prefix and sorted, although GenericPopup was registered
  // first; "Other/Thing" lies outside the folder.
  EXPECT_EQ(app.Templates().List("MonoPopupViews/"),
            (std::vector<std::string>{"AchievementsPopup", "GenericPopup"}));
  SceneObject* tpl = app.Templates().Get("MonoPopupViews/GenericPopup");
  ASSERT_NE(tpl, nullptr);
  EXPECT_EQ(tpl->Name(), "GenericPopup");
  EXPECT_TRUE(tpl->IsTemplate());
  // The second request returns the same template object, so the builder has run once and `builds`
  // stays 1.
  EXPECT_EQ(app.Templates().Get("MonoPopupViews/GenericPopup"), tpl);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(app.Templates().Get("MonoPopupViews/Missing"), nullptr);
  EXPECT_EQ(scene->Instantiate(*tpl).GetComponent<Tag>()->name, "popup");
}

TEST_F(SceneFixture, CameraConvertsBetweenWorldAndScreen) {
  auto& camObject = scene->CreateObject("Camera");
  camObject.GetTransform().SetLocalPosition({1, 2, -10});
  // The argument is half the visible height in world units: 5 gives a view 10 units high. The
  // width follows from the screen's shape: 540 pixels at 96 per unit are 5.625 units, so 2.8125 to
  // each side.
  auto& camera = camObject.AddComponent<Camera>(5.0f);
  EXPECT_EQ(Camera::Main(*scene), &camera);
  // 960 pixels show 10 units: 96 pixels per unit; the centre is (270, 480).
  const Vector2 centre = camera.WorldToScreenPoint({1, 2, 0});
  EXPECT_NEAR(centre.x, 270, 1e-3);
  EXPECT_NEAR(centre.y, 480, 1e-3);
  // The top right corner: 270 + 2.8125 * 96 = 540 and 480 + 5 * 96 = 960. Screen y grows upwards,
  // so (0, 0) below is the bottom left.
  const Vector2 corner = camera.WorldToScreenPoint({1 + 2.8125f, 2 + 5, 0});
  EXPECT_NEAR(corner.x, 540, 1e-3);
  EXPECT_NEAR(corner.y, 960, 1e-3);
  ExpectNear(camera.ScreenToWorldPoint({0, 0}), {1 - 2.8125f, -3, 0});
  // The height in units stays 10 and the width follows the new aspect of 2: 20 units, so the top
  // right is (1 + 10, 2 + 5).
  app.SetScreenSize({1000, 500});
  EXPECT_NEAR(camera.Aspect(), 2.0f, 1e-6);
  ExpectNear(camera.ScreenToWorldPoint({1000, 500}), {11, 7, 0});
  // Main passes over a camera on an inactive object, and this scene has no other.
  camObject.SetActive(false);
  EXPECT_EQ(Camera::Main(*scene), nullptr);
}

// Euler angles survive the trip through a rotation, and the rotation agrees with the matrix.
TEST(TransformMathTest, EulerRoundTripsAndRotationsAgree) {
  // Includes x at 90 and 270, where the turns about the other two axes fall together and many
  // angle triples describe one rotation.
  const Vector3 cases[] = {{0, 0, 0},   {0, 0, 90},   {0, 0, 270},  {30, 0, 0},
                           {0, 45, 0},  {10, 20, 30}, {80, 170, 5}, {300, 10, 200},
                           {0, 180, 0}, {90, 0, 0},   {270, 45, 10}};
  for (const Vector3& euler : cases) {
    const Quaternion q = Quaternion::FromEuler(euler);
    // The angles may come back as a different triple, so the test compares the rotations built
    // from them and not the angles.
    const Quaternion back = Quaternion::FromEuler(q.ToEuler());
    // Same rotation (q and -q are the same rotation).
    const float dot = q.x * back.x + q.y * back.y + q.z * back.z + q.w * back.w;
    // For unit quaternions the dot product is 1 or -1 exactly when they are the same rotation,
    // hence the absolute value.
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << euler.x << " " << euler.y << " " << euler.z;
    // No translation and unit scale leave only the rotation in the matrix, so it can be compared
    // directly with the quaternion's own Rotate.
    const Matrix4x4 m = Matrix4x4::TRS({}, q, {1, 1, 1});
    for (const Vector3& v : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0.3f, -2, 5)})
      ExpectNear(m.MultiplyVector(v), q.Rotate(v));
  }
  // Z is applied first, then X: turning (1, 0, 0) by z 90 gives (0, 1, 0); x 90 then lifts
  // it to (0, 0, 1).
  ExpectNear(Quaternion::FromEuler({90, 0, 90}).Rotate({1, 0, 0}), {0, 0, 1});
  // Angles read back as positive: -90 returns as 360 - 90 = 270.
  ExpectNear(Quaternion::FromEuler({0, 0, -90}).ToEuler(), {0, 0, 270});
}

}  // namespace
}  // namespace sumfire::engine
