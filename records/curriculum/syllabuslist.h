/*
 * Declares the list that owns every loaded TSyllabus and the operations on it. Callers fill it
 * with load, or with loadFrom for one connection and origin. They then query it by number, level,
 * name or offer rules, most of which return number-name pairs. copySyllabus and setTerminology
 * write to the database and also change the loaded list.
 */
#pragma once
// The list of all syllabi the program works with: loaded with their drill options, levels and
// countries in a handful of statements, filtered to what a user may pick, copied and sorted.
#include "core/inttext.h"
#include "records/curriculum/syllabus.h"

#include <QCoreApplication>
#include <QMap>
#include <QSqlDatabase>

#include <memory>

class TCloudProgramInfo;
class ITopicDirectory;

class TSyllabusList : public TDataRecordList<TSyllabus>
{
    Q_DECLARE_TR_FUNCTIONS(TSyllabusList)
public:
    // Passes true to the base, the same setting load gives owning.
    TSyllabusList() : TDataRecordList<TSyllabus>(true) {}

    [[nodiscard]] bool load(TTaskResult &result, const QSqlDatabase &mainConnection, const ITopicDirectory *topics,
              bool includeThree);
    // origin is a TRecordOrigin value; a syllabusNumber of 0 means no number filter.
    [[nodiscard]] bool loadFrom(TTaskResult &result, const QSqlDatabase &connection, const ITopicDirectory *topics,
                  bool includeThree, int origin, int syllabusNumber);
    void translate();

    TSyllabus *find(int number) const;
    int indexOf(int number) const;
    QString syllabusName(int number) const;
    TLevel *findLevel(int levelNumber) const;
    int indexOfDuplicateName(int ownNumber, const QString &name) const;

    // The first overload takes a given cloud entry; the second uses the running program's.
    TIntTextList availableSyllabi(const TCloudProgramInfo &cloud, const QString &countryCode, int origin,
                                  int topicNumber, bool hideUntranslated) const;
    TIntTextList availableSyllabi(const QString &countryCode, int origin, int topicNumber,
                                  bool hideUntranslated) const;
    TIntTextList offeredSyllabusNames(int origin, bool hideUntranslated) const;
    TIntTextList syllabiForCountry(const QString &countryCode) const;
    TIntTextList otherSchoolSyllabi(int leaveOut) const;
    TIntTextList offeredSyllabus(int number) const;
    TIntTextList namesOfSyllabi(const QList<int> &numbers, int topicNumber) const;
    void translatedSyllabusNumbers(QList<int> &numbers) const;
    void rhythmUSBySyllabus(QMap<int, bool> &map) const;
    int collectTopicLevels(QList<TLevelList *> &output, int topicNumber) const;
    QString firstSyllabusWithTopic(int topicNumber) const;

    [[nodiscard]] static int newKey(TTaskResult &result, const QSqlDatabase &connection);
    [[nodiscard]] int copySyllabus(TTaskResult &result, const QSqlDatabase &connection, const ITopicDirectory *topics,
                     int sourceNumber);
    // Returns the new key, a key below 1 from newKey, or -1.
    [[nodiscard]] static int runCopyProcedure(TTaskResult &result, const QSqlDatabase &connection, int sourceNumber);
    static std::unique_ptr<TSyllabus> readSyllabus(TTaskResult &result, const QSqlDatabase &connection,
                                                   const ITopicDirectory *topics, int number);
    void sort();
    static bool sortKeyLess(const TSyllabus *a, const TSyllabus *b);
    [[nodiscard]] bool setTerminology(TTaskResult &result, const QSqlDatabase &connection, int rhythmTerminology,
                        bool chordSymbolRoman, int oldCadenceTerminology, int newCadenceTerminology);

    // Static, so it needs no list; keyword is prefixed only when at least one condition exists.
    static QString syllabusWhereClause(const QString &keyword, bool includeThree, int origin, int number);

private:
    // Offer rules shared by availableSyllabi and offeredSyllabusNames, without the country test.
    bool offeredWithoutPlace(const TSyllabus *syllabus, const TCloudProgramInfo &cloud, int origin,
                             bool hideUntranslated) const;
};
