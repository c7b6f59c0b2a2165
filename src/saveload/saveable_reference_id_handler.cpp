/*
 * Gives objects identifiers while saving and answers requests for them while loading. Asking for
 * an identifier or a reference raises an event; Storage listens and saves or loads the object from
 * inside that call. A request for an object not yet there waits until SetReferenceReady answers
 * it, or LoadRemainingAsNull ends it with none. Callbacks may call back in, so state is updated
 * before they run.
 */
#include "saveload/saveable_reference_id_handler.hpp"

#include <algorithm>

namespace Orlo::SaveLoadSystem {

bool SaveableReferenceIdHandler::MultiRefObject::Receive(const std::string& refID,
                                                         std::shared_ptr<ISaveable> reference) {
  if (_done) return true;
  auto it = std::find(_refsToGo.begin(), _refsToGo.end(), refID);
  if (it == _refsToGo.end()) return false;
  // Takes out one entry, so an id listed twice needs two answers. The references are collected in
  // the order the answers arrive.
  _refsToGo.erase(it);
  _references.push_back(std::move(reference));
  if (!_refsToGo.empty()) return false;
  _done = true;
  auto callback = std::move(_callback);
  auto references = std::move(_references);
  if (callback) callback(std::move(references));
  return true;
}

std::string SaveableReferenceIdHandler::GetIdForReference(
    const std::shared_ptr<ISaveable>& reference) {
  std::string id;
  auto it = _refToIdMap.find(reference.get());
  if (it != _refToIdMap.end()) {
    id = it->second;
  } else {
    id = std::to_string(_refCounter++);
    // Stored before the event, whose handler may save an object that refers back to this one and
    // must get the same number.
    _refToIdMap.emplace(reference.get(), id);
    _numberedRefs.push_back(reference);
  }
  _idForReferenceRequestedEvent.Raise(id, reference);
  return id;
}

void SaveableReferenceIdHandler::GetReferenceFromID(const std::string& refID,
                                                    StorageLoadHandler callback) {
  if (!callback) return;
  auto known = _idToRefMap.find(refID);
  if (known != _idToRefMap.end()) {
    auto object = known->second;
    callback(true, std::move(object));
  } else {
    // Queued before the event, since the load it starts can answer this request straight away.
    _refReadyActions[refID].push_back(std::move(callback));
  }
  _referenceRequestedEvent.Raise(refID);
}

void SaveableReferenceIdHandler::GetReferencesFromID(const std::string& refHolder,
                                                     const std::vector<std::string>& refIDs,
                                                     StorageLoadMultipleHandler callback) {
  if (!callback) return;
  if (refIDs.empty()) {
    callback({});
    return;
  }
  auto request = std::make_shared<MultiRefObject>(refIDs, std::move(callback));
  _multiRefsReadyActions[refHolder] = request;
  for (const auto& id : refIDs) {
    GetReferenceFromID(id, [this, request, refHolder, id](bool, std::shared_ptr<ISaveable> object) {
      if (request->Receive(id, std::move(object))) {
        auto it = _multiRefsReadyActions.find(refHolder);
        // The holder may have made a newer request under the same key, which must stay.
        if (it != _multiRefsReadyActions.end() && it->second == request)
          _multiRefsReadyActions.erase(it);
      }
    });
  }
}

void SaveableReferenceIdHandler::SetReferenceReady(const std::shared_ptr<ISaveable>& refToSetReady,
                                                   std::string refID) {
  if (refID.empty()) refID = GetIdForReference(refToSetReady);
  // The first object given for an id stays; a later one is ignored.
  auto [it, inserted] = _idToRefMap.emplace(refID, refToSetReady);
  std::shared_ptr<ISaveable> object = it->second;
  auto waiting = _refReadyActions.find(refID);
  if (waiting == _refReadyActions.end()) return;
  // Moved out first, because a callback may add waiters to the map while the list is being walked.
  auto callbacks = std::move(waiting->second);
  _refReadyActions.erase(waiting);
  for (auto& callback : callbacks) callback(true, object);
}

void SaveableReferenceIdHandler::LoadRemainingAsNull() {
  // Answering may add new waiters (a callback that asks for more); repeat until none is left,
  // within a bound so that no chain of callbacks can keep it going forever.
  for (int round = 0; round < 64 && !_refReadyActions.empty(); ++round) {
    auto pending = std::move(_refReadyActions);
    _refReadyActions.clear();
    for (auto& [id, callbacks] : pending)
      for (auto& callback : callbacks) callback(false, nullptr);
  }
  _refReadyActions.clear();
}

void SaveableReferenceIdHandler::Dispose() {
  _idForReferenceRequestedEvent.Clear();
  _referenceRequestedEvent.Clear();
  _refToIdMap.clear();
  _numberedRefs.clear();
  _idToRefMap.clear();
  _refReadyActions.clear();
  _multiRefsReadyActions.clear();
  _refCounter = 0;
}

}  // namespace Orlo::SaveLoadSystem
