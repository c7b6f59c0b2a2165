// Component lifecycle orders, look-ups and refusals.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/base_model.hpp"
#include "framework/core/controller.hpp"
#include "test_support.hpp"

namespace sumfire {
namespace {

using testing::BulletsLikeComp;
using testing::LivesLikeComp;
using testing::RecordingComp;
using testing::RecordingModel;
using testing::RecordingView;
using testing::SpecialLivesComp;
using testing::TakeLog;
using Log = std::vector<std::string>;

// Adds its components in the constructor, as derived models do.
class ShipModel : public RecordingModel {
 public:
  ShipModel() : RecordingModel("ship") {
    AddComponent<LivesLikeComp>();
    AddComponent<BulletsLikeComp>();
  }
};

class ComponentLifecycle : public ::testing::Test {
 protected:
  // TakeLog() returns the shared log and empties it, so this drops whatever an earlier test left
  // behind. The tests use it the same way to discard the entries of their own preparation.
  void SetUp() override { TakeLog(); }
  // Models torn down in the tests below are kept by this application's queue.
  testing::SceneViewHost host;
};

TEST_F(ComponentLifecycle, ConstructorComponentsWaitForTheLinkThenReadyInAddingOrder) {
  auto ship = MakeModel<ShipModel>();
  // Each component is added and announced before the next one is made. No Ready entry appears yet,
  // because the model has no controller.
  EXPECT_EQ(TakeLog(),
            (Log{"Added:lives", "AddedEvent:lives", "Added:bullets", "AddedEvent:bullets"}));
  EXPECT_EQ(ship->GetComponent<LivesLikeComp>()->ComponentState(),
            ModelComponentState::Initialized);

  RecordingView view;
  Controller::Link(*ship, view);
  // Ready and Enabled come as a pair for each component, so lives is already enabled when bullets
  // becomes ready. The view frames the whole sequence: its early hook runs before any component is
  // ready, its late one after the model has announced itself.
  EXPECT_EQ(TakeLog(), (Log{"OnPreViewReady:view", "Ready:lives", "Enabled:lives", "Ready:bullets",
                            "Enabled:bullets", "OnModelReady:ship", "ModelReadyEvent:ship",
                            "OnViewReady:view"}));
  EXPECT_EQ(ship->GetComponent<LivesLikeComp>()->ComponentState(), ModelComponentState::Active);
}

TEST_F(ComponentLifecycle, ComponentAddedToAReadyModelGetsAddedEventBetweenAddedAndReady) {
  auto model = MakeModel<RecordingModel>("m");
  RecordingView view;
  Controller::Link(*model, view);
  TakeLog();
  auto comp = model->AddComponent<LivesLikeComp>();
  ASSERT_NE(comp, nullptr);
  // On a linked model AddComponent runs the whole sequence before it returns, so the caller
  // receives a component that is already ready and enabled.
  EXPECT_EQ(TakeLog(), (Log{"Added:lives", "AddedEvent:lives", "Ready:lives", "Enabled:lives"}));
  EXPECT_EQ(comp->Parent(), model.get());
}

TEST_F(ComponentLifecycle, TeardownOrderAndNoRemovalEvents) {
  auto ship = MakeModel<ShipModel>();
  RecordingView view;
  Controller::Link(*ship, view);
  // Only bullets is disabled beforehand, so the teardown log can show both courses: an enabled
  // component hears Disabled and Removed, a disabled one only Removed.
  ship->SetComponentEnabledState<BulletsLikeComp>(false);
  // This shared pointer keeps the component alive past the teardown, for the checks on its cleared
  // links below.
  auto lives = ship->GetComponent<LivesLikeComp>();
  TakeLog();

  ship->Destroy();
  // The view is torn down around the model; the disabled component gets no second Disabled.
  EXPECT_EQ(TakeLog(), (Log{"DestroyEvent:ship", "OnModelDestroy:ship", "Disabled:lives",
                            "Removed:lives", "Removed:bullets", "OnViewDestroy:view"}));
  EXPECT_TRUE(ship->IsDestroyed());
  EXPECT_EQ(lives->ComponentState(), ModelComponentState::Removed);
  EXPECT_EQ(lives->Components(), nullptr);
  EXPECT_EQ(lives->Parent(), nullptr);
  EXPECT_EQ(ship->LinkingController(), nullptr);
  EXPECT_EQ(ship->GetMethodPermitter(), nullptr);
}

// Looks up a sibling through its model in its teardown hooks.
class SiblingLookingComp : public RecordingComp {
 public:
  SiblingLookingComp() { label = "looking"; }

 protected:
  void Disabled() override { Look("Disabled"); }
  void Removed() override { Look("Removed"); }

 private:
  // Logs "bullets" when the sibling can still be found and "none" when it, or the parent, is gone.
  // The parent is checked first because a removed component has none.
  void Look(const std::string& hook) {
    BaseModel* parent = Parent();
    const bool found = parent && parent->GetComponent<BulletsLikeComp>() != nullptr;
    testing::Record(hook + ":looking:" + (found ? "bullets" : "none"));
  }
};

TEST_F(ComponentLifecycle, TeardownHooksStillFindSiblingsNotYetRemoved) {
  auto model = MakeModel<RecordingModel>("m");
  model->AddComponent<SiblingLookingComp>();
  model->AddComponent<BulletsLikeComp>();
  RecordingView view;
  Controller::Link(*model, view);
  TakeLog();
  model->Destroy();
  // Teardown finishes one component before it starts the next. The looking component was added
  // first, so both of its hooks run while bullets is still in the model.
  EXPECT_EQ(TakeLog(), (Log{"DestroyEvent:m", "OnModelDestroy:m", "Disabled:looking:bullets",
                            "Removed:looking:bullets", "Disabled:bullets", "Removed:bullets",
                            "OnViewDestroy:view"}));
  // Afterwards the model has no components at all.
  EXPECT_EQ(model->GetComponent<BulletsLikeComp>(), nullptr);
}

TEST_F(ComponentLifecycle, EnabledStateChangesRaiseOnlyOnRealChanges) {
  auto model = MakeModel<RecordingModel>("m");
  RecordingView view;
  Controller::Link(*model, view);
  auto comp = model->AddComponent<LivesLikeComp>();
  TakeLog();

  comp->SetEnabledState(false);
  // The model's event is raised before the component's own hook, here and on enabling.
  EXPECT_EQ(TakeLog(), (Log{"DisabledEvent:lives", "Disabled:lives"}));
  EXPECT_FALSE(comp->IsEnabled());
  // Neither the component's own setter nor the model's may raise anything when the state is
  // already the requested one.
  comp->SetEnabledState(false);
  model->SetComponentEnabledState<LivesLikeComp>(false);
  EXPECT_EQ(TakeLog(), Log{});
  bool enabled = true;
  // The return value says whether the model has such a component, the out parameter whether that
  // component is enabled.
  EXPECT_TRUE(model->TryIsEnabledCheck<LivesLikeComp>(enabled));
  EXPECT_FALSE(enabled);
  model->SetComponentEnabledState<LivesLikeComp>(true);
  EXPECT_EQ(TakeLog(), (Log{"EnabledEvent:lives", "Enabled:lives"}));
  comp->SetEnabledState(true);
  EXPECT_EQ(TakeLog(), Log{});
  EXPECT_FALSE(model->TryIsEnabledCheck<BulletsLikeComp>(enabled));
  EXPECT_FALSE(enabled);
}

// Intended: a component disabled before its model is ready hears Disabled() twice.
TEST_F(ComponentLifecycle, DisabledBeforeReadyHearsDisabledTwice) {
  auto ship = MakeModel<ShipModel>();
  TakeLog();
  ship->SetComponentEnabledState<LivesLikeComp>(false);
  EXPECT_EQ(TakeLog(), (Log{"DisabledEvent:lives", "Disabled:lives"}));  // the first one
  RecordingView view;
  Controller::Link(*ship, view);
  const Log log = TakeLog();
  // The second Disabled takes the place of Enabled: after Ready a component hears the hook that
  // matches its current state.
  const Log expectedStart = {"OnPreViewReady:view", "Ready:lives", "Disabled:lives",
                             "Ready:bullets", "Enabled:bullets"};
  // Compares only the five entries up to the components' part; the rest of a link's order is
  // covered by the first test.
  EXPECT_EQ(Log(log.begin(), log.begin() + 5), expectedStart);
}

TEST_F(ComponentLifecycle, LookupsByClassFollowAddingOrderAndRemovalState) {
  auto model = MakeModel<RecordingModel>("m");
  RecordingView view;
  Controller::Link(*model, view);
  // The adding order matters for the look-ups below: bullets comes first, then special, which is
  // also a LivesLikeComp, then the plain lives component.
  auto bullets = model->AddComponent<BulletsLikeComp>();
  auto special = model->AddComponent<SpecialLivesComp>();
  auto lives = model->AddComponent<LivesLikeComp>();

  // A base class finds the first derived component in adding order.
  EXPECT_EQ(model->GetComponent<LivesLikeComp>(), special);
  EXPECT_EQ(model->GetComponent<RecordingComp>(), bullets);
  EXPECT_EQ(model->GetComponent(Type::Of<BaseModelComponent>()), bullets);

  std::shared_ptr<LivesLikeComp> required;
  // RequireComponent returns true only when it had to try adding one. Here a derived component
  // already fits, so it returns false and hands that one out.
  EXPECT_FALSE(model->RequireComponent(required));
  EXPECT_EQ(required, special);

  special->SetEnabledState(false);
  // The argument says whether disabled components count.
  EXPECT_TRUE(model->HasComponent<SpecialLivesComp>(true));
  EXPECT_FALSE(model->HasComponent<SpecialLivesComp>(false));
  EXPECT_TRUE(model->HasComponent<LivesLikeComp>(false)) << "the plain lives component is enabled";

  // While a removal is under way the component no longer counts for HasComponent, but is
  // still found by GetComponent until the removal is done.
  bool hasDuringRemoval = true;
  std::shared_ptr<BaseModelComponent> getDuringRemoval;
  auto onRemovedComponentFromModel =
      model->RemovedComponentFromModelEvent().Subscribe([&](BaseModel* m, BaseModelComponent* c) {
        // Looks only at the removal of special and notes, from inside the event, what the model
        // answers at that moment.
        if (c != special.get()) return;
        hasDuringRemoval = m->HasComponent<SpecialLivesComp>(true);
        getDuringRemoval = m->GetComponent<SpecialLivesComp>();
      });
  model->RemoveComponent<SpecialLivesComp>();
  EXPECT_FALSE(hasDuringRemoval);
  EXPECT_EQ(getDuringRemoval, special);
  EXPECT_EQ(model->GetComponent<SpecialLivesComp>(), nullptr);
  // With special gone, the base class look-up moves on to the next match in adding order.
  EXPECT_EQ(model->GetComponent<LivesLikeComp>(), lives);

  // Removed components are never re-added.
  model->RemoveComponent(special.get());
  EXPECT_EQ(special->ComponentState(), ModelComponentState::Removed);

  std::shared_ptr<SpecialLivesComp> fresh;
  // The plain lives component is still there but is no SpecialLivesComp, so a new one is made. The
  // removed instance is not brought back, although this test still holds it.
  EXPECT_TRUE(model->RequireComponent(fresh));
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, special);
}

TEST_F(ComponentLifecycle, RemovingAnActiveComponentDisablesThenRemoves) {
  auto model = MakeModel<RecordingModel>("m");
  RecordingView view;
  Controller::Link(*model, view);
  auto lives = model->AddComponent<LivesLikeComp>();
  auto bullets = model->AddComponent<BulletsLikeComp>();
  bullets->SetEnabledState(false);
  TakeLog();
  model->RemoveComponent(lives.get());
  model->RemoveComponent<BulletsLikeComp>();
  // The event comes before the hooks. Lives was enabled and hears Disabled first; bullets was
  // disabled already and hears only Removed.
  EXPECT_EQ(TakeLog(), (Log{"RemovedEvent:lives", "Disabled:lives", "Removed:lives",
                            "RemovedEvent:bullets", "Removed:bullets"}));
  // A component removed before its model is ready skips Ready.
  auto ship = MakeModel<ShipModel>();
  TakeLog();
  ship->RemoveComponent<LivesLikeComp>();
  // Disabled is missing as well, although nobody had disabled the component: it was never made
  // active, so there is nothing to switch off.
  EXPECT_EQ(TakeLog(), (Log{"RemovedEvent:lives", "Removed:lives"}));
}

// Notes every action it is asked about, then refuses some: adding a BulletsLikeComp, any
// disabling, and any removal while the model is alive.
class GuardedModel : public RecordingModel {
 public:
  bool allowRemove = false;

 protected:
  bool ComponentActionValidation(ModelComponents::ModelComponentsAction action, Type type,
                                 BaseModelComponent* instance) override {
    using Action = ModelComponents::ModelComponentsAction;
    actions.push_back({action, type, instance});
    if (action == Action::AddComponent && type == Type::Of<BulletsLikeComp>()) return false;
    // IsDestroyed() lets the model's own teardown through; without it the components would be
    // refused their removal there too.
    if (action == Action::RemoveComponent) return allowRemove || IsDestroyed();
    if (action == Action::DisableComponent) return false;
    return true;
  }

 public:
  struct Seen {
    ModelComponents::ModelComponentsAction action;
    Type type;
    BaseModelComponent* instance;
  };
  std::vector<Seen> actions;
};

TEST_F(ComponentLifecycle, TheModelsCheckerCanRefuseEveryKindOfAction) {
  using Action = ModelComponents::ModelComponentsAction;
  auto model = MakeModel<GuardedModel>();
  RecordingView view;
  Controller::Link(*model, view);
  EXPECT_EQ(model->AddComponent<BulletsLikeComp>(), nullptr);
  ASSERT_FALSE(model->actions.empty());
  EXPECT_EQ(model->actions.back().action, Action::AddComponent);
  EXPECT_EQ(model->actions.back().type, Type::Of<BulletsLikeComp>());
  // When adding, the check is asked with the class alone and no instance.
  EXPECT_EQ(model->actions.back().instance, nullptr);

  std::shared_ptr<BulletsLikeComp> refused;
  // True means that an add was tried, not that it worked, so a caller has to look at the pointer
  // as well.
  EXPECT_TRUE(model->RequireComponent(refused)) << "it had to try adding";
  EXPECT_EQ(refused, nullptr);

  auto special = model->AddComponent<SpecialLivesComp>();
  ASSERT_NE(special, nullptr);
  special->SetEnabledState(false);
  // The refused change leaves the component enabled, and the setter reports nothing back.
  EXPECT_TRUE(special->IsEnabled());
  EXPECT_EQ(model->actions.back().type, Type::Of<SpecialLivesComp>())
      << "the component's own class";
  EXPECT_EQ(model->actions.back().instance, special.get());

  // The base class picks special as the first match, and the checker refuses its removal, so the
  // look-up below still finds it.
  model->RemoveComponent<LivesLikeComp>();
  EXPECT_EQ(model->GetComponent<LivesLikeComp>(), special);
  TakeLog();
  // Teardown is allowed to remove (the model IsDestroyed by then).
  model->Destroy();
  const Log log = TakeLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "Removed:special"), log.end());
}

TEST_F(ComponentLifecycle, DescriptorFormsCreateOnlyComponents) {
  auto model = MakeModel<RecordingModel>("m");
  // An empty descriptor, a class that is no component and an abstract class all give null rather
  // than an exception.
  EXPECT_EQ(model->AddComponent(Type()), nullptr);
  EXPECT_EQ(model->AddComponent(Type::Of<RecordingModel>()), nullptr) << "not a component";
  EXPECT_EQ(model->AddComponent(Type::Of<BaseModelComponent>()), nullptr) << "abstract root";
  auto made = model->AddComponent(Type::Of<SpecialLivesComp>());
  ASSERT_NE(made, nullptr);
  // The descriptor form returns a pointer to the base class, so the actual class is checked
  // through the descriptors.
  EXPECT_TRUE(Type::Of<LivesLikeComp>().IsInstance(*made));
  EXPECT_EQ(made->GetType(), Type::Of<SpecialLivesComp>());
  EXPECT_TRUE(model->HasComponent(Type::Of<RecordingComp>(), false));
  EXPECT_EQ(made->GetType().Name(), "SpecialLivesComp");
}

TEST_F(ComponentLifecycle, DescriptorsCreateModelsInSharedOwnership) {
  std::shared_ptr<RecordingModel> made = Type::Of<RecordingModel>().CreateAs<RecordingModel>();
  ASSERT_NE(made, nullptr);
  // SharedSelf() has to share ownership with the returned pointer, which shows that the object
  // knows its own owner.
  EXPECT_EQ(made->SharedSelf(), made) << "made through MakeModel";
  EXPECT_EQ(Type::Of<BaseModel>().Create(), nullptr) << "abstract";
}

TEST_F(ComponentLifecycle, DescriptorNamesDropEveryQualifier) {
  // A class local to a function, and below it an enum nested in a class, so that both kinds of
  // qualifier are covered.
  struct LocalComp : BaseModelComponent {};
  EXPECT_EQ(Type::Of<LivesLikeComp>().Name(), "LivesLikeComp");
  EXPECT_EQ(Type::Of<LocalComp>().Name(), "LocalComp");
  EXPECT_EQ(Type::Of<ModelComponents::ModelComponentsAction>().Name(), "ModelComponentsAction");
  EXPECT_EQ(Type().Name(), "None");
}

TEST_F(ComponentLifecycle, TypeDescriptorsRecogniseInstancesOfDerivedClasses) {
  auto model = MakeModel<RecordingModel>("m");
  auto special = model->AddComponent(Type::Of<SpecialLivesComp>());
  auto bullets = model->AddComponent<BulletsLikeComp>();
  ASSERT_NE(special, nullptr);
  struct Case {
    Type type;
    const Object* object;
    bool is;
  };
  // Special is recognised as its own class and as each of its bases. A null object and an empty
  // descriptor give false, so callers need no check of their own.
  const std::vector<Case> cases = {
      {Type::Of<SpecialLivesComp>(), special.get(), true},
      {Type::Of<LivesLikeComp>(), special.get(), true},
      {Type::Of<BaseModelComponent>(), special.get(), true},
      {Type::Of<Object>(), special.get(), true},
      {Type::Of<LivesLikeComp>(), bullets.get(), false},
      {Type::Of<BaseModel>(), model.get(), true},
      {Type::Of<BaseModel>(), nullptr, false},
      {Type(), model.get(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.Name() + (c.object ? " of " + c.object->GetType().Name() : " of null"));
    EXPECT_EQ(c.type.IsInstance(c.object), c.is);
  }
}

TEST_F(ComponentLifecycle, TornDownModelRefusesEveryComponentOperation) {
  auto model = MakeModel<RecordingModel>("m");
  RecordingView view;
  Controller::Link(*model, view);
  auto lives = model->AddComponent<LivesLikeComp>();
  model->Destroy();
  TakeLog();

  EXPECT_EQ(model->AddComponent<LivesLikeComp>(), nullptr);
  EXPECT_EQ(model->GetComponent<LivesLikeComp>(), nullptr);
  EXPECT_FALSE(model->HasComponent<LivesLikeComp>(true));
  // Starts out holding the removed component, so the null below proves that a refused call clears
  // the pointer. In the same way enabled starts as true further down and has to come back false.
  std::shared_ptr<LivesLikeComp> required = lives;
  EXPECT_FALSE(model->RequireComponent(required));
  EXPECT_EQ(required, nullptr);
  bool enabled = true;
  EXPECT_FALSE(model->TryIsEnabledCheck<LivesLikeComp>(enabled));
  EXPECT_FALSE(enabled);
  model->SetComponentEnabledState<LivesLikeComp>(false);
  // The component is removed already and the model is torn down; both calls that return nothing
  // are judged by the empty log at the end.
  model->RemoveComponent(lives.get());
  // A removed component's own holder operations are refusals too.
  EXPECT_EQ(lives->AddComponent<BulletsLikeComp>(), nullptr);
  EXPECT_FALSE(lives->IsEnabled());
  lives->SetEnabledState(true);
  // Setting up or destroying again does nothing.
  model->Destroy();
  EXPECT_EQ(TakeLog(), Log{});
}

// Intended: a model that was never linked is only marked by the first Destroy().
TEST_F(ComponentLifecycle, UnlinkedModelNeedsTwoDestroyCalls) {
  auto model = MakeModel<RecordingModel>("m");
  TakeLog();
  model->Destroy();
  EXPECT_FALSE(model->IsDestroyed());
  EXPECT_EQ(TakeLog(), Log{});
  model->Destroy();
  EXPECT_TRUE(model->IsDestroyed());
  // The second call does the real teardown. No view entries appear, since no view was ever linked.
  EXPECT_EQ(TakeLog(), (Log{"DestroyEvent:m", "OnModelDestroy:m"}));
}

TEST_F(ComponentLifecycle, SecondSetupDoesNothing) {
  auto model = MakeModel<RecordingModel>("m");
  RecordingView view;
  auto link = Controller::Link(*model, view);
  TakeLog();
  // Passing the very link the model already has must not run the ready sequence again.
  model->SetupModel(link);
  EXPECT_EQ(TakeLog(), Log{});
  EXPECT_EQ(model->LinkingController(), link);
}

// A component that tears down its own model from inside one of its methods keeps running on
// valid memory, even when the model's last owner lets go during the teardown.
class SelfDestructComp : public RecordingComp {
 public:
  SelfDestructComp() { label = "self"; }
  int hits = 0;
  void Hit() {
    ++hits;
    // The parent is read once and used for both calls. After the first one the last owner may be
    // gone, so the second relies on the application's queue to keep the model alive until the end
    // of the frame.
    if (BaseModel* parent = Parent()) {
      parent->Destroy();
      parent->Destroy();
    }
    ++hits;  // members of this component are still valid here
    label = "after";
  }
};

TEST_F(ComponentLifecycle, ComponentDestroyingItsModelFromItsOwnMethodStaysValid) {
  auto model = MakeModel<RecordingModel>("m");
  // The view comes from the host's application, which is what puts the torn-down model and
  // component into that application's queue.
  Controller::Link(*model, host.NewView("m"));
  // Only weak pointers are kept, so the test itself does not prolong the life of what it watches.
  std::weak_ptr<SelfDestructComp> weakComp = model->AddComponent<SelfDestructComp>();
  std::weak_ptr<BaseModel> weakModel = model->WeakSelf();
  // Drops the test's owning pointer in the middle of the teardown, the worst moment for the model
  // to lose its last owner.
  auto onDestroy = model->DestroyEvent().Subscribe([&model](BaseModel*) { model.reset(); });
  // The temporary made by lock() ends with this statement, so it plays no part in the checks that
  // follow.
  weakComp.lock().get()->Hit();
  // Nothing but the application's end-of-frame release holds them now.
  EXPECT_FALSE(weakComp.expired());
  // Two hits show that the method ran on to its end after the teardown.
  EXPECT_EQ(weakComp.lock()->hits, 2);
  // Ends the frame and with it the hold of the queue; the component and the model must both be
  // gone afterwards.
  host.Frame();
  EXPECT_TRUE(weakComp.expired());
  EXPECT_TRUE(weakModel.expired());
}

// A model that never had an application keeps its torn-down parts until its last owner lets
// it go, and is freed then.
TEST_F(ComponentLifecycle, AModelWithoutAnApplicationIsFreedWithItsLastOwner) {
  auto model = MakeModel<RecordingModel>("m");
  // This view is not made by the host, so the model has no application whose queue could take over
  // its parts.
  RecordingView view;
  Controller::Link(*model, view);
  std::weak_ptr<LivesLikeComp> lives = model->AddComponent<LivesLikeComp>();
  std::weak_ptr<BaseModel> weakModel = model->WeakSelf();
  model->Destroy();
  ASSERT_TRUE(model->IsDestroyed());
  EXPECT_FALSE(lives.expired()) << "kept by the model";
  EXPECT_EQ(lives.lock()->ComponentState(), ModelComponentState::Removed);
  host.Frame();  // another application's frame frees nothing of it
  EXPECT_FALSE(lives.expired());
  // The test held the only owning pointer, so letting go of it frees the model and the component
  // the model had kept.
  model.reset();
  EXPECT_TRUE(lives.expired());
  EXPECT_TRUE(weakModel.expired());
}

}  // namespace
}  // namespace sumfire

namespace sumfire {
namespace {

// Handlers that tear the model down in the middle of a component operation: the operation
// finishes on valid memory and leaves everything torn down.
TEST_F(ComponentLifecycle, ModelDestroyedByAHandlerInTheMiddleOfAComponentOperation) {
  // Each case pairs arm, which subscribes a handler that destroys the model, with act, the
  // component operation that sets the handler off.
  struct Case {
    const char* name;
    std::function<engine::Subscription(RecordingModel&)> arm;
    std::function<void(RecordingModel&)> act;
  };
  auto destroyOnce = [](RecordingModel& model) {
    // The handler takes any arguments, so one lambda fits all three events although their
    // signatures may differ. The captured reference is to the model itself and stays good after
    // destroyOnce has returned.
    return [&model](auto&&...) {
      // Teardown can raise events of its own, so the handler must not destroy a model that is
      // already destroyed.
      if (model.IsDestroyed()) return;
      model.Destroy();
    };
  };
  const std::vector<Case> cases = {
      {"while adding",
       [&](RecordingModel& m) { return m.AddedComponentToModelEvent().Subscribe(destroyOnce(m)); },
       [](RecordingModel& m) {
         auto added = m.AddComponent<LivesLikeComp>();
         // The caller still receives the component, already removed, so getting a pointer back
         // does not prove that it is in use.
         ASSERT_NE(added, nullptr);
         EXPECT_EQ(added->ComponentState(), ModelComponentState::Removed);
       }},
      {"while disabling",
       [&](RecordingModel& m) {
         return m.ChangedComponentEnabledStateFromModelEvent().Subscribe(destroyOnce(m));
       },
       [](RecordingModel& m) { m.SetComponentEnabledState<BulletsLikeComp>(false); }},
      {"while removing",
       [&](RecordingModel& m) {
         return m.RemovedComponentFromModelEvent().Subscribe(destroyOnce(m));
       },
       [](RecordingModel& m) { m.RemoveComponent<BulletsLikeComp>(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = MakeModel<RecordingModel>("m");
    Controller::Link(*model, host.NewView("m"));
    std::weak_ptr<BulletsLikeComp> bullets = model->AddComponent<BulletsLikeComp>();
    engine::Subscription armed = c.arm(*model);
    // The handler below empties the owning pointer during act, so the model is reached through
    // this plain one. It is good only until host.Frame() ends the queue's hold.
    RecordingModel* raw = model.get();
    std::weak_ptr<BaseModel> weak = model->WeakSelf();
    auto onDestroy2 = model->DestroyEvent().Subscribe([&model](BaseModel*) { model.reset(); });
    c.act(*raw);
    EXPECT_TRUE(raw->IsDestroyed());
    // The interrupted operation must not put anything back: the model has neither its components
    // nor its link afterwards.
    EXPECT_EQ(raw->Components(), nullptr);
    EXPECT_EQ(raw->LinkingController(), nullptr);
    // Before the frame ends the queue still holds the component, so its final state can be read.
    ASSERT_FALSE(bullets.expired());
    EXPECT_EQ(bullets.lock()->ComponentState(), ModelComponentState::Removed);
    host.Frame();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(bullets.expired());
    // Empties the log so that no entries pass from one case to the next.
    TakeLog();
  }
}

}  // namespace
}  // namespace sumfire
