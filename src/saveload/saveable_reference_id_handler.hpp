#pragma once
// Numbers objects while saving and hands out loaded objects while loading. One handler exists
// per load or save pass of the storage.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/event.hpp"
#include "saveload/saveable.hpp"

namespace Orlo::SaveLoadSystem {

class SaveableReferenceIdHandler {
 public:
  using StorageLoadHandler = std::function<void(bool wasInStorage, std::shared_ptr<ISaveable>)>;
  using StorageLoadMultipleHandler = std::function<void(std::vector<std::shared_ptr<ISaveable>>)>;

  class MultiRefObject {
   public:
    MultiRefObject(std::vector<std::string> refsToGo, StorageLoadMultipleHandler callback)
        : _callback(std::move(callback)), _refsToGo(std::move(refsToGo)) {}
    // Takes one answer; true when the request is complete (the callback has run).
    bool Receive(const std::string& refID, std::shared_ptr<ISaveable> reference);
    bool Done() const { return _done; }

   private:
    StorageLoadMultipleHandler _callback;
    std::vector<std::string> _refsToGo;
    std::vector<std::shared_ptr<ISaveable>> _references;
    bool _done = false;
  };

  SaveableReferenceIdHandler() = default;
  ~SaveableReferenceIdHandler() { Dispose(); }
  SaveableReferenceIdHandler(const SaveableReferenceIdHandler&) = delete;
  SaveableReferenceIdHandler& operator=(const SaveableReferenceIdHandler&) = delete;

  sumfire::engine::Event<std::string, std::shared_ptr<ISaveable>>& IdForReferenceRequestedEvent() {
    return _idForReferenceRequestedEvent;
  }
  sumfire::engine::Event<std::string>& ReferenceRequestedEvent() {
    return _referenceRequestedEvent;
  }

  // The object's identifier ("0", "1", ... in order of first request); raises
  // IdForReferenceRequestedEvent on every call.
  std::string GetIdForReference(const std::shared_ptr<ISaveable>& reference);
  void GetReferenceFromID(const std::string& refID, StorageLoadHandler callback);
  void GetReferencesFromID(const std::string& refHolder, const std::vector<std::string>& refIDs,
                           StorageLoadMultipleHandler callback);
  void SetReferenceReady(const std::shared_ptr<ISaveable>& refToSetReady, std::string refID);
  // Answers every request still waiting with none.
  void LoadRemainingAsNull();
  // A stored object or reference of the pass that could not be loaded (no or an unknown type
  // tag, the wrong class, nested too deep): its holder keeps a default instead.
  void NoteUnloadable() { ++_unloadable; }
  // How many were noted since the last call.
  std::size_t TakeUnloadableCount() { return std::exchange(_unloadable, 0); }
  void Dispose();

 private:
  sumfire::engine::EventSource<std::string, std::shared_ptr<ISaveable>>
      _idForReferenceRequestedEvent;
  sumfire::engine::EventSource<std::string> _referenceRequestedEvent;
  std::unordered_map<const ISaveable*, std::string> _refToIdMap;
  std::vector<std::shared_ptr<ISaveable>> _numberedRefs;  // keeps numbered objects alive
  std::unordered_map<std::string, std::shared_ptr<ISaveable>> _idToRefMap;
  std::map<std::string, std::vector<StorageLoadHandler>> _refReadyActions;
  std::map<std::string, std::shared_ptr<MultiRefObject>> _multiRefsReadyActions;
  std::int64_t _refCounter = 0;
  std::size_t _unloadable = 0;
};

}  // namespace Orlo::SaveLoadSystem
