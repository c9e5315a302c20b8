// ReadOnlyDictionary: a live read-only view over a map owned by someone else. Queries see the map's
// current content; every change fails with std::logic_error "This dictionary is read-only".
//
//   std::map<std::string, int> table;
//   ReadOnlyDictionary<std::string, int> view(table);
//   table["a"] = 1;  view.ContainsKey("a");   // true
//   view.Clear();                             // throws
#pragma once

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quorvel {

// The "not supported" error of read-only collections.
class NotSupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <class K, class V, class Map = std::map<K, V>>
class ReadOnlyDictionary {
 public:
  using value_type = typename Map::value_type;
  using const_iterator = typename Map::const_iterator;

  explicit ReadOnlyDictionary(const Map& dictionary) : _dictionary(dictionary) {}

  bool ContainsKey(const K& key) const { return _dictionary.find(key) != _dictionary.end(); }
  bool TryGetValue(const K& key, V& value) const {
    auto it = _dictionary.find(key);
    if (it == _dictionary.end()) return false;
    value = it->second;
    return true;
  }
  // A missing key throws std::out_of_range, as the map's at() does.
  const V& operator[](const K& key) const { return _dictionary.at(key); }
  std::vector<K> Keys() const {
    std::vector<K> keys;
    for (const auto& kv : _dictionary) keys.push_back(kv.first);
    return keys;
  }
  std::vector<V> Values() const {
    std::vector<V> values;
    for (const auto& kv : _dictionary) values.push_back(kv.second);
    return values;
  }
  std::size_t Count() const { return _dictionary.size(); }
  bool Contains(const std::pair<const K, V>& pair) const {
    auto it = _dictionary.find(pair.first);
    return it != _dictionary.end() && it->second == pair.second;
  }
  void CopyTo(std::vector<std::pair<K, V>>& array, std::size_t arrayIndex) const {
    if (arrayIndex > array.size() || array.size() - arrayIndex < _dictionary.size())
      throw std::out_of_range("the destination array is too small");
    for (const auto& kv : _dictionary) array[arrayIndex++] = {kv.first, kv.second};
  }
  const_iterator begin() const { return _dictionary.begin(); }
  const_iterator end() const { return _dictionary.end(); }
  bool IsReadOnly() const { return true; }

  [[noreturn]] void Add(const K&, const V&) { throw ReadOnlyException(); }
  [[noreturn]] void Add(const std::pair<const K, V>&) { throw ReadOnlyException(); }
  [[noreturn]] void Set(const K&, const V&) { throw ReadOnlyException(); }
  [[noreturn]] bool Remove(const K&) { throw ReadOnlyException(); }
  [[noreturn]] bool Remove(const std::pair<const K, V>&) { throw ReadOnlyException(); }
  [[noreturn]] void Clear() { throw ReadOnlyException(); }

  static NotSupportedError ReadOnlyException() { return NotSupportedError("This dictionary is read-only"); }

 private:
  const Map& _dictionary;
};

}  // namespace quorvel
