#pragma once
// The drill of a school's own topics and of fixed lists of library questions: the drill base unchanged,
// plus a drill for one question outside any activity, with which the content library tries a question
// out while a teacher builds it.
#include "topicsframework/drill.h"

class TAppSession;
class TGenericDrillInfo;

class TGenericDrill : public TDrill
{
    Q_OBJECT
public:
    TGenericDrill(TRegisteredTopic *topic, QObject *parent);
    // A drill of the one question, with the session's connection, user, class and syllabus.
    TGenericDrill(TAppSession *session, int questionNumber);

    TGenericDrillInfo *info() const;

    // Whether the question can be generated; on failure the text with code 16. Each call makes its own
    // drill, deleted later by the event loop.
    static bool testQuestion(TTaskResult &result, TAppSession *session, int questionNumber);
    // The enter notation's check (highlights must be pre-selected); empty when usable.
    static QString checkQuestionNotation(TAppSession *session, int questionNumber);
    static QString checkQuestionAssessment(TAppSession *session, int questionNumber);
};
