#pragma once
// A model's gate of numbered permissions. Views block a permission while they play
// something; an action asked for under that permission runs when every block is released.
// Permission numbers are chosen by each model for its own purposes.
//
// Signallers hold the gate weakly: calling one after the gate is gone does nothing. Every
// call of a signaller releases one block of its permission, also when called again.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/event.hpp"

namespace sumfire {

class MethodPermitter {
 public:
  using ExecuteRequestedHandler = std::function<void(int)>;
  using Method = std::function<void()>;
  using Signaller = std::function<void()>;

  MethodPermitter();
  MethodPermitter(const MethodPermitter&) = delete;
  MethodPermitter& operator=(const MethodPermitter&) = delete;
  ~MethodPermitter();

  // (permissionID) when a run is asked for, before anything runs. Views block here.
  engine::Event<int>& ExecuteRequestingEvent();
  // (permissionID) at the end of the request.
  engine::Event<int>& ExecuteRequestedEvent();

  // Adds one block and gives the signaller that releases it.
  void BlockPermission(int permissionID, Signaller& permissionGrantedSignaller);
  // Raises ExecuteRequestingEvent; runs the method now when the permission is free, else
  // parks it after the methods already parked; raises ExecuteRequestedEvent. The method may
  // be none (then only the two events are raised).
  void ExecuteWhenPermitted(int permissionID, Method method);
  // Releases one block; when the last block goes, runs the parked methods in parking order.
  void PermissionGrantedSignal(int permissionID);
  // Forgets every block and every parked method (parked methods never run).
  void Clear();

  // Open blocks on the permission (0 when free).
  int BlockCount(int permissionID) const;
  bool IsBlocked(int permissionID) const { return BlockCount(permissionID) > 0; }

 private:
  struct State {
    engine::EventSource<int> executeRequestingEvent;
    engine::EventSource<int> executeRequestedEvent;
    std::map<int, int> permissionBlockers;
    std::map<int, std::vector<Method>> blockedActions;
  };
  static void Grant(const std::shared_ptr<State>& state, int permissionID);
  std::shared_ptr<State> _state;
};

}  // namespace sumfire
