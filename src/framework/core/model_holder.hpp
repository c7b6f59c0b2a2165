#pragma once
// An ordered collection of models with tracking events. It does not own its models: it keeps
// weak handles, so a model freed by its owners simply drops out. Queries hand out
// std::shared_ptr snapshots, which keep the models alive while the caller works on them.
// After `Clean()` the holder is unusable: every operation is a refusal.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/random.hpp"
#include "framework/core/base_model.hpp"

namespace sumfire {

template <typename BM>
class ModelHolder {
  static_assert(std::is_base_of_v<BaseModel, BM>, "ModelHolder holds models");

 public:
  template <typename T>
  using Filter = std::function<bool(const std::shared_ptr<T>&)>;
  // Strict "a before b" ordering, as std::sort expects.
  template <typename T>
  using Sort = std::function<bool(const std::shared_ptr<T>&, const std::shared_ptr<T>&)>;

  ModelHolder() = default;
  ModelHolder(const ModelHolder&) = delete;
  ModelHolder& operator=(const ModelHolder&) = delete;
  virtual ~ModelHolder() = default;

  // (model) after it was added / removed.
  engine::Event<BM*>& TrackedEvent() { return _trackedEvent; }
  engine::Event<BM*>& UntrackedEvent() { return _untrackedEvent; }

  // False when already held, when the holder is cleaned, or when the model is not shared
  // (not made with MakeModel). Works inside the model's constructor.
  bool Track(BM* model) {
    if (model == nullptr || _cleaned || _cleaning) return false;
    std::erase_if(_models, [](const Entry& e) { return e.weak.expired(); });
    if (Has(model)) return false;
    std::shared_ptr<BaseModel> owner = model->SharedSelf();
    if (!owner) return false;
    _models.push_back(Entry{model, std::shared_ptr<BM>(owner, model)});
    _trackedEvent.Raise(model);
    return true;
  }
  bool Track(const std::shared_ptr<BM>& model) { return Track(model.get()); }

  // False when not held.
  bool Untrack(BM* model) {
    if (model == nullptr || _cleaned) return false;
    auto it = std::find_if(_models.begin(), _models.end(),
                           [model](const Entry& e) { return e.raw == model; });
    if (it == _models.end()) return false;
    // Keep the model alive while the handlers run.
    std::shared_ptr<BM> keep = it->weak.lock();
    _models.erase(it);
    _untrackedEvent.Raise(model);
    return true;
  }
  bool Untrack(const std::shared_ptr<BM>& model) { return Untrack(model.get()); }

  bool Has(const BM* model) const {
    if (model == nullptr) return false;
    return std::any_of(_models.begin(), _models.end(),
                       [model](const Entry& e) { return e.raw == model && !e.weak.expired(); });
  }
  bool Has(const std::shared_ptr<BM>& model) const { return Has(model.get()); }
  std::size_t Count() const { return GetAll().size(); }
  bool IsCleaned() const { return _cleaned; }

  // The held models of class T (or derived) that pass the filter, in tracking order, then
  // sorted when a comparison is given.
  template <typename T = BM>
  std::vector<std::shared_ptr<T>> GetAll(
      const std::type_identity_t<Filter<T>>& filterCondition = nullptr,
      const std::type_identity_t<Sort<T>>& sort = nullptr) const {
    std::vector<std::shared_ptr<T>> result;
    for (const Entry& entry : _models) {
      std::shared_ptr<BM> model = entry.weak.lock();
      if (!model) continue;
      std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(model);
      if (!typed) continue;
      if (filterCondition && !filterCondition(typed)) continue;
      result.push_back(std::move(typed));
    }
    if (sort) std::stable_sort(result.begin(), result.end(), sort);
    return result;
  }
  std::vector<std::shared_ptr<BM>> GetAll(const Sort<BM>& sort) const {
    return GetAll<BM>(nullptr, sort);
  }

  // The first held model that is still alive, without copying the list; valid for the call.
  BM* FirstHeld() const {
    for (const Entry& entry : _models)
      if (!entry.weak.expired()) return entry.raw;
    return nullptr;
  }
  // The held models in tracking order, written into `out` (cleared first). Reuses the
  // caller's storage, so a per-frame query allocates nothing once `out` has grown.
  void CopyAllTo(std::vector<std::shared_ptr<BM>>& out) const {
    out.clear();
    for (const Entry& entry : _models)
      if (std::shared_ptr<BM> model = entry.weak.lock()) out.push_back(std::move(model));
  }

  template <typename T = BM>
  std::shared_ptr<T> GetFirst(const std::type_identity_t<Filter<T>>& filterCondition = nullptr,
                              const std::type_identity_t<Sort<T>>& sort = nullptr) const {
    auto all = GetAll<T>(filterCondition, sort);
    return all.empty() ? nullptr : all.front();
  }
  std::shared_ptr<BM> GetFirst(const Sort<BM>& sort) const { return GetFirst<BM>(nullptr, sort); }

  // A uniformly chosen match, from a generator seeded anew per call from the engine's seed
  // source (time based unless a test replaces it). None when nothing matches.
  template <typename T = BM>
  std::shared_ptr<T> GetRandom(
      const std::type_identity_t<Filter<T>>& filterCondition = nullptr) const {
    auto all = GetAll<T>(filterCondition);
    if (all.empty()) return nullptr;
    engine::SeededRandomSource generator(
        static_cast<std::uint64_t>(engine::Random::Seeds().NextSeed()));
    const int index = generator.Range(0, static_cast<int>(all.size()));
    return all[static_cast<std::size_t>(index)];
  }

  // Calls the method on each element of a snapshot, so the method may track or untrack.
  template <typename T = BM>
  void ForEach(const std::type_identity_t<std::function<void(const std::shared_ptr<T>&)>>& method,
               const std::type_identity_t<Filter<T>>& filterCondition = nullptr,
               const std::type_identity_t<Sort<T>>& sort = nullptr) const {
    if (!method) return;
    for (const auto& model : GetAll<T>(filterCondition, sort)) method(model);
  }
  template <typename T = BM>
  void ForEachReverse(
      const std::type_identity_t<std::function<void(const std::shared_ptr<T>&)>>& method,
      const std::type_identity_t<Filter<T>>& filterCondition = nullptr,
      const std::type_identity_t<Sort<T>>& sort = nullptr) const {
    if (!method) return;
    auto all = GetAll<T>(filterCondition, sort);
    for (auto it = all.rbegin(); it != all.rend(); ++it) method(*it);
  }

  // Untracks every model from the last to the first (raising UntrackedEvent for each), then
  // drops the list; the holder is unusable afterwards.
  virtual void Clean() {
    if (_cleaned || _cleaning) return;
    _cleaning = true;  // handlers cannot track new models while the holder empties
    while (!_models.empty()) {
      BM* raw = _models.back().raw;
      std::shared_ptr<BM> keep = _models.back().weak.lock();
      _models.pop_back();
      if (keep) _untrackedEvent.Raise(raw);
    }
    _cleaned = true;
    _models.clear();
    _models.shrink_to_fit();
  }

 protected:
  engine::EventSource<BM*>& TrackedEventSource() { return _trackedEvent; }
  engine::EventSource<BM*>& UntrackedEventSource() { return _untrackedEvent; }

 private:
  struct Entry {
    BM* raw;
    std::weak_ptr<BM> weak;
  };
  engine::EventSource<BM*> _trackedEvent;
  engine::EventSource<BM*> _untrackedEvent;
  std::vector<Entry> _models;
  bool _cleaned = false;
  bool _cleaning = false;
};

}  // namespace sumfire
