/*
 * Holds the entries in a list, which gives the order, and a hash from case-folded key to list
 * position, which gives the lookup. Both must change together: each position in the hash has to
 * point at the entry with that key.
 */
#include "Dictionary.h"

#include "RuntimeExceptions.h"

namespace rb {

int Dictionary::find(const QString& key) const { return mIndex.value(key.toCaseFolded(), -1); }

bool Dictionary::HasKey(const QString& key) const { return find(key) >= 0; }

Variant Dictionary::Value(const QString& key) const {
  int i = find(key);
  if (i < 0) throw KeyNotFoundException(key);
  return mEntries[i].second;
}

Variant Dictionary::Lookup(const QString& key, const Variant& fallback) const {
  int i = find(key);
  return i < 0 ? fallback : mEntries[i].second;
}

void Dictionary::SetValue(const QString& key, const Variant& value) {
  int i = find(key);
  if (i < 0) {
    // The list's size before the append is the new entry's position, so the index is filled first.
    mIndex.insert(key.toCaseFolded(), int(mEntries.size()));
    mEntries.append({key, value});
  } else
    mEntries[i].second = value;
}

void Dictionary::Remove(const QString& key) {
  int i = find(key);
  if (i < 0) throw KeyNotFoundException(key);
  mEntries.removeAt(i);
  mIndex.remove(key.toCaseFolded());
  // Later entries have moved down by one: after removing position 1, positions 2 and 3 become 1
  // and 2. This makes a removal linear in the number of entries.
  for (auto it = mIndex.begin(); it != mIndex.end(); ++it)
    if (it.value() > i) --it.value();
}

void Dictionary::Clear() {
  mEntries.clear();
  mIndex.clear();
}

QString Dictionary::Key(int index) const {
  if (index < 0 || index >= mEntries.size())
    throw OutOfBoundsException(QStringLiteral("No key at position %1.").arg(index));
  return mEntries[index].first;
}

QList<QString> Dictionary::Keys() const {
  QList<QString> keys;
  for (const auto& e : mEntries) keys << e.first;
  return keys;
}

QList<Variant> Dictionary::Values() const {
  QList<Variant> values;
  for (const auto& e : mEntries) values << e.second;
  return values;
}

}  // namespace rb
