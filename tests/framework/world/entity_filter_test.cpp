/*
 * Checks that a filter holds the tracked entities its rules admit while their tags, components and
 * lifetimes change. Entities register with a process-wide tracker, which relays their changes; a
 * live filter then judges the entity again and raises its own event when the entity enters or
 * leaves. Rules are assembled between an open and a close call on shared state, and equal rules
 * for the same entity class share one counted filter, so a Create has to be matched by a Clean.
 * Many tests write entries as plus and leaves as minus into one text, so the expected strings fix
 * the order of events too.
 */
#include "framework/world/entity_filter.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "world_test_support.hpp"

namespace sumfire::testing {
namespace {

using EntityFilterTest = WorldTest;

TEST_F(EntityFilterTest, TagChangesMoveEntitiesInAndOut) {
  Recorder recorder;
  auto filter = EntityFilter<EntityModel>::Create(FilterRules::CreateHasAllTagsFilter("a", {"b"}));
  // The position in this list becomes the entity's name in the recorded text, so +0 means that the
  // first one entered.
  std::vector<std::shared_ptr<EntityModel>> known = {Entity(), Entity({"b"})};
  RecordFilter(*filter, recorder, &known);
  auto tags0 = known[0]->GetModelTags();
  // One of the two required tags is not enough, so nothing is recorded yet.
  tags0->AddTag("a");
  tags0->AddTag("b");      // now matches
  tags0->AddTag("b");      // duplicate: nothing
  tags0->AddTag("extra");  // still matches: nothing new
  // This entity already carries b, so the missing a completes the match and it enters second.
  known[1]->GetModelTags()->AddTag("a");
  tags0->RemoveTag("a");  // the last tag that made it match
  tags0->AddTag("a");
  EXPECT_EQ(recorder.text, "+0|+1|-0|+0|");
  // The filter lists entities in order of entry. Entity 0 left and came back, so it now stands
  // behind entity 1.
  EXPECT_EQ(Names(filter->GetAll(), known), "10");
  filter->Clean();
}

TEST_F(EntityFilterTest, ExistingMatchesAreThereAtOnceInTrackingOrder) {
  // Elements of a braced list are evaluated from left to right, so the tracking order equals the
  // index order that the expected names rely on.
  std::vector<std::shared_ptr<EntityModel>> known = {Entity({"x"}), Entity(), Entity({"x", "y"}),
                                                     Entity({"x"})};
  // Created after the entities, so it has to collect the matches already in the tracker: 0, 2 and
  // 3, while the untagged 1 stays out.
  auto filter = EntityFilter<EntityModel>::Create(FilterRules::CreateHasAnyTagsFilter("x"));
  EXPECT_EQ(Names(filter->GetAll(), known), "023");
  filter->Clean();
}

TEST_F(EntityFilterTest, EqualRulesInAnotherOrderShareOneFilterAndCountUsers) {
  FilterRules::OpenConstructHasAnyTags("x", {"y"});
  FilterRules::AddTagToConstruct("z", TagFilterType::HasNoneOfTags);
  FilterRules::AddComponentToConstruct<LivesComp>(true);
  FilterRules::AddComponentToConstruct<ShieldComp>(false);
  const FilterRules first = FilterRules::CloseConstruct();

  // Starts from an empty rule set and adds the same rules in another order, so equality cannot
  // rest on position.
  FilterRules::OpenConstructOnFilterRules(FilterRules());
  FilterRules::AddComponentToConstruct<ShieldComp>(false);
  FilterRules::AddTagToConstruct("z", TagFilterType::HasNoneOfTags);
  FilterRules::AddComponentToConstruct<LivesComp>(true);
  FilterRules::AddTagToConstruct("x", TagFilterType::HasAnyTag);
  FilterRules::AddTagToConstruct("y", TagFilterType::HasAnyTag);
  FilterRules::AddTagToConstruct("y", TagFilterType::HasAnyTag);  // equal rule: not repeated
  FilterRules::AddTagToConstruct("", TagFilterType::HasAnyTag);   // empty: ignored
  const FilterRules second = FilterRules::CloseConstruct();

  ASSERT_TRUE(first.Equals(second));
  auto a = EntityFilter<EntityModel>::Create(first);
  // Equal rules yield the existing object with its use count raised to 2, not a second filter.
  auto b = EntityFilter<EntityModel>::Create(second);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->UseCount(), 2);
  // Different flag, different class of entity: different filters.
  FilterRules::OpenConstructOnFilterRules(first);
  // The base rules accept a disabled shield, and this one demands an enabled one, so the result no
  // longer equals the first set.
  FilterRules::AddComponentToConstruct<ShieldComp>(true);
  auto c = EntityFilter<EntityModel>::Create(FilterRules::CloseConstruct());
  EXPECT_NE(c, a);
  auto d = EntityFilter<EnemyModel>::Create(first);
  // Live filters are kept separately per entity class: the two filters for EntityModel are not
  // counted here, and the same rules are not shared across classes.
  EXPECT_EQ(EntityFilter<EnemyModel>::LiveFilterCount(), 1u);

  auto entity = Entity({"y"});
  entity->AddComponent<LivesComp>();
  entity->AddComponent<ShieldComp>();
  EXPECT_TRUE(a->Has(entity.get()));
  Recorder recorder;
  RecordFilter(*a, recorder);
  // Both pointers name one filter, so this brings the count from 2 to 1, and the filter stays live
  // with its content.
  a->Clean();
  EXPECT_FALSE(a->IsReleased());
  EXPECT_TRUE(a->Has(entity.get()));
  b->Clean();  // the last use: empties itself
  EXPECT_TRUE(a->IsReleased());
  // Emptying on the last release is announced like an ordinary leave, so listeners are not left
  // with an entity they believe is still inside.
  EXPECT_EQ(recorder.text, "-e|");
  EXPECT_TRUE(a->GetAll().empty());
  // More releases than users do nothing, and a released filter no longer follows the world.
  a->Clean();
  a->Clean();
  entity->GetModelTags()->AddTag("x");
  EXPECT_EQ(recorder.text, "-e|");
  EXPECT_EQ(a->UseCount(), 0);
  // A new Create with those rules gives a new live filter.
  auto again = EntityFilter<EntityModel>::Create(second);
  // The old filter is still held by a and b, so its address cannot have been reused and differing
  // pointers do prove a new object.
  EXPECT_NE(again, a);
  EXPECT_TRUE(again->Has(entity.get()));
  again->Clean();
  c->Clean();
  d->Clean();
}

// Runs the same four steps against both settings of the enabled flag. With it set, disabling
// counts as a leave and enabling as an entry; without it, just adding and removing the component
// are noticed.
TEST_F(EntityFilterTest, ComponentRulesFollowAddingRemovingAndEnabling) {
  struct Case {
    const char* name;
    bool mustBeEnabled;
    std::string expected;
  };
  // Steps: add, disable, enable, remove.
  const std::vector<Case> cases = {
      {"must be enabled", true, "+e|-e|+e|-e|"},
      {"disabled counts", false, "+e|-e|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilterRules::OpenConstructNoTags();
    FilterRules::AddComponentToConstruct<LivesComp>(c.mustBeEnabled);
    auto filter = EntityFilter<EntityModel>::Create(FilterRules::CloseConstruct());
    Recorder recorder;
    RecordFilter(*filter, recorder);
    auto entity = Entity();
    auto lives = entity->AddComponent<LivesComp>();
    lives->SetEnabledState(false);
    lives->SetEnabledState(true);
    entity->RemoveComponent<LivesComp>();
    // Compared before the clean-up below, so nothing that releasing the filter or destroying the
    // entity might raise can enter the text.
    EXPECT_EQ(recorder.text, c.expected);
    filter->Clean();
    DestroyFully(entity);
  }
}

// Judges entities directly, without a filter. The three kinds of tag rule form groups that must
// all hold: at least one tag of the any group, every tag of the all group, and none of the
// forbidden group. A kind with no rules is no obstacle.
TEST_F(EntityFilterTest, RulePermissionTable) {
  struct Case {
    const char* name;
    std::vector<TagRule> rules;
    std::vector<std::string> tags;
    bool admitted;
  };
  using F = TagFilterType;
  const std::vector<Case> cases = {
      {"no rules admit everything", {}, {}, true},
      {"any: one present", {{"a", F::HasAnyTag}, {"b", F::HasAnyTag}}, {"b"}, true},
      {"any: none present", {{"a", F::HasAnyTag}, {"b", F::HasAnyTag}}, {"c"}, false},
      {"all: one missing", {{"a", F::HasAllTags}, {"b", F::HasAllTags}}, {"a"}, false},
      {"all: all present", {{"a", F::HasAllTags}, {"b", F::HasAllTags}}, {"b", "a", "c"}, true},
      {"none: absent", {{"a", F::HasNoneOfTags}}, {"b"}, true},
      {"none: present", {{"a", F::HasNoneOfTags}}, {"b", "a"}, false},
      {"none: untagged entity", {{"a", F::HasNoneOfTags}}, {}, true},
      {"mixed: all conditions hold",
       {{"a", F::HasAnyTag}, {"b", F::HasAllTags}, {"c", F::HasNoneOfTags}},
       {"a", "b"},
       true},
      {"mixed: forbidden tag",
       {{"a", F::HasAnyTag}, {"b", F::HasAllTags}, {"c", F::HasNoneOfTags}},
       {"a", "b", "c"},
       false},
      {"tags are case-sensitive", {{"a", F::HasAnyTag}}, {"A"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilterRules::OpenConstructNoTags();
    for (const TagRule& rule : c.rules) FilterRules::AddTagToConstruct(rule.Tag, rule.FilterType);
    const FilterRules rules = FilterRules::CloseConstruct();
    auto entity = Entity(c.tags);
    // Asked of the entity itself, so the answer depends on its tags at this moment and not on the
    // order of tracker events.
    EXPECT_EQ(rules.HasFilterPermission(*entity), c.admitted);
    DestroyFully(entity);
  }
}

TEST_F(EntityFilterTest, ReadyMadeRulesPutTheSingleTagLastAndSkipEmptyTags) {
  const FilterRules rules = FilterRules::CreateHasNoneOfTagsFilter("last", {"one", "", "two"});
  // Four tags go in and the empty one is dropped, leaving one, two and last in that order.
  ASSERT_EQ(rules.TagRules().size(), 3u);
  EXPECT_EQ(rules.TagRules()[0], (TagRule{"one", TagFilterType::HasNoneOfTags}));
  EXPECT_EQ(rules.TagRules()[2], (TagRule{"last", TagFilterType::HasNoneOfTags}));
  // A lone empty tag leaves no rule at all, and a rule set without rules admits any entity, as the
  // table in the test above shows.
  EXPECT_TRUE(FilterRules::CreateHasAnyTagsFilter("").TagRules().empty());
  // The kind of rule is part of the comparison, even though for a single tag both kinds admit the
  // same entities.
  EXPECT_FALSE(
      FilterRules::CreateHasAnyTagsFilter("a").Equals(FilterRules::CreateHasAllTagsFilter("a")));
}

// Guards the sharing of filters: if two different rule sets compared equal, a caller would be
// handed a filter with the wrong content.
TEST_F(EntityFilterTest, RepeatedTagsNeverMakeDifferentRulesEqual) {
  // Repeats are dropped when the rules are made.
  EXPECT_EQ(FilterRules::CreateHasAnyTagsFilter("a", {"a", "b", "b"}).TagRules().size(), 2u);
  // A request for "any of a, b" does not get the live "any of a" filter.
  auto anyOfA = EntityFilter<EntityModel>::Create(FilterRules::CreateHasAnyTagsFilter("a", {"a"}));
  auto anyOfAB = EntityFilter<EntityModel>::Create(FilterRules::CreateHasAnyTagsFilter("a", {"b"}));
  EXPECT_NE(anyOfA, anyOfAB);
  auto onlyB = Entity({"b"});
  // The entity has b alone, so the two filters must differ in content, not just in address.
  EXPECT_EQ(anyOfA->GetAll().size(), 0u);
  EXPECT_EQ(anyOfAB->GetAll().size(), 1u);
  // Rules built by hand with a repeat compare as sets, both ways, in any order.
  FilterRules::OpenConstructNoTags();
  FilterRules::AddTagToConstruct("a", TagFilterType::HasAnyTag);
  FilterRules::AddTagToConstruct("b", TagFilterType::HasAnyTag);
  const FilterRules built = FilterRules::CloseConstruct();
  EXPECT_TRUE(built.Equals(FilterRules::CreateHasAnyTagsFilter("a", {"b"})));
  EXPECT_TRUE(FilterRules::CreateHasAnyTagsFilter("b", {"a"}).Equals(built));
  // Checked in both directions, because a is found in both sets and a comparison that looked from
  // one side only could overlook the extra b.
  EXPECT_FALSE(built.Equals(FilterRules::CreateHasAnyTagsFilter("a")));
  EXPECT_FALSE(FilterRules::CreateHasAnyTagsFilter("a").Equals(built));
  DestroyFully(onlyB);
  anyOfA->Clean();
  anyOfAB->Clean();
}

TEST_F(EntityFilterTest, OnlyOneConstructionMayBeOpen) {
  FilterRules::OpenConstructHasAllTags("a");
  try {
    // The construction is shared state, so a second open would mix two rule sets; it is refused
    // with an exception instead.
    FilterRules::OpenConstructNoTags();
    FAIL() << "expected a throw";
  } catch (const FilterConstructionError& e) {
    EXPECT_STREQ(
        e.what(),
        "Tried opening a filter creation while a previous one has not yet been closed using "
        "`CloseFilterRulesCreation`");
  }
  // The open construction is untouched by the refused one.
  FilterRules rules;
  // Closing also matters for what follows: a construction left open would make the next open
  // throw, in later tests too. This overload writes the result into the object passed in.
  FilterRules::CloseConstruct(rules);
  EXPECT_TRUE(rules.Equals(FilterRules::CreateHasAllTagsFilter("a")));
  EXPECT_FALSE(FilterRules::IsConstructionOpen());
  // Opens and closes once more to show that the refused attempt left nothing blocked.
  FilterRules::OpenConstructNoTags();
  FilterRules::CloseConstruct();
}

TEST_F(EntityFilterTest, DestroyedEntitiesLeaveBeforeTheirComponentsAreRemoved) {
  Recorder recorder;
  // Component callbacks write into the same recorder as the filters and the tracker, so one string
  // shows the order across all three.
  ComponentRecorder() = &recorder;
  auto filterA = EntityFilter<EntityModel>::Create(FilterRules::CreateHasAnyTagsFilter("a"));
  auto filterB = EntityFilter<EntityModel>::Create();
  RecordFilter(*filterA, recorder, nullptr, "A");
  RecordFilter(*filterB, recorder, nullptr, "B");
  auto untracked = EntityTracker::Instance().UntrackedEvent().Subscribe(
      [&](EntityModel*) { recorder.Add("tracker-"); });
  auto entity = Entity({"a"});
  entity->AddComponent<LivesComp>();
  auto onDestroy = entity->DestroyEvent().Subscribe([&](BaseModel*) { recorder.Add("destroy"); });
  // Discards the entries made while the entity was set up, leaving the destruction alone to be
  // compared.
  recorder.text.clear();
  DestroyFully(entity);
  // Filters subscribed to the tracker first; every leave comes before the components go.
  EXPECT_EQ(recorder.text, "A-e|B-e|tracker-|destroy|LivesComp.removed|");
  EXPECT_FALSE(EntityTracker::Instance().Has(entity.get()));
  // Tags can no longer be read once destruction is complete, so a handler that needs them has to
  // do its work in one of the earlier steps.
  EXPECT_EQ(entity->GetModelTags(), nullptr);
  filterA->Clean();
  filterB->Clean();
}

TEST_F(EntityFilterTest, DeferredRegistrationHidesTheEntityUntilCalled) {
  auto filter = EntityFilter<EntityModel>::Create(FilterRules::CreateHasAnyTagsFilter("late"));
  Recorder recorder;
  RecordFilter(*filter, recorder);
  int tracked = 0;
  auto trackedSubscription =
      EntityTracker::Instance().TrackedEvent().Subscribe([&](EntityModel*) { ++tracked; });

  // Filled in by the constructor it is passed to. Until it is called, the entity exists but the
  // tracker does not know it.
  EntityModel::RegisterCaller registerEntity;
  auto entity = MakeModel<EntityModel>(engine::Vector3{1, 2, 3}, registerEntity);
  // The tag is set before registration, so no filter hears of the change; the match is found when
  // the entity is registered.
  entity->GetModelTags()->AddTag("late");
  EXPECT_FALSE(EntityTracker::Instance().Has(entity.get()));
  EXPECT_EQ(recorder.text, "");
  EXPECT_EQ(entity->GetModelTransform()->Position(), (engine::Vector3{1, 2, 3}));
  registerEntity();
  registerEntity();
  // Three requests in a row, two through the caller and one direct, must result in a single
  // announcement.
  entity->RegisterSelfAsEntity();
  EXPECT_EQ(tracked, 1);
  EXPECT_EQ(recorder.text, "+e|");
  EXPECT_TRUE(EntityTracker::Instance().Has(entity.get()));

  // The registration of a destroyed entity is undone at once.
  EntityModel::RegisterCaller late;
  auto destroyed = MakeModel<EntityModel>(late);
  DestroyFully(destroyed);
  // The caller outlives the entity's destruction and can still be invoked; the entity must not
  // remain in the tracker afterwards.
  late();
  EXPECT_FALSE(EntityTracker::Instance().Has(destroyed.get()));
  filter->Clean();
}

TEST_F(EntityFilterTest, FiltersOfADerivedClassSeeOnlyThatClass) {
  auto enemies = EntityFilter<EnemyModel>::Create();
  auto rocks = EntityFilter<RockModel>::Create();
  Recorder recorder;
  RecordFilter(*enemies, recorder, nullptr, "enemy");
  RecordFilter(*rocks, recorder, nullptr, "rock");
  // Its tag spells enemy but its class is the plain one, so it must stay out of both filters: the
  // type decides, not the tag.
  auto plain = Entity({"enemy"});
  auto enemy = MakeModel<EnemyModel>();  // registers itself at the end of its constructor
  auto rock = MakeEntity<RockModel>();   // registered once fully built
  EXPECT_EQ(recorder.text, "enemy+e|rock+e|");
  EXPECT_EQ(enemies->GetAll().size(), 1u);
  EXPECT_EQ(enemies->GetFirst().get(), enemy.get());
  EXPECT_EQ(rocks->GetFirst().get(), rock.get());
  enemies->Clean();
  rocks->Clean();
  // Releasing the last use also takes the filter out of the per-class list, so none lingers for
  // later requests.
  EXPECT_EQ(EntityFilter<RockModel>::LiveFilterCount(), 0u);
}

// Creates another entity inside its own constructor, as a ship creates its gun.
class ShipModel final : public EntityModel {
 public:
  // Records what the tracker knows while the ship is still being built. The gun is complete and
  // registered by then, the ship is not.
  ShipModel() {
    GetModelTags()->AddTag("ship");
    gun = MakeModel<EntityModel>();
    gunTrackedDuringConstruction = EntityTracker::Instance().Has(gun.get());
    shipTrackedDuringConstruction = EntityTracker::Instance().Has(this);
  }
  std::shared_ptr<EntityModel> gun;
  // Both flags start with the opposite of the expected result, so the test cannot pass unless the
  // constructor body really sets them.
  bool gunTrackedDuringConstruction = false;
  bool shipTrackedDuringConstruction = true;
};

TEST_F(EntityFilterTest, MakeEntityRegistersTheOuterEntityAfterItsWholeConstruction) {
  auto ships = EntityFilter<ShipModel>::Create(FilterRules::CreateHasAnyTagsFilter("ship"));
  // Registration waits until the whole constructor has run, so the filter finds the ship with its
  // tag already in place.
  auto ship = MakeEntity<ShipModel>();
  EXPECT_TRUE(ship->gunTrackedDuringConstruction);
  EXPECT_FALSE(ship->shipTrackedDuringConstruction);
  EXPECT_TRUE(ships->Has(ship.get()));
  auto all = EntityTracker::Instance().GetAll();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], ship->gun);  // the gun was registered first
  // A self-registering entity made with MakeEntity registers exactly once.
  int tracked = 0;
  auto subscription =
      EntityTracker::Instance().TrackedEvent().Subscribe([&](EntityModel*) { ++tracked; });
  // The class registers itself in its constructor, so the registration that MakeEntity adds must
  // find nothing left to do.
  auto enemy = MakeEntity<EnemyModel>();
  EXPECT_EQ(tracked, 1);
  EXPECT_FALSE(enemy->CanRegister());
  ships->Clean();
  EXPECT_EQ(EntityFilter<ShipModel>::LiveFilterCount(), 0u);
}

TEST_F(EntityFilterTest, ATransformAndTheOwnTagsCannotBeRemovedOrDoubled) {
  auto entity = Entity({"a"});
  auto transform = entity->GetModelTransform();
  // A second transform is refused with a null result, so callers cannot assume that adding a
  // component always yields one.
  EXPECT_EQ(entity->AddComponent<ModelTransform>(), nullptr);
  // Both removals are ignored while the entity lives, so other code may keep relying on its
  // transform and tags.
  entity->RemoveComponent<ModelTransform>();
  entity->RemoveComponent(entity->GetModelTags().get());
  EXPECT_EQ(entity->GetComponent<ModelTransform>(), transform);
  EXPECT_EQ(entity->GetComponent<ModelTags>(), entity->GetModelTags());
  EXPECT_TRUE(entity->GetModelTags()->HasTag("a"));
  DestroyFully(entity);
  // Destroying the entity does remove the transform. The local pointer keeps the component alive,
  // so its state can still be read.
  EXPECT_EQ(transform->ComponentState(), ModelComponentState::Removed);
}

TEST_F(EntityFilterTest, TrackerRegistersOnceAndCleanDestroysEveryEntity) {
  auto& tracker = EntityTracker::Instance();
  int tracked = 0;
  auto trackedSubscription = tracker.TrackedEvent().Subscribe([&](EntityModel*) { ++tracked; });
  auto a = Entity();
  auto b = Entity();
  // The entity was registered when it was made, so this repeat raises no event and the total stays
  // at 2, one per entity.
  tracker.Register(a.get());
  EXPECT_EQ(tracked, 2);
  std::string tags;
  auto added = tracker.EntityAddedTagEvent().Subscribe(
      [&](EntityModel*, const std::string& tag) { tags += "+" + tag; });
  auto removed = tracker.EntityRemovedTagEvent().Subscribe(
      [&](EntityModel*, const std::string& tag) { tags += "-" + tag; });
  a->GetModelTags()->AddTag("t");
  a->GetModelTags()->RemoveTag("t");
  EXPECT_EQ(tags, "+t-t");
  // Destroys the entities but does not free these two: the local pointers still own them, so they
  // can be asked about their state below.
  tracker.Clean();
  EXPECT_TRUE(a->IsDestroyed());
  EXPECT_TRUE(b->IsDestroyed());
  EXPECT_EQ(tracker.Count(), 0u);
  // Still usable for the next scene.
  auto c = Entity();
  EXPECT_TRUE(tracker.Has(c.get()));
}

// Both filters exist before the handler, so they first judge the entity without its tag and
// component and reject it. It can get in only if changes made during the announcement are already
// relayed.
TEST_F(EntityFilterTest, ChangesMadeWhileAnEntityIsAnnouncedReachEarlierFilters) {
  auto ready = EntityFilter<EntityModel>::Create(FilterRules::CreateHasAnyTagsFilter("ready"));
  FilterRules::OpenConstructNoTags();
  FilterRules::AddComponentToConstruct(Type::Of<LivesComp>(), true);
  auto alive = EntityFilter<EntityModel>::Create(FilterRules::CloseConstruct());
  // As an automatic view factory does: a handler of the announcement changes the entity.
  auto onTracked = EntityTracker::Instance().TrackedEvent().Subscribe([](EntityModel* e) {
    e->GetModelTags()->AddTag("ready");
    e->AddComponent<LivesComp>();
  });
  auto entity = Entity();
  EXPECT_TRUE(ready->Has(entity.get()));
  EXPECT_TRUE(alive->Has(entity.get()));
  // Stops the handler here, so the entity created next is not changed by it.
  onTracked.Reset();

  // An entity the tracker refuses is not followed: its changes are never relayed.
  int relayed = 0;
  auto onTag = EntityTracker::Instance().EntityAddedTagEvent().Subscribe(
      [&](EntityModel*, const std::string&) { ++relayed; });
  engine::ScopedLogCapture log(true);
  // Lives on the stack, so no shared_ptr owns it; the tracker turns it away with a warning.
  EntityModel local;
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "cannot be tracked"));
  local.GetModelTags()->AddTag("ready");
  EXPECT_EQ(relayed, 0);
  EXPECT_FALSE(ready->Has(&local));
  DestroyFully(entity);
  ready->Clean();
  alive->Clean();
}

TEST_F(EntityFilterTest, AFilterReleasedDuringARaiseIsSkippedQuietly) {
  // Filter A's handler releases filter B while the tracker is still relaying the same change:
  // B's pending handler must neither run on the released filter nor touch freed memory.
  auto a = EntityFilter<EntityModel>::Create(FilterRules::CreateHasAnyTagsFilter("go"));
  auto b = EntityFilter<EntityModel>::Create(FilterRules::CreateHasAllTagsFilter("go"));
  // Lets the handler reach the second filter without becoming another owner, which would keep it
  // alive past the reset.
  std::weak_ptr<EntityFilter<EntityModel>> weakB = b;
  int bTracked = 0;
  auto onTracked = b->TrackedEvent().Subscribe([&](EntityModel*) { ++bTracked; });
  auto onTracked2 = a->TrackedEvent().Subscribe([&](EntityModel*) {
    if (auto filter = weakB.lock()) {
      // The locked pointer keeps the filter alive through Clean and is gone before the reset
      // below, which then really frees it.
      filter->Clean();
    }
    b.reset();  // its last owner lets go too
  });
  auto entity = Entity();
  entity->GetModelTags()->AddTag("go");
  EXPECT_TRUE(weakB.expired());
  // The entity does satisfy the second filter's rules, so a count of 0 means that the pending
  // handler was skipped, not that the tag failed to match.
  EXPECT_EQ(bTracked, 0);
  EXPECT_TRUE(a->Has(entity.get()));
  a->Clean();
}

TEST_F(EntityFilterTest, AnEntityDestroyedByAFilterHandlerIsNotAdmittedByLaterFilters) {
  // Created first, so its handler destroys the entity before the tag change reaches the second
  // filter.
  auto first = EntityFilter<EntityModel>::Create(FilterRules::CreateHasAnyTagsFilter("doomed"));
  auto onTracked3 = first->TrackedEvent().Subscribe([](EntityModel* e) {
    e->Destroy();
    e->Destroy();
  });
  auto all = EntityFilter<EntityModel>::Create(FilterRules::CreateHasNoneOfTagsFilter("other"));
  // Has no forbidden tag, so the second filter admits it right away. It must drop out on
  // destruction and not be let in again by the tag change still being relayed.
  auto entity = Entity();
  entity->GetModelTags()->AddTag("doomed");
  EXPECT_TRUE(entity->IsDestroyed());
  // The local pointer still owns the entity, so its address is not reused and the lookups below
  // concern this very object.
  EXPECT_FALSE(all->Has(entity.get()));
  EXPECT_FALSE(first->Has(entity.get()));
  EXPECT_TRUE(all->GetAll().empty());
  first->Clean();
  all->Clean();
}

TEST_F(EntityFilterTest, AnEntityFreedWithoutDestroyDropsOutAndItsAddressCanBeReused) {
  auto filter = EntityFilter<EntityModel>::Create(FilterRules::CreateHasAnyTagsFilter("t"));
  // A freed entity's address may be handed to the next one. A leftover entry could then answer for
  // the wrong entity or keep the new one from entering, so the cycle is repeated many times.
  for (int i = 0; i < 50; ++i) {
    auto entity = Entity({"t"});
    ASSERT_TRUE(filter->Has(entity.get()));
  }  // each entity is freed by its owner without Destroy
  EXPECT_TRUE(filter->GetAll().empty());
  auto fresh = Entity({"t"});
  // Exactly one entry, the new entity: none of the fifty freed ones came back with it.
  EXPECT_EQ(filter->GetAll().size(), 1u);
  filter->Clean();
}

}  // namespace
}  // namespace sumfire::testing
