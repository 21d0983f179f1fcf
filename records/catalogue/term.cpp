/*
 * Holds the term and concept quiz catalogues from C_TERM and C_CONCEPT, plus the rating checks
 * they share. Each entry is a question with eight answers rated 1 to 4. Column tables built once
 * map rows to records for both reading and binding. load fills a process-wide list, translate
 * replaces the shown texts of supplied entries from their stored copies, and the list is then
 * sorted by question. validate checks an edited entry, and the lists offer lookup by number,
 * duplicate-question detection and new keys from the database.
 */
#include "records/catalogue/term.h"

#include "core/programsettings.h"
#include "core/random.h"
#include "database/schemacache.h"
#include "database/translationcontext.h"

#include <algorithm>

namespace {

// Answer and rating columns 1 to 8; a supplied row writes its stored answers, never their translations.
template <typename R>
void describeAnswers(TColumnTable<R> &t, std::function<bool(const R &)> supplied)
{
    static const char *const answerNames[8] = {"ANSWER_1", "ANSWER_2", "ANSWER_3", "ANSWER_4",
                                               "ANSWER_5", "ANSWER_6", "ANSWER_7", "ANSWER_8"};
    static const char *const ratingNames[8] = {"RATING_1", "RATING_2", "RATING_3", "RATING_4",
                                               "RATING_5", "RATING_6", "RATING_7", "RATING_8"};
    for (int i = 0; i < 8; ++i) {
        // The supplied test is captured by value in each reader, so the column table keeps it
        // after describeAnswers returns.
        t.text(answerNames[i], [i, supplied](const R &r) { return supplied(r) ? r.storedAnswers[i] : r.answers[i]; },
               [i](R &r, const QString &v) { r.answers[i] = r.storedAnswers[i] = v; });
        t.integer(ratingNames[i], [i](const R &r) { return r.ratings[i]; }, [i](R &r, const int &v) { r.ratings[i] = v; });
    }
}

// The first failing rule's index (see ratingProblem), or 0; blank texts count as empty.
int answerProblem(const QString (&answers)[8], const int ratings[8])
{
    // Blank answers are checked before ratings, so an entry with both faults reports only the
    // blank answer.
    for (const QString &answer : answers)
        if (answer.trimmed().isEmpty())
            return 1;
    const int rating = ratingProblem(ratings);
    // ratingProblem's codes move up by one, matching the cases in validate: for example, its 2
    // (not exactly one rating 1) becomes 3 here.
    return rating == 0 ? 0 : rating + 1;
}

QString correctOf(const QString (&answers)[8], const int ratings[8])
{
    // Returns the first answer rated 1, or empty when none is.
    for (int i = 0; i < 8; ++i)
        if (ratings[i] == 1)
            return answers[i];
    return QString();
}

template <typename R>
void sortByText(QList<R *> &items, QString R::*text)
{
    // Compares through a member pointer, so terms sort on QUESTION and concepts on question.
    // std::sort leaves texts that differ only in case in no fixed order.
    std::sort(items.begin(), items.end(), [text](const R *a, const R *b) { return (a->*text).compare(b->*text, Qt::CaseInsensitive) < 0; });
}

} // namespace

// Returns 1 when a rating lies outside 1 to 4, 2 when there is not exactly one rating 1, and 3
// when some level from 1 to 4 is unused; otherwise 0. For example, {1,2,2,3,3,4,4,4} passes and
// {1,1,2,3,4,4,4,4} gives 2.
int ratingProblem(const int ratings[8])
{
    int counts[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        // The range check runs before counting, so a value outside 1 to 4 never indexes counts,
        // and index 0 stays unused.
        if (ratings[i] < 1 || ratings[i] > 4)
            return 1;
        ++counts[ratings[i]];
    }
    if (counts[1] != 1)
        return 2;
    // This is only reached when exactly one rating is 1, so it finds a missing level 2, 3 or 4.
    for (int r = 1; r <= 4; ++r)
        if (counts[r] == 0)
            return 3;
    return 0;
}

int randomIndexWithRating(const int ratings[8], int rating)
{
    QList<int> indexes;
    // Ratings {1,2,2,3,3,4,4,4} with rating 2 give indexes 1 and 2, and one of them is picked at
    // random; no match gives -1.
    for (int i = 0; i < 8; ++i)
        if (ratings[i] == rating)
            indexes.append(i);
    return indexes.isEmpty() ? -1 : indexes.at(randomInt(indexes.size()));
}

// -------------------------------------------------------------------------------------------- terms

const TColumnTable<TTerm> &TTerm::columns()
{
    static const TColumnTable<TTerm> table = [] {
        TColumnTable<TTerm> t;
        // The term question has no stored copy and is never translated; of a term's texts, only
        // the answers of supplied terms are.
        t.text("QUESTION", &TTerm::QUESTION);
        t.key("TERM_NUM", &TTerm::TERM_NUM);
        t.integer("CATEGORY", &TTerm::CATEGORY);
        t.integer("QUESTION_LANGUAGE", &TTerm::QUESTION_LANGUAGE);
        t.boolean("EDITABLE", &TTerm::EDITABLE);
        // Supplied rows are those whose number isSuppliedNumber accepts; they bind their stored
        // answers rather than the shown ones.
        describeAnswers<TTerm>(t, [](const TTerm &r) { return isSuppliedNumber(r.TERM_NUM); });
        return t;
    }();
    return table;
}

void TTerm::bindValues(TSqlQuery &query, bool keysOnly) const
{
    // keysOnly is passed on to the column table unchanged.
    columns().bind(query, *this, keysOnly);
}

QString TTerm::validate() const
{
    // Checks run in order and only the first failure is reported; an empty result means the term
    // passes.
    if (QUESTION.trimmed().isEmpty())
        return tr("You must fill in the term question text!");
    switch (answerProblem(answers, ratings)) {
    case 1: return tr("You must fill in all the answer fields for the following term: \n\n%1").arg(QUESTION);
    case 2: return tr("You must fill in all the rating fields for the following term: \n\n%1").arg(QUESTION);
    case 3: return tr("You must have one, and only one, answer at rating 1 for the following term: \n\n%1").arg(QUESTION);
    case 4:
        return tr("You must ensure that there is at least one answer for each rating level for the following term: \n\n%1")
            .arg(QUESTION);
    default: break;
    }
    // The language must be 1 or more and the category 0 or more; concepts check neither.
    if (QUESTION_LANGUAGE < 1)
        return tr("You must select the original language for the following term: \n\n%1").arg(QUESTION);
    if (CATEGORY < 0)
        return tr("You must select a category for the following term: \n\n%1").arg(QUESTION);
    return QString();
}

QString TTerm::correctAnswer() const
{
    return correctOf(answers, ratings);
}

int TTerm::randomAnswerIndex(int rating) const
{
    return randomIndexWithRating(ratings, rating);
}

QStringList TTerm::categoryNames()
{
    return {tr("Tempo"), tr("Dynamics"), tr("Style"), tr("Other")};
}

int TTerm::excludedLanguage()
{
    // The result depends only on the program's German language setting.
    return TProgramSettings::instance()->isGermanLanguage() ? 7 : 0;
}

int TTerm::questionMaxLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_TERM"), QStringLiteral("QUESTION"));
}

int TTerm::answerMaxLength(const QSqlDatabase &connection)
{
    // Only the ANSWER_1 column's length is read.
    return fieldLength(connection, QStringLiteral("C_TERM"), QStringLiteral("ANSWER_1"));
}

TTermList *TTermList::instance()
{
    // A heap list held by a function-local static pointer, created as an owning list on the first
    // call.
    static TTermList *list = new TTermList(true);
    return list;
}

bool TTermList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    // The list is cleared first, so a failed query leaves it empty and load returns false.
    clear();
    TSqlQuery query(connection);
    // Columns are named explicitly, but positions are still looked up from the record, so their
    // order in the select does not matter.
    if (!query.execSql(result, QStringLiteral("select c.question, c.term_num, c.category, c.question_language, c.editable, "
                                              "c.answer_1, c.answer_2, c.answer_3, c.answer_4, c.answer_5, c.answer_6, "
                                              "c.answer_7, c.answer_8, c.rating_1, c.rating_2, c.rating_3, c.rating_4, "
                                              "c.rating_5, c.rating_6, c.rating_7, c.rating_8 from c_term c order by "
                                              "upper(c.question)")))
        return false;
    const auto positions = TTerm::columns().positions(query.record());
    while (query.next()) {
        auto *term = new TTerm;
        TTerm::columns().read(query, positions, *term);
        append(term);
    }
    translate();
    return true;
}

void TTermList::translate()
{
    // Only supplied terms are touched, and only their answers; all other terms keep the texts read
    // from the database.
    for (TTerm *term : items)
        if (isSuppliedNumber(term->TERM_NUM))
            for (int i = 0; i < 8; ++i)
                term->answers[i] = translateInNamedContext("c_term.answer_1", term->storedAnswers[i]);
    // Sorts case-insensitively by question, the same key the query's upper() ordering used.
    sortByQuestion();
}

void TTermList::sortByQuestion()
{
    sortByText(items, &TTerm::QUESTION);
}

TTerm *TTermList::findTerm(int number) const
{
    for (TTerm *term : items)
        if (term->TERM_NUM == number)
            return term;
    return nullptr;
}

int TTermList::duplicateQuestionIndex(int index) const
{
    // An index outside the list gives -1.
    if (index < 0 || index >= items.size())
        return -1;
    for (int i = 0; i < items.size(); ++i)
        if (i != index && !items.at(i)->deleted
            && items.at(i)->QUESTION.compare(items.at(index)->QUESTION, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QList<int> TTermList::numbers(const TTermList &list)
{
    QList<int> out;
    for (const TTerm *term : list)
        out.append(term->TERM_NUM);
    return out;
}

void TTermList::selectByNumbers(TTermList &target, const QList<int> &numbers) const
{
    target.clear();
    // The target only borrows terms owned by this list. Its order follows numbers, unknown numbers
    // are skipped and repeated numbers are kept.
    target.owning = false;
    for (int number : numbers)
        if (TTerm *term = findTerm(number))
            target.append(term);
}

int TTermList::newTermNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    // The key is fetched through the connection; the list itself is left unchanged.
    return query.getTableKey(result, QStringLiteral("C_TERM"));
}

// ----------------------------------------------------------------------------------------- concepts

const TColumnTable<TConcept> &TConcept::columns()
{
    static const TColumnTable<TConcept> table = [] {
        TColumnTable<TConcept> t;
        // Unlike a term's, the concept question keeps a stored copy and is translated for supplied
        // concepts.
        t.text("QUESTION", &TConcept::question).stored(&TConcept::storedQuestion);
        t.key("CONCEPT_NUM", &TConcept::CONCEPT_NUM);
        t.integer("QUESTION_LANGUAGE", &TConcept::QUESTION_LANGUAGE);
        t.boolean("EDITABLE", &TConcept::EDITABLE);
        describeAnswers<TConcept>(t, [](const TConcept &r) { return isSuppliedNumber(r.CONCEPT_NUM); });
        return t;
    }();
    return table;
}

void TConcept::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

QString TConcept::validate() const
{
    if (question.trimmed().isEmpty())
        return tr("You must fill in the concept question text!");
    // Uses the same rating codes as terms. A concept has no language or category check, so getting
    // past this switch means it is valid.
    switch (answerProblem(answers, ratings)) {
    case 1: return tr("You must fill in all the answer fields for the following concept: \n\n%1").arg(question);
    case 2: return tr("You must fill in all the rating fields for the following concept: \n\n%1").arg(question);
    case 3: return tr("You must have one, and only one, answer at rating 1 for the following concept: \n\n%1").arg(question);
    case 4:
        return tr("You must ensure that there is at least one answer for each rating level for the following concept: \n\n%1")
            .arg(question);
    default: return QString();
    }
}

QString TConcept::correctAnswer() const
{
    return correctOf(answers, ratings);
}

int TConcept::randomAnswerIndex(int rating) const
{
    return randomIndexWithRating(ratings, rating);
}

int TConcept::questionMaxLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_CONCEPT"), QStringLiteral("QUESTION"));
}

int TConcept::answerMaxLength(const QSqlDatabase &connection)
{
    // Only the ANSWER_1 column's length is read.
    return fieldLength(connection, QStringLiteral("C_CONCEPT"), QStringLiteral("ANSWER_1"));
}

TConceptList *TConceptList::instance()
{
    // A heap list held by a function-local static pointer, created as an owning list on the first
    // call.
    static TConceptList *list = new TConceptList(true);
    return list;
}

bool TConceptList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    clear();
    TSqlQuery query(connection);
    // Columns are named explicitly, but positions come from the record, so their order in the
    // select does not matter.
    if (!query.execSql(result, QStringLiteral("select c.question, c.concept_num, c.question_language, c.editable, "
                                              "c.answer_1, c.answer_2, c.answer_3, c.answer_4, c.answer_5, c.answer_6, "
                                              "c.answer_7, c.answer_8, c.rating_1, c.rating_2, c.rating_3, c.rating_4, "
                                              "c.rating_5, c.rating_6, c.rating_7, c.rating_8 from c_concept c order by "
                                              "upper(c.question)")))
        return false;
    const auto positions = TConcept::columns().positions(query.record());
    while (query.next()) {
        auto *concept = new TConcept;
        TConcept::columns().read(query, positions, *concept);
        append(concept);
    }
    translate();
    return true;
}

void TConceptList::translate()
{
    for (TConcept *concept : items) {
        // Non-supplied concepts are left wholly as read, question included.
        if (!isSuppliedNumber(concept->CONCEPT_NUM))
            continue;
        concept->question = translateInNamedContext("c_concept.question", concept->storedQuestion);
        for (int i = 0; i < 8; ++i)
            concept->answers[i] = translateInNamedContext("c_concept.answer_1", concept->storedAnswers[i]);
    }
    sortByQuestion();
}

void TConceptList::sortByQuestion()
{
    sortByText(items, &TConcept::question);
}

TConcept *TConceptList::findConcept(int number) const
{
    for (TConcept *concept : items)
        if (concept->CONCEPT_NUM == number)
            return concept;
    return nullptr;
}

int TConceptList::duplicateQuestionIndex(int index) const
{
    if (index < 0 || index >= items.size())
        return -1;
    for (int i = 0; i < items.size(); ++i)
        if (i != index && !items.at(i)->deleted
            && items.at(i)->question.compare(items.at(index)->question, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QList<int> TConceptList::numbers(const TConceptList &list)
{
    QList<int> out;
    for (const TConcept *concept : list)
        out.append(concept->CONCEPT_NUM);
    return out;
}

void TConceptList::selectByNumbers(TConceptList &target, const QList<int> &numbers) const
{
    target.clear();
    // The target only borrows concepts owned by this list; unknown numbers are skipped and
    // repeated numbers are kept.
    target.owning = false;
    for (int number : numbers)
        if (TConcept *concept = findConcept(number))
            target.append(concept);
}

int TConceptList::newConceptNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    // The key is fetched through the connection; the list itself is left unchanged.
    return query.getTableKey(result, QStringLiteral("C_CONCEPT"));
}
