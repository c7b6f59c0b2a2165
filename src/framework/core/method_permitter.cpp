/*
 * Counts the open blocks of each permission number and either runs a requested method at once or
 * parks it until that count falls to zero. Counts, parked methods and both events live in one
 * shared State, which signallers hold weakly and running calls keep alive.
 */
#include "framework/core/method_permitter.hpp"

#include <utility>

namespace sumfire {

MethodPermitter::MethodPermitter() : _state(std::make_shared<State>()) {}

MethodPermitter::~MethodPermitter() = default;

engine::Event<int>& MethodPermitter::ExecuteRequestingEvent() {
  return _state->executeRequestingEvent;
}

engine::Event<int>& MethodPermitter::ExecuteRequestedEvent() {
  return _state->executeRequestedEvent;
}

void MethodPermitter::BlockPermission(int permissionID, Signaller& permissionGrantedSignaller) {
  ++_state->permissionBlockers[permissionID];
  std::weak_ptr<State> weak = _state;
  permissionGrantedSignaller = [weak, permissionID]() {
    if (auto state = weak.lock()) Grant(state, permissionID);
  };
}

void MethodPermitter::ExecuteWhenPermitted(int permissionID, Method method) {
  std::shared_ptr<State> state = _state;  // the owner may be torn down by a handler
  // Handlers may block the permission during this event, so the blockers are looked up only
  // afterwards.
  state->executeRequestingEvent.Raise(permissionID);
  if (method) {
    auto it = state->permissionBlockers.find(permissionID);
    if (it != state->permissionBlockers.end() && it->second > 0) {
      state->blockedActions[permissionID].push_back(std::move(method));
    } else {
      method();
    }
  }
  state->executeRequestedEvent.Raise(permissionID);
}

void MethodPermitter::PermissionGrantedSignal(int permissionID) {
  Grant(_state, permissionID);
}

// With two open blocks, the first release reads 2 and leaves 1; the second reads 1, drops the
// entry and runs the parked methods. A release without an open block does nothing.
void MethodPermitter::Grant(const std::shared_ptr<State>& stateRef, int permissionID) {
  std::shared_ptr<State> state = stateRef;
  auto it = state->permissionBlockers.find(permissionID);
  if (it == state->permissionBlockers.end()) return;
  const int count = it->second--;
  if (count > 1) return;
  state->permissionBlockers.erase(it);
  auto parked = state->blockedActions.find(permissionID);
  if (parked == state->blockedActions.end()) return;
  // Moved out first, because a running method may park another one under the same permission.
  std::vector<Method> methods = std::move(parked->second);
  state->blockedActions.erase(parked);
  for (auto& method : methods) method();
}

void MethodPermitter::Clear() {
  _state->permissionBlockers.clear();
  _state->blockedActions.clear();
}

int MethodPermitter::BlockCount(int permissionID) const {
  auto it = _state->permissionBlockers.find(permissionID);
  return it == _state->permissionBlockers.end() ? 0 : it->second;
}

}  // namespace sumfire
