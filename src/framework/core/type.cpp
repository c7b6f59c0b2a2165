/*
 * Keeps one descriptor per class in a table and answers what `Type` asks of it. A `Type` is a bare
 * pointer into that table and compares by address, so a descriptor must keep its address once
 * handed out: the table holds them through `unique_ptr`, and completing one overwrites it in
 * place. An object whose class is not in the table yet gets a partial descriptor on its first
 * GetType().
 */
#include "framework/core/type.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <unordered_map>
#include <utility>

namespace sumfire {

namespace detail {
namespace {

// A function-local static is built on first use, so `Type::Of` also works while other static
// objects are being initialised.
std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>>& Registry() {
  static std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> registry;
  return registry;
}

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// Callers must use the result, not the descriptor they passed: for a class already known the
// argument is dropped or moved from, and the stored one is returned.
const TypeInfo* RegisterType(std::unique_ptr<TypeInfo> info) {
  auto& registry = Registry();
  auto it = registry.find(info->index);
  if (it != registry.end()) {
    // A partial descriptor (made from an object alone) is replaced by the full one.
    if (!it->second->complete && info->complete) {
      *it->second = std::move(*info);
    }
    return it->second.get();
  }
  const TypeInfo* raw = info.get();
  registry.emplace(raw->index, std::move(info));
  return raw;
}

const TypeInfo* FindType(std::type_index index) {
  auto& registry = Registry();
  auto it = registry.find(index);
  return it == registry.end() ? nullptr : it->second.get();
}

std::string ReadableTypeName(const std::type_info& info) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
  std::string full = (status == 0 && demangled != nullptr) ? demangled : info.name();
  std::free(demangled);
  // Drop every namespace or enclosing-class qualifier ("a::b::C" -> "C").
  std::string out;
  out.reserve(full.size());
  for (std::size_t i = 0; i < full.size(); ++i) {
    if (full[i] == ':' && i + 1 < full.size() && full[i + 1] == ':') {
      // The qualifier may be "(anonymous namespace)" or a function ("Test::Body()") for a
      // local class: drop a trailing parenthesised part first, then the identifier.
      if (!out.empty() && out.back() == ')') {
        // For "Test::Body()::Local" the first "::" removes "Test"; at the second, `out` is
        // "Body()", so "()" goes here and "Body" below, which leaves "Local". The depth count
        // copes with nested parentheses.
        int depth = 0;
        while (!out.empty()) {
          const char c = out.back();
          out.pop_back();
          if (c == ')') ++depth;
          if (c == '(' && --depth == 0) break;
        }
      }
      while (!out.empty() && IsIdentifierChar(out.back())) out.pop_back();
      ++i;
      continue;
    }
    out.push_back(full[i]);
  }
  return out;
}

}  // namespace detail

Type Object::GetType() const {
  const std::type_info& info = typeid(*this);
  Type found = Type::Find(info);
  if (!found.IsNone()) return found;
  // Never seen through Type::Of: a descriptor that knows only its own identity.
  auto partial =
      std::make_unique<detail::TypeInfo>(std::type_index(info), detail::ReadableTypeName(info));
  detail::RegisterType(std::move(partial));
  return Type::Find(info);
}

std::string Object::ToString() const {
  return GetType().Name();
}

std::string Type::Name() const {
  return _info ? _info->name : std::string("None");
}

std::type_index Type::Index() const {
  // None reports the index of void, so ordering and hashing work on it too.
  return _info ? _info->index : std::type_index(typeid(void));
}

bool Type::IsInstance(const Object* object) const {
  if (_info == nullptr || object == nullptr) return false;
  // A partial descriptor has no cast function, so only an exact class match counts until Of<T>()
  // completes it.
  if (_info->isInstance != nullptr) return _info->isInstance(object);
  return object->GetType() == *this;
}

std::shared_ptr<Object> Type::Create() const {
  if (_info == nullptr || !_info->create) return nullptr;
  return _info->create();
}

bool Type::operator<(const Type& other) const {
  return Index() < other.Index();
}

Type Type::Find(const std::type_info& info) {
  return Type(detail::FindType(std::type_index(info)));
}

}  // namespace sumfire
