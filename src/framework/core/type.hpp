#pragma once
// Run-time class descriptors.
//
// `Type` names a C++ class at run time. `Type::Of<T>()` gives the descriptor of T; every
// `Object` can report its own class with `GetType()`. A descriptor can:
// - tell whether its class is a given class or derived from it (`Is`), without any
//   registration of base classes;
// - tell whether an object is of its class or of a class derived from it (`IsInstance`);
// - create an instance with the default constructor (`Create`), when the class is an
//   `Object`, not abstract and default constructible; otherwise `Create` gives none. A class
//   with a static `template <class U> CreateShared<U>()` is made through it (models use
//   MakeModel that way).
// A default-constructed `Type` is "none".

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace sumfire {

class Type;

// Root of the framework's polymorphic classes (models, components, settings): gives them a
// run-time descriptor and a readable text form.
class Object {
 public:
  virtual ~Object() = default;
  // The descriptor of the object's own (most derived) class.
  Type GetType() const;
  // Text used in messages; the class name unless a class says otherwise.
  virtual std::string ToString() const;
};

namespace detail {
struct TypeInfo {
  TypeInfo(std::type_index i, std::string n) : index(i), name(std::move(n)) {}
  std::type_index index;
  std::string name;
  std::function<std::shared_ptr<Object>()> create;  // empty when not creatable
  bool (*isInstance)(const Object*) = nullptr;
  // Made by Type::Of<T>() with everything above; a descriptor made from an object alone is not.
  bool complete = false;
};
const TypeInfo* RegisterType(std::unique_ptr<TypeInfo> info);
const TypeInfo* FindType(std::type_index index);
// Class name without namespaces: "sumfire::EntityFilter<sumfire::EnemyModel>" gives
// "EntityFilter<EnemyModel>".
std::string ReadableTypeName(const std::type_info& info);
}  // namespace detail

class Type {
 public:
  Type() = default;

  template <typename T>
  static Type Of() {
    using U = std::remove_cv_t<T>;
    static const detail::TypeInfo* info = Build<U>();
    return Type(info);
  }

  bool IsNone() const { return _info == nullptr; }
  explicit operator bool() const { return _info != nullptr; }
  // Readable class name ("LivesComp"); "None" for none.
  std::string Name() const;
  std::type_index Index() const;

  // The object is of this class or of a class derived from it. False for none / null.
  bool IsInstance(const Object* object) const;
  bool IsInstance(const Object& object) const { return IsInstance(&object); }

  bool CanCreate() const { return _info != nullptr && static_cast<bool>(_info->create); }
  // A new instance made with the default constructor, or none.
  std::shared_ptr<Object> Create() const;
  // A new instance as R, or none when it cannot be created or is not an R.
  template <typename R>
  std::shared_ptr<R> CreateAs() const {
    return std::dynamic_pointer_cast<R>(Create());
  }

  bool operator==(const Type& other) const { return _info == other._info; }
  bool operator<(const Type& other) const;

  // Descriptor of a class seen so far (through Of<T>()), by its type_info; none otherwise.
  static Type Find(const std::type_info& info);

 private:
  explicit Type(const detail::TypeInfo* info) : _info(info) {}

  template <typename U>
  static const detail::TypeInfo* Build() {
    if (const detail::TypeInfo* existing = detail::FindType(std::type_index(typeid(U))))
      return existing;
    auto info = std::make_unique<detail::TypeInfo>(std::type_index(typeid(U)),
                                                   detail::ReadableTypeName(typeid(U)));
    if constexpr (std::is_base_of_v<Object, U>) {
      if constexpr (!std::is_abstract_v<U> && std::is_default_constructible_v<U>) {
        // A class may say how its instances are made in shared ownership (models do).
        if constexpr (requires { U::template CreateShared<U>(); }) {
          info->create = []() -> std::shared_ptr<Object> { return U::template CreateShared<U>(); };
        } else {
          info->create = []() -> std::shared_ptr<Object> { return std::make_shared<U>(); };
        }
      }
      info->isInstance = [](const Object* object) {
        return dynamic_cast<const U*>(object) != nullptr;
      };
    }
    info->complete = true;
    return detail::RegisterType(std::move(info));
  }

  const detail::TypeInfo* _info = nullptr;
};

inline std::string ToText(const Type& type) {
  return type.Name();
}

}  // namespace sumfire

template <>
struct std::hash<sumfire::Type> {
  std::size_t operator()(const sumfire::Type& type) const noexcept {
    return std::hash<std::type_index>()(type.Index());
  }
};
