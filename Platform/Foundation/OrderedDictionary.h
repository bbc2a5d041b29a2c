/*
 * Stores key-value pairs in a vector in insertion order and finds a key by a linear scan.
 * Insertions all go through try_emplace, which searches before it appends, and this keeps the keys
 * unique. Iterators and references point into the vector, so an insertion or erasure may
 * invalidate them.
 */
#pragma once
// A dictionary that keeps its keys in the order they were first set, as property-list files
// show them. Looked up by walking its entries: property-list dictionaries are small.
#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fnd {

// The key in value_type is not const, so code holding an iterator must change only the value: a
// rewritten key could duplicate another one.
template <class Value>
class OrderedDictionary {
  public:
    using value_type = std::pair<std::string, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedDictionary() = default;
    // A key listed twice keeps its first place and takes its last value: {a:1, b:2, a:3} gives
    // a:3, b:2.
    OrderedDictionary(std::initializer_list<value_type> entries) {
        for (const value_type& entry : entries) insert_or_assign(entry.first, entry.second);
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    iterator find(const std::string& key) {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    const_iterator find(const std::string& key) const {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    size_t count(const std::string& key) const { return find(key) == end() ? 0 : 1; }
    bool contains(const std::string& key) const { return find(key) != end(); }

    Value& at(const std::string& key) {
        const auto it = find(key);
        if (it == end()) throw std::out_of_range("no such key: " + key);
        return it->second;
    }
    // The cast only reuses the lookup above, which changes nothing.
    const Value& at(const std::string& key) const { return const_cast<OrderedDictionary&>(*this).at(key); }
    // A missing key is appended with a value-initialized Value, so even reading through this
    // operator can grow the dictionary.
    Value& operator[](const std::string& key) { return try_emplace(key).first->second; }

    // A new key goes last; a key already there keeps its place (and, but for insert_or_assign, its value).
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const std::string& key, Args&&... args) {
        const auto it = find(key);
        if (it != end()) return {it, false};
        // Piecewise construction builds the value in place from the arguments, whatever their
        // number.
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        return {std::prev(entries_.end()), true};
    }
    template <class V>
    std::pair<iterator, bool> emplace(const std::string& key, V&& value) {
        return try_emplace(key, std::forward<V>(value));
    }
    std::pair<iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }
    template <class V>
    std::pair<iterator, bool> insert_or_assign(const std::string& key, V&& value) {
        auto result = try_emplace(key, std::forward<V>(value));
        // Forwarding a second time is sound only because try_emplace leaves its arguments
        // untouched when the key exists.
        if (!result.second) result.first->second = std::forward<V>(value);
        return result;
    }

    size_t erase(const std::string& key) {
        const auto it = find(key);
        if (it == end()) return 0;
        entries_.erase(it);
        return 1;
    }
    iterator erase(const_iterator position) { return entries_.erase(position); }

    // Equal when they hold the same keys with equal values, in whatever order.
    bool operator==(const OrderedDictionary& other) const {
        if (size() != other.size()) return false;
        // With equal sizes and unique keys, finding each entry in the other dictionary is enough;
        // no second pass the other way is needed.
        for (const value_type& entry : entries_) {
            const auto it = other.find(entry.first);
            if (it == other.end() || !(it->second == entry.second)) return false;
        }
        return true;
    }

  private:
    std::vector<value_type> entries_;
};

}  // namespace fnd
