/*
 * Sets up a drill of library questions in one of two ways: from a registered topic, or on its own
 * for one library question, taking the session's database, user, class, metronome setting and
 * syllabus. The static helpers each build a throwaway drill for a question number and schedule its
 * deletion for the event loop. They then either generate the question or run the question info's
 * notation or assessment check, returning the failure text.
 */
#include "topics/knowledge/generic/genericdrill.h"

#include "records/appsession.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "topics/knowledge/generic/genericdrillinfo.h"

TGenericDrill::TGenericDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
}

TGenericDrill::TGenericDrill(TAppSession *session, int questionNumber) : TDrill(nullptr, nullptr)
{
    if (session) {
        database = session->mainDatabase();
        setUser(session->currentUser());
        setClass(session->currentClass());
        // cls is only set by the setClass call above, so the metronome defaults keep their base
        // values when the session has no current class.
        if (cls) {
            metronomeOn = cls->USE_METRO;
            metronomeDefault = cls->USE_METRO;
        }
        const int number = classSyllabusNum();
        const QSharedPointer<TSyllabusList> syllabi = session->syllabusList();
        const TSyllabus *syllabus = syllabi ? syllabi->find(number) : nullptr;
        // When the class's syllabus number is not in the list, syllabus 15 is tried instead; the
        // retry is skipped when 15 was the number that just failed.
        if (!syllabus && number != 15 && syllabi)
            syllabus = syllabi->find(15);
        if (syllabus)
            setSyllabus(*syllabus);
    }
    // The library is narrowed to this single question before one is chosen, so the choice can only
    // land on it; info() is null when the chosen library question is not a TGenericDrillInfo.
    useLibraryQuestions({questionNumber});
    chooseLibraryQuestion();
    showTempo = true;
}

TGenericDrillInfo *TGenericDrill::info() const
{
    return qobject_cast<TGenericDrillInfo *>(libraryQuestion);
}

bool TGenericDrill::testQuestion(TTaskResult &result, TAppSession *session, int questionNumber)
{
    auto *drill = new TGenericDrill(session, questionNumber);
    // deleteLater keeps the drill, and the info it owns, alive until control returns to the event
    // loop, so the checks below can still use it.
    drill->deleteLater();
    if (!drill->info())
        return result.set(QStringLiteral("No library-question handler."), 16, QString());
    TTaskResult inner;
    if (drill->newQuestion(inner))
        return true;
    // The inner result's message is preferred; its full text is used only when the message is
    // empty.
    return result.set(inner.message.isEmpty() ? inner.fullText() : inner.message, 16, QString());
}

QString TGenericDrill::checkQuestionNotation(TAppSession *session, int questionNumber)
{
    auto *drill = new TGenericDrill(session, questionNumber);
    drill->deleteLater();
    TGenericDrillInfo *info = drill->info();
    if (!info)
        return QStringLiteral("No library-question handler.");
    // The info is reset before a question is chosen at the drill's current level, so the check
    // runs on a freshly generated question.
    info->reset();
    const QString error = info->chooseQuestion(drill->currentLevel());
    return error.isEmpty() ? info->checkQuestionNotationSettings() : error;
}

QString TGenericDrill::checkQuestionAssessment(TAppSession *session, int questionNumber)
{
    auto *drill = new TGenericDrill(session, questionNumber);
    drill->deleteLater();
    TGenericDrillInfo *info = drill->info();
    if (!info)
        return QStringLiteral("No library-question handler.");
    info->reset();
    const QString error = info->chooseQuestion(drill->currentLevel());
    return error.isEmpty() ? info->checkAssessmentSettings() : error;
}
