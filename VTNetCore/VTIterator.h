#pragma once
// Forward iterator over the values of a map; it starts at the first entry.
template <class Map, class ConstIter = typename Map::const_iterator, class Value = typename Map::mapped_type>
class VTIterator {
  public:
    explicit VTIterator(const Map& map) : map_(map), position_(map.begin()) {}
    bool hasNext() const { return position_ != map_.end(); }
    Value next() { return (position_++)->second; }

  private:
    const Map& map_;
    ConstIter position_;
};
