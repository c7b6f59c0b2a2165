/*
 * Checks tag lists, key-value tags, sorting by distance and the geometry of an orthographic
 * camera's edges. The tag, sorting and camera model tests use the world fixture, because they need
 * registered entities and an empty tracker. The remaining ones call static helpers with plain
 * values. Two of those replace or reseed the shared random source to control where points fall,
 * and seed it again at the end so later tests do not inherit it.
 */
#include <gtest/gtest.h>

#include "framework/world/camera_utils.hpp"
#include "framework/world/entity_sort_utils.hpp"
#include "framework/world/model_tags.hpp"
#include "framework/world/tag_utils.hpp"
#include "world_test_support.hpp"

namespace sumfire::testing {
namespace {

using engine::Vector3;
using TagsTest = WorldTest;

TEST_F(TagsTest, EmptyQueriesAreTrueExactlyWhenThereAreNoTags) {
  auto entity = Entity();
  auto tags = entity->GetModelTags();
  EXPECT_TRUE(tags->HasTag(""));
  EXPECT_TRUE(tags->HasAnyTag({}));
  EXPECT_TRUE(tags->HasAllTags({}));
  tags->AddTag("");
  tags->AddTags({"a", "b", "a"});
  // The empty tag and the repeated "a" are ignored, and the order of adding is kept.
  EXPECT_EQ(tags->GetTags(), (std::vector<std::string>{"a", "b"}));
  // With tags present the empty queries turn false, so an empty condition asks whether the list is
  // empty; it is not a condition that always holds.
  EXPECT_FALSE(tags->HasTag(""));
  EXPECT_FALSE(tags->HasAnyTag({}));
  EXPECT_FALSE(tags->HasAllTags({}));
  EXPECT_TRUE(tags->HasAnyTag({"x", "b"}));
  EXPECT_FALSE(tags->HasAllTags({"a", "x"}));
  EXPECT_FALSE(tags->HasTag("A"));
  tags->RemoveTag("missing");
  tags->RemoveTag("");
  EXPECT_EQ(tags->GetTags().size(), 2u);
}

TEST_F(TagsTest, RemovingTheComponentRemovesEveryTagLastFirstAndRefusesNewOnes) {
  // Three tags in a known order, so that removal from the back reads as "cba".
  auto entity = Entity({"a", "b", "c"});
  auto tags = entity->GetModelTags();
  std::string removed;
  auto onTagRemoved =
      tags->TagRemovedEvent().Subscribe([&](BaseModel* owner, const std::string& tag) {
        // The owner is still handed to listeners although it is being destroyed.
        EXPECT_EQ(owner, entity.get());
        removed += tag;
      });
  DestroyFully(entity);
  EXPECT_EQ(removed, "cba");
  EXPECT_TRUE(tags->GetTags().empty());
  // The held component outlives its entity, and adding to it is ignored without an error.
  tags->AddTag("late");
  EXPECT_TRUE(tags->IsEmpty());
}

TEST(TagUtilsTest, KeyValueTags) {
  // "skin~red~dark" splits into three parts and does not count as a key-value tag, so the search
  // for "skin" passes index 1 and stops at index 3. The later "skin~green" is not reached.
  const std::vector<std::string> tags = {"plain", "skin~red~dark", "level~", "skin~blue",
                                         "skin~green"};
  EXPECT_EQ(TagUtils::MakeKVTag("skin", "red"), "skin~red");
  // Starts at a value that is no valid index, so the check proves that the call wrote it.
  int index = 99;
  EXPECT_EQ(TagUtils::GetKVTagValueIndex(tags, "skin", index), std::optional<std::string>("blue"));
  EXPECT_EQ(index, 3);
  // An empty value after the separator is a found value, not a missing one.
  EXPECT_EQ(TagUtils::GetKVTagValue(tags, "level"), std::optional<std::string>(""));
  // Without a separator the text is no key, even when it matches the whole tag.
  EXPECT_EQ(TagUtils::GetKVTagIndex(tags, "plain"), -1);
  EXPECT_FALSE(TagUtils::HasKVTag(tags, "missing"));
  EXPECT_TRUE(TagUtils::HasKVTag(tags, "level"));
  EXPECT_TRUE(TagUtils::HasTag(tags, "plain"));
  EXPECT_FALSE(TagUtils::HasTag(tags, "Plain"));
}

TEST_F(TagsTest, SortingByDistanceComparesWholeUnits) {
  // The distances 3.2 and 3.9 both count as 3 and compare equal, while 4.3 counts as 4.
  auto near = MakeEntity<EntityModel>(Vector3{3.2f, 0, 0});
  auto alsoNear = MakeEntity<EntityModel>(Vector3{0, -3.9f, 0});
  auto far = MakeEntity<EntityModel>(Vector3{4.3f, 0, 0});
  const Vector3 origin{0, 0, 0};
  EXPECT_EQ(EntitySortUtils::CompareDistance(origin, *near, *alsoNear), 0);
  EXPECT_EQ(EntitySortUtils::CompareDistance(origin, *alsoNear, *near), 0);
  EXPECT_EQ(EntitySortUtils::CompareDistance(origin, *near, *far), -1);
  EXPECT_EQ(EntitySortUtils::CompareDistance(origin, *far, *near), 1);
  // Measured from the far entity: itself 0, near 4.3 - 3.2 = 1.1, and alsoNear the root of 4.3² +
  // 3.9², about 5.8. In whole units that is 0, 1 and 5, so no tie blurs the order.
  auto sorted = EntityTracker::Instance().GetAll(EntitySortUtils::SortOnClosestTo(*far));
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[0], far);
  EXPECT_EQ(sorted[1], near);
  EXPECT_EQ(sorted[2], alsoNear);
}

TEST(CameraUtilsTest, SidesAreReadFromLowerCaseTextOnly) {
  using Side = CameraUtils::Side;
  const std::vector<std::pair<std::string, Side>> cases = {
      {"any", Side::Any},       {"top", Side::Top},     {"right", Side::Right},
      {"bottom", Side::Bottom}, {"left", Side::Left},   {"Top", Side::Bottom},
      {"LEFT", Side::Bottom},   {" top", Side::Bottom}, {"", Side::Bottom},
  };
  for (const auto& [text, expected] : cases) {
    // The second argument is the fallback, returned for text that differs in case, has a leading
    // space or is empty.
    EXPECT_EQ(CameraUtils::ParseToCameraSide(text, Side::Bottom), expected) << text;
  }
}

TEST(CameraUtilsTest, OutsideMeansStrictlyBeyondTheEnlargedRectangle) {
  // Orthographic 5, margin 1, aspect 0.5: half height 6, half width 3, centred on (10, 20).
  const Vector3 center{10, 20, 0};
  // Points exactly on the border, even the corner (13, 14), are inside. The last case shows that z
  // plays no part.
  const std::vector<std::pair<Vector3, bool>> cases = {
      {{10, 20, 0}, false},    {{10, 26, 0}, false},    {{10, 26.01f, 0}, true},
      {{13, 14, 0}, false},    {{13.01f, 20, 0}, true}, {{6.99f, 20, 0}, true},
      {{10, 13.99f, 0}, true}, {{10, 20, 500}, false},
  };
  for (const auto& [target, outside] : cases) {
    // The margin is added before the aspect is applied: (5 + 1) * 0.5 = 3, not 5 * 0.5 + 1 = 3.5.
    EXPECT_EQ(CameraUtils::IsOutsideOfGivenOrthographic(center, target, 5, 1, 0.5f), outside)
        << target.x << "," << target.y;
  }
}

TEST_F(TagsTest, CameraFormsUseTheCameraPositionAndSizes) {
  auto camera = MakeEntity<CameraModel>(8.0f, Vector3{100, 0, 0});
  // Current size 4 and maximum size 8 now differ, so the checks below can tell which one each
  // helper uses: y 4.1 is outside the first, y 7.9 inside the second.
  camera->SetOrtographicSize(4.0f);
  // Until a view sets it the screen is 540 x 960.
  EXPECT_FLOAT_EQ(camera->ScreenAspect(), 540.0f / 960.0f);
  camera->SetScreenAspect(0.75f);
  const float w = 4.0f * 0.75f;
  EXPECT_FALSE(CameraUtils::IsOutsideOfOrthographic(*camera, {100, 3.9f, 0}, 0));
  EXPECT_TRUE(CameraUtils::IsOutsideOfOrthographic(*camera, {100, 4.1f, 0}, 0));
  EXPECT_FALSE(CameraUtils::IsOutsideOfMaxOrthographic(*camera, {100, 7.9f, 0}, 0));
  // This form takes both points, so the camera supplies its size and aspect but not its position
  // at x 100. The half width is 3, and 3.01 lies beyond it.
  EXPECT_TRUE(CameraUtils::IsOutsideOfOrthographic(*camera, {0, 0, 0}, {w + 0.01f, 0, 0}, 0));
}

class Scripted final : public engine::IRandomSource {
 public:
  explicit Scripted(std::vector<float> values) : _values(std::move(values)) {}
  // Throws std::out_of_range when more values are drawn than were scripted, so an extra draw
  // cannot pass unnoticed.
  float Value() override { return _values.at(draws++); }
  float Range(float min, float max) override { return min + (max - min) * Value(); }
  // Uses up no scripted value, unlike the float form.
  int Range(int min, int) override { return min; }
  std::size_t draws = 0;

 private:
  std::vector<float> _values;
};

TEST(CameraUtilsTest, PointsOutsideTheViewFollowTheDrawsInOrder) {
  using Side = CameraUtils::Side;
  // Orthographic 4 + margin 1 with aspect 0.5: h = 5, w = 2.5, centre (1, 1).
  struct Case {
    const char* name;
    Side side;
    // Both signs are drawn even for a fixed side that needs just one of them, so the position
    // along the edge is always the last value.
    std::vector<float> draws;  // [edge choice,] sx, sy, t
    Vector3 expected;
  };
  // Traced for the top case: sx 0.2 is below one half and gives a minus, t 0.5 covers half of w =
  // 2.5, so x = 1 - 1.25 and y = 1 + 5 = 6. For the right side sy 0.3 gives the minus, and y = 1 -
  // 0.4 * 5 = -1.
  const std::vector<Case> cases = {
      {"top: x along the edge, sign from sx", Side::Top, {0.2f, 0.9f, 0.5f}, {1 - 1.25f, 6, 0}},
      {"bottom", Side::Bottom, {0.8f, 0.9f, 1.0f}, {1 + 2.5f, -4, 0}},
      {"right: y along the edge, sign from sy",
       Side::Right,
       {0.1f, 0.3f, 0.4f},
       {3.5f, 1 - 2.0f, 0}},
      {"left", Side::Left, {0.9f, 0.7f, 0.0f}, {-1.5f, 1, 0}},
      {"any above one half: a side edge",
       Side::Any,
       {0.7f, 0.9f, 0.1f, 0.25f},
       {3.5f, 1 - 1.25f, 0}},
      {"any at one half: top or bottom", Side::Any, {0.5f, 0.4f, 0.6f, 0.5f}, {1 - 1.25f, 6, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The shared source takes ownership below. This raw pointer is kept to read the draw count and
    // is good until the next case installs its own source.
    auto* source = new Scripted(c.draws);
    engine::Random::SetShared(std::unique_ptr<engine::IRandomSource>(source));
    const Vector3 point =
        CameraUtils::GetOutOfGivenOrthographicLocation(4, {1, 1, 0}, c.side, 1, 0.5f);
    EXPECT_NEAR(point.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(point.y, c.expected.y, 1e-5f);
    // Too few draws would go unnoticed by at(), so the number is compared as well.
    EXPECT_EQ(source->draws, c.draws.size());
  }
  // Replaces the last scripted source, which has no values left, with a seeded one. No fixture
  // does this for a plain TEST.
  engine::Random::SeedShared(20261222);
}

TEST(CameraUtilsTest, TopPointsLieOnTheTopEdgeAndAreNeverInside) {
  engine::Random::SeedShared(7);
  const Vector3 center{-3, 2, 0};
  // Half height 5 + 1 = 6 and half width 6 * 0.75 = 4.5, so top points have y 8 and x between -7.5
  // and 1.5.
  const float h = 6, w = 6 * 0.75f;
  for (int i = 0; i < 500; ++i) {
    const Vector3 p =
        CameraUtils::GetOutOfGivenOrthographicLocation(5, center, CameraUtils::Side::Top, 1, 0.75f);
    ASSERT_FLOAT_EQ(p.y, center.y + h);
    ASSERT_GE(p.x, center.x - w);
    ASSERT_LE(p.x, center.x + w);
    // With margin 1.5 the points lie on a border 6.5 high and 4.875 wide from the centre, clear of
    // the plain view's 5 and 3.75.
    const Vector3 any = CameraUtils::GetOutOfGivenOrthographicLocation(
        5, center, CameraUtils::Side::Any, 1.5f, 0.75f);
    // A point on the border of the area enlarged by the margin is outside the plain view.
    ASSERT_TRUE(CameraUtils::IsOutsideOfGivenOrthographic(center, any, 5, 0, 0.75f));
  }
  engine::Random::SeedShared(20261222);
}

}  // namespace
}  // namespace sumfire::testing
