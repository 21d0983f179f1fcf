/*
 * Holds the single in-memory catalogue of library questions and fills it from the database. load
 * either rereads one question or clears and refills everything. readQuestions builds the
 * categories, ratings and questions, with each question's choice, extract, category and rating
 * rows; readUsage then sets each question's result and usage flags. markUsedExtracts flags the
 * content files and extracts those questions use, and retranslate refreshes the type names and
 * texts and sorts again. Extracts are looked up in TContentFileData, so that catalogue must be
 * filled before marking or collectMedia can find anything.
 */
#include "records/library/contentquestiondata.h"

#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "database/dbconstants.h"
#include "database/schemacache.h"
#include "records/library/contentfiledata.h"

#include <memory>

// Messages below critical severity are disabled for this category unless logging rules enable
// them.
Q_LOGGING_CATEGORY(lcContentQuestion, "content.content_question", QtCriticalMsg)

TContentQuestionData &TContentQuestionData::instance()
{
    // A function-local static, built on the first call and destroyed at program exit; C++ makes
    // its first initialization thread-safe.
    static TContentQuestionData data;
    return data;
}

TContentQuestionData::~TContentQuestionData()
{
    // The three lists are emptied before the members themselves are destroyed.
    ratings.clear();
    questions.clear();
    categories.clear();
}

void TContentQuestionData::refillTypeNames()
{
    // Cleared first so a language change rebuilds the map instead of mixing old and new texts.
    // Types without an entry, such as 5, 6 and 8, make typeName return an empty QString.
    m_typeNames.clear();
    m_typeNames.insert(0, tr("Multiple choice"));
    m_typeNames.insert(1, tr("Text"));
    m_typeNames.insert(2, tr("Notation"));
    m_typeNames.insert(3, tr("Notation"));
    m_typeNames.insert(4, tr("Highlight"));
    m_typeNames.insert(9, tr("Tapping"));
    m_typeNames.insert(7, tr("Chords"));
}

bool TContentQuestionData::load(TTaskResult &result, const QSqlDatabase &connection, int edition, int questionNumber)
{
    // A positive number rereads just that question in mode rmAll, updating it in place or
    // appending it. On this path usage flags are not read again and extract marks are not redone;
    // only link edits are accepted and texts retranslated.
    if (questionNumber > 0) {
        const bool ok = readQuestions(result, connection, questionNumber, rmAll);
        if (TContentQuestion *question = questions.find(questionNumber))
            question->acceptLinkEdits();
        retranslate();
        return ok;
    }
    // Ratings are not cleared: readQuestions reads them only while the list is empty, so they
    // persist across full loads.
    categories.clear();
    questions.clear();
    bool ok;
    // With cloud plus local content, supplied questions with categories and ratings come from the
    // local connection and the school's own questions from the given one. The && skips the second
    // read if the first fails.
    if (TProgramSettings::instance()->cloudWithLocalContent()) {
        ok = readQuestions(result, QSqlDatabase::database(localConnectionName), 0, rmSupplied)
             && readQuestions(result, connection, 0, rmSchool);
    } else {
        ok = readQuestions(result, connection, 0, rmAll);
    }
    // Usage is read only after all questions are in the list, since readUsage looks them up by
    // number. A failure here returns before link edits, marking or translation.
    if (!ok || !readUsage(result, connection, edition, 0))
        return false;
    for (TContentQuestion *question : questions.items)
        question->acceptLinkEdits();
    // Marking and retranslation run last so they see the complete question set with its child
    // rows.
    markUsedExtracts();
    retranslate();
    return true;
}

bool TContentQuestionData::readQuestions(TTaskResult &result, const QSqlDatabase &connection, int questionNumber,
                                         int mode)
{
    TSqlQuery query(connection);
    // Categories and ratings are read only on a full read that is not the school-only pass, so in
    // the cloud case they come from the local database.
    if (questionNumber == 0 && mode != rmSchool) {
        if (!query.execSql(result, QStringLiteral("SELECT * FROM C_CONTENT_CATEGORY")))
            return false;
        const auto positions = TContentCategory::columns().positions(query.record());
        while (query.next()) {
            auto *category = new TContentCategory;
            TContentCategory::columns().read(query, positions, *category);
            categories.append(category);
        }
        // Ratings are read once and kept; later full loads find the list non-empty and skip this
        // query.
        if (ratings.isEmpty()) {
            if (!query.execSql(result, QStringLiteral("SELECT * FROM C_CONTENT_RATING ORDER BY RATING_NUM")))
                return false;
            const QSqlRecord record = query.record();
            const int numberAt = record.indexOf(QStringLiteral("RATING_NUM"));
            const int nameAt = record.indexOf(QStringLiteral("RATING_NAME"));
            const int usAt = record.indexOf(QStringLiteral("RATING_NAME_EDU_US"));
            const int ukAt = record.indexOf(QStringLiteral("RATING_NAME_EDU_UK"));
            while (query.next()) {
                auto *rating = new TContentRating;
                rating->RATING_NUM = query.valueIntAt(numberAt);
                // The stored fields keep the text as read from the database beside the name fields
                // themselves.
                rating->RATING_NAME = rating->storedName = query.valueStringAt(nameAt);
                rating->RATING_NAME_EDU_US = rating->storedNameUs = query.valueStringAt(usAt);
                rating->RATING_NAME_EDU_UK = rating->storedNameUk = query.valueStringAt(ukAt);
                ratings.append(rating);
            }
        }
    }

    // The restriction; the one question's number is bound, never formatted into the statement.
    QString where;
    // Stays empty for a full rmAll read, so every query below then selects all rows. The filter
    // helpers supply the SQL condition on cq.question_num for supplied or school numbers.
    if (questionNumber > 0)
        where = QStringLiteral(" where cq.question_num = :question");
    else if (mode == rmSupplied)
        where = QStringLiteral(" where ") + suppliedNumberFilter(QStringLiteral("cq.question_num"));
    else if (mode == rmSchool)
        where = QStringLiteral(" where ") + userNumberFilter(QStringLiteral("cq.question_num"));
    // Every query below shares this: prepare, bind :question only when one question is reread,
    // then execute. Any failure is already recorded in result.
    auto run = [&](const QString &statement) {
        if (!query.prepare(result, statement))
            return false;
        if (questionNumber > 0)
            query.bindInt(QStringLiteral(":question"), questionNumber);
        return query.exec(result);
    };

    // Questions, found again by number for their child rows.
    QHash<int, TContentQuestion *> byNumber;
    // On a reread the existing list is indexed so that question's object is reused. On a full load
    // the list was just cleared, except in the second cloud pass, where the supplied questions are
    // already present.
    byNumber.reserve(questions.size());
    for (TContentQuestion *question : questions.items)
        byNumber.insert(question->QUESTION_NUM, question);
    if (!run(QStringLiteral("select cq.* from C_CONTENT_QUESTION cq") + where + QStringLiteral(" order by QUESTION_NUM")))
        return false;
    {
        const auto positions = TContentQuestion::columns().positions(query.record());
        while (query.next()) {
            // The first mapped column is taken as the question number.
            const int number = query.value(positions.index.at(0)).toInt();
            // Only a reread reuses an object. Its child lists and state flags are reset first so
            // the rows below rebuild them without duplicates; on a full read every row gets a new
            // object.
            TContentQuestion *question = questionNumber != 0 ? byNumber.value(number) : nullptr;
            if (question) {
                question->editedCategories.clear();
                question->editedRatings.clear();
                question->choices.clear();
                question->extracts.clear();
                question->modified = question->newRecord = question->deleted = false;
            } else {
                question = new TContentQuestion;
                questions.append(question);
                byNumber.insert(number, question);
            }
            TContentQuestion::columns().read(query, positions, *question);
            // Called after all columns are read so it sees the fresh row values.
            question->updateTapMode();
        }
    }
    TContentQuestion *previous = nullptr;
    // Child rows arrive ordered by question number, so the last question found is cached and the
    // hash is consulted only when the number changes. A number with no loaded question yields
    // null.
    auto questionOf = [&](int number) {
        if (!previous || previous->QUESTION_NUM != number)
            previous = byNumber.value(number);
        return previous;
    };

    if (!run(QStringLiteral("select qc.* from C_QUESTION_CHOICE qc inner join C_CONTENT_QUESTION cq on "
                            "(cq.QUESTION_NUM = qc.QUESTION_NUM)")
             + where + QStringLiteral(" order by QUESTION_NUM, CHOICE_SEQ_NUM")))
        return false;
    {
        const auto positions = TQuestionChoice::columns().positions(query.record());
        while (query.next()) {
            // Held in a unique_ptr so the early error returns below free the row before it is
            // handed to the question.
            auto choice = std::make_unique<TQuestionChoice>();
            TQuestionChoice::columns().read(query, positions, *choice);
            TContentQuestion *question = questionOf(choice->QUESTION_NUM);
            if (!question)
                return result.set(QStringLiteral("QuestionChoice has unknown question number %1").arg(choice->QUESTION_NUM),
                                  TTaskResult::etGeneralError);
            const int count = question->choices.size();
            // Rows are ordered by sequence number, so each must lie between 1 and one past the
            // choices already attached. With two choices loaded, 1 to 3 pass, while 0 or 4 fail
            // the whole read.
            if (choice->CHOICE_SEQ_NUM < 1 || choice->CHOICE_SEQ_NUM > count + 1)
                return result.set(QStringLiteral("QuestionChoice for question number %1 has invalid choice number %2, "
                                                 "count is %3.")
                                      .arg(question->QUESTION_NUM)
                                      .arg(choice->CHOICE_SEQ_NUM)
                                      .arg(count),
                                  TTaskResult::etGeneralError);
            choice->owner = question;
            question->choices.append(choice.release());
        }
    }

    if (!run(QStringLiteral("select qe.* from C_QUESTION_EXTRACT qe inner join C_CONTENT_QUESTION cq on "
                            "(cq.QUESTION_NUM = qe.QUESTION_NUM)")
             + where + QStringLiteral(" order by QUESTION_NUM, CHOICE_SEQ_NUM, EXTRACT_USAGE")))
        return false;
    {
        const auto positions = TQuestionExtract::columns().positions(query.record());
        while (query.next()) {
            auto row = std::make_unique<TQuestionExtract>();
            TQuestionExtract::columns().read(query, positions, *row);
            TContentQuestion *question = questionOf(row->QUESTION_NUM);
            if (!question)
                return result.set(QStringLiteral("QuestionExtract has unknown question number %1").arg(row->QUESTION_NUM),
                                  TTaskResult::etGeneralError);
            // Sequence number 0 marks an extract of the question itself rather than of one of its
            // choices.
            if (row->CHOICE_SEQ_NUM == 0) {
                question->extracts.append(row.release());
                continue;
            }
            TQuestionChoice *choice = nullptr;
            // Any other row goes to the choice with the same sequence number, so choices must be
            // loaded before extracts.
            for (TQuestionChoice *c : question->choices.items)
                if (c->CHOICE_SEQ_NUM == row->CHOICE_SEQ_NUM) {
                    choice = c;
                    break;
                }
            // Never attached beyond the end of the choice list.
            if (!choice)
                return result.set(QStringLiteral("QuestionExtract for question number %1 has invalid choice number %2.")
                                      .arg(row->QUESTION_NUM)
                                      .arg(row->CHOICE_SEQ_NUM),
                                  TTaskResult::etGeneralError);
            choice->extracts.append(row.release());
        }
    }

    if (!run(QStringLiteral("select qc.* from C_QUESTION_CATEGORY qc inner join C_CONTENT_QUESTION cq on "
                            "(cq.QUESTION_NUM = qc.QUESTION_NUM)")
             + where + QStringLiteral(" order by QUESTION_NUM, CATEGORY_NUM")))
        return false;
    // Category and rating links are kept only as numbers in the edited lists, which the
    // reused-question branch above emptied.
    while (query.next()) {
        const int number = query.valueInt(QStringLiteral("QUESTION_NUM"));
        TContentQuestion *question = questionOf(number);
        if (!question)
            return result.set(QStringLiteral("ContentCategory has unknown question number %1").arg(number),
                              TTaskResult::etGeneralError);
        question->editedCategories.append(query.valueInt(QStringLiteral("CATEGORY_NUM")));
    }

    if (!run(QStringLiteral("select qr.* from C_QUESTION_RATING qr inner join C_CONTENT_QUESTION cq on "
                            "(cq.QUESTION_NUM = qr.QUESTION_NUM)")
             + where + QStringLiteral(" order by QUESTION_NUM, RATING_NUM")))
        return false;
    while (query.next()) {
        const int number = query.valueInt(QStringLiteral("QUESTION_NUM"));
        TContentQuestion *question = questionOf(number);
        if (!question)
            return result.set(QStringLiteral("ContentRating has unknown question number %1").arg(number),
                              TTaskResult::etGeneralError);
        question->editedRatings.append(query.valueInt(QStringLiteral("RATING_NUM")));
    }
    return true;
}

bool TContentQuestionData::readUsage(TTaskResult &result, const QSqlDatabase &connection, int edition,
                                     int questionNumber)
{
    // Only the questions in scope are reset and indexed: all of them, or the one asked for. Rows
    // for other numbers are ignored below.
    QHash<int, TContentQuestion *> byNumber;
    for (TContentQuestion *question : questions.items) {
        if (questionNumber > 0 && question->QUESTION_NUM != questionNumber)
            continue;
        question->hasCourseResults = question->hasPracticeResults = false;
        question->usedInCourse = question->usedInSyllabus = false;
        byNumber.insert(question->QUESTION_NUM, question);
    }
    QString restriction;
    // A single question is filtered by number. Otherwise editions 0, 3 and 4 read usage for every
    // question, and any other edition restricts to questions with that APP_NUM.
    if (questionNumber > 0)
        restriction = QStringLiteral(" where cq.question_num = :question");
    else if (edition != 0 && edition != 3 && edition != 4)
        restriction = QStringLiteral(" where (cq.APP_NUM = :edition)");

    struct Usage
    {
        const char *table;
        const char *alias;
        // A pointer to the bool member that a hit in this table sets, so one loop serves all four
        // tables.
        bool TContentQuestion::*flag;
    };
    static const Usage usages[] = {
        {"G_COURSE_RESULT_QUESTION", "crq", &TContentQuestion::hasCourseResults},
        {"G_STATS_QUESTION", "sq", &TContentQuestion::hasPracticeResults},
        {"G_COURSE_ENTRY_QUESTION", "ceq", &TContentQuestion::usedInCourse},
        {"L_CONTENT_QUESTION", "lcq", &TContentQuestion::usedInSyllabus},
    };
    TSqlQuery query(connection);
    for (const Usage &usage : usages) {
        const QString table = QLatin1String(usage.table);
        // A results table the database does not hold yet names no question.
        if (!tableExists(connection, table))
            continue;
        const QString alias = QLatin1String(usage.alias);
        // %1 is the table and %2 its alias, as in select distinct crq.question_num from
        // G_COURSE_RESULT_QUESTION crq. The join keeps only numbers present in C_CONTENT_QUESTION,
        // so the restriction on cq applies.
        const QString statement = QStringLiteral("select distinct %2.question_num from %1 %2 join C_CONTENT_QUESTION cq on "
                                                 "cq.question_num = %2.question_num")
                                      .arg(table, alias)
                                  + restriction + QStringLiteral(" order by %1.question_num").arg(alias);
        if (!query.prepare(result, statement))
            return false;
        // The bound name must match the restriction chosen above; with no restriction nothing is
        // bound.
        if (questionNumber > 0)
            query.bindInt(QStringLiteral(":question"), questionNumber);
        else if (!restriction.isEmpty())
            query.bindInt(QStringLiteral(":edition"), edition);
        if (!query.exec(result))
            return false;
        while (query.next())
            if (TContentQuestion *question = byNumber.value(query.valueIntAt(0)))
                question->*(usage.flag) = true;
    }
    return true;
}

void TContentQuestionData::markUsedExtracts()
{
    // Every flag is cleared first so files and extracts that no question uses any more lose their
    // mark.
    TContentFileData &files = TContentFileData::instance();
    for (TContentFile *file : files.files.items) {
        file->usedByQuestions = false;
        for (TContentExtract *extract : file->extracts.items)
            extract->usedByQuestions = false;
    }
    auto mark = [&files](const TQuestionExtract *row) {
        // Rows without a positive extract number reference nothing, and extracts missing from the
        // file catalogue are skipped.
        if (row->EXTRACT_NUM <= 0)
            return;
        if (TContentExtract *extract = files.findExtract(row->EXTRACT_NUM)) {
            extract->usedByQuestions = true;
            if (extract->file)
                extract->file->usedByQuestions = true;
        }
    };
    for (const TContentQuestion *question : questions.items) {
        for (const TQuestionExtract *row : question->extracts.items)
            if (question->usageInForce(row->EXTRACT_USAGE))
                mark(row);
        // Choice extracts count only for type 0, the type named Multiple choice in the type names.
        if (question->QUESTION_TYPE != 0)
            continue;
        for (const TQuestionChoice *choice : question->choices.items)
            for (const TQuestionExtract *row : choice->extracts.items)
                if (question->choiceUsageInForce(choice, row->EXTRACT_USAGE))
                    mark(row);
    }
}

void TContentQuestionData::retranslate()
{
    // Sorting comes last so the order follows the newly translated names.
    refillTypeNames();
    ratings.translateRatings();
    for (TContentQuestion *question : questions.items)
        question->translateTexts();
    categories.sortByName();
    questions.sortByName();
}

void TContentQuestionData::collectMedia(const QList<int> &questionNumbers, const QSet<QUuid> &knownFiles,
                                        bool choiceRule, QSet<QUuid> &wantedFiles, qint64 &totalSizeKb) const
{
    const TContentFileData &files = TContentFileData::instance();
    // A row whose extract, file or file UUID is missing contributes nothing.
    auto want = [&](const TQuestionExtract *row) {
        if (row->EXTRACT_NUM <= 0)
            return;
        const TContentExtract *extract = files.findExtract(row->EXTRACT_NUM);
        if (!extract || !extract->file || extract->file->UUID.isNull())
            return;
        const QUuid &uuid = extract->file->UUID;
        // A file used by several rows is fetched, and counted, once.
        if (knownFiles.contains(uuid) || wantedFiles.contains(uuid))
            return;
        wantedFiles.insert(uuid);
        // Example: two questions using extracts of the same 300 KiB file add it once to
        // wantedFiles and 300 to the total. A file already in knownFiles adds nothing.
        totalSizeKb += extract->file->SIZE_KB;
    };
    for (int number : questionNumbers) {
        const TContentQuestion *question = questions.find(number);
        // Numbers not in the catalogue are skipped silently.
        if (!question)
            continue;
        for (const TQuestionExtract *row : question->extracts.items)
            if (question->usageInForce(row->EXTRACT_USAGE))
                want(row);
        if (question->QUESTION_TYPE != 0)
            continue;
        for (const TQuestionChoice *choice : question->choices.items)
            for (const TQuestionExtract *row : choice->extracts.items) {
                // With choiceRule, the question decides which choice rows are in force. Without
                // it, a row counts when its usage equals the question's CHOICE_EXTRACT_TYPE, for
                // every choice alike.
                const bool inForce = choiceRule ? question->choiceUsageInForce(choice, row->EXTRACT_USAGE)
                                                : row->EXTRACT_USAGE == question->CHOICE_EXTRACT_TYPE;
                if (inForce)
                    want(row);
            }
    }
}
