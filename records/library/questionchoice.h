#pragma once
// The child rows of a library question: its answer choices (C_QUESTION_CHOICE), the rows that attach
// content extracts to the question or to one of its choices for a stated use (C_QUESTION_EXTRACT),
// and the library categories (editable) and ratings (read-only) a question is linked to.
#include "core/inttext.h"
#include "database/columntable.h"
#include "database/datarecord.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class TContentExtract;
class TContentQuestion;

// Extract usages: 1-4 choice content, 10-14 result playback and display of a choice, 20-30 uses of the
// question itself.
enum TExtractUsage {
    euChoiceAudio = 1,
    euChoiceImage = 2,
    euChoiceNotation = 3,
    euChoiceMidi = 4,
    euResultAudio = 10,
    euResultImage = 11,
    euResultNotationShow = 12,
    euResultNotationPlay = 13,
    euResultMidi = 14,
    euPromptAudio = 20,
    euPromptImage = 21,
    euPromptNotationShow = 22,
    euPromptNotationPlay = 23,
    euQuestionNotation = 24,
    euNotationDetails = 25,
    euCompareNotation = 26,
    euStartNotation = 27,
    euStartAudio = 28,
    euPromptMidi = 29,
    euStartMidi = 30
};

bool isChoiceUsage(int usage);
// The content type a usage's extract must come from; 0 for an unknown usage.
int usageContentType(int usage);

class TQuestionExtract : public TDataRecord
{
public:
    TQuestionExtract() = default;
    TQuestionExtract(int questionNumber, int usage, int choiceNumber, int extractNumber, const QString &options)
        : QUESTION_NUM(questionNumber),
          EXTRACT_USAGE(usage),
          CHOICE_SEQ_NUM(choiceNumber),
          EXTRACT_NUM(extractNumber),
          OPTIONS(options)
    {
    }

    QString keyText() const override
    {
        return QStringLiteral("%1,%2,%3").arg(QUESTION_NUM).arg(EXTRACT_USAGE).arg(CHOICE_SEQ_NUM);
    }
    QString tableName() const override { return QStringLiteral("C_QUESTION_EXTRACT"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TQuestionExtract> &columns();

    int QUESTION_NUM = 0;
    int EXTRACT_USAGE = 0;
    int CHOICE_SEQ_NUM = 0;
    int EXTRACT_NUM = 0;
    QString OPTIONS;
};

class TQuestionExtractList : public TDataRecordList<TQuestionExtract>
{
public:
    explicit TQuestionExtractList(bool owning = true) : TDataRecordList<TQuestionExtract>(owning) {}

    TQuestionExtract *find(int usage, int choiceNumber) const;
    TContentExtract *findExtract(int usage, int choiceNumber) const;
    QByteArray extractBytes(int usage, int choiceNumber, TTaskResult &result) const;
    int extractNumber(int usage, int choiceNumber) const;
    int usageCount(int usage) const;
    int indexOf(int usage, int choiceNumber) const;
    bool hasQuestionUsage(int usage) const { return find(usage, 0) != nullptr; }
    // The editing primitive: adds, changes or flags deleted the row of a usage (a usage-25 row is kept
    // with extract number 0).
    void setExtract(int questionNumber, int usage, int extractNumber, int choiceNumber, const QString &options);
    bool anyChanged() const;
};

class TQuestionChoice : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TQuestionChoice)
public:
    TQuestionChoice() = default;
    // The extract rows are copied deeply when the source owns them, shared otherwise.
    TQuestionChoice(const TQuestionChoice &other);
    TQuestionChoice &operator=(const TQuestionChoice &) = delete;

    bool isChanged() const override;
    bool save(TTaskResult &result, TSqlQuery &query) override;
    QString keyText() const override { return QStringLiteral("%1,%2").arg(QUESTION_NUM).arg(CHOICE_SEQ_NUM); }
    QString tableName() const override { return QStringLiteral("C_QUESTION_CHOICE"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TQuestionChoice> &columns();

    bool isTranslated() const;
    void translateText();
    QString validate(int choiceExtractType) const;
    // Renumbers the choice and its extract rows without touching the change flags.
    void setChoiceNumber(int number);

    TQuestionExtract *questionExtract(int usage) const { return extracts.find(usage, CHOICE_SEQ_NUM); }
    TContentExtract *findExtract(int usage) const { return extracts.findExtract(usage, CHOICE_SEQ_NUM); }
    int extractNumber(int usage) const { return extracts.extractNumber(usage, CHOICE_SEQ_NUM); }
    QByteArray extractBytes(int usage, TTaskResult &result) const
    {
        return extracts.extractBytes(usage, CHOICE_SEQ_NUM, result);
    }

    int QUESTION_NUM = 0;
    int CHOICE_SEQ_NUM = 0;
    QString CHOICE_TEXT;
    QString storedText;
    bool IS_CORRECT_ANSWER = false;
    int CONTENT_NUM = 0;
    int RESULT_PLAY_TYPE = 0;
    int RESULT_SHOW_TYPE = 0;
    TQuestionExtractList extracts;
    TContentQuestion *owner = nullptr;
};

class TQuestionChoiceList : public TDataRecordList<TQuestionChoice>
{
    Q_DECLARE_TR_FUNCTIONS(TQuestionChoiceList)
public:
    explicit TQuestionChoiceList(bool owning = true) : TDataRecordList<TQuestionChoice>(owning) {}

    QString validateMultipleChoice(int choiceExtractType) const;
    bool anyChanged() const;
    // Deletes first (last to first), each deletion closing the numbering gap in memory as the database
    // closes it; then writes the other rows. On a failure every choice keeps its flags and number.
    bool save(TTaskResult &result, TSqlQuery &query);
};

class TContentCategory : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TContentCategory)
public:
    QString keyText() const override { return QString::number(CATEGORY_NUM); }
    QString tableName() const override { return QStringLiteral("C_CONTENT_CATEGORY"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TContentCategory> &columns();

    QString validate() const;
    static int nameLength(const QSqlDatabase &connection);
    static int newNumber(TTaskResult &result, const QSqlDatabase &connection);

    int CATEGORY_NUM = 0;
    QString CATEGORY_NAME;
};

class TContentCategoryList : public TDataRecordList<TContentCategory>
{
public:
    explicit TContentCategoryList(bool owning = true) : TDataRecordList<TContentCategory>(owning) {}

    TContentCategory *findCategory(int number) const;
    int indexOfCategory(int number) const;
    TIntTextList categoryNames() const;
    int indexOfName(int number, const QString &name) const;
    void sortByName();
};

// A read-only rating row with its three names.
class TContentRating
{
public:
    int RATING_NUM = 0;
    QString RATING_NAME;
    QString storedName;
    QString RATING_NAME_EDU_US;
    QString storedNameUs;
    QString RATING_NAME_EDU_UK;
    QString storedNameUk;
};

class TContentRatingList : public TOwnedPointerList<TContentRating>
{
public:
    TContentRatingList() : TOwnedPointerList<TContentRating>(true) {}

    TContentRating *findRating(int number) const;
    int indexOfRating(int number) const;
    // Kind 1 general names, 2 UK education, 3 US education; any other kind the numbers alone.
    TIntTextList ratingNames(int kind) const;
    void translateRatings();
};
