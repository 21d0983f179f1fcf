#pragma once
// The content options of the school's database (G_CONTENT_OPTION): read once after sign-in into one
// process-wide list that the about box lists.
#include "core/inttext.h"
#include "core/taskresult.h"
#include "database/datarecord.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TContentOption
{
public:
    int crmId = 0;
    QDateTime insertDate;
    QString description;
    QString storedDescription;
};

class TContentOptionList : public TOwnedPointerList<TContentOption>
{
public:
    TContentOptionList() : TOwnedPointerList<TContentOption>(true) {}

    static TContentOptionList &instance();

    // Replaces the list with the rows in CRM_ID order; false (list empty) when the statement fails.
    bool load(const QSqlDatabase &connection, TTaskResult &result);
    QStringList descriptions() const;
    TContentOption *find(int crmId) const;
    int indexOf(int crmId) const;
    TIntTextList choices() const;
    void translate();
};
