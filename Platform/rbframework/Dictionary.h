#pragma once
// Text keys to values. Keys match without regard to letter case, as the framework's
// dictionary compares text keys; entries keep the order they were added in.
#include <QHash>
#include <QList>
#include <QString>
#include <utility>
#include "Variant.h"

namespace rb {

class Dictionary {
 public:
  int Count() const { return int(mEntries.size()); }
  bool HasKey(const QString& key) const;
  // Raises KeyNotFoundException for a missing key.
  Variant Value(const QString& key) const;
  Variant Lookup(const QString& key, const Variant& fallback) const;
  // Replaces the value of a present key (keeping the key's first spelling).
  void SetValue(const QString& key, const Variant& value);
  // Raises KeyNotFoundException for a missing key.
  void Remove(const QString& key);
  void Clear();
  // The key at a position counted from 0; raises OutOfBoundsException outside.
  QString Key(int index) const;
  QList<QString> Keys() const;
  QList<Variant> Values() const;

 private:
  int find(const QString& key) const;
  QList<std::pair<QString, Variant>> mEntries;
  QHash<QString, int> mIndex;  // case-folded key -> position in mEntries
};

}  // namespace rb
