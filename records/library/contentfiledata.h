#pragma once
// The one process-wide content file catalogue: every content file with its extracts, the index of
// extracts by number, the content type names and the ensemble, genre and period lists that the
// extracts' meta items name.
#include "core/inttext.h"
#include "records/library/contentfile.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcContentFile)

class TEnsembleItem
{
public:
    int ENSEMBLE_NUM = 0;
    QString name;
    QString storedName;
};

class TGenreItem
{
public:
    int GENRE_NUM = 0;
    QString name;
    QString storedName;
};

class TPeriodItem
{
public:
    int MUSIC_PERIOD_NUM = 0;
    QString name;
    QString storedName;
    QString broaderName;
    QString storedBroaderName;
    int START_YEAR = 0;
    int END_YEAR = 0;
    QString WIKIPEDIA_TAG;
};

class TContentFileList : public TDataRecordList<TContentFile>
{
public:
    explicit TContentFileList(bool owning = true) : TDataRecordList<TContentFile>(owning) {}

    TContentFile *find(int number) const;
    int indexOf(int number) const;
    TIntTextList choices() const;
    TIntTextList filteredChoices(int contentType, const QString &text) const;
    int indexOfTitle(int number, const QString &title) const;
    void sortFiles();
    bool validate(TTaskResult &result) const;
    static bool fileLessThan(const TContentFile *a, const TContentFile *b);
};

class TContentFileData
{
    Q_DECLARE_TR_FUNCTIONS(TContentFileData)
public:
    enum LoadPart { lpAll, lpSupplied, lpSchool };

    TContentFileData() = default;
    ~TContentFileData();
    TContentFileData(const TContentFileData &) = delete;
    TContentFileData &operator=(const TContentFileData &) = delete;

    static TContentFileData &instance();
    // False once the process-wide catalogue has been destroyed at exit.
    static bool exists();

    // Empties the catalogue and reads it again (supplied rows from the local content database when the
    // cloud is used with local content).
    bool load(TTaskResult &result, const QSqlDatabase &connection);
    bool loadRows(TTaskResult &result, const QSqlDatabase &connection, LoadPart part);
    void clear();
    void retranslate();

    // ---- extract index and type names
    TContentExtract *findExtract(int number) const { return number > 0 ? m_extractIndex.value(number) : nullptr; }
    void addExtract(TContentExtract *extract);
    void removeExtract(int number) { m_extractIndex.remove(number); }
    // Removes the entry only while it is this extract (a destroyed copy leaves its source registered).
    void removeExtract(int number, const TContentExtract *extract);
    int extractIndexSize() const { return m_extractIndex.size(); }
    QString contentTypeName(int type) const { return m_typeNames.value(type); }
    static QString typeName(int type) { return instance().contentTypeName(type); }
    TIntTextList contentTypeChoices(bool withUnknown) const;

    // ---- lookups and choices
    TContentExtract *findExtractForQuestion(int questionNumber) const;
    // A new file with its default extract (numbers from the key procedures); not yet in the list.
    TContentFile *newFile(TTaskResult &result, const QSqlDatabase &connection);
    TIntTextList extractChoices(int contentType) const;
    TIntTextList ensembleChoices() const;
    TIntTextList genreChoices() const;
    TIntTextList periodChoices() const;
    QString ensembleName(int number) const;
    QString genreName(int number) const;
    QString periodName(int number) const;

    QList<TEnsembleItem *> ensembles;
    QList<TGenreItem *> genres;
    QList<TPeriodItem *> periods;
    TContentFileList files;

private:
    void refillTypeNames();
    void clearReferenceLists();

    QHash<int, QString> m_typeNames;
    QHash<int, TContentExtract *> m_extractIndex;
};
