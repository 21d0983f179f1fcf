/*
 * Defines the rows that link questions to extracts and choices, plus categories and ratings, and
 * the lists that hold them. Each record type describes its columns once in a static TColumnTable,
 * which bindValues uses to bind either the keys only or all values. A choice carries its own
 * extract rows: it counts as changed when it or any of its rows has changed, and saving it saves
 * those rows after it. TQuestionChoiceList::save handles deletions first, from the end of the
 * list, renumbering the later choices, then saves the rest, and on any failure puts back the
 * order, flags and numbers.
 */
#include "records/library/questionchoice.h"

#include "database/schemacache.h"
#include "database/translationcontext.h"
#include "records/library/contentfile.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentquestion.h"

#include <algorithm>

bool isChoiceUsage(int usage)
{
    // Treats every usage value from euChoiceAudio to euChoiceMidi, and from euResultAudio to
    // euResultMidi, as a choice usage.
    return (usage >= euChoiceAudio && usage <= euChoiceMidi) || (usage >= euResultAudio && usage <= euResultMidi);
}

int usageContentType(int usage)
{
    // Any usage not listed, including an unknown value, gives ctUnknown.
    switch (usage) {
    case euChoiceAudio:
    case euResultAudio:
    case euPromptAudio:
    case euStartAudio:
        return ctAudio;
    case euChoiceImage:
    case euResultImage:
    case euPromptImage:
        return ctImage;
    case euChoiceNotation:
    case euResultNotationShow:
    case euResultNotationPlay:
    case euPromptNotationShow:
    case euPromptNotationPlay:
    case euQuestionNotation:
    case euNotationDetails:
    case euCompareNotation:
    case euStartNotation:
        return ctNotation;
    case euChoiceMidi:
    case euResultMidi:
    case euPromptMidi:
    case euStartMidi:
        return ctMidi;
    default:
        return ctUnknown;
    }
}

// ---------------------------------------------------------------------------------------------------
// Question extracts

const TColumnTable<TQuestionExtract> &TQuestionExtract::columns()
{
    using X = TQuestionExtract;
    // The table is built once, on the first call, and shared by every row.
    static const TColumnTable<X> table = [] {
        TColumnTable<X> t;
        t.key("QUESTION_NUM", &X::QUESTION_NUM);
        t.key("EXTRACT_USAGE", &X::EXTRACT_USAGE);
        t.key("CHOICE_SEQ_NUM", &X::CHOICE_SEQ_NUM);
        // Zero means no extract throughout this file: findExtract returns null for it, and
        // setExtract keeps a zero-numbered row only for euNotationDetails.
        t.integer("EXTRACT_NUM", &X::EXTRACT_NUM).nullIf(0);
        t.text("OPTIONS", &X::OPTIONS);
        return t;
    }();
    return table;
}

void TQuestionExtract::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

TQuestionExtract *TQuestionExtractList::find(int usage, int choiceNumber) const
{
    // Returns the first row with this usage and choice number, including a row flagged deleted;
    // setExtract reuses a matching row, so each pair stays unique.
    for (TQuestionExtract *row : items)
        if (row->EXTRACT_USAGE == usage && row->CHOICE_SEQ_NUM == choiceNumber)
            return row;
    return nullptr;
}

TContentExtract *TQuestionExtractList::findExtract(int usage, int choiceNumber) const
{
    const TQuestionExtract *row = find(usage, choiceNumber);
    // A row with no extract (zero or negative number) gives null without any lookup in the file
    // data.
    if (!row || row->EXTRACT_NUM <= 0)
        return nullptr;
    return TContentFileData::instance().findExtract(row->EXTRACT_NUM);
}

QByteArray TQuestionExtractList::extractBytes(int usage, int choiceNumber, TTaskResult &result) const
{
    const TContentExtract *extract = findExtract(usage, choiceNumber);
    // Gives an empty array when there is no extract, and then leaves result untouched.
    return extract ? extract->readFileData(result) : QByteArray();
}

int TQuestionExtractList::extractNumber(int usage, int choiceNumber) const
{
    const TQuestionExtract *row = find(usage, choiceNumber);
    // Returns 0 both for a missing row and for a row with no extract.
    return row ? row->EXTRACT_NUM : 0;
}

int TQuestionExtractList::usageCount(int usage) const
{
    // Counts every row of the usage, including rows flagged deleted that have not been saved yet.
    return int(std::count_if(items.begin(), items.end(), [usage](const TQuestionExtract *r) {
        return r->EXTRACT_USAGE == usage;
    }));
}

int TQuestionExtractList::indexOf(int usage, int choiceNumber) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->EXTRACT_USAGE == usage && items.at(i)->CHOICE_SEQ_NUM == choiceNumber)
            return i;
    return -1;
}

void TQuestionExtractList::setExtract(int questionNumber, int usage, int extractNumber, int choiceNumber,
                                      const QString &options)
{
    TQuestionExtract *row = find(usage, choiceNumber);
    // euNotationDetails keeps its row even with extract 0; for any other usage, extract 0 flags
    // the existing row deleted, and if there is no row nothing happens.
    if (usage == euNotationDetails || extractNumber != 0) {
        if (!row) {
            // The new row is flagged newRecord and owned by the list it is appended to.
            auto *added = new TQuestionExtract(questionNumber, usage, choiceNumber, extractNumber, options);
            added->newRecord = true;
            append(added);
            return;
        }
        // A row deleted earlier in the same edit comes back here instead of being added a second
        // time.
        row->deleted = false;
        // A new extract takes the new options even when they are empty; for the same extract,
        // empty options keep the old ones. Example: a row with extract 12 and options "x" keeps
        // "x" after setExtract(q, usage, 12, n, ""), but has "" after setExtract(q, usage, 7, n,
        // "").
        if (row->EXTRACT_NUM != extractNumber) {
            row->EXTRACT_NUM = extractNumber;
            row->OPTIONS = options;
            row->modified = true;
        }
        if (row->OPTIONS != options && !options.isEmpty()) {
            row->OPTIONS = options;
            row->modified = true;
        }
        return;
    }
    if (row)
        row->deleted = true;
}

bool TQuestionExtractList::anyChanged() const
{
    return std::any_of(items.begin(), items.end(), [](const TQuestionExtract *r) { return r->isChanged(); });
}

// ---------------------------------------------------------------------------------------------------
// Choices

const TColumnTable<TQuestionChoice> &TQuestionChoice::columns()
{
    using C = TQuestionChoice;
    static const TColumnTable<C> table = [] {
        TColumnTable<C> t;
        t.key("QUESTION_NUM", &C::QUESTION_NUM);
        t.key("CHOICE_SEQ_NUM", &C::CHOICE_SEQ_NUM);
        // A choice of a supplied question writes its stored text, never the translation shown.
        t.text("CHOICE_TEXT", &C::CHOICE_TEXT).stored(&C::storedText);
        t.boolean("IS_CORRECT_ANSWER", &C::IS_CORRECT_ANSWER);
        t.integer("CONTENT_NUM", &C::CONTENT_NUM).nullIf(0);
        t.integer("RESULT_PLAY_TYPE", &C::RESULT_PLAY_TYPE);
        t.integer("RESULT_SHOW_TYPE", &C::RESULT_SHOW_TYPE);
        t.setSupplied([](const C &c) { return c.isTranslated(); });
        return t;
    }();
    return table;
}

// The copy takes the source's owning flag: an owning list gets its own copies of each row,
// otherwise both choices share the same row pointers. The owner question pointer is shared either
// way.
TQuestionChoice::TQuestionChoice(const TQuestionChoice &other)
    : TDataRecord(other),
      QUESTION_NUM(other.QUESTION_NUM),
      CHOICE_SEQ_NUM(other.CHOICE_SEQ_NUM),
      CHOICE_TEXT(other.CHOICE_TEXT),
      storedText(other.storedText),
      IS_CORRECT_ANSWER(other.IS_CORRECT_ANSWER),
      CONTENT_NUM(other.CONTENT_NUM),
      RESULT_PLAY_TYPE(other.RESULT_PLAY_TYPE),
      RESULT_SHOW_TYPE(other.RESULT_SHOW_TYPE),
      extracts(other.extracts.owning),
      owner(other.owner)
{
    for (TQuestionExtract *row : other.extracts.items)
        extracts.append(other.extracts.owning ? new TQuestionExtract(*row) : row);
}

void TQuestionChoice::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

bool TQuestionChoice::isChanged() const
{
    return TDataRecord::isChanged() || extracts.anyChanged();
}

bool TQuestionChoice::save(TTaskResult &result, TSqlQuery &query)
{
    // The flags are captured before the base save, so that if saving the extract rows fails, the
    // choice can be put back and saved again by a retry.
    const bool wasDeleted = deleted;
    const bool extractsChanged = extracts.anyChanged();
    const bool wasNew = newRecord, wasModified = modified;
    if (!TDataRecord::save(result, query))
        return false;
    // The database removes a deleted choice's extract rows itself.
    if (wasDeleted || !extractsChanged || extracts.save(result, query))
        return true;
    newRecord = wasNew;
    modified = wasModified;
    return false;
}

bool TQuestionChoice::isTranslated() const
{
    // A choice with no owner question counts as not translated.
    return owner && !owner->EDITABLE;
}

void TQuestionChoice::translateText()
{
    // Only the displayed text is replaced; storedText stays the value the column table writes.
    if (isTranslated())
        CHOICE_TEXT = translateInNamedContext("c_question_choice.choice_text", storedText);
}

QString TQuestionChoice::validate(int choiceExtractType) const
{
    // Types 0 to 4 check text, audio, image, notation or MIDI for this choice's number; any other
    // type passes.
    switch (choiceExtractType) {
    case 0:
        return CHOICE_TEXT.isEmpty() ? tr("Please enter some text for choice number %1.").arg(CHOICE_SEQ_NUM) : QString();
    case 1:
        return extracts.find(euChoiceAudio, CHOICE_SEQ_NUM) ? QString()
                                                             : tr("Please choose an audio extract for choice number %1.")
                                                                   .arg(CHOICE_SEQ_NUM);
    case 2:
        return extracts.find(euChoiceImage, CHOICE_SEQ_NUM)
                   ? QString()
                   : tr("Please choose an image for choice number %1.").arg(CHOICE_SEQ_NUM);
    case 3:
        return extracts.find(euChoiceNotation, CHOICE_SEQ_NUM)
                   ? QString()
                   : tr("Please choose a notation piece for choice number %1.").arg(CHOICE_SEQ_NUM);
    case 4:
        return extracts.find(euChoiceMidi, CHOICE_SEQ_NUM)
                   ? QString()
                   : tr("Please choose a MIDI extract for choice number %1.").arg(CHOICE_SEQ_NUM);
    default:
        return QString();
    }
}

void TQuestionChoice::setChoiceNumber(int number)
{
    // The extract rows follow the choice's new number, so find(usage, CHOICE_SEQ_NUM) still
    // reaches them.
    CHOICE_SEQ_NUM = number;
    for (TQuestionExtract *row : extracts.items)
        row->CHOICE_SEQ_NUM = number;
}

QString TQuestionChoiceList::validateMultipleChoice(int choiceExtractType) const
{
    int correct = 0;
    for (int i = 0; i < items.size(); ++i) {
        const TQuestionChoice *choice = items.at(i);
        // Choices must be numbered 1 to n in list order; a mismatch is reported before any other
        // check.
        if (choice->CHOICE_SEQ_NUM != i + 1)
            return tr("Multiple Choice: Internal error.  Question %1, Sequence %2, Index+1 %3.")
                .arg(choice->QUESTION_NUM)
                .arg(choice->CHOICE_SEQ_NUM)
                .arg(i + 1);
        // The first invalid choice's message wins, and the count checks run only when every choice
        // is valid. Example: with a single choice marked correct, the result is the "at least 2
        // choices" message.
        const QString message = choice->validate(choiceExtractType);
        if (!message.isEmpty())
            return message;
        if (choice->IS_CORRECT_ANSWER)
            ++correct;
    }
    if (items.size() < 2)
        return tr("You have selected question type 'Multiple choice', you must specify at least 2 choices, with at "
                  "least one correct choice.");
    if (correct == 0)
        return tr("You have selected question type 'Multiple choice', you must specify at least one correct choice.");
    if (correct == items.size())
        return tr("You have selected question type 'Multiple choice', you cannot have all choices marked as correct.");
    return QString();
}

bool TQuestionChoiceList::anyChanged() const
{
    return std::any_of(items.begin(), items.end(), [](const TQuestionChoice *c) { return c->isChanged(); });
}

bool TQuestionChoiceList::save(TTaskResult &result, TSqlQuery &query)
{
    struct State { bool modified, newRecord, deleted; int number; };
    QVector<State> before;
    QList<TQuestionChoice *> order = items;
    for (const TQuestionChoice *c : qAsConst(items))
        before.append({c->modified, c->newRecord, c->deleted, c->CHOICE_SEQ_NUM});
    // Puts back the original order, including removed choices, so a failed save frees nothing and
    // leaves the list as it was.
    auto restore = [&]() {
        items = order;
        for (int i = 0; i < items.size(); ++i) {
            TQuestionChoice *c = items[i];
            c->modified = before[i].modified;
            c->newRecord = before[i].newRecord;
            c->deleted = before[i].deleted;
            c->setChoiceNumber(before[i].number);
        }
        return false;
    };
    // Deleting a stored choice makes the database renumber the choices after it; the list follows.
    QList<TQuestionChoice *> removed;
    // The loop runs backwards so takeAt(i) does not shift entries not yet visited. Example:
    // deleting stored choice 2 of 4 turns the old 3 and 4 into 2 and 3. A deleted choice that was
    // never stored causes no renumbering.
    for (int i = items.size() - 1; i >= 0; --i) {
        TQuestionChoice *c = items.at(i);
        if (!c->deleted)
            continue;
        const bool stored = !c->newRecord;
        if (!c->save(result, query))
            return restore();
        removed.append(items.takeAt(i));
        if (stored)
            for (int j = i; j < items.size(); ++j)
                items.at(j)->setChoiceNumber(items.at(j)->CHOICE_SEQ_NUM - 1);
    }
    for (TQuestionChoice *c : qAsConst(items))
        if (!c->save(result, query))
            return restore();
    // Removed choices are freed only when the list owns them.
    if (owning)
        qDeleteAll(removed);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Categories

const TColumnTable<TContentCategory> &TContentCategory::columns()
{
    using C = TContentCategory;
    static const TColumnTable<C> table = [] {
        TColumnTable<C> t;
        t.key("CATEGORY_NUM", &C::CATEGORY_NUM);
        t.text("CATEGORY_NAME", &C::CATEGORY_NAME);
        return t;
    }();
    return table;
}

void TContentCategory::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

QString TContentCategory::validate() const
{
    // A name made only of spaces counts as empty.
    return CATEGORY_NAME.trimmed().isEmpty() ? tr("You must specify a category name.") : QString();
}

int TContentCategory::nameLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_CONTENT_CATEGORY"), QStringLiteral("CATEGORY_NAME"));
}

int TContentCategory::newNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.getTableKey(result, QStringLiteral("C_CONTENT_CATEGORY"));
}

TContentCategory *TContentCategoryList::findCategory(int number) const
{
    for (TContentCategory *c : items)
        if (c->CATEGORY_NUM == number)
            return c;
    return nullptr;
}

int TContentCategoryList::indexOfCategory(int number) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->CATEGORY_NUM == number)
            return i;
    return -1;
}

TIntTextList TContentCategoryList::categoryNames() const
{
    TIntTextList list;
    for (const TContentCategory *c : items)
        list << TIntText(c->CATEGORY_NUM, c->CATEGORY_NAME);
    return list;
}

int TContentCategoryList::indexOfName(int number, const QString &name) const
{
    for (int i = 0; i < items.size(); ++i) {
        const TContentCategory *c = items.at(i);
        // Finds a clash, ignoring case, with any other category that is not deleted: renaming
        // category 5 to "jazz" returns the index of an existing "Jazz" with another number, while
        // category 5 itself is skipped.
        if (c->CATEGORY_NUM != number && !c->deleted && c->CATEGORY_NAME.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TContentCategoryList::sortByName()
{
    // std::sort is not stable, so names that are equal when case is ignored may come out in either
    // order.
    std::sort(items.begin(), items.end(), [](const TContentCategory *a, const TContentCategory *b) {
        return a->CATEGORY_NAME.compare(b->CATEGORY_NAME, Qt::CaseInsensitive) < 0;
    });
}

// ---------------------------------------------------------------------------------------------------
// Ratings

TContentRating *TContentRatingList::findRating(int number) const
{
    for (TContentRating *r : items)
        if (r->RATING_NUM == number)
            return r;
    return nullptr;
}

int TContentRatingList::indexOfRating(int number) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->RATING_NUM == number)
            return i;
    return -1;
}

TIntTextList TContentRatingList::ratingNames(int kind) const
{
    TIntTextList list;
    for (const TContentRating *r : items) {
        QString text = QString::number(r->RATING_NUM);
        // Kinds 1, 2 and 3 choose the general, UK educational or US educational name. For kinds 2
        // and 3 the suffix still depends on RATING_NAME being non-empty. Example: rating 3 named
        // "Hard" with kind 1 gives "3 - Hard"; kind 0 gives "3".
        if (kind >= 1 && kind <= 3 && !r->RATING_NAME.isEmpty()) {
            const QString &name = kind == 1 ? r->RATING_NAME : kind == 2 ? r->RATING_NAME_EDU_UK : r->RATING_NAME_EDU_US;
            text += QStringLiteral(" - ") + name;
        }
        list << TIntText(r->RATING_NUM, text);
    }
    return list;
}

void TContentRatingList::translateRatings()
{
    for (TContentRating *r : items) {
        // Each translation starts from the stored field, so calling this again never translates a
        // text that is already translated.
        r->RATING_NAME = translateInNamedContext("c_content_rating.rating_name", r->storedName);
        r->RATING_NAME_EDU_UK = translateInNamedContext("c_content_rating.rating_name_edu_uk", r->storedNameUk);
        r->RATING_NAME_EDU_US = translateInNamedContext("c_content_rating.rating_name_edu_us", r->storedNameUs);
    }
}
