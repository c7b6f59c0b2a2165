/*
 * Checks how a state machine answers requests to change its state. A request object creates the
 * state, sets it up and is cleaned afterwards, while the machine decides whether it is served now,
 * kept waiting or dropped. The running state takes part through its interruptible flag and by
 * ending itself. States, requests and the machine's two events all write to the actor's recorder,
 * so each test compares the exact order of steps. Take() empties that record between steps.
 */
#include "framework/world/state_machine.hpp"

#include <gtest/gtest.h>

#include "world_test_support.hpp"

namespace sumfire::testing {
namespace {

struct Actor {
  Recorder recorder;
};

class NamedState : public StateMachineState<Actor> {
 public:
  // The placeholder would show up in the log if a state were activated before its request had set
  // it up.
  std::string name = "?";
  using StateMachineState::EndStateInternally;

 protected:
  void OnActivated() override { Affected()->recorder.Add(name + ".activated"); }
  void OnDeactivated() override { Affected()->recorder.Add(name + ".deactivated"); }
};
class StateA final : public NamedState {};
class StateB final : public NamedState {};

// Creates a state of class S, which must have a name member. The recorder is borrowed and must
// outlive the request, which a machine may hold while it waits.
template <typename S>
class NamedRequest final : public BaseStateMachineStateRequest<S, Actor> {
 public:
  NamedRequest(std::string name, Recorder* recorder, bool allowed = true)
      : _name(std::move(name)), _recorder(recorder), _allowed(allowed) {}
  bool IsAllowedToCreate() override { return _allowed; }
  // Logged so the tests can see when the machine is done with the request, including one that was
  // refused.
  void Clean() override { _recorder->Add("clean(" + _name + ")"); }

 protected:
  // Runs before activation, which is why the activation entry already carries the right name.
  void SetupCreatedState(S& state) override { state.name = _name; }

 private:
  std::string _name;
  Recorder* _recorder;
  bool _allowed;
};

class StateMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine = std::make_shared<StateMachine<Actor>>(&actor);
    // The event also fires when the machine is left without a state. It then passes null, which is
    // logged as "none".
    onStateSet = machine->StateSetEvent().Subscribe([this](IStateMachineState<Actor>* state) {
      actor.recorder.Add(
          "set(" + (state ? static_cast<NamedState*>(state)->name : std::string("none")) + ")");
    });
    onStateEnded =
        machine->StateInternallyEndedEvent().Subscribe([this](IStateMachineState<Actor>* state) {
          actor.recorder.Add("ended(" + static_cast<NamedState*>(state)->name + ")");
        });
  }
  template <typename S>
  std::shared_ptr<NamedRequest<S>> Request(const std::string& name, bool allowed = true) {
    return std::make_shared<NamedRequest<S>>(name, &actor.recorder, allowed);
  }
  // Null when there is no state. The pointer does not own the state, so it is good just as long as
  // the machine or a test holds it.
  NamedState* Current() { return static_cast<NamedState*>(machine->CurrentState().get()); }
  // Returns the record and clears it in one step, so the next check sees what happened since and
  // nothing older.
  std::string Take() { return std::exchange(actor.recorder.text, std::string()); }

  // Declared first and so destroyed last: the machine, its states and the event callbacks all
  // refer to the actor.
  Actor actor;
  std::shared_ptr<StateMachine<Actor>> machine;
  engine::Subscription onStateSet;
  engine::Subscription onStateEnded;
};

TEST_F(StateMachineTest, AnInterruptibleOrMissingStateIsReplacedAtOnce) {
  EXPECT_TRUE(machine->RequestState(Request<StateA>("A"), false, false));
  // The request is cleaned after activation but before the event, so listeners see a finished
  // change.
  EXPECT_EQ(Take(), "A.activated|clean(A)|set(A)|");
  EXPECT_EQ(machine->CurrentStateType(), Type::Of<StateA>());
  EXPECT_EQ(Current()->Affected(), &actor);
  EXPECT_TRUE(machine->RequestState(Request<StateB>("B"), false, false));
  EXPECT_EQ(Take(), "A.deactivated|B.activated|clean(B)|set(B)|");
  EXPECT_TRUE(machine->RequestNoState(false, false));
  EXPECT_EQ(Take(), "B.deactivated|set(none)|");
  EXPECT_FALSE(machine->IsCurrentStateValid());
  EXPECT_TRUE(machine->CurrentStateType().IsNone());
}

TEST_F(StateMachineTest, RequestsWhileTheStateCannotBeInterrupted) {
  struct Case {
    const char* name;
    bool force;
    // Asks the machine to keep the request if it cannot be served now.
    bool setAsNext;
    std::string atRequest;
    std::string whenInterruptible;
  };
  const std::vector<Case> cases = {
      {"waits and is set when interruptible", false, true, "",
       "A.deactivated|B.activated|clean(B)|set(B)|"},
      {"dropped without waiting", false, false, "", ""},
      {"forced through", true, false, "A.deactivated|B.activated|clean(B)|set(B)|", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    machine->RequestState(Request<StateA>("A"), false, false);
    Current()->SetCanBeInteruptedState(false);
    // Keeps the first state alive, since a forced request makes the machine let go of it and the
    // flag is still changed below.
    std::shared_ptr<IStateMachineState<Actor>> first = machine->CurrentState();
    Take();
    // With a state that cannot be interrupted, true means the change happened now. A request that
    // was merely kept for later returns false.
    EXPECT_EQ(machine->RequestState(Request<StateB>("B"), c.force, c.setAsNext), c.force);
    EXPECT_EQ(Take(), c.atRequest);
    // In the forced case this state is already deactivated, so changing its flag must not disturb
    // the new one.
    static_cast<NamedState*>(first.get())->SetCanBeInteruptedState(true);
    EXPECT_EQ(Take(), c.whenInterruptible);
    // Forced, so every case starts without a state, whichever one the previous case left running.
    machine->RequestNoState(true, false);
    Take();
  }
}

TEST_F(StateMachineTest, ALaterRequestReplacesTheWaitingOne) {
  machine->RequestState(Request<StateA>("A"), false, false);
  Current()->SetCanBeInteruptedState(false);
  Take();
  machine->RequestState(Request<StateB>("B"), false, true);
  // There is a single waiting place. B is replaced before it creates a state, so neither its
  // activation nor its cleaning appears in the log.
  machine->RequestState(Request<StateB>("C"), false, true);
  Current()->SetCanBeInteruptedState(true);
  EXPECT_EQ(Take(), "A.deactivated|C.activated|clean(C)|set(C)|");
  // A waiting request dropped by a later one that does not wait.
  Current()->SetCanBeInteruptedState(false);
  machine->RequestState(Request<StateB>("D"), false, true);
  // E may neither interrupt nor wait, yet it still clears the place held by D, so C stays when it
  // becomes interruptible.
  machine->RequestState(Request<StateB>("E"), false, false);
  Current()->SetCanBeInteruptedState(true);
  EXPECT_EQ(Take(), "");
  EXPECT_EQ(Current()->name, "C");
}

TEST_F(StateMachineTest, ARefusedRequestLeavesNoState) {
  machine->RequestState(Request<StateA>("A"), false, false);
  Take();
  // The result is true because the request was dealt with, even though it produced no state. The
  // running state ends before the refusal takes effect and is not restored.
  EXPECT_TRUE(machine->RequestState(Request<StateB>("B", false), false, false));
  // The cleaning comes after the event here, the other way round from a request that succeeds.
  EXPECT_EQ(Take(), "A.deactivated|set(none)|clean(B)|");
  EXPECT_FALSE(machine->IsCurrentStateValid());
}

TEST_F(StateMachineTest, AStateEndingItselfHandsOverToTheWaitingRequestOrToNone) {
  machine->RequestState(Request<StateA>("A"), false, false);
  Current()->SetCanBeInteruptedState(false);
  machine->RequestState(Request<StateB>("B"), false, true);
  Take();
  // Ending from within works although the state is marked as not interruptible. The waiting
  // request takes over directly, so neither "none" nor an ended event is reported.
  Current()->EndStateInternally();
  EXPECT_EQ(Take(), "A.deactivated|B.activated|clean(B)|set(B)|");
  EXPECT_EQ(Current()->name, "B");

  // Nothing waiting: no state, announced, then the machine tells that the state ended.
  Current()->EndStateInternally();
  EXPECT_EQ(Take(), "B.deactivated|set(none)|ended(B)|");
  EXPECT_FALSE(machine->IsCurrentStateValid());
}

TEST_F(StateMachineTest, EndingItselfAlwaysAnnouncesInterruptibility) {
  machine->RequestState(Request<StateA>("A"), false, false);
  // Shared ownership keeps the state readable after it ends itself and the machine drops it.
  auto state = std::static_pointer_cast<NamedState>(machine->CurrentState());
  std::string changes;
  auto onCanBeInteruptedStateChanged = state->CanBeInteruptedStateChangedEvent().Subscribe(
      [&](IStateMachineState<Actor>*, bool value) { changes += value ? "T" : "F"; });
  state->SetCanBeInteruptedState(true);  // unchanged: nothing
  state->EndStateInternally();           // already interruptible: still announced
  // One entry for two calls: the setter stays silent for an equal value, while ending announces
  // regardless.
  EXPECT_EQ(changes, "T");
  EXPECT_EQ(state->Status(), StateMachineStateStatus::Deactivated);
  // A used state is never activated again.
  state->Activate(&actor);
  // Activation is one-way, so running the same class again takes a new instance.
  EXPECT_EQ(state->Status(), StateMachineStateStatus::Deactivated);
}

TEST_F(StateMachineTest, CleanEndsTheStateQuietlyAndAMachineMayBeDroppedFromItsOwnEvent) {
  machine->RequestState(Request<StateA>("A"), false, false);
  Take();
  machine->Clean();
  // The state is deactivated, but no set(none) follows: cleaning does not announce the change.
  EXPECT_EQ(Take(), "A.deactivated|");
  EXPECT_EQ(machine->Affected(), nullptr);

  auto other = std::make_shared<StateMachine<Actor>>(&actor);
  // The callback drops the test's one pointer to the machine while RequestState is still running,
  // so the machine has to stay alive by itself until that call returns.
  auto onStateSet2 =
      other->StateSetEvent().Subscribe([&](IStateMachineState<Actor>*) { other.reset(); });
  other->RequestState(Request<StateA>("X"), false, false);
  EXPECT_EQ(other, nullptr);
}

}  // namespace
}  // namespace sumfire::testing
