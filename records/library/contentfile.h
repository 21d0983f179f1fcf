#pragma once
// The content library's media: a content file (an audio, image, notation or MIDI medium, a
// C_CONTENT_FILE row) and its extracts (C_CONTENT_EXTRACT rows), each selecting part of the file and
// carrying the musical facts and descriptive meta items of that part. The bytes live in the current
// content file store under the file's UUID.
#include "core/taskresult.h"
#include "database/columntable.h"
#include "database/datarecord.h"
#include "theory/timesigtype.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QUuid>

class TContentFile;
class TContentMediaInfo;

// Content types of the CONTENT_TYPE column.
enum TContentType { ctUnknown = 0, ctAudio = 1, ctImage = 2, ctNotation = 3, ctMidi = 4 };

// Meta item types of an extract's META_INFO document.
enum TContentMetaItem {
    miGenre = 0,
    miPeriod = 1,
    miEnsemble = 2,
    miAlternativeName = 3,
    miCatalogue = 4,
    miParentWork = 5,
    miDateComposed = 6,
    miDatePremiered = 7,
    miArranger = 8,
    miPerformer = 9,
    miAlbum = 10,
    miTempoTerm = 13,
    miFeaturedInstrument = 14,
    miLastType = 15
};

class TContentExtract : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TContentExtract)
public:
    TContentExtract() = default;
    TContentExtract(const TContentExtract &other) = default;
    TContentExtract &operator=(const TContentExtract &) = delete;
    // Leaves the extract index, unless the index holds another extract under the number (a copy).
    ~TContentExtract() override;

    QString keyText() const override { return QString::number(EXTRACT_NUM); }
    QString tableName() const override { return QStringLiteral("C_CONTENT_EXTRACT"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TContentExtract> &columns();

    // Message when END_POS is set and lies before START_POS; empty otherwise.
    QString checkPositions() const;
    bool isReadOnly() const { return !EDITABLE; }
    bool canEdit() const;
    QString fileTitle() const;
    // The extension of the file's URL ("mid", "jpeg"); empty without a file or extension.
    QString urlSuffix() const;
    // The bytes of the extract's file from the current store; empty with the failure in `result`.
    QByteArray readFileData(TTaskResult &result) const;
    // Fills the extract (and its file's title and copyright) from an opened medium.
    void setFromMediaSource(const TContentMediaInfo &source);
    void translateTexts();

    static int nameLength(const QSqlDatabase &connection);
    static int descriptionLength(const QSqlDatabase &connection);
    static int tagsLength(const QSqlDatabase &connection);
    static int newExtractNumber(TTaskResult &result, const QSqlDatabase &connection);

    // ---- meta items
    QString metaItem(int type) const { return metaItems.value(type); }
    void setMetaItem(int type, const QString &text);
    int metaItemInt(int type, int defaultValue) const;
    void setMetaItemInt(int type, int value) { setMetaItem(type, QString::number(value)); }
    // Replaces the items from a META_INFO document; code 16 "Reading meta info" when it is malformed.
    bool setMetaInfo(TTaskResult &result, const QString &text);
    // Rebuilds META_INFO from the items.
    void writeMetaInfo() const;
    // Whether an item read from META_INFO keeps its stored text (and is translated).
    static bool isTranslatableItem(int type, const QString &text);

    // ---- descriptions
    static QString timeText(int milliseconds);
    static QString durationText(int milliseconds);
    static QString describePosition(int contentType, int fileLength, bool isDefault, int start, int end, int startBeat,
                                    int endAfterBeat);
    QString positionText(int contentType) const;
    int barCount() const;
    QString lengthText() const;
    QString keyDescription() const;
    QString detailsText() const;
    QString columnText() const;

    // ---- fields
    QMap<int, QString> metaItems;
    QMap<int, QString> metaStoredTexts;
    mutable QString META_INFO;
    mutable bool metaInfoChanged = false;
    int EXTRACT_NUM = 0;
    int FILE_NUM = 0;
    int START_POS = 0;
    int END_POS = 0;
    bool IS_DEFAULT = false;
    int START_BEAT = 0;
    int END_AFTER_BEAT = 0;
    QString EXTRACT_NAME;
    QString storedName;
    QString EXTRACT_DESC;
    QString storedDescription;
    QString TAGS;
    QString storedTags;
    int START_TONALITY = 1;
    int START_KEY_SIG = 0;
    int START_TONIC_NOTE = 2;
    int START_TEMPO = 90;
    TTimeSig START_TIME_SIG = TTimeSigClass::ts44;
    int NUM_PARTS = 0;
    bool EDITABLE = true;
    TContentFile *file = nullptr;
    // Search marks (never stored).
    bool searchVisited = false;
    bool searchMatched = false;
    QList<int> searchQuestionNums;
    bool usedByQuestions = false;

private:
    // File length of the owning file for the description texts (0 for images and without a file).
    int fileLength() const;
    int fileType() const;
};

class TContentExtractList : public TDataRecordList<TContentExtract>
{
public:
    explicit TContentExtractList(bool owning = true) : TDataRecordList<TContentExtract>(owning) {}

    TContentExtract *find(int number) const;
    int indexOf(int number) const;
    QSet<int> numbers() const;
};

class TContentFile : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TContentFile)
public:
    TContentFile() = default;
    // Copies every field; an owning extract list is copied deeply (the copies still name the source
    // file until reassigned), a non-owning one shares the source's extracts.
    TContentFile(const TContentFile &other);
    TContentFile &operator=(const TContentFile &) = delete;
    ~TContentFile() override = default;

    bool isChanged() const override;
    // The row, then (unless the file is deleted) its changed extracts.
    bool save(TTaskResult &result, TSqlQuery &query) override;
    QString keyText() const override { return QString::number(FILE_NUM); }
    QString tableName() const override { return QStringLiteral("C_CONTENT_FILE"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TContentFile> &columns();

    bool validate(TTaskResult &result) const;
    TContentExtract *defaultExtract() const;
    const QString &title() const { return m_title; }
    void setTitle(const QString &title);
    bool isPlayable() const { return CONTENT_TYPE == ctAudio || CONTENT_TYPE == ctNotation || CONTENT_TYPE == ctMidi; }
    bool isReadOnly() const { return !EDITABLE; }
    bool canEdit() const;
    QString composerName(bool lastNameFirst) const;
    // The UUID without braces; empty for a null UUID.
    QString uuidText() const;
    QByteArray readFileData(TTaskResult &result) const;
    // A new, editable copy under new numbers (registered in the extract index); the caller saves it
    // with its bytes or deletes it. Returned also on failure (the result tells).
    TContentFile *copy(TTaskResult &result, const QSqlDatabase &connection) const;
    void clearSearchMarks();
    void translateTexts();
    // Whether the title, or the default extract's name, description or tags contain the text.
    bool matchesText(const QString &text) const;

    static int fileNameLength(const QSqlDatabase &connection);
    static int copyrightLength(const QSqlDatabase &connection);
    static int titleLength(const QSqlDatabase &connection);
    static int newFileNumber(TTaskResult &result, const QSqlDatabase &connection);

    // ---- descriptions
    int length() const;
    QString unitText(bool singular) const;
    QString lengthText() const;
    QString typeName() const;
    QString typedLengthText() const;
    QString extractText(const TContentExtract *extract) const;

    // ---- import
    static QStringList importFilters();
    static int typeForExtension(const QString &extension);

    // ---- fields
    int FILE_NUM = 0;
    QString FILE_NAME;
    int CONTENT_TYPE = ctUnknown;
    QString URL;
    int COMPOSER_NUM = 0;
    QString COPYRIGHT;
    QString storedCopyright;
    QUuid UUID;
    bool EDITABLE = true;
    int SIZE_KB = 0;
    TContentExtractList extracts;
    // Search marks (never stored).
    bool searchUsed = false;
    bool searchMatched = false;
    QList<int> searchQuestionNums;
    bool usedByQuestions = false;

private:
    friend class TContentFileData;
    friend class TContentExtract;
    QString m_title;
};

// The media kinds a user may import, read by TContentFile::importFilters and the library's import.
// Audio is media of this edition as much as images, notation and MIDI (its extracts are cut over a
// waveform), so every kind is importable unless a caller, such as a cloud session, turns one off.
struct TContentImportPermissions
{
    bool all = false;
    bool audio = true;
    bool image = true;
    bool notation = true;
    bool midi = true;

    static TContentImportPermissions &current();
};
