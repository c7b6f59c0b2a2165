/*
 * Holds the original-to-copy tables of a template copy and the handle redirections waiting for
 * them, which Apply runs once the tables are filled. The active collector is a per-thread pointer
 * that Scope swaps in and later puts back.
 */
#include "engine/core/handle.hpp"

namespace sumfire::engine {

std::shared_ptr<SceneObject> CloneContext::CopyOf(const SceneObject* original) const {
  auto it = _objects.find(original);
  return it == _objects.end() ? nullptr : it->second;
}

std::shared_ptr<Behaviour> CloneContext::CopyOf(const Behaviour* original) const {
  auto it = _behaviours.find(original);
  return it == _behaviours.end() ? nullptr : it->second;
}

void CloneContext::Add(const SceneObject* original, std::shared_ptr<SceneObject> copy) {
  _objects[original] = std::move(copy);
}

void CloneContext::Add(const Behaviour* original, std::shared_ptr<Behaviour> copy) {
  _behaviours[original] = std::move(copy);
}

namespace detail {
namespace {
thread_local RefFixups* g_active = nullptr;
}

RefFixups* RefFixups::Active() {
  return g_active;
}

void RefFixups::Add(const void* handle, std::function<void(const CloneContext&)> fixup) {
  // Keyed by handle address, so a handle assigned twice keeps just its latest fixup.
  _fixups[handle] = std::move(fixup);
}

void RefFixups::Remove(const void* handle) {
  _fixups.erase(handle);
}

void RefFixups::Apply(const CloneContext& context) {
  // Moved out first, so a fixup that registers or removes handles changes the emptied member, not
  // the map being walked.
  auto fixups = std::move(_fixups);
  _fixups.clear();
  for (auto& [handle, fixup] : fixups) fixup(context);
}

RefFixups::Scope::Scope(RefFixups& fixups) : _previous(g_active) {
  g_active = &fixups;
}
RefFixups::Scope::~Scope() {
  g_active = _previous;
}

}  // namespace detail
}  // namespace sumfire::engine
