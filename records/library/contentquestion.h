#pragma once
// Library questions: drill questions a teacher builds from the content library (multiple choice,
// text, notation, highlight, chord-symbol and tapping questions), one C_CONTENT_QUESTION row each,
// owning its choices and question extracts and holding its category and rating numbers. The catalogue
// of every question is TContentQuestionData (contentquestiondata.h).
#include "records/library/questionchoice.h"
#include "theory/timesigtype.h"

#include <QCoreApplication>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

class TContentQuestion : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TContentQuestion)
public:
    TContentQuestion() = default;
    TContentQuestion(const TContentQuestion &) = delete;
    TContentQuestion &operator=(const TContentQuestion &) = delete;

    bool isChanged() const override;
    // The row, then (unless deleted) its changed links, choices and extract rows.
    bool save(TTaskResult &result, TSqlQuery &query) override;
    QString keyText() const override { return QString::number(QUESTION_NUM); }
    QString tableName() const override { return QStringLiteral("C_CONTENT_QUESTION"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TContentQuestion> &columns();

    void translateTexts();
    bool isTranslated() const { return !EDITABLE; }
    QString validate() const;
    QString validateName() const;
    QString validateChoices() const;
    static int newNumber(TTaskResult &result, const QSqlDatabase &connection);
    static int nameLength(const QSqlDatabase &connection);
    static int textLength(const QSqlDatabase &connection);
    static int drillTitleLength(const QSqlDatabase &connection);
    static int instructionsLength(const QSqlDatabase &connection);
    bool isEditable() const { return EDITABLE && !hasCourseResults; }
    bool canDelete() const { return EDITABLE && !hasCourseResults && !usedInCourse && !usedInSyllabus; }
    bool belongsToEdition(int edition) const;
    bool isNotationType() const { return QUESTION_TYPE >= 2 && QUESTION_TYPE <= 8; }
    void updateTapMode() { tapPlaybackMode = TAP_DRILL_TYPE == 1 ? 0 : 2; }
    void acceptLinkEdits();
    QString typeName() const;

    // ---- choices (numbers from 1; indexes from 0)
    int nextChoiceNumber() const { return choices.size() + 1; }
    int firstCorrectChoice() const;
    void setChoice(int number, const QString &text, bool correct);
    TQuestionChoice *copyChoice(int index);
    // Both delete or swap at once in the database (in the caller's transaction when one is open).
    bool deleteChoice(int number, TTaskResult &result, const QSqlDatabase &connection);
    bool swapChoices(int first, int second, TTaskResult &result, const QSqlDatabase &connection);

    // ---- extracts
    void setExtract(int usage, int extractNumber, int choiceNumber, const QString &options);
    TQuestionExtract *questionExtract(int usage, int choiceNumber) const;
    int extractNumber(int usage) const { return extracts.extractNumber(usage, 0); }
    QByteArray extractBytes(int usage, TTaskResult &result) const { return extracts.extractBytes(usage, 0, result); }
    bool usageInForce(int usage) const;
    bool choiceUsageInForce(const TQuestionChoice *choice, int usage) const;

    // ---- presentation and tests
    QIcon typeIcon() const;
    QString description() const;
    bool matchesText(const QString &text) const;
    bool hasCategory(const QList<int> &numbers) const;
    bool usesExtracts(const QSet<int> &extractNumbers) const;
    QString highlightMessage() const;
    int highlightFlags() const { return ENTER_HIGHLIGHT_TYPE == 1 ? 15 : 40; }
    int highlightMode() const { return ENTER_HIGHLIGHT_TYPE == 1 ? 2 : 3; }
    void editVoices(bool &firstVoice, bool &secondVoice, int &voiceMode, int &firstStem, int &secondStem) const;

    // ---- fields
    QList<int> savedCategories;
    QList<int> savedRatings;
    bool keySignatureHidden = true;
    int QUESTION_NUM = 0;
    int APP_NUM = 0;
    QString QUESTION_NAME;
    QString storedName;
    QString QUESTION_TEXT;
    QString storedText;
    QString DRILL_TITLE;
    QString storedDrillTitle;
    QString INSTRUCTIONS;
    QString storedInstructions;
    bool DISPLAY_FIRST_NOTE = false;
    bool SHOW_PLAY_ANSWER = false;
    int CHOICE_EXTRACT_TYPE = 0;
    bool CHOICE_POSITION_RANDOM = true;
    int CHOICE_NOTATION_OPTION = 0;
    bool CHOICE_NOTATION_SHOW_PART_NAMES = true;
    int QUESTION_TYPE = 3;
    int ASSESS_TYPE = 1;
    int TAP_ACCURACY = 2;
    int TAP_DRILL_TYPE = 0;
    int TAP_COUNTIN_BARS = 0;
    int tapPlaybackMode = 2;
    int PROMPT_PLAY_TYPE = 0;
    int PROMPT_SHOW_TYPE = 0;
    QString TAGS;
    QString storedTags;
    int STARTING_TYPE = 0;
    int STARTING_TONALITY = 1;
    int STARTING_TONIC = 2;
    int STARTING_INSTRUMENT = 1;
    int COUNTIN_BARS = 0;
    TTimeSig COUNTIN_TIME_SIG = TTimeSigClass::ts44;
    int COUNTIN_TEMPO = 90;
    bool PLAY_METRONOME = false;
    int ENTER_CHORD_SYMBOL_TYPE = 0;
    int ENTER_HIGHLIGHT_TYPE = 0;
    int CHOICE_COLUMNS = 2;
    bool ALLOW_ENHARMONIC_NOTES = false;
    int DRILL_SHOW_LABELS = 1;
    int MIN_IMAGE_HEIGHT = 100;
    bool RESULT_SHOW_LABELS = true;
    bool EDITABLE = true;
    int EDIT_MODE_DURATIONS = 0;
    int EDIT_MODE_PITCHES = 0;
    int EDIT_ALLOWED_VOICES = 0;
    bool PLAY_PIANO_INSTEAD = false;
    bool ALLOW_DIFFERENT_OCTAVES = false;
    QList<int> editedCategories;
    QList<int> editedRatings;
    TQuestionChoiceList choices;
    TQuestionExtractList extracts;
    bool searchMatched = false;
    bool searchExtractInUse = false;
    bool hasCourseResults = false;
    bool hasPracticeResults = false;
    bool usedInCourse = false;
    bool usedInSyllabus = false;

private:
    bool ownUsage(int usage) const { return extracts.find(usage, 0) != nullptr; }
};

class TContentQuestionList : public TDataRecordList<TContentQuestion>
{
public:
    explicit TContentQuestionList(bool owning = true) : TDataRecordList<TContentQuestion>(owning) {}

    // The catalogue's list of every library question (TContentQuestionData::instance().questions).
    static TContentQuestionList &instance();
    // The question of the catalogue's list with that number, or null (a linear search).
    static TContentQuestion *findQuestion(int number);

    TContentQuestion *find(int number) const;
    int indexOfQuestion(int number) const;
    TIntTextList questionNames(int edition) const;
    // Questions without categories, or sharing one with the numbers.
    TIntTextList questionNamesInCategories(int edition, const QList<int> &categories) const;
    TIntTextList questionNamesUsingExtracts(int edition, const QSet<int> &extractNumbers) const;
    // One pair per number naming a question of the edition, in the order given.
    TIntTextList choiceList(const QList<int> &numbers, int edition, bool rich) const;
    TIntTextList searchQuestions(const QString &text, const QList<int> &excluded, int edition) const;
    int indexOfName(int number, const QString &name) const;
    void sortByName();
};

// The icon of a question type (type 7 by its chord-symbol type); an empty icon for other types.
QIcon questionTypeIcon(int questionType, int chordSymbolType);

// Copies a question with its children and links in the database under a new number; returns the new
// number, the failing key value (0 or below) or -1 when the copy failed.
int copyQuestion(int sourceNumber, TTaskResult &result, const QSqlDatabase &connection);
