#pragma once
// A session over a fresh copy of the database with a few library questions of the running edition
// (2) and of another edition, read into the process-wide question catalogue as the program's start does.
#include "core/programsettings.h"
#include "records/appsession.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentquestiondata.h"
#include "records/library/libraryhooks.h"
#include "support/dbtestutil.h"
#include "support/sessiondatabase.h"
#include "ui/buttonimages.h"

#include <QTreeWidget>

namespace libq_test {

struct Question
{
    int number;
    int edition;
    const char *name;
    int type;
    bool editable;
    QList<int> ratings;
};

// 101-104 belong to edition 2; 105 to edition 1 (never listed here).
inline const QList<Question> &standardQuestions()
{
    static const QList<Question> list = {
        {101, 2, "Alpha interval", 1, true, {1}},
        {102, 2, "Beta chord", 7, true, {1, 2, 3}},
        {103, 2, "Gamma rhythm", 9, false, {1, 2, 3, 4}},
        {104, 2, "Delta scale", 0, true, {}},
        {105, 1, "Other edition", 1, true, {2}},
    };
    return list;
}

// The statements that store the questions.
inline QStringList questionRows(const QList<Question> &questions)
{
    QStringList sql;
    for (const Question &q : questions) {
        sql << QStringLiteral("insert into C_CONTENT_QUESTION (QUESTION_NUM, APP_NUM, QUESTION_NAME, QUESTION_TYPE, EDITABLE) "
                              "values (%1, %2, '%3', %4, %5)")
                   .arg(q.number)
                   .arg(q.edition)
                   .arg(QLatin1String(q.name))
                   .arg(q.type)
                   .arg(q.editable ? 1 : 0);
        for (int rating : q.ratings)
            sql << QStringLiteral("insert into C_QUESTION_RATING (QUESTION_NUM, RATING_NUM) values (%1, %2)")
                       .arg(q.number)
                       .arg(rating);
    }
    return sql;
}

struct LibraryWorld
{
    // The questions are stored once a process; worlds with the same questions get copies.
    explicit LibraryWorld(const QList<Question> &questions = standardQuestions(), int edition = 2)
        : db(edition, QStringLiteral("library questions:\n") + questionRows(questions).join(QStringLiteral(";\n")),
             velnor::test::TestDatabase::statements(questionRows(questions)))
    {
        TLibraryHooks::setButtonIcon([](const QString &name) { return TButtonImages::instance()->icon(name); });
        if (!db.ok()) {
            error = db.error();
            return;
        }
        session.attachDatabases();
        // No one signs in here: the pages act as under no security unless a test says otherwise.
        TProgramSettings::instance()->securityLevel = 0;
        loaded = reload();
    }
    ~LibraryWorld()
    {
        TContentQuestionData::instance().questions.clear();
        TContentQuestionData::instance().categories.clear();
    }
    bool reload()
    {
        TTaskResult result;
        TContentQuestionData::instance().questions.clear();
        TContentQuestionData::instance().categories.clear();
        const bool ok = TContentFileData::instance().load(result, db.main())
                        && TContentQuestionData::instance().load(result, db.main(),
                                                                 TProgramSettings::instance()->appNum(), 0);
        error = result.fullText();
        return ok;
    }
    bool ok() const { return loaded; }
    bool run(const QString &sql)
    {
        return velnor::test::run(db.main(), sql, &error);
    }
    int count(const QString &sql) const { return velnor::test::count(db.main(), sql); }

    velnor::test::SessionDatabase db;
    TAppSession session;
    bool loaded = false;
    QString error;
};

// The values of the top-level rows, in order.
inline QList<int> rowValues(const QTreeWidget *tree)
{
    QList<int> values;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        values << tree->topLevelItem(i)->data(0, 256).toInt();
    return values;
}

} // namespace libq_test
