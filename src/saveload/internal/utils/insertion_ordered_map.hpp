/*
 * Stores the entries in a vector and keeps a sorted map from each key to its position there.
 * Lookups go from key to position to entry, while iteration and comparison use the vector alone.
 * Set and Erase must update both containers together.
 */
#pragma once
// A map that keeps its entries in the order their keys were first added (the order in which
// the save file lists them). Lookups go through a sorted index.

#include <cstddef>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Orlo::SaveLoadSystem {

template <typename K, typename V>
class InsertionOrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  InsertionOrderedMap() = default;
  // A key listed twice keeps its first position and takes the last value.
  InsertionOrderedMap(std::initializer_list<value_type> entries) {
    for (const auto& entry : entries) Set(entry.first, entry.second);
  }

  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  void clear() {
    _entries.clear();
    _index.clear();
  }
  void reserve(std::size_t n) { _entries.reserve(n); }

  bool Contains(const K& key) const { return _index.count(key) != 0; }
  // The pointer goes into the vector, so adding a key or erasing one can invalidate it.
  V* Find(const K& key) {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
  }
  const V* Find(const K& key) const {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
  }
  const V& At(const K& key) const {
    const V* value = Find(key);
    if (!value) throw std::out_of_range("key not in map");
    return *value;
  }
  // Sets or replaces; a new key goes to the end.
  V& Set(const K& key, V value) {
    auto it = _index.find(key);
    if (it != _index.end()) return _entries[it->second].second = std::move(value);
    // The index entry is made before the append, while the size still equals the new entry's
    // position: with two entries stored, the new key gets 2.
    _index.emplace(key, _entries.size());
    _entries.emplace_back(key, std::move(value));
    return _entries.back().second;
  }
  // Reading an absent key through this operator adds it with a default value; Find does not.
  V& operator[](const K& key) {
    if (V* value = Find(key)) return *value;
    return Set(key, V{});
  }
  bool Erase(const K& key) {
    auto it = _index.find(key);
    if (it == _index.end()) return false;
    const std::size_t position = it->second;
    _index.erase(it);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(position));
    // Entries after the gap have moved down by one. Erasing position 1 of 4 turns stored positions
    // 2 and 3 into 1 and 2. The cost is linear in the map's size.
    for (auto& [k, i] : _index)
      if (i > position) --i;
    return true;
  }

  // Mutable iterators are for changing values. Changing a key through them would leave the index
  // pointing from the old key.
  iterator begin() { return _entries.begin(); }
  iterator end() { return _entries.end(); }
  const_iterator begin() const { return _entries.begin(); }
  const_iterator end() const { return _entries.end(); }

  // Order counts: the same pairs added in a different order compare unequal.
  bool operator==(const InsertionOrderedMap& other) const { return _entries == other._entries; }

 private:
  std::vector<value_type> _entries;
  std::map<K, std::size_t> _index;
};

}  // namespace Orlo::SaveLoadSystem
