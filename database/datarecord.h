#pragma once
// Record base and record lists: a record saves itself by its change flags with statements generated
// from the schema; a list saves its deletions, then its other rows.
#include "core/taskresult.h"
#include "database/sqlquery.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>

class TDataRecord
{
public:
    TDataRecord() = default;
    virtual ~TDataRecord();

    virtual bool isChanged() const { return modified || newRecord || deleted; }
    // Writes the row by the flags. The flags are cleared only when the write succeeded, so that a
    // caller that rolls back can save again.
    [[nodiscard]] virtual bool save(TTaskResult &result, TSqlQuery &query);
    virtual QString keyText() const = 0;
    virtual QString tableName() const = 0;
    virtual QStringList excludedFields() const { return QStringList(); }
    virtual void bindValues(TSqlQuery &query, bool keysOnly) const = 0;

    [[nodiscard]] int newKey(TTaskResult &result, TSqlQuery &query);

    bool modified = false;
    bool newRecord = false;
    bool deleted = false;
};

template <typename T>
class TOwnedPointerList
{
public:
    explicit TOwnedPointerList(bool owning = true) : owning(owning) {}
    virtual ~TOwnedPointerList() { destroyItems(); }
    TOwnedPointerList(const TOwnedPointerList &) = delete;
    TOwnedPointerList &operator=(const TOwnedPointerList &) = delete;

    virtual void clear() { destroyItems(); }

    int count() const { return items.count(); }
    int size() const { return items.size(); }
    bool isEmpty() const { return items.isEmpty(); }
    T *at(int i) const { return items.at(i); }
    T *operator[](int i) const { return items.at(i); }
    void append(T *item) { items.append(item); }
    T *takeAt(int i) { return items.takeAt(i); }
    int indexOf(T *item) const { return items.indexOf(item); }
    typename QList<T *>::const_iterator begin() const { return items.constBegin(); }
    typename QList<T *>::const_iterator end() const { return items.constEnd(); }

    bool owning;
    QList<T *> items;

private:
    void destroyItems()
    {
        if (owning)
            while (!items.isEmpty())
                delete items.takeLast();
        items.clear();
    }
};

template <typename T>
class TDataRecordList : public TOwnedPointerList<T>
{
public:
    explicit TDataRecordList(bool owning = true) : TOwnedPointerList<T>(owning) {}

    // Deletes first (last to first), then writes the other rows (first to last). The deleted records
    // leave the list only when every row was written; on a failure every record keeps the flags it
    // had before, so a retry after the caller's rollback writes everything again.
    [[nodiscard]] bool save(TTaskResult &result, TSqlQuery &query)
    {
        struct Flags { bool modified, newRecord, deleted; };
        QVector<Flags> before;
        before.reserve(this->items.size());
        for (T *item : qAsConst(this->items))
            before.append({item->modified, item->newRecord, item->deleted});
        auto restore = [&]() {
            for (int i = 0; i < this->items.size(); ++i) {
                this->items[i]->modified = before[i].modified;
                this->items[i]->newRecord = before[i].newRecord;
                this->items[i]->deleted = before[i].deleted;
            }
            return false;
        };
        for (int i = this->items.size() - 1; i >= 0; --i) {
            if (before[i].deleted && !this->items[i]->save(result, query))
                return restore();
        }
        for (int i = 0; i < this->items.size(); ++i) {
            if (!before[i].deleted && !this->items[i]->save(result, query))
                return restore();
        }
        for (int i = this->items.size() - 1; i >= 0; --i) {
            if (before[i].deleted) {
                T *item = this->items.takeAt(i);
                if (this->owning)
                    delete item;
            }
        }
        return true;
    }
};
