#pragma once
// A registry of factories created on demand by registered creators.
//
// Creators are held weakly (a creator that is freed simply stops answering); factories are
// owned by the holder until `Clean()`.

#include <map>
#include <memory>
#include <vector>

#include "framework/core/type.hpp"

namespace sumfire {

class FactoryHolder;

class IFactory {
 public:
  virtual ~IFactory() = default;
  // Called once, right after the holder stored the new factory.
  virtual void Setup(FactoryHolder& holder) = 0;
};

// A factory of products made from some data.
template <typename Product, typename Data>
class IFactoryOf : public IFactory {
 public:
  virtual Product Create(Data data) = 0;
};

class IFactoryCreator {
 public:
  virtual ~IFactoryCreator() = default;
  // A new factory of that class, or none when this creator cannot make one.
  virtual std::shared_ptr<IFactory> CreateFactoryIfAble(Type factoryType) = 0;
};

class FactoryHolder {
 public:
  FactoryHolder() = default;
  FactoryHolder(const FactoryHolder&) = delete;
  FactoryHolder& operator=(const FactoryHolder&) = delete;

  // Appends the creator unless it is already registered.
  void RegisterFactoryCreator(const std::shared_ptr<IFactoryCreator>& creator);
  void UnregisterFactoryCreator(const IFactoryCreator* creator);

  // The factory of that class, created on first request by the first registered creator
  // that can make it, stored, then given Setup(*this). Throws std::runtime_error "Factory of
  // Type `{0}` could not be created due to no IFactoryCreator being able to" otherwise.
  std::shared_ptr<IFactory> GetFactory(Type factoryType);
  template <typename T>
  std::shared_ptr<T> GetFactory() {
    return std::dynamic_pointer_cast<T>(GetFactory(Type::Of<T>()));
  }

  // Forgets every factory and every creator.
  void Clean();

 private:
  std::map<Type, std::shared_ptr<IFactory>> _factoriesCreated;
  std::vector<std::weak_ptr<IFactoryCreator>> _registeredFactoryCreators;
};

}  // namespace sumfire
