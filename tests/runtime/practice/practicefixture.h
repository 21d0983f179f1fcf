#pragma once
// Practice and single drills, headless on a fresh copy of the initial database: the probe topic with
// levels of syllabus 15 written as rows, a signed-in student (with a class when a test gives one), a
// run clock the test moves, and a hand that answers every modal window the runners open.
#include "records/appsession.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "records/schoolclass.h"
#include "records/user.h"
#include "runtime/drillform.h"
#include "runtime/course/courserunnerstate.h"
#include "runtime/course/coursefixture.h"
#include "runtime/question/professoradvice.h"
#include "runtime/question/questionrunner.h"
#include "runtime/question/retryform.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/topicprobe/testtopic.h"
#include "topicsframework/frameworkhooks.h"
#include "topicsframework/topiclevel.h"
#include "topicsframework/topicmanager.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

namespace practicetest {

constexpr int topicNum = probe::topicNumber;

using ManualClock = coursetest::ManualClock;

class Session : public coursetest::TestSession
{
public:
    using coursetest::TestSession::TestSession;
    QSharedPointer<TClass> currentClass() const override { return schoolClass; }
    QSharedPointer<TClass> currentClass() override { return schoolClass; }
    QSharedPointer<TSyllabusList> syllabusList() const override { return syllabi; }
    QSharedPointer<TSyllabusList> syllabusList() override { return syllabi; }

    QSharedPointer<TClass> schoolClass;
    QSharedPointer<TSyllabusList> syllabi = QSharedPointer<TSyllabusList>::create();
};

// The probe drill, counting the result pages asked of it.
class Drill : public probe::Drill
{
    Q_OBJECT
public:
    using probe::Drill::Drill;
    IDrillResultPage *buildResultForm(QWidget *) override
    {
        ++resultPages;
        return nullptr;
    }
    static int resultPages;
};

// The probe topic as the session's topic 114, with its level table named and flags a test may set.
class Topic : public probe::Topic
{
public:
    Topic()
    {
        TOPIC_NAME = TOPIC_NAME_FORMATTED = QStringLiteral("Intervals");
        DATABASE_NAME = QLatin1String(probe::mainTable);
    }
    TDrill *createDrill(QObject *parent) override { return new Drill(this, parent); }
};

// A library question as the knowledge module asks it: the number the level names next, recorded as
// asked; right or wrong as the test says.
class LibraryHandler : public TLibraryQuestionHandler
{
public:
    explicit LibraryHandler(TDrill *drill) : TLibraryQuestionHandler(drill), m_drill(drill) {}
    QString generateQuestion() override
    {
        TTopicLevel *level = m_drill->currentLevel();
        const QList<int> &numbers = level->runLibraryQuestions.isEmpty() ? level->libraryQuestions
                                                                          : level->runLibraryQuestions;
        asked = numbers.isEmpty() ? 0 : numbers.at(m_drill->score.questions % numbers.size());
        if (asked > 0 && !level->usedLibraryQuestions.contains(asked))
            level->usedLibraryQuestions.append(asked);
        askedNumbers.append(asked);
        return QString();
    }
    QString drillInfo() override { return QStringLiteral("library question %1").arg(asked); }
    QString isAnswerCorrect() override { return nextCorrect ? QString() : TDrill::wrongAnswerMarker; }
    IDrillResultPage *buildResultForm(QWidget *) override
    {
        ++resultPages;
        return nullptr;
    }

    int asked = 0;
    static bool nextCorrect;
    static int resultPages;
    static QList<int> askedNumbers;

private:
    TDrill *m_drill;
};

// Makes the test's topic the session's topic 114 in place of the registered probe.
inline void useTopic(TTopicManager &manager, Topic &topic)
{
    for (TTopicList *list : {&manager.topics, &manager.allTopics})
        for (int i = list->size() - 1; i >= 0; --i)
            if (list->at(i)->TOPIC_NUM == topicNum)
                list->removeAt(i);
    manager.addTopic(TTopicRef(&topic, [](TTopic *) {}));
}

// A level of syllabus 15: the probe's row (treble clef), one interval (unless left out) and, when
// given, library questions asked instead of the topic's own.
inline bool addLevel(const QSqlDatabase &db, int number, int sequence, const QList<int> &questions = {},
                     bool withInterval = true)
{
    QStringList statements{
        QString("insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME, USE_CONTENT_PERCENTAGE) "
                "values (%1, 15, %2, %3, 'Level %3', %4)")
            .arg(number).arg(topicNum).arg(sequence).arg(questions.isEmpty() ? 0 : 100),
        QString("insert into %1 (LEVEL_DEF_NUM, CLEF_TREBLE) values (%2, 1)").arg(QLatin1String(probe::mainTable)).arg(number)};
    if (withInterval)
        statements << QString("insert into L_INTERVAL (LEVEL_DEF_NUM, GROUP_NUM, INTERVAL_NUM) values (%1, 1, 24)").arg(number);
    for (int i = 0; i < questions.size(); ++i)
        statements << QString("insert into L_CONTENT_QUESTION (LEVEL_DEF_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) "
                              "values (%1, %2, %3)").arg(number).arg(i + 1).arg(questions.at(i));
    for (const QString &sql : statements)
        if (!velnor::test::run(db, sql))
            return false;
    return true;
}

// Syllabus 15 as the session lists it, with the probe topic's levels read from the database.
inline bool addSyllabus(Session &session, const QSqlDatabase &db, const ITopicDirectory *topics,
                        const QList<int> &levels)
{
    auto *syllabus = new TSyllabus;
    syllabus->SYLLABUS_NUM = 15;
    syllabus->SYLLABUS_NAME = QStringLiteral("Standard");
    session.syllabi->append(syllabus);
    TLevelList *list = syllabus->ensureTopicLevels(topicNum, topics);
    if (!list)
        return false;
    for (int number : levels) {
        auto *level = new TLevel;
        TTaskResult result;
        if (!level->readByNumber(result, db, number, false)) {
            delete level;
            return false;
        }
        list->append(level);
    }
    return true;
}

// The library-question window: shows nothing of its own; the answer is the handler's to judge.
class LibraryForm : public TDrillForm
{
public:
    LibraryForm(TDrill *drill, QWidget *parent) : TDrillForm(drill, parent) { resize(300, 200); }
    void showDrill() override { show(); }
    void retranslate() override {}
};

// The knowledge module's hooks for library questions, as the program installs them, until the test ends.
inline void installLibraryQuestions(bool on)
{
    if (on) {
        frameworkhooks::setLibraryHandlerFactory([](TDrill *drill) { return new LibraryHandler(drill); });
        TQuestionRunner::setLibraryFormFactory([](TDrill *drill, QWidget *parent) -> TDrillForm * {
            return new LibraryForm(drill, parent);
        });
    } else {
        frameworkhooks::setLibraryHandlerFactory({});
        TQuestionRunner::setLibraryFormFactory({});
    }
}

// Answers every modal window while it lives: message boxes with OK (their titles and texts kept),
// the retry question and the level advice as the test decides.
class ModalHand : public QObject
{
    Q_OBJECT
public:
    ModalHand()
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalHand::answer);
        m_timer.start(10);
    }

    bool retry = false;
    bool acceptAdvice = false;
    QStringList boxes;       // "title|text" of each message box
    QList<bool> advice;      // direction of each advice offered (true: up)
    int retries = 0;
    QStringList others;      // class names of other dialogs, closed

private:
    void answer()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->close();
        } else if (auto *form = qobject_cast<TRetryForm *>(w)) {
            ++retries;
            form->buttons()->button(retry ? QDialogButtonBox::Yes : QDialogButtonBox::No)->click();
        } else if (auto *form = qobject_cast<TfrmProfessorAdvice *>(w)) {
            const bool up = form->btnNextYes()->isVisible();
            advice << up;
            if (acceptAdvice)
                (up ? form->btnNextYes() : form->btnPreviousYes())->click();
            else
                form->btnNo()->click();
        } else if (auto *dialog = qobject_cast<QDialog *>(w)) {
            others << QString::fromLatin1(dialog->metaObject()->className());
            dialog->reject();
        }
    }
    QTimer m_timer;
};

} // namespace practicetest

namespace practicetest {

// The first row of a select, its columns joined by commas (dates as ISO text).
inline QString row(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<none>");
    QStringList values;
    for (int i = 0; i < query.record().count(); ++i) {
        const QVariant v = query.value(i);
        values << (v.type() == QVariant::DateTime ? v.toDateTime().toString(Qt::ISODate)
                   : v.type() == QVariant::Date   ? v.toDate().toString(Qt::ISODate)
                                                  : v.toString());
    }
    return values.join(QLatin1Char(','));
}

} // namespace practicetest
