/*
 * Control runs in a circle: an enabled `Brain` is ticked by the clock, asks its active switchers
 * for a `PotentialSwitch`, draws one and sends it to the `StateMachine`, whose state-set event
 * comes back to the brain and swaps the active state switchers. Switchers read their conditions
 * from the key map in the brain's `BrainState`. Conditions are evaluated on setup, on enabling and
 * on state changes, not on a tick or on `SetKey`. `ModelBrain` wraps a `Brain` and needs `Setup`
 * before it accepts switchers.
 */
#pragma once
// Brains drive a state machine by weighted random choice. Every frame each active switcher
// may propose a switch (to a state or to no state) with a priority; one proposal is drawn,
// weighted by priority, and requested from the machine. Global switchers apply always, state
// switchers while the machine is in their state, no-state switchers while it has none; a
// switcher with condition keys applies only while the brain's keys match them.
//
// The draw is an integer from 0 to the sum of priorities, inclusive; 0 picks nothing, so
// with priorities 3 and 1 the first wins 3 frames in 5, the second 1 in 5, and 1 in 5 frames
// no switch happens.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "framework/core/base_model_component.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/entity_model.hpp"
#include "framework/world/state_machine.hpp"

namespace sumfire {

template <typename T>
class IBrain;

class IBrainState {
 public:
  virtual ~IBrainState() = default;
  virtual void ResetState() = 0;
  virtual bool GetKey(const std::string& key) const = 0;
  virtual void SetKey(const std::string& key, bool value) = 0;
};

// A small value; every copy shares the key map.
template <typename T>
class BrainState final : public IBrainState {
 public:
  explicit BrainState(IBrain<T>* brain = nullptr)
      : _brain(brain), _brainKeys(std::make_shared<std::map<std::string, bool>>()) {}
  IBrain<T>* Brain() const { return _brain; }
  void ResetState() override { _brainKeys->clear(); }
  // False for keys never set.
  bool GetKey(const std::string& key) const override {
    // A lookup with find, so reading an unknown key does not add it to the shared map.
    auto it = _brainKeys->find(key);
    return it != _brainKeys->end() && it->second;
  }
  void SetKey(const std::string& key, bool value) override { (*_brainKeys)[key] = value; }

 private:
  IBrain<T>* _brain;
  std::shared_ptr<std::map<std::string, bool>> _brainKeys;
};

using BrainKeyValue = std::pair<std::string, bool>;

// One switcher's proposal for one frame. The brain drops it unless `IsSet` is true and the
// priority is above 0, so a default-constructed one cannot win.
template <typename T>
struct PotentialSwitch {
  // None: a switch to no state.
  std::shared_ptr<IStateMachineStateRequest<T>> Request;
  std::int32_t PriorityLevel = 0;
  // Handed on to the machine with the request; it has no influence on the draw.
  bool Force = false;
  // True only for proposals made through the constructor.
  bool IsSet = false;
  // Written to the brain's keys only after the machine has reported the switch as done.
  std::vector<BrainKeyValue> KeysToSetOnSwitch;

  PotentialSwitch() = default;
  PotentialSwitch(std::shared_ptr<IStateMachineStateRequest<T>> request, std::int32_t priorityLevel,
                  bool force, std::vector<BrainKeyValue> keysToSetOnSwitch)
      : Request(std::move(request)),
        PriorityLevel(priorityLevel),
        Force(force),
        IsSet(true),
        KeysToSetOnSwitch(std::move(keysToSetOnSwitch)) {}

  // Leaves PriorityLevel untouched: OnFrameTick still adds it to its running sum after cleaning a
  // losing candidate.
  void Clean() {
    if (Request) Request->Clean();
    Request.reset();
  }
};

// The order of a switcher's life: NotReady, Initialized, then Activated and Deactivated in turn,
// and finally Destroyed, which it cannot leave.
enum class BrainSwitcherStatus : std::int32_t {
  NotReady = 0,
  Initialized = 1,
  Activated = 2,
  Deactivated = 3,
  Destroyed = 4,
};

// The data and decision logic of one switcher.
template <typename T>
class BaseSwitcherDataObject {
 public:
  virtual ~BaseSwitcherDataObject() = default;

  static PotentialSwitch<T> CreatePotentialSwitchToState(
      std::shared_ptr<IStateMachineStateRequest<T>> request, std::int32_t priorityLevel,
      bool force = false, std::vector<BrainKeyValue> keysToSetOnSwitch = {}) {
    return PotentialSwitch<T>(std::move(request), priorityLevel, force,
                              std::move(keysToSetOnSwitch));
  }
  // A null request inside a set proposal is a real choice with its own weight in the draw. A
  // switcher that wants nothing returns an empty optional instead.
  static PotentialSwitch<T> CreatePotentialSwitchToNoState(
      std::int32_t priorityLevel, bool force = false,
      std::vector<BrainKeyValue> keysToSetOnSwitch = {}) {
    return PotentialSwitch<T>(nullptr, priorityLevel, force, std::move(keysToSetOnSwitch));
  }

  // `BrainSwitcher` runs these hooks after changing its status, so SwitcherStatus() already shows
  // the new one. A switcher cleaned while active gets Deactivated first, then Destroyed.
  virtual void Initialized() {}
  virtual void Destroyed() {}
  virtual void Activated() {}
  virtual void Deactivated() {}
};

template <typename T>
class IBrainSwitcher {
 public:
  virtual ~IBrainSwitcher() = default;
  virtual BrainSwitcherStatus SwitcherStatus() const = 0;
  virtual T* Affected() const = 0;
  virtual std::optional<PotentialSwitch<T>> CallCheckForSwitchRequest() = 0;
  // Activate and Deactivate tell whether the status changed, so both return false for a switcher
  // that is already there.
  virtual bool Activate(bool onlyIfConditionMet) = 0;
  virtual bool Deactivate() = 0;
  virtual bool ConditionMet() const = 0;
  virtual void Initialize(IBrain<T>* brain) = 0;
  virtual void Clean() = 0;
  virtual IBrainSwitcher<T>& SetConditionKey(const std::string& key, bool value) = 0;
};

template <typename T>
class IBrain {
 public:
  virtual ~IBrain() = default;
  virtual bool IsEnabled() const = 0;
  virtual std::shared_ptr<StateMachine<T>> BrainStateMachine() const = 0;
  virtual void SetEnabledState(bool enabled) = 0;
  virtual void SetupNoStateSwitcher(std::shared_ptr<IBrainSwitcher<T>> switcher) = 0;
  virtual void SetupStateSwitcher(std::shared_ptr<IBrainSwitcher<T>> switcher, Type stateType) = 0;
  virtual void SetupGlobalSwitcher(std::shared_ptr<IBrainSwitcher<T>> switcher) = 0;
  // The brain's key state (shared by every copy); none when the brain has none (yet).
  virtual const IBrainState* GetBrainState() const = 0;

  // Turns the state class into its `Type` and calls the virtual overload. Implementing classes
  // need a using-declaration for it, because their own override would otherwise hide this
  // template.
  template <typename S>
  void SetupStateSwitcher(std::shared_ptr<IBrainSwitcher<T>> switcher) {
    SetupStateSwitcher(std::move(switcher), Type::Of<S>());
  }
};

template <typename T, typename U>
class BrainSwitcher final : public IBrainSwitcher<T> {
  static_assert(std::is_base_of_v<BaseSwitcherDataObject<T>, U>,
                "switcher data derives from BaseSwitcherDataObject");

 public:
  using PotentialSwitchCallHandler =
      std::function<std::optional<PotentialSwitch<T>>(T* affected, U& data)>;

  // With an empty handler or no data object the switcher still goes through its statuses but
  // proposes nothing.
  BrainSwitcher(PotentialSwitchCallHandler potentialSwitchGetter, std::shared_ptr<U> dataObject)
      : _potentialSwitchGetter(std::move(potentialSwitchGetter)),
        _dataObject(std::move(dataObject)) {}

  BrainSwitcherStatus SwitcherStatus() const override { return _status; }
  // Looked up through the brain on each call, so it is null before Initialize, after Clean and
  // while the brain has no machine.
  T* Affected() const override {
    if (_brain == nullptr) return nullptr;
    auto machine = _brain->BrainStateMachine();
    return machine ? machine->Affected() : nullptr;
  }
  const std::shared_ptr<U>& DataObject() const { return _dataObject; }

  void Initialize(IBrain<T>* brain) override {
    // Only the first brain is accepted; a switcher that already has one, or was cleaned, stays as
    // it is.
    if (_status != BrainSwitcherStatus::NotReady) return;
    _brain = brain;
    _status = BrainSwitcherStatus::Initialized;
    if (_dataObject) _dataObject->Initialized();
  }
  bool Activate(bool onlyIfConditionMet) override {
    if (_status != BrainSwitcherStatus::Initialized && _status != BrainSwitcherStatus::Deactivated)
      return false;
    if (onlyIfConditionMet && !ConditionMet()) return false;
    _status = BrainSwitcherStatus::Activated;
    if (_dataObject) _dataObject->Activated();
    return true;
  }
  bool Deactivate() override {
    if (_status != BrainSwitcherStatus::Activated) return false;
    _status = BrainSwitcherStatus::Deactivated;
    if (_dataObject) _dataObject->Deactivated();
    return true;
  }
  // Every condition key has the same value in the brain's keys (no keys: always met).
  bool ConditionMet() const override {
    if (_brain == nullptr) return false;
    const IBrainState* state = _brain->GetBrainState();
    for (const auto& [key, value] : _conditionKeys) {
      // A brain without key state counts as having every key false, like a key never set. With the
      // conditions alert = true and tired = false, setting alert alone is enough: tired reads
      // false and matches.
      const bool current = state != nullptr && state->GetKey(key);
      if (current != value) return false;
    }
    return true;
  }
  BrainSwitcher& SetConditionKey(const std::string& key, bool value) override {
    _conditionKeys[key] = value;
    return *this;
  }
  std::optional<PotentialSwitch<T>> CallCheckForSwitchRequest() override {
    if (!_potentialSwitchGetter || !_dataObject) return std::nullopt;
    return _potentialSwitchGetter(Affected(), *_dataObject);
  }
  void Clean() override {
    if (_status == BrainSwitcherStatus::Destroyed) return;
    // Must come before the status becomes Destroyed; after that Deactivate would return early and
    // an active data object would miss its Deactivated call.
    Deactivate();
    _status = BrainSwitcherStatus::Destroyed;
    if (_dataObject) _dataObject->Destroyed();
    _brain = nullptr;
    // Releases whatever the handler captured and makes later checks return no proposal.
    _potentialSwitchGetter = nullptr;
  }

 private:
  BrainSwitcherStatus _status = BrainSwitcherStatus::NotReady;
  std::map<std::string, bool> _conditionKeys;
  PotentialSwitchCallHandler _potentialSwitchGetter;
  std::shared_ptr<U> _dataObject;
  IBrain<T>* _brain = nullptr;
};

template <typename T>
class Brain final : public IBrain<T> {
 public:
  using Switcher = std::shared_ptr<IBrainSwitcher<T>>;

  // With a state machine of its own for the affected object.
  Brain(std::shared_ptr<TimekeeperModel> timekeeperModel, T* affected, bool isEnabledFromStart)
      : _addedOwnStateMachine(true) {
    Initialize(std::move(timekeeperModel), std::make_shared<StateMachine<T>>(affected),
               isEnabledFromStart);
  }
  // A machine passed in remains the caller's: `_addedOwnStateMachine` stays false, so Clean lets
  // go of it without cleaning it.
  Brain(std::shared_ptr<TimekeeperModel> timekeeperModel,
        std::shared_ptr<StateMachine<T>> stateMachine, bool isEnabledFromStart) {
    Initialize(std::move(timekeeperModel), std::move(stateMachine), isEnabledFromStart);
  }
  // Switchers and event handlers hold this object's address, so a copy would not be wired to
  // anything.
  Brain(const Brain&) = delete;
  Brain& operator=(const Brain&) = delete;
  ~Brain() override {
    // Ended first, so that an OnFrameTick still on the stack, whose callee destroyed this brain,
    // notices and returns without touching members.
    _life.End();
    Clean();
  }

  bool IsEnabled() const override { return _isEnabled; }
  std::shared_ptr<StateMachine<T>> BrainStateMachine() const override { return _brainStateMachine; }
  const IBrainState* GetBrainState() const override {
    return _brainState ? &*_brainState : nullptr;
  }
  BrainState<T>* GetBrainKeys() { return _brainState ? &*_brainState : nullptr; }
  // Active switchers, in order of activation.
  const std::vector<Switcher>& ActiveSwitchers() const { return _activeSwitchers; }

  void SetEnabledState(bool enabled) override {
    if (enabled == _isEnabled || _cleaned) return;
    _isEnabled = enabled;
    if (enabled) {
      EvaluateAll(_globalSwitchers);
      EvaluateAll(CurrentSwitchers());
      // With the clock gone the brain counts as enabled but gets no ticks; it then chooses only
      // when OnFrameTick is called directly.
      if (auto clock = _timekeeperModel.lock()) {
        _tickSubscription =
            clock->ListenToFrameTick(_life, [this](float, float) { OnFrameTick(); });
      }
    } else {
      StopTicking();
      DeactivateAll(_globalSwitchers);
      DeactivateAll(CurrentSwitchers());
      // `_isEnabled` is already false here, so if this request raises the state-set event,
      // OnStateSet records the new type but activates nothing.
      if (_brainStateMachine) _brainStateMachine->RequestNoState(false, true);
    }
  }

  void SetupGlobalSwitcher(Switcher switcher) override {
    if (!switcher || _cleaned) return;
    _globalSwitchers.push_back(switcher);
    // Has to precede Evaluate: without a brain the condition is never met, and a NotReady switcher
    // refuses activation.
    switcher->Initialize(this);
    if (_isEnabled) Evaluate(switcher);
  }
  using IBrain<T>::SetupStateSwitcher;
  void SetupStateSwitcher(Switcher switcher, Type stateType) override {
    if (!switcher || _cleaned) return;
    SwitchersOf(stateType).push_back(switcher);
    switcher->Initialize(this);
    // Switchers of other states stay inactive until OnStateSet makes their list the current one.
    if (stateType == _currentStateSwitchersType && _isEnabled) Evaluate(switcher);
  }
  void SetupNoStateSwitcher(Switcher switcher) override {
    // The none type selects the no-state list in SwitchersOf.
    SetupStateSwitcher(std::move(switcher), Type());
  }

  // Stops listening, cleans every switcher, cleans its own machine and forgets everything.
  void Clean() {
    if (_cleaned) return;
    // Set before the hooks below run: if one calls back, Clean, SetEnabledState and the setup
    // methods return at once, so the lists cannot grow while they are walked.
    _cleaned = true;
    StopTicking();
    // Dropped before the machine is cleaned, so OnStateSet does not run on a brain that is half
    // taken apart.
    _stateSetSubscription.Reset();
    DeactivateAll(_globalSwitchers);
    DeactivateAll(CurrentSwitchers());
    for (auto& switcher : _globalSwitchers) switcher->Clean();
    for (auto& switcher : _noStateSwitchers) switcher->Clean();
    for (auto& [type, list] : _stateSwitchers)
      for (auto& switcher : list) switcher->Clean();
    if (_addedOwnStateMachine && _brainStateMachine) _brainStateMachine->Clean();
    _globalSwitchers.clear();
    _noStateSwitchers.clear();
    _stateSwitchers.clear();
    _activeSwitchers.clear();
    _brainStateMachine.reset();
    _timekeeperModel.reset();
    _isEnabled = false;
  }

  // One frame's choice (also what the frame tick runs).
  void OnFrameTick() {
    if (!_isEnabled || !_brainStateMachine) return;
    // Switcher handlers and the machine may run code that destroys this brain. This copy outlives
    // it and tells, after each such call, whether members may still be used.
    const engine::Lifetime life = _life;
    std::vector<PotentialSwitch<T>> candidates;
    std::int64_t sum = 0;
    // A copy, because a handler may set up switchers or disable the brain, which would change the
    // list during the walk.
    const std::vector<Switcher> active = _activeSwitchers;
    for (const Switcher& switcher : active) {
      std::optional<PotentialSwitch<T>> proposal = switcher->CallCheckForSwitchRequest();
      if (!life.Alive()) return;
      if (!proposal) continue;
      // Proposals that cannot be carried out are left out of the sum, so they take no share of the
      // draw.
      const bool candidate = proposal->IsSet && proposal->PriorityLevel > 0 &&
                             (!proposal->Request || proposal->Request->IsAllowedToCreate());
      if (candidate) {
        sum += proposal->PriorityLevel;
        candidates.push_back(std::move(*proposal));
      } else {
        proposal->Clean();
      }
    }
    if (candidates.empty()) return;
    // Highest first, with equal priorities in order of activation. The order settles which numbers
    // a candidate owns in the draw, not how many.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PotentialSwitch<T>& a, const PotentialSwitch<T>& b) {
                       return a.PriorityLevel > b.PriorityLevel;
                     });
    const std::int64_t r = DrawInclusive(sum);
    std::optional<PotentialSwitch<T>> winner;
    std::int64_t s = 0;
    for (PotentialSwitch<T>& candidate : candidates) {
      // A candidate owns the numbers above `s` up to `s` plus its priority. For priorities 5 and 2
      // the sum is 7: r from 1 to 5 picks the first, 6 and 7 the second, and 0 lies below both
      // ranges, so there is no winner.
      if (!winner && s < r && r <= s + candidate.PriorityLevel) {
        winner = std::move(candidate);
      } else {
        candidate.Clean();
      }
      // The priority is a plain number and is still there after the move or Clean above.
      s += candidate.PriorityLevel;
    }
    if (!winner) return;
    // Keeps the machine alive for the whole call, even if the switch leads to Clean, which resets
    // the member.
    std::shared_ptr<StateMachine<T>> machine = _brainStateMachine;
    const bool switched = winner->Request
                              ? machine->RequestState(winner->Request, winner->Force, false)
                              : machine->RequestNoState(winner->Force, false);
    if (!life.Alive()) return;
    // A refused switch leaves the keys alone. Writing them evaluates nothing by itself; conditions
    // see the new values at the next evaluation.
    if (switched && _brainState) {
      for (const auto& [key, value] : winner->KeysToSetOnSwitch) _brainState->SetKey(key, value);
    }
    winner->Clean();
  }

 private:
  // Both constructors end here. The machine may already be in a state, so its type is read now
  // rather than awaited from the event. Enabling comes last because it needs the clock and that
  // type.
  void Initialize(std::shared_ptr<TimekeeperModel> timekeeperModel,
                  std::shared_ptr<StateMachine<T>> stateMachine, bool isEnabledFromStart) {
    if (_initialized) return;
    _initialized = true;
    _timekeeperModel = timekeeperModel;
    _brainState.emplace(this);
    _brainStateMachine = std::move(stateMachine);
    if (_brainStateMachine) {
      _currentStateSwitchersType = _brainStateMachine->CurrentStateType();
      _stateSetSubscription = _brainStateMachine->StateSetEvent().Subscribe(
          _life, [this](IStateMachineState<T>*) { OnStateSet(); });
    }
    if (isEnabledFromStart) SetEnabledState(true);
  }

  // The + 1 makes the upper end part of the draw. A sum of INT_MAX or more is cut to INT_MAX - 1
  // so that the addition still fits an int; numbers above the cut are then never drawn.
  static std::int64_t DrawInclusive(std::int64_t sum) {
    if (sum >= std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max() - 1;
    return engine::Random::Range(0, static_cast<int>(sum) + 1);
  }

  // For a state without switchers the map access adds an empty list, so the reference is valid in
  // that case too.
  std::vector<Switcher>& SwitchersOf(Type stateType) {
    return stateType.IsNone() ? _noStateSwitchers : _stateSwitchers[stateType];
  }
  std::vector<Switcher>& CurrentSwitchers() { return SwitchersOf(_currentStateSwitchersType); }

  // Brings the switcher in line with its condition, then the active list in line with its status.
  // The status is used because Activate also returns false for a switcher that was active already.
  // One that drops out and comes back joins at the end of the list.
  void Evaluate(const Switcher& switcher) {
    if (switcher->ConditionMet()) {
      switcher->Activate(true);
    } else {
      switcher->Deactivate();
    }
    auto it = std::find(_activeSwitchers.begin(), _activeSwitchers.end(), switcher);
    const bool active = switcher->SwitcherStatus() == BrainSwitcherStatus::Activated;
    if (active && it == _activeSwitchers.end()) _activeSwitchers.push_back(switcher);
    if (!active && it != _activeSwitchers.end()) _activeSwitchers.erase(it);
  }
  void EvaluateAll(const std::vector<Switcher>& switchers) {
    // A copy, since an Activated or Deactivated hook may set up another switcher and so reallocate
    // the list being walked. The newcomer is evaluated by its own setup call.
    const std::vector<Switcher> snapshot = switchers;
    for (const Switcher& switcher : snapshot) Evaluate(switcher);
  }
  void DeactivateAll(const std::vector<Switcher>& switchers) {
    const std::vector<Switcher> snapshot = switchers;
    for (const Switcher& switcher : snapshot) {
      switcher->Deactivate();
      std::erase(_activeSwitchers, switcher);
    }
  }

  // The old list is deactivated before the type changes, because CurrentSwitchers() finds it by
  // that type. Setting the same state type again therefore restarts its switchers. The type is
  // followed while disabled too, so a later enabling picks the right list. Global switchers are
  // evaluated again because keys may have changed.
  void OnStateSet() {
    DeactivateAll(CurrentSwitchers());
    _currentStateSwitchersType =
        _brainStateMachine ? _brainStateMachine->CurrentStateType() : Type();
    if (!_isEnabled) return;
    EvaluateAll(_globalSwitchers);
    EvaluateAll(CurrentSwitchers());
  }

  void StopTicking() { _tickSubscription.Reset(); }

  bool _isEnabled = false;
  bool _initialized = false;
  bool _cleaned = false;
  std::shared_ptr<StateMachine<T>> _brainStateMachine;
  // Not reset by Clean, so the keys stay readable on a cleaned brain.
  std::optional<BrainState<T>> _brainState;
  std::vector<Switcher> _globalSwitchers;
  std::vector<Switcher> _noStateSwitchers;
  std::unordered_map<Type, std::vector<Switcher>> _stateSwitchers;
  std::vector<Switcher> _activeSwitchers;
  Type _currentStateSwitchersType;
  // Weak, so the brain does not keep the clock alive.
  std::weak_ptr<TimekeeperModel> _timekeeperModel;
  bool _addedOwnStateMachine = false;
  engine::Subscription _tickSubscription;
  engine::Subscription _stateSetSubscription;
  engine::LifeToken _life;
};

// A brain as a model component: enabling and disabling the component switches the brain.
// ModelBrain<> drives a BaseModel, EntityBrain an EntityModel.
template <typename T = BaseModel>
class ModelBrain : public BaseModelComponent, public IBrain<T> {
 public:
  static constexpr const char* SETUP_MISSING_MESSAGE =
      "Trying to setup switcher without first calling 'Setup' on component";

  ModelBrain() = default;

  // Creates the inner brain for the component's model, enabled as the component is.
  ModelBrain& Setup(const std::shared_ptr<TimekeeperModel>& timekeeperModel) {
    // Stops the old brain and takes its address out of its switchers before it is destroyed. They
    // are not carried over: after a second Setup they have to be set up anew.
    if (_internalBrain) _internalBrain->Clean();
    // The cast gives null when the parent is missing or is not a T, and the machine then has no
    // affected object.
    _internalBrain =
        std::make_unique<Brain<T>>(timekeeperModel, dynamic_cast<T*>(Parent()), IsEnabled());
    return *this;
  }
  ModelBrain& Setup(const std::shared_ptr<TimekeeperModel>& timekeeperModel,
                    std::shared_ptr<StateMachine<T>> stateMachine) {
    if (_internalBrain) _internalBrain->Clean();
    _internalBrain =
        std::make_unique<Brain<T>>(timekeeperModel, std::move(stateMachine), IsEnabled());
    return *this;
  }

  using BaseModelComponent::IsEnabled;
  bool IsEnabled() const override {
    // The qualified name calls the component's own IsEnabled instead of this method again; the
    // cast lets a const method do so.
    return const_cast<ModelBrain*>(this)->BaseModelComponent::IsEnabled();
  }
  std::shared_ptr<StateMachine<T>> BrainStateMachine() const override {
    return _internalBrain ? _internalBrain->BrainStateMachine() : nullptr;
  }
  // Does not touch the inner brain directly; that follows through the Enabled and Disabled hooks.
  void SetEnabledState(bool enabled) override { BaseModelComponent::SetEnabledState(enabled); }
  const IBrainState* GetBrainState() const override {
    return _internalBrain ? _internalBrain->GetBrainState() : nullptr;
  }
  Brain<T>* InternalBrain() const { return _internalBrain.get(); }

  using IBrain<T>::SetupStateSwitcher;
  void SetupNoStateSwitcher(std::shared_ptr<IBrainSwitcher<T>> switcher) override {
    if (!RequireBrain()) return;
    _internalBrain->SetupNoStateSwitcher(std::move(switcher));
  }
  void SetupStateSwitcher(std::shared_ptr<IBrainSwitcher<T>> switcher, Type stateType) override {
    if (!RequireBrain()) return;
    _internalBrain->SetupStateSwitcher(std::move(switcher), stateType);
  }
  void SetupGlobalSwitcher(std::shared_ptr<IBrainSwitcher<T>> switcher) override {
    if (!RequireBrain()) return;
    _internalBrain->SetupGlobalSwitcher(std::move(switcher));
  }

 protected:
  void Enabled() override {
    // Before Setup there is nothing to switch; Setup later starts the inner brain from
    // IsEnabled().
    if (_internalBrain) _internalBrain->SetEnabledState(true);
  }
  void Disabled() override {
    if (_internalBrain) _internalBrain->SetEnabledState(false);
  }
  void Removed() override {
    // The cleaned brain is kept, so later setup calls pass RequireBrain and are then ignored by
    // the brain without a message.
    if (_internalBrain) _internalBrain->Clean();
  }

 private:
  // A switcher given before Setup is reported and dropped, not stored for later.
  bool RequireBrain() const {
    if (_internalBrain) return true;
    engine::Log::Error(SETUP_MISSING_MESSAGE);
    return false;
  }

  std::unique_ptr<Brain<T>> _internalBrain;
};

// The brain of an entity.
using EntityBrain = ModelBrain<EntityModel>;

}  // namespace sumfire
