/*
 * Holds one solfege row per record of C_SOLFEGE together with its picture bytes, in a list that
 * either owns its rows or, after selectByNumbers, borrows them from another list.
 */
#pragma once
// The solfege hand signs: one picture per scale degree.
#include "database/datarecord.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class TTaskResult;

class TSolfege
{
public:
    int SOLFEGE_NUM = 0;
    QString SOLFEGE_NAME;
    int SCALE_DEGREE = 1;
    QByteArray picture;
};

class TSolfegeList : public TDataRecordList<TSolfege>
{
public:
    explicit TSolfegeList(bool owning = true) : TDataRecordList<TSolfege>(owning) {}

    static TSolfegeList &instance();

    bool load(TTaskResult &result, const QSqlDatabase &connection);
    TSolfege *findSolfege(int number) const;
    // Returns a copy of the pointer list; the rows themselves still belong to this list.
    QList<TSolfege *> rows() const { return items; }
    void selectByNumbers(TSolfegeList &target, const QList<int> &numbers) const;
};
