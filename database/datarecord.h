#pragma once
// Record base and record lists: a record saves itself by its change flags with statements generated
// from the schema; a list saves its deletions, then its other rows. saveCommitted saves and commits
// them as one step that, when it fails, leaves every record as it was for the next save.
#include "core/taskresult.h"
#include "database/sqlquery.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// One step of saves that is committed, or fails, as a whole. While a step is open on this thread,
// every record save notes how to undo what it did to the objects in memory (change marks cleared,
// records taken out of their list), and lists keep the records they take out alive until the step
// ends. A step that ends without succeed() undoes everything, last first: each record has its marks
// back and taken-out records are in their places again, so the next save writes them again. After
// succeed(), owning lists free the records they took out. A step opened inside another one joins it.
// Records with more state than their marks register their own undo (TUser does).
class TRecordSaveStep
{
public:
    TRecordSaveStep();
    ~TRecordSaveStep();
    TRecordSaveStep(const TRecordSaveStep &) = delete;
    TRecordSaveStep &operator=(const TRecordSaveStep &) = delete;

    void succeed() { m_succeeded = true; }
    // The open step of this thread (the outermost), null when none.
    static TRecordSaveStep *current();
    void onUndo(std::function<void()> undo) { m_undo.push_back(std::move(undo)); }
    void onSuccess(std::function<void()> done) { m_success.push_back(std::move(done)); }

private:
    bool m_joined = false;
    bool m_succeeded = false;
    std::vector<std::function<void()>> m_undo;
    std::vector<std::function<void()>> m_success;
};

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
        TRecordSaveStep *step = TRecordSaveStep::current();
        std::vector<std::pair<int, T *>> taken;
        for (int i = this->items.size() - 1; i >= 0; --i) {
            if (!before[i].deleted)
                continue;
            T *item = this->items.takeAt(i);
            if (step)
                taken.emplace_back(i, item);
            else if (this->owning)
                delete item;
        }
        if (step && !taken.empty()) {
            std::reverse(taken.begin(), taken.end());
            step->onUndo([this, taken] {
                for (const auto &entry : taken)
                    this->items.insert(qMin(entry.first, this->items.size()), entry.second);
            });
            if (this->owning)
                step->onSuccess([taken] {
                    for (const auto &entry : taken)
                        delete entry.second;
                });
        }
        return true;
    }
};

// Saves a record or a record list (anything with save(result, query)) and then `more` (further
// writes of the same step) in one transaction on the connection, and commits it. False with the
// reason in `result` when a write or the commit fails; the records are then as they were before the
// call (TRecordSaveStep), so that a later call writes them again.
using TSaveMore = std::function<bool(TTaskResult &result, TSqlQuery &query)>;

template <typename Records>
[[nodiscard]] bool saveCommitted(TTaskResult &result, const QSqlDatabase &connection, Records &records,
                                 const TSaveMore &more = TSaveMore())
{
    TRecordSaveStep step;
    {
        TTransaction transaction(connection);
        if (!transaction.isActive())
            return result.setSqlError(QStringLiteral("Transaction could not be started: ") + transaction.beginError(),
                                      QString());
        TSqlQuery query(connection);
        if (!records.save(result, query) || (more && !more(result, query)) || !transaction.commit(result))
            return false;
    }
    step.succeed();
    return true;
}
