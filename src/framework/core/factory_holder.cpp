/*
 * Finds or builds factories by type, asking the registered creators in order of registration. A
 * factory that was made once is reused until Clean, even if its creator has since gone.
 */
#include "framework/core/factory_holder.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/format.hpp"

namespace sumfire {

void FactoryHolder::RegisterFactoryCreator(const std::shared_ptr<IFactoryCreator>& creator) {
  if (!creator) return;
  // Expired entries are dropped on each registration, so the list does not fill up with dead
  // creators.
  std::erase_if(_registeredFactoryCreators, [](const auto& weak) { return weak.expired(); });
  const bool present =
      std::any_of(_registeredFactoryCreators.begin(), _registeredFactoryCreators.end(),
                  [&creator](const auto& weak) { return weak.lock() == creator; });
  if (!present) _registeredFactoryCreators.push_back(creator);
}

void FactoryHolder::UnregisterFactoryCreator(const IFactoryCreator* creator) {
  std::erase_if(_registeredFactoryCreators, [creator](const auto& weak) {
    auto locked = weak.lock();
    return !locked || locked.get() == creator;
  });
}

std::shared_ptr<IFactory> FactoryHolder::GetFactory(Type factoryType) {
  auto found = _factoriesCreated.find(factoryType);
  if (found != _factoriesCreated.end()) return found->second;
  // Iterates over a copy, so a creator that registers or unregisters others while it is asked does
  // not invalidate the loop.
  const auto creators = _registeredFactoryCreators;
  for (const auto& weak : creators) {
    auto creator = weak.lock();
    if (!creator) continue;
    std::shared_ptr<IFactory> factory = creator->CreateFactoryIfAble(factoryType);
    if (!factory) continue;
    // Stored before Setup, so a request for the same type made during Setup finds this factory
    // instead of creating another.
    _factoriesCreated[factoryType] = factory;
    factory->Setup(*this);
    return factory;
  }
  throw std::runtime_error(engine::Format(
      "Factory of Type `{0}` could not be created due to no IFactoryCreator being able to",
      factoryType.Name()));
}

void FactoryHolder::Clean() {
  _factoriesCreated.clear();
  _registeredFactoryCreators.clear();
  _registeredFactoryCreators.shrink_to_fit();
}

}  // namespace sumfire
