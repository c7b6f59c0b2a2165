#pragma once
// A request-driven state machine for an affected object T. States may refuse interruption and
// may end themselves; requests create the states and may refuse to create them.
//
// Ownership: the machine owns its current state and the waiting request (shared pointers);
// the affected object is not owned. Create machines with std::make_shared: they keep
// themselves alive while they notify.

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/event.hpp"
#include "framework/core/type.hpp"

namespace sumfire {

enum class StateMachineStateStatus : std::int32_t {
  Initialized = 0,
  Activated = 1,
  Deactivated = 2
};

template <typename T>
class IStateMachineState {
 public:
  virtual ~IStateMachineState() = default;
  virtual engine::Event<IStateMachineState<T>*>& StateInternallyEndedEvent() = 0;
  virtual engine::Event<IStateMachineState<T>*, bool>& CanBeInteruptedStateChangedEvent() = 0;
  virtual bool CanInteruptState() const = 0;
  virtual void Activate(T* affected) = 0;
  virtual void Deactivate() = 0;
};

template <typename T>
class IStateMachineStateRequest {
 public:
  virtual ~IStateMachineStateRequest() = default;
  virtual Type StateMachineStateType() const = 0;
  virtual std::shared_ptr<IStateMachineState<T>> CreateStateMachineState() = 0;
  virtual bool IsAllowedToCreate() = 0;
  virtual void Clean() = 0;
};

template <typename T>
class IStateMachine {
 public:
  virtual ~IStateMachine() = default;
  // The class of the current state; none without one.
  virtual Type CurrentStateType() const = 0;
  virtual bool IsCurrentStateValid() const = 0;
  virtual T* Affected() const = 0;
  virtual bool RequestState(std::shared_ptr<IStateMachineStateRequest<T>> request, bool force,
                            bool setAsNextStateWhenNotSet) = 0;
  virtual bool RequestNoState(bool force, bool setAsNextStateWhenNotSet) = 0;
};

// Base of concrete states.
template <typename T>
class StateMachineState : public IStateMachineState<T>,
                          public std::enable_shared_from_this<StateMachineState<T>> {
 public:
  StateMachineState() = default;
  StateMachineState(const StateMachineState&) = delete;
  StateMachineState& operator=(const StateMachineState&) = delete;

  engine::Event<IStateMachineState<T>*>& StateInternallyEndedEvent() override {
    return _stateInternallyEndedEvent;
  }
  engine::Event<IStateMachineState<T>*, bool>& CanBeInteruptedStateChangedEvent() override {
    return _canBeInteruptedStateChangedEvent;
  }
  bool CanInteruptState() const override { return _canInteruptState; }
  T* Affected() const { return _affected; }
  StateMachineStateStatus Status() const { return _status; }

  // Only from Initialized.
  void Activate(T* affected) override {
    if (_status != StateMachineStateStatus::Initialized) return;
    _status = StateMachineStateStatus::Activated;
    _affected = affected;
    OnActivated();
  }
  // Only from Activated.
  void Deactivate() override {
    if (_status != StateMachineStateStatus::Activated) return;
    _status = StateMachineStateStatus::Deactivated;
    OnDeactivated();
    _affected = nullptr;
  }

  // Raises CanBeInteruptedStateChangedEvent when the value changes.
  void SetCanBeInteruptedState(bool value) {
    if (value == _canInteruptState) return;
    _canInteruptState = value;
    _canBeInteruptedStateChangedEvent.Raise(this, value);
  }

  // The state ends itself: deactivates, always announces that it can be interrupted, then
  // raises StateInternallyEndedEvent.
  void EndStateInternally() {
    auto keepAlive = this->weak_from_this().lock();
    Deactivate();
    _canInteruptState = false;
    SetCanBeInteruptedState(true);
    _stateInternallyEndedEvent.Raise(this);
  }

 protected:
  virtual void OnActivated() {}
  virtual void OnDeactivated() {}

 private:
  engine::EventSource<IStateMachineState<T>*> _stateInternallyEndedEvent;
  engine::EventSource<IStateMachineState<T>*, bool> _canBeInteruptedStateChangedEvent;
  bool _canInteruptState = true;
  T* _affected = nullptr;
  StateMachineStateStatus _status = StateMachineStateStatus::Initialized;
};

// Base of concrete requests: S the state class (default constructible), U the affected class.
template <typename S, typename U>
class BaseStateMachineStateRequest : public IStateMachineStateRequest<U> {
 public:
  Type StateMachineStateType() const override { return Type::Of<S>(); }
  std::shared_ptr<IStateMachineState<U>> CreateStateMachineState() override {
    auto state = std::make_shared<S>();
    SetupCreatedState(*state);
    return state;
  }

 protected:
  virtual void SetupCreatedState(S& state) = 0;
};

template <typename T>
class StateMachine : public IStateMachine<T>, public std::enable_shared_from_this<StateMachine<T>> {
 public:
  using State = IStateMachineState<T>;
  using Request = IStateMachineStateRequest<T>;

  explicit StateMachine(T* affected) : _affected(affected) {}
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;
  ~StateMachine() override {
    _life.End();
    EndCurrentState();
  }

  // (state) after the current state ended itself and the machine moved on.
  engine::Event<State*>& StateInternallyEndedEvent() { return _stateInternallyEndedEvent; }
  // (new state, none for no state) whenever the current state changes.
  engine::Event<State*>& StateSetEvent() { return _stateSetEvent; }

  Type CurrentStateType() const override { return _currentState ? _currentStateType : Type(); }
  bool IsCurrentStateValid() const override { return _currentState != nullptr; }
  T* Affected() const override { return _affected; }
  const std::shared_ptr<State>& CurrentState() const { return _currentState; }
  bool HasNextStateRequest() const { return _hasNextRequest; }

  // No current state, or the current one can be interrupted.
  bool CanSetNewStateImmediately() const {
    return _currentState == nullptr || _currentState->CanInteruptState();
  }

  // Whether the state was set at once. Otherwise the request waits for the current state to
  // become interruptible (setAsNextStateWhenNotSet) or is dropped.
  bool RequestState(std::shared_ptr<Request> request, bool force,
                    bool setAsNextStateWhenNotSet) override {
    auto keepAlive = this->weak_from_this().lock();
    _nextStateRequest = std::move(request);
    _hasNextRequest = true;
    if (CanSetNewStateImmediately() || force) {
      SetRequest(TakeNextRequest());
      return true;
    }
    if (_currentState) {
      StopWaitingForInterruption();
      if (!setAsNextStateWhenNotSet) {
        ForgetNextRequest();
        return false;
      }
      WaitForInterruption();
    }
    if (!setAsNextStateWhenNotSet) ForgetNextRequest();
    return false;
  }
  bool RequestNoState(bool force, bool setAsNextStateWhenNotSet) override {
    return RequestState(nullptr, force, setAsNextStateWhenNotSet);
  }

  // Ends the current state without StateSetEvent and forgets the affected object.
  void Clean() {
    EndCurrentState();
    ForgetNextRequest();
    _affected = nullptr;
  }

 private:
  std::shared_ptr<Request> TakeNextRequest() {
    std::shared_ptr<Request> request = std::move(_nextStateRequest);
    ForgetNextRequest();
    return request;
  }
  void ForgetNextRequest() {
    _nextStateRequest.reset();
    _hasNextRequest = false;
  }

  void WaitForInterruption() {
    if (!_currentState) return;
    _interruptionSubscription = _currentState->CanBeInteruptedStateChangedEvent().Subscribe(
        _life, [this](State* state, bool value) { OnCanBeInterupted(state, value); });
  }
  void StopWaitingForInterruption() { _interruptionSubscription.Reset(); }

  void EndCurrentState() {
    std::shared_ptr<State> current = std::move(_currentState);
    _currentState.reset();
    if (!current) return;
    _interruptionSubscription.Reset();
    _endedSubscription.Reset();
    current->Deactivate();
  }

  void SetRequest(std::shared_ptr<Request> request) {
    auto keepAlive = this->weak_from_this().lock();
    const bool allowed = request && request->IsAllowedToCreate();
    EndCurrentState();
    if (!allowed) {
      _stateSetEvent.Raise(nullptr);
      if (request) request->Clean();
      return;
    }
    std::shared_ptr<State> state = request->CreateStateMachineState();
    if (!state) {
      request->Clean();
      _stateSetEvent.Raise(nullptr);
      return;
    }
    _currentState = state;
    _currentStateType = request->StateMachineStateType();
    _endedSubscription = state->StateInternallyEndedEvent().Subscribe(
        _life, [this](State* ended) { OnStateInternallyEnded(ended); });
    state->Activate(_affected);
    request->Clean();
    _stateSetEvent.Raise(state.get());
  }

  void OnCanBeInterupted(State* state, bool value) {
    (void)value;
    auto keepAlive = this->weak_from_this().lock();
    StopWaitingForInterruption();
    if (!_currentState || _currentState.get() != state || !_hasNextRequest) return;
    if (CanSetNewStateImmediately()) {
      SetRequest(TakeNextRequest());
    } else {
      WaitForInterruption();  // not interruptible yet: keep waiting
    }
  }

  void OnStateInternallyEnded(State* state) {
    auto keepAlive = this->weak_from_this().lock();
    if (!_currentState || _currentState.get() != state) return;
    std::shared_ptr<State> ended = _currentState;  // stays valid for our own notification
    SetRequest(TakeNextRequest());
    _stateInternallyEndedEvent.Raise(ended.get());
  }

  engine::EventSource<State*> _stateInternallyEndedEvent;
  engine::EventSource<State*> _stateSetEvent;
  T* _affected;
  std::shared_ptr<State> _currentState;
  Type _currentStateType;
  std::shared_ptr<Request> _nextStateRequest;
  bool _hasNextRequest = false;
  engine::Subscription _interruptionSubscription;
  engine::Subscription _endedSubscription;
  // Ended first by the destructor; handlers already queued in a running raise check it.
  engine::LifeToken _life;
};

}  // namespace sumfire
