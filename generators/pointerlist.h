#pragma once
// The generators' lists of record pointers: a list made fresh owns its items (removing, replacing or
// clearing deletes them), a copy of a list only refers to the same items and never owns them.
#include "database/datarecord.h"

template <typename T>
class TGenPointerList : public TOwnedPointerList<T>
{
public:
    explicit TGenPointerList(bool owning = true) : TOwnedPointerList<T>(owning) {}
    TGenPointerList(const TGenPointerList &other) : TOwnedPointerList<T>(false) { this->items = other.items; }
    TGenPointerList &operator=(const TGenPointerList &other)
    {
        if (this != &other) {
            this->clear();
            this->owning = false;
            this->items = other.items;
        }
        return *this;
    }

    void removeAt(int i)
    {
        if (i < 0 || i >= this->items.size())
            return;
        T *item = this->items.takeAt(i);
        if (this->owning)
            delete item;
    }
    void replace(int i, T *item)
    {
        if (i < 0 || i >= this->items.size())
            return;
        if (this->owning && this->items.at(i) != item)
            delete this->items.at(i);
        this->items[i] = item;
    }
    void insert(int i, T *item) { this->items.insert(i, item); }
    T *value(int i) const { return i >= 0 && i < this->items.size() ? this->items.at(i) : nullptr; }
    T *last() const { return this->items.isEmpty() ? nullptr : this->items.last(); }
    // Empties the list (deleting its items when it owns them) and makes it refer only from now on.
    void clearAndRefer()
    {
        this->clear();
        this->owning = false;
    }
};
