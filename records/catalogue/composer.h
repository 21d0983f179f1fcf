#pragma once
// Composers named by the content library's files; a school adds its own.
#include "core/inttext.h"
#include "database/columntable.h"
#include "database/datarecord.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QString>

class TComposerItem : public TDataRecord
{
public:
    QString keyText() const override { return QString::number(COMPOSER_NUM); }
    QString tableName() const override { return QStringLiteral("C_COMPOSER"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TComposerItem> &columns();

    // "Last, First" or "First Last"; the last name alone without a first name.
    QString displayName(bool lastNameFirst) const;
    // Whole years from birth to death (or today); -1 without a birth date.
    int age() const { return age(DATE_BIRTH, DATE_DEATH); }
    static int age(const QDate &birth, const QDate &death);
    QString validate() const { return QString(); }
    // Supplied (not editable) composers show their names translated.
    void translate();
    bool isReadOnly() const { return !EDITABLE; }

    int COMPOSER_NUM = 0;
    QString firstName;
    QString storedFirstName;
    QString lastName;
    QString storedLastName;
    QDate DATE_BIRTH;
    QDate DATE_DEATH;
    int MUSIC_PERIOD = 0;
    bool EDITABLE = false;
    QString URL;
    QString COUNTRY_BIRTH;
};

class TComposerData : public TDataRecordList<TComposerItem>
{
    Q_DECLARE_TR_FUNCTIONS(TComposerData)
public:
    explicit TComposerData(bool owning = true) : TDataRecordList<TComposerItem>(owning) {}

    static TComposerData &instance();

    bool load(TTaskResult &result, const QSqlDatabase &connection);
    void translate();
    // By last then first name (or first then last), ignoring case; equal names: higher number first.
    void sort(bool lastNameFirst = true);
    TComposerItem *findComposer(int number) const;
    QString composerName(int number, bool lastNameFirst) const;
    TIntTextList choices(bool lastNameFirst, bool withNotApplicable) const;
    static int newComposerNumber(TTaskResult &result, const QSqlDatabase &connection);
    // Saves every changed composer in the caller's transaction and drops deleted ones; on a failure
    // every composer keeps its changes.
    bool saveAll(TTaskResult &result, const QSqlDatabase &connection);
};
