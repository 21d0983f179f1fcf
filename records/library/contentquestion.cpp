/*
 * Maps a library question to its table row and keeps its choices, extract rows and category and
 * rating links in step with the database. The column table binds each field, turning a few of them
 * (the key-signature flag and the count-in time signature) into column values; save writes the
 * row, then any changed links, choices and extract rows, and can roll its own flags back when a
 * later step fails. Deleting and swapping choices write to the database first and change the
 * in-memory list only on success. The rest checks a question before saving, picks the extract
 * usages that its settings put in force, and builds the text and icons for lists.
 * TContentQuestionList filters the catalogue's questions by edition, category, extract use and
 * search text.
 */
#include "records/library/contentquestion.h"

#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "database/schemacache.h"
#include "database/translationcontext.h"
#include "records/library/contentfile.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentquestiondata.h"
#include "records/library/libraryhooks.h"
#include "theory/key.h"
#include "theory/timesig.h"

#include <algorithm>
#include <memory>

namespace {
// Runs `work` in the transaction the caller holds on the connection, or in one of its own.
template <typename Work>
bool inTransaction(TTaskResult &result, const QSqlDatabase &connection, Work work)
{
    // A non-zero serial from openSerial is taken to mean the caller already holds a transaction on
    // this connection, so work runs inside it and nothing is committed here.
    if (TTransaction::openSerial(connection.connectionName()) != 0)
        return work();
    TTransaction transaction(connection);
    // The && short-circuits, so commit runs only after work succeeds; on failure the uncommitted
    // transaction object is left to go out of scope.
    return work() && transaction.commit(result);
}
} // namespace

const TColumnTable<TContentQuestion> &TContentQuestion::columns()
{
    using Q = TContentQuestion;
    // The lambda builds the table once, on the first call, and every later call returns that same
    // static table.
    static const TColumnTable<Q> table = [] {
        TColumnTable<Q> t;
        t.key("QUESTION_NUM", &Q::QUESTION_NUM);
        // A supplied question writes its stored texts, never the translations it shows.
        t.text("QUESTION_NAME", &Q::QUESTION_NAME).stored(&Q::storedName);
        t.text("QUESTION_TEXT", &Q::QUESTION_TEXT).stored(&Q::storedText);
        t.text("DRILL_TITLE", &Q::DRILL_TITLE).stored(&Q::storedDrillTitle);
        t.text("INSTRUCTIONS", &Q::INSTRUCTIONS).stored(&Q::storedInstructions);
        t.text("TAGS", &Q::TAGS).stored(&Q::storedTags);
        t.integer("APP_NUM", &Q::APP_NUM);
        // The column holds the opposite of the field: the default keySignatureHidden of true
        // writes SHOW_KEY_SIG as false, and reading true sets keySignatureHidden to false.
        t.boolean("SHOW_KEY_SIG", [](const Q &q) { return !q.keySignatureHidden; },
                  [](Q &q, const bool &shown) { q.keySignatureHidden = !shown; });
        t.boolean("DISPLAY_FIRST_NOTE", &Q::DISPLAY_FIRST_NOTE);
        t.boolean("SHOW_PLAY_ANSWER", &Q::SHOW_PLAY_ANSWER);
        t.integer("CHOICE_EXTRACT_TYPE", &Q::CHOICE_EXTRACT_TYPE);
        t.boolean("CHOICE_POSITION_RANDOM", &Q::CHOICE_POSITION_RANDOM);
        t.integer("CHOICE_NOTATION_OPTION", &Q::CHOICE_NOTATION_OPTION);
        t.boolean("CHOICE_NOTATION_SHOW_PART_NAMES", &Q::CHOICE_NOTATION_SHOW_PART_NAMES);
        t.integer("QUESTION_TYPE", &Q::QUESTION_TYPE);
        t.integer("ASSESS_TYPE", &Q::ASSESS_TYPE);
        t.integer("TAP_ACCURACY", &Q::TAP_ACCURACY);
        t.integer("TAP_COUNTIN_BARS", &Q::TAP_COUNTIN_BARS);
        t.integer("TAP_DRILL_TYPE", &Q::TAP_DRILL_TYPE);
        t.integer("PROMPT_PLAY_TYPE", &Q::PROMPT_PLAY_TYPE);
        t.integer("PROMPT_SHOW_TYPE", &Q::PROMPT_SHOW_TYPE);
        t.integer("STARTING_TYPE", &Q::STARTING_TYPE);
        t.integer("STARTING_TONALITY", &Q::STARTING_TONALITY);
        t.integer("STARTING_TONIC", &Q::STARTING_TONIC);
        t.integer("STARTING_INSTRUMENT", &Q::STARTING_INSTRUMENT);
        t.integer("COUNTIN_BARS", &Q::COUNTIN_BARS);
        // The column holds the time signature's timeSigNum from TTimeSigData, not the enum value;
        // reading maps that number back to a type with typeOfTimeSigNum.
        t.integer(
            "COUNTIN_TIME_SIG", [](const Q &q) { return TTimeSigData::instance().item(q.COUNTIN_TIME_SIG).timeSigNum; },
            [](Q &q, const int &number) { q.COUNTIN_TIME_SIG = TTimeSigData::instance().typeOfTimeSigNum(number); });
        t.integer("COUNTIN_TEMPO", &Q::COUNTIN_TEMPO);
        t.boolean("PLAY_METRONOME", &Q::PLAY_METRONOME);
        t.integer("ENTER_CHORD_SYMBOL_TYPE", &Q::ENTER_CHORD_SYMBOL_TYPE);
        t.integer("ENTER_HIGHLIGHT_TYPE", &Q::ENTER_HIGHLIGHT_TYPE);
        t.integer("CHOICE_COLUMNS", &Q::CHOICE_COLUMNS);
        t.boolean("ALLOW_ENHARMONIC_NOTES", &Q::ALLOW_ENHARMONIC_NOTES);
        t.integer("DRILL_SHOW_LABELS", &Q::DRILL_SHOW_LABELS);
        t.integer("MIN_IMAGE_HEIGHT", &Q::MIN_IMAGE_HEIGHT);
        t.boolean("RESULT_SHOW_LABELS", &Q::RESULT_SHOW_LABELS);
        t.boolean("EDITABLE", &Q::EDITABLE);
        t.integer("EDIT_MODE_DURATIONS", &Q::EDIT_MODE_DURATIONS);
        t.integer("EDIT_MODE_PITCHES", &Q::EDIT_MODE_PITCHES);
        t.integer("EDIT_ALLOWED_VOICES", &Q::EDIT_ALLOWED_VOICES);
        t.boolean("PLAY_PIANO_INSTEAD", &Q::PLAY_PIANO_INSTEAD);
        t.boolean("ALLOW_DIFFERENT_OCTAVES", &Q::ALLOW_DIFFERENT_OCTAVES);
        // A record counts as supplied when EDITABLE is false, which is the same flag
        // translateTexts checks before it overwrites the shown texts from the stored ones.
        t.setSupplied([](const Q &q) { return !q.EDITABLE; });
        return t;
    }();
    return table;
}

void TContentQuestion::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

bool TContentQuestion::isChanged() const
{
    // The edited link lists are compared in their current order, while save sorts them before it
    // compares, so a reordered list with the same numbers counts as changed here until the next
    // save.
    return TDataRecord::isChanged() || choices.anyChanged() || extracts.anyChanged()
           || editedCategories != savedCategories || editedRatings != savedRatings;
}

bool TContentQuestion::save(TTaskResult &result, TSqlQuery &query)
{
    // These values are taken before TDataRecord::save runs, so fail() can put back exactly what
    // the question held before this call.
    const bool wasDeleted = deleted;
    const bool wasNew = newRecord, wasModified = modified;
    const QList<int> categoriesBefore = savedCategories, ratingsBefore = savedRatings;
    if (!TDataRecord::save(result, query))
        return false;
    // A deleted question stops after its row; its links, choices and extract rows are not written
    // here.
    if (wasDeleted)
        return true;
    // A later failure leaves the question as it was, so that a save after the caller's rollback
    // writes everything again.
    auto fail = [&]() {
        newRecord = wasNew;
        modified = wasModified;
        savedCategories = categoriesBefore;
        savedRatings = ratingsBefore;
        return false;
    };
    // Sorting first makes the check ignore order: edited {5, 2} becomes {2, 5} and matches saved
    // {2, 5}, so no link rows are rewritten.
    std::sort(editedCategories.begin(), editedCategories.end());
    if (editedCategories != savedCategories) {
        // replaceLinks receives the whole sorted list for this question, not a difference against
        // the saved one.
        if (!query.replaceLinks(result, QStringLiteral("C_QUESTION_CATEGORY"), QStringLiteral("QUESTION_NUM"),
                                QUESTION_NUM, QStringLiteral("CATEGORY_NUM"), editedCategories))
            return fail();
        savedCategories = editedCategories;
    }
    std::sort(editedRatings.begin(), editedRatings.end());
    if (editedRatings != savedRatings) {
        if (!query.replaceLinks(result, QStringLiteral("C_QUESTION_RATING"), QStringLiteral("QUESTION_NUM"),
                                QUESTION_NUM, QStringLiteral("RATING_NUM"), editedRatings))
            return fail();
        savedRatings = editedRatings;
    }
    // Choices are saved before question extracts, and each list is saved only when it reports a
    // change.
    if (choices.anyChanged() && !choices.save(result, query))
        return fail();
    if (extracts.anyChanged() && !extracts.save(result, query))
        return fail();
    return true;
}

void TContentQuestion::translateTexts()
{
    // Editable questions keep the texts they were given; only supplied ones show translations.
    if (EDITABLE)
        return;
    QUESTION_NAME = translateInNamedContext("c_content_question.question_name", storedName);
    QUESTION_TEXT = translateInNamedContext("c_content_question.question_text", storedText);
    DRILL_TITLE = translateInNamedContext("c_content_question.drill_title", storedDrillTitle);
    INSTRUCTIONS = translateInNamedContext("c_content_question.instructions", storedInstructions);
    TAGS = translateInNamedContext("c_content_question.tags", storedTags);
    // Each choice translates its own text as well.
    for (TQuestionChoice *choice : choices.items)
        choice->translateText();
}

QString TContentQuestion::validateName() const
{
    // Only emptiness is checked, so a name of spaces passes.
    return QUESTION_NAME.isEmpty() ? tr("You must provide a name for the question.") : QString();
}

QString TContentQuestion::validateChoices() const
{
    // Only question type 0 (multiple choice) has its choices checked against CHOICE_EXTRACT_TYPE.
    return QUESTION_TYPE == 0 ? choices.validateMultipleChoice(CHOICE_EXTRACT_TYPE) : QString();
}

// Checks run in a fixed order and the first failure's message is returned; an empty string means
// every check passed.
QString TContentQuestion::validate() const
{
    QString message = validateName();
    if (!message.isEmpty())
        return message;
    if (INSTRUCTIONS.isEmpty())
        return tr("You must provide some instructions that will be displayed in the drill.");
    // ownUsage looks only at question-level extract rows (choice number 0), never at rows held by
    // a choice.
    if (QUESTION_TYPE == 2 && !ownUsage(euNotationDetails))
        return tr("You have selected question type 'Enter notation', you must choose a notation extract with the "
                  "details.");
    if (QUESTION_TYPE == 0 && choices.size() < 2)
        return tr("You have selected question type 'Multiple Choice', you must specify at least two answers.");
    // The notation extract is looked up whatever the type, so the chord-symbol check below can
    // read its tonality.
    const TContentExtract *notation = extracts.findExtract(euQuestionNotation, 0);
    if (!notation && (QUESTION_TYPE == 3 || QUESTION_TYPE == 4 || QUESTION_TYPE == 7))
        return tr("You must select a question notation extract to be used in the drill.");
    // Tonality values above 2 are rejected, and the message names the extract's tonality through
    // TTonalityData.
    if (QUESTION_TYPE == 7 && ENTER_CHORD_SYMBOL_TYPE == 0 && notation && notation->START_TONALITY > 2)
        return tr("You have selected question type 'Enter figured chord symbols', you must choose a notation extract "
                  "with Major or Minor tonality in the details.  The selected extract has tonality '%1'.")
            .arg(TTonalityData::instance().item(notation->START_TONALITY).displayName());
    // PROMPT_PLAY_TYPE doubles as a usage number: for APP_NUM 1 it must be non-zero and have a
    // question-level extract row of that same usage.
    if (APP_NUM == 1 && (PROMPT_PLAY_TYPE == 0 || !ownUsage(PROMPT_PLAY_TYPE)))
        return tr("You must select an extract to be played in this %1 drill.").arg(TProgramSettings::appName(1));
    if (QUESTION_TYPE == 9) {
        if (TAP_DRILL_TYPE == 2 && !ownUsage(euPromptNotationPlay))
            return tr("You must select a notation piece to be played in the drill.");
        if (TAP_DRILL_TYPE == 0 && !ownUsage(euPromptNotationShow))
            return tr("You must select a notation piece to be used in the drill.");
        // Tap drill type 1 needs both a shown and a played notation piece; the shown one is
        // checked first.
        if (TAP_DRILL_TYPE == 1) {
            if (!ownUsage(euPromptNotationShow))
                return tr("You must select a notation piece to be shown in the drill.");
            if (!ownUsage(euPromptNotationPlay))
                return tr("You must select a notation piece to be played in the drill.");
        }
    }
    if (ASSESS_TYPE == 2 && !ownUsage(euCompareNotation))
        return tr("You must select the notation piece to compare against.");
    // Starting-pitch settings are checked only when the question has a played prompt extract of
    // notation, audio or MIDI.
    if (ownUsage(euPromptNotationPlay) || ownUsage(euPromptAudio) || ownUsage(euPromptMidi)) {
        if (STARTING_TYPE == 1 && !ownUsage(euStartNotation))
            return tr("You must select the notation piece to play as your 'starting pitch'.");
        if (STARTING_TYPE == 2 && !ownUsage(euStartAudio))
            return tr("You must select the audio extract to play as your 'starting pitch'.");
        if (STARTING_TYPE == 6 && !ownUsage(euStartMidi))
            return tr("You must select a MIDI file to play as your 'starting pitch'.");
    }
    return validateChoices();
}

int TContentQuestion::newNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    // copyQuestion treats a key of 0 or below as a failure and passes it back unchanged.
    return query.getTableKey(result, QStringLiteral("C_CONTENT_QUESTION"));
}

int TContentQuestion::nameLength(const QSqlDatabase &connection)
{
    // The length comes from fieldLength for the named table column; the four functions differ only
    // in the column name.
    return fieldLength(connection, QStringLiteral("C_CONTENT_QUESTION"), QStringLiteral("QUESTION_NAME"));
}

int TContentQuestion::textLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_CONTENT_QUESTION"), QStringLiteral("QUESTION_TEXT"));
}

int TContentQuestion::drillTitleLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_CONTENT_QUESTION"), QStringLiteral("DRILL_TITLE"));
}

int TContentQuestion::instructionsLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_CONTENT_QUESTION"), QStringLiteral("INSTRUCTIONS"));
}

bool TContentQuestion::belongsToEdition(int edition) const
{
    // Editions 0, 3 and 4 include every question; any other edition includes only questions whose
    // APP_NUM equals it, so edition 1 keeps APP_NUM 1 alone.
    return edition == 0 || edition == 3 || edition == 4 || APP_NUM == edition;
}

void TContentQuestion::acceptLinkEdits()
{
    // The edited lists become the saved ones without writing anything, so isChanged and save then
    // ignore them until they are edited again.
    savedCategories = editedCategories;
    savedRatings = editedRatings;
}

QString TContentQuestion::typeName() const
{
    return TContentQuestionData::instance().typeName(QUESTION_TYPE);
}

// ---- choices

int TContentQuestion::firstCorrectChoice() const
{
    // Returns the 0-based index of the first correct choice, not its 1-based number, or -1 when
    // none is marked correct.
    for (int i = 0; i < choices.size(); ++i)
        if (choices.at(i)->IS_CORRECT_ANSWER)
            return i;
    return -1;
}

void TContentQuestion::setChoice(int number, const QString &text, bool correct)
{
    // Numbers below 1 are ignored; choice numbers start at 1.
    if (number < 1)
        return;
    // With two choices, setChoice(4, …) appends blank new choices 3 and 4, and choice 3 stays
    // blank until it is set.
    while (choices.size() < number) {
        auto *choice = new TQuestionChoice;
        choice->owner = this;
        choice->QUESTION_NUM = QUESTION_NUM;
        // Numbered by position, so that choices appended on the way keep the numbering whole.
        choice->CHOICE_SEQ_NUM = choices.size() + 1;
        choice->newRecord = true;
        choices.append(choice);
    }
    TQuestionChoice *choice = choices.at(number - 1);
    // Setting a choice that was marked deleted brings it back.
    choice->deleted = false;
    if (choice->CHOICE_SEQ_NUM != number) {
        choice->setChoiceNumber(number);
        choice->modified = true;
    }
    if (choice->CHOICE_TEXT != text) {
        choice->CHOICE_TEXT = text;
        choice->modified = true;
    }
    // The modified flag is raised only for values that really change, so setting a choice to what
    // it already holds marks nothing.
    if (choice->IS_CORRECT_ANSWER != correct) {
        choice->IS_CORRECT_ANSWER = correct;
        choice->modified = true;
    }
}

TQuestionChoice *TContentQuestion::copyChoice(int index)
{
    if (index < 0 || index >= choices.size())
        return nullptr;
    auto *copy = new TQuestionChoice(*choices.at(index));
    copy->owner = this;
    // The number is taken before the append, so the copy lands last with a number that matches its
    // position.
    copy->setChoiceNumber(nextChoiceNumber());
    const QString prefix = tr("Copy of ");
    // The prefix is added once: empty texts stay empty, and a text that already starts with it is
    // left as it is.
    if (!copy->CHOICE_TEXT.isEmpty() && !copy->CHOICE_TEXT.startsWith(prefix))
        copy->CHOICE_TEXT = prefix + copy->CHOICE_TEXT;
    // The copy is never correct, so copying the correct answer leaves a single correct choice.
    copy->IS_CORRECT_ANSWER = false;
    copy->newRecord = true;
    copy->deleted = false;
    // The copy's extract rows are marked new and not deleted, so saving the copy inserts them as
    // rows of its own.
    for (TQuestionExtract *row : copy->extracts.items) {
        row->newRecord = true;
        row->deleted = false;
    }
    choices.append(copy);
    return copy;
}

bool TContentQuestion::deleteChoice(int number, TTaskResult &result, const QSqlDatabase &connection)
{
    // Choice numbers are 1-based; an out-of-range number is reported through result.set, whose
    // result is returned.
    if (number < 1 || number > choices.size())
        return result.set(QStringLiteral("ContentQuestion.deleteChoice: Invalid choice = %1").arg(number),
                          TTaskResult::etGeneralError);
    // The database row goes first; the list changes only after the delete succeeds, so a failure
    // leaves the list and the table alike.
    const bool done = inTransaction(result, connection, [&]() {
        TSqlQuery query(connection);
        if (!query.prepare(result, QStringLiteral("delete from C_QUESTION_CHOICE where question_num = :question_num "
                                                  "and choice_seq_num = :choice_seq_num")))
            return false;
        query.bindInt(QStringLiteral(":question_num"), QUESTION_NUM);
        query.bindInt(QStringLiteral(":choice_seq_num"), number);
        return query.exec(result);
    });
    if (!done)
        return false;
    // The list gives up the pointer and this code deletes the choice.
    delete choices.takeAt(number - 1);
    // The database closed the gap itself; the list follows without marking anything changed.
    for (int i = number - 1; i < choices.size(); ++i)
        choices.at(i)->setChoiceNumber(i + 1);
    return true;
}

bool TContentQuestion::swapChoices(int first, int second, TTaskResult &result, const QSqlDatabase &connection)
{
    if (first < 1 || first > choices.size())
        return result.set(QStringLiteral("ContentQuestion.swapChoices: Invalid choice 1 = %1").arg(first),
                          TTaskResult::etGeneralError);
    if (second < 1 || second > choices.size())
        return result.set(QStringLiteral("ContentQuestion.swapChoices: Invalid choice 2 = %1").arg(second),
                          TTaskResult::etGeneralError);
    const bool done = inTransaction(result, connection, [&]() {
        TSqlQuery query(connection);
        // The stored procedure swaps the two choices in the database; the list is swapped only
        // after it succeeds.
        if (!query.prepare(result, QStringLiteral("execute procedure PROC_QUESTION_CHOICE_SWAP(:question, :first, :second)")))
            return false;
        query.bindInt(QStringLiteral(":question"), QUESTION_NUM);
        query.bindInt(QStringLiteral(":first"), first);
        query.bindInt(QStringLiteral(":second"), second);
        return query.exec(result);
    });
    if (!done)
        return false;
    // After the swap, each choice takes the number of its new position.
    choices.items.swapItemsAt(first - 1, second - 1);
    choices.at(first - 1)->setChoiceNumber(first);
    choices.at(second - 1)->setChoiceNumber(second);
    return true;
}

// ---- extracts

void TContentQuestion::setExtract(int usage, int extractNumber, int choiceNumber, const QString &options)
{
    // Choice number 0 targets question-level rows; a valid number targets that choice's list, and
    // any other number is ignored.
    if (choiceNumber == 0) {
        extracts.setExtract(QUESTION_NUM, usage, extractNumber, 0, options);
        return;
    }
    if (choiceNumber >= 1 && choiceNumber <= choices.size())
        choices.at(choiceNumber - 1)->extracts.setExtract(QUESTION_NUM, usage, extractNumber, choiceNumber, options);
}

TQuestionExtract *TContentQuestion::questionExtract(int usage, int choiceNumber) const
{
    // Any number below 1 reads question-level rows here, while setExtract accepts only 0 for them.
    if (choiceNumber < 1)
        return extracts.find(usage, 0);
    if (choiceNumber > choices.size())
        return nullptr;
    return choices.at(choiceNumber - 1)->extracts.find(usage, choiceNumber);
}

bool TContentQuestion::usageInForce(int usage) const
{
    // A question-level usage is in force only when the question's current settings call for it;
    // the prompt play and show types hold the usage number itself.
    switch (usage) {
    case euPromptAudio:
    case euPromptNotationPlay:
    case euPromptMidi:
        return PROMPT_PLAY_TYPE == usage;
    case euPromptImage:
    case euPromptNotationShow:
        return PROMPT_SHOW_TYPE == usage;
    case euQuestionNotation:
        return QUESTION_TYPE == 3 || QUESTION_TYPE == 4 || QUESTION_TYPE == 7;
    case euNotationDetails:
        return QUESTION_TYPE == 2;
    case euCompareNotation:
        return ASSESS_TYPE == 2;
    case euStartNotation:
        return STARTING_TYPE == 1;
    case euStartAudio:
        return STARTING_TYPE == 2;
    case euStartMidi:
        return STARTING_TYPE == 6;
    default:
        return false;
    }
}

bool TContentQuestion::choiceUsageInForce(const TQuestionChoice *choice, int usage) const
{
    // A null choice has no usage in force.
    if (!choice)
        return false;
    switch (usage) {
    case euChoiceAudio:
    case euChoiceImage:
    case euChoiceNotation:
    case euChoiceMidi:
        // A result usage needs the choice's own play or show type to equal it and
        // CHOICE_EXTRACT_TYPE to differ from the number paired with it in each case.
        return CHOICE_EXTRACT_TYPE == usage;
    case euResultAudio:
        return choice->RESULT_PLAY_TYPE == usage && CHOICE_EXTRACT_TYPE != 1;
    case euResultImage:
        return choice->RESULT_SHOW_TYPE == usage && CHOICE_EXTRACT_TYPE != 2;
    case euResultNotationShow:
        return choice->RESULT_SHOW_TYPE == usage && CHOICE_EXTRACT_TYPE != 3;
    case euResultNotationPlay:
        return choice->RESULT_PLAY_TYPE == usage && CHOICE_EXTRACT_TYPE != 3;
    case euResultMidi:
        return choice->RESULT_PLAY_TYPE == usage && CHOICE_EXTRACT_TYPE != 4;
    default:
        return false;
    }
}

// ---- presentation

QIcon questionTypeIcon(int questionType, int chordSymbolType)
{
    // Icons load on the first call that finds the hook present; without the hook the list stays
    // empty and loading is tried again on each call.
    static QList<QIcon> icons;
    if (icons.isEmpty() && TLibraryHooks::hasButtonIcon())
        for (const char *name : {"btnFigureChords", "btnHighlight", "btnJazzChords", "btnMultChoice", "btnNotation",
                                 "btnTap", "btnText"})
            icons << TLibraryHooks::buttonIcon(QLatin1String(name));
    if (icons.isEmpty())
        return QIcon();
    switch (questionType) {
    case 0:
        return icons.at(3);
    case 1:
        return icons.at(6);
    case 2:
    case 3:
        return icons.at(4);
    case 4:
        return icons.at(1);
    case 7:
        // Indexes follow the name list: type 7 gives icon 2 for a non-zero chord-symbol type and
        // icon 0 for 0.
        return chordSymbolType != 0 ? icons.at(2) : icons.at(0);
    case 9:
        return icons.at(5);
    default:
        return QIcon();
    }
}

QIcon TContentQuestion::typeIcon() const
{
    return questionTypeIcon(QUESTION_TYPE, ENTER_CHORD_SYMBOL_TYPE);
}

QString TContentQuestion::description() const
{
    const TQuestionExtract *row = nullptr;
    QString choiceText;
    QString d;
    // One extract row is chosen in priority order: the played prompt, then the shown prompt of tap
    // drill type 0, then the question notation for types 3 to 8, then the first correct choice for
    // multiple choice.
    if (PROMPT_PLAY_TYPE != 0) {
        row = extracts.find(PROMPT_PLAY_TYPE, 0);
    } else if (QUESTION_TYPE == 9) {
        if (TAP_DRILL_TYPE == 0)
            row = extracts.find(PROMPT_SHOW_TYPE, 0);
    } else if (QUESTION_TYPE >= 3 && QUESTION_TYPE <= 8) {
        row = extracts.find(euQuestionNotation, 0);
    } else if (QUESTION_TYPE == 0) {
        const int index = firstCorrectChoice();
        if (index >= 0) {
            const TQuestionChoice *choice = choices.at(index);
            choiceText = choice->CHOICE_TEXT;
            // With CHOICE_EXTRACT_TYPE 0 the correct choice's text alone is the description.
            if (CHOICE_EXTRACT_TYPE == 0)
                d = choiceText;
            else
                row = choice->extracts.find(CHOICE_EXTRACT_TYPE, choice->CHOICE_SEQ_NUM);
        }
    }
    // Only positive extract numbers are looked up; without an extract or its file, the description
    // stays empty or holds the choice text.
    const TContentExtract *extract =
        row && row->EXTRACT_NUM > 0 ? TContentFileData::instance().findExtract(row->EXTRACT_NUM) : nullptr;
    if (extract && extract->file) {
        const TContentFile *file = extract->file;
        if (file->CONTENT_TYPE == ctImage) {
            d = file->title();
            if (!choiceText.isEmpty())
                d += QStringLiteral(" (") + choiceText + QLatin1Char(')');
        } else {
            d = file->composerName(true);
            if (!d.isEmpty())
                d += QStringLiteral(" - ");
            if (!file->title().isEmpty())
                d += file->title();
            // The extract name is added only when it differs from the title: composer A, title B
            // and extract name B give "A - B - " followed by the details text.
            if (!extract->EXTRACT_NAME.isEmpty() && extract->EXTRACT_NAME != file->title())
                d += QStringLiteral(" (") + extract->EXTRACT_NAME + QLatin1Char(')');
            d += QStringLiteral(" - ") + extract->detailsText();
        }
    }
    // The name and description are escaped before they are wrapped in bold and italic markup, so
    // the result is rich text.
    return QStringLiteral("<b>") + escapeHtml(QUESTION_NAME) + QStringLiteral("</b><br/><i>") + escapeHtml(d)
           + QStringLiteral("</i>");
}

bool TContentQuestion::matchesText(const QString &text) const
{
    // A case-insensitive substring match on name, instructions or tags; an empty search text
    // matches every question.
    return QUESTION_NAME.contains(text, Qt::CaseInsensitive) || INSTRUCTIONS.contains(text, Qt::CaseInsensitive)
           || TAGS.contains(text, Qt::CaseInsensitive);
}

bool TContentQuestion::hasCategory(const QList<int> &numbers) const
{
    // True when any of the numbers is among the edited categories; an empty list gives false.
    return std::any_of(numbers.begin(), numbers.end(), [this](int n) { return editedCategories.contains(n); });
}

bool TContentQuestion::usesExtracts(const QSet<int> &extractNumbers) const
{
    // An empty set asks for questions that use no extracts: no question-level rows and no correct
    // choice with rows; rows of incorrect choices are ignored.
    if (extractNumbers.isEmpty()) {
        if (!extracts.isEmpty())
            return false;
        for (const TQuestionChoice *choice : choices.items)
            if (choice->IS_CORRECT_ANSWER && !choice->extracts.isEmpty())
                return false;
        return true;
    }
    // Otherwise a question-level row, or a row of a correct choice, whose extract number is in the
    // set is enough.
    for (const TQuestionExtract *row : extracts.items)
        if (extractNumbers.contains(row->EXTRACT_NUM))
            return true;
    for (const TQuestionChoice *choice : choices.items)
        if (choice->IS_CORRECT_ANSWER)
            for (const TQuestionExtract *row : choice->extracts.items)
                if (extractNumbers.contains(row->EXTRACT_NUM))
                    return true;
    return false;
}

QString TContentQuestion::highlightMessage() const
{
    switch (ENTER_HIGHLIGHT_TYPE) {
    case 0:
        return tr("You must highlight at least one note.");
    case 1:
        return tr("You must highlight at least one bar or part.");
    default:
        return tr("Unhandled highlight type in validation.");
    }
}

void TContentQuestion::editVoices(bool &firstVoice, bool &secondVoice, int &voiceMode, int &firstStem,
                                  int &secondStem) const
{
    struct Row { bool first, second; int mode, stem1, stem2; };
    // Rows are indexed by EDIT_ALLOWED_VOICES; value 2, for example, gives both voices, mode 2 and
    // stems 2 and 1.
    static const Row rows[] = {
        {true, false, 0, 0, 0}, {false, true, 1, 2, 1}, {true, true, 2, 2, 1}, {true, false, 0, 0, 0}, {true, false, 2, 2, 2}};
    // Values outside 0 to 4 leave every output as the caller set it.
    if (EDIT_ALLOWED_VOICES < 0 || EDIT_ALLOWED_VOICES > 4)
        return;
    const Row &r = rows[EDIT_ALLOWED_VOICES];
    firstVoice = r.first;
    secondVoice = r.second;
    voiceMode = r.mode;
    firstStem = r.stem1;
    secondStem = r.stem2;
}

int copyQuestion(int sourceNumber, TTaskResult &result, const QSqlDatabase &connection)
{
    const int number = TContentQuestion::newNumber(result, connection);
    // The new key is taken before the copy runs, and a key of 0 or below is returned unchanged.
    if (number <= 0)
        return number;
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("execute procedure PROC_CONTENT_QUESTION_COPY(:source, :target)")))
        return -1;
    query.bindInt(QStringLiteral(":source"), sourceNumber);
    query.bindInt(QStringLiteral(":target"), number);
    if (!query.exec(result))
        return -1;
    return number;
}

// ---------------------------------------------------------------------------------------------------
// Question list

TContentQuestionList &TContentQuestionList::instance()
{
    // The list lives inside the catalogue singleton; there is no separate instance.
    return TContentQuestionData::instance().questions;
}

TContentQuestion *TContentQuestionList::findQuestion(int number)
{
    return instance().find(number);
}

TContentQuestion *TContentQuestionList::find(int number) const
{
    // A linear search that returns the first question with that number.
    for (TContentQuestion *question : items)
        if (question->QUESTION_NUM == number)
            return question;
    return nullptr;
}

int TContentQuestionList::indexOfQuestion(int number) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->QUESTION_NUM == number)
            return i;
    return -1;
}

TIntTextList TContentQuestionList::questionNames(int edition) const
{
    TIntTextList list;
    for (const TContentQuestion *q : items)
        if (q->belongsToEdition(edition))
            list << TIntText(q->QUESTION_NUM, q->QUESTION_NAME);
    return list;
}

TIntTextList TContentQuestionList::questionNamesInCategories(int edition, const QList<int> &categories) const
{
    TIntTextList list;
    for (const TContentQuestion *q : items)
        if (q->belongsToEdition(edition) && (q->editedCategories.isEmpty() || q->hasCategory(categories)))
            list << TIntText(q->QUESTION_NUM, q->QUESTION_NAME);
    return list;
}

TIntTextList TContentQuestionList::questionNamesUsingExtracts(int edition, const QSet<int> &extractNumbers) const
{
    TIntTextList list;
    for (const TContentQuestion *q : items)
        if (q->belongsToEdition(edition) && q->usesExtracts(extractNumbers))
            list << TIntText(q->QUESTION_NUM, q->QUESTION_NAME);
    return list;
}

TIntTextList TContentQuestionList::choiceList(const QList<int> &numbers, int edition, bool rich) const
{
    TIntTextList list;
    for (int number : numbers) {
        const TContentQuestion *q = find(number);
        if (q && q->belongsToEdition(edition))
            list << TIntText(number, rich ? q->description() : q->QUESTION_NAME);
    }
    return list;
}

TIntTextList TContentQuestionList::searchQuestions(const QString &text, const QList<int> &excluded, int edition) const
{
    TIntTextList list;
    for (const TContentQuestion *q : items)
        if (q->belongsToEdition(edition) && !excluded.contains(q->QUESTION_NUM) && q->matchesText(text))
            list << TIntText(q->QUESTION_NUM, q->QUESTION_NAME);
    // Only search results are passed through sortNumberNames; the other name lists keep the items'
    // order.
    sortNumberNames(list);
    return list;
}

int TContentQuestionList::indexOfName(int number, const QString &name) const
{
    for (int i = 0; i < items.size(); ++i) {
        const TContentQuestion *q = items.at(i);
        // A duplicate-name check: the question with the given number and deleted questions are
        // skipped, names compare case-insensitively, and the clashing index or -1 is returned.
        if (q->QUESTION_NUM != number && !q->deleted && q->QUESTION_NAME.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TContentQuestionList::sortByName()
{
    // std::sort is not stable, so names that compare equal, ignoring case, end up in an
    // unspecified order.
    std::sort(items.begin(), items.end(), [](const TContentQuestion *a, const TContentQuestion *b) {
        return a->QUESTION_NAME.compare(b->QUESTION_NAME, Qt::CaseInsensitive) < 0;
    });
}
