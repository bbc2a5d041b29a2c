#include "Dictionary.h"

#include "RuntimeExceptions.h"

namespace rb {

int Dictionary::find(const QString& key) const { return index_.value(key.toCaseFolded(), -1); }

bool Dictionary::HasKey(const QString& key) const { return find(key) >= 0; }

Variant Dictionary::Value(const QString& key) const
{
    int i = find(key);
    if (i < 0)
        throw KeyNotFoundException(key);
    return entries_[i].second;
}

Variant Dictionary::Lookup(const QString& key, const Variant& fallback) const
{
    int i = find(key);
    return i < 0 ? fallback : entries_[i].second;
}

void Dictionary::SetValue(const QString& key, const Variant& value)
{
    int i = find(key);
    if (i < 0) {
        index_.insert(key.toCaseFolded(), int(entries_.size()));
        entries_.append({key, value});
    } else
        entries_[i].second = value;
}

void Dictionary::Remove(const QString& key)
{
    int i = find(key);
    if (i < 0)
        throw KeyNotFoundException(key);
    entries_.removeAt(i);
    index_.remove(key.toCaseFolded());
    for (auto it = index_.begin(); it != index_.end(); ++it)
        if (it.value() > i)
            --it.value();
}

void Dictionary::Clear()
{
    entries_.clear();
    index_.clear();
}

QString Dictionary::Key(int index) const
{
    if (index < 0 || index >= entries_.size())
        throw OutOfBoundsException(QStringLiteral("No key at position %1.").arg(index));
    return entries_[index].first;
}

QList<QString> Dictionary::Keys() const
{
    QList<QString> keys;
    for (const auto& e : entries_)
        keys << e.first;
    return keys;
}

QList<Variant> Dictionary::Values() const
{
    QList<Variant> values;
    for (const auto& e : entries_)
        values << e.second;
    return values;
}

}  // namespace rb
