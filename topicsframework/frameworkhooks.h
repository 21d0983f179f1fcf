#pragma once
// What the topic framework needs of the layers above it: the drill runtime's result and retry pages,
// the library-question topic, level and handler of the knowledge module, the administration's
// drill-information password dialog and the sound front's note-input hub. Each is an interface or a
// factory declared here and installed at start-up by the layer that implements it; until then the
// framework works without it (no result page, no retry, a placeholder library topic, a refused
// password).
#include "theory/timesigtype.h"

#include <QObject>
#include <QString>

#include <functional>

class QDialog;
class QWidget;
class TAppSession;
class TDrill;
class TTaskResult;
class TRegisteredTopic;
class TTopicLevel;

// The drill runtime's shared result page as a drill and the drill-page runner use it. The page object
// emits "finished(int)" when it closes.
class IDrillResultPage
{
public:
    virtual ~IDrillResultPage();
    virtual QObject *pageObject() = 0;
    // While set, the page ignores the space bar (the drill takes it as an answer key).
    virtual void setSpaceIsInput(bool spaceIsInput) = 0;
    virtual void setPageTitle(const QString &title) = 0;
    // Non-zero: the page plays the edition's feedback sound for a right or wrong answer.
    virtual void setFeedbackSound(int flag) = 0;
    // Shows "Correct!" or "Incorrect Answer" for the drill's last answer.
    virtual void refreshAnswerDisplay() = 0;
};

// The handler that makes, judges and shows the teachers' library questions inside a drill. Made on
// first need with the drill as its parent.
class TLibraryQuestionHandler : public QObject
{
    Q_OBJECT
public:
    explicit TLibraryQuestionHandler(QObject *parent) : QObject(parent) {}
    ~TLibraryQuestionHandler() override;

    // Empty text on success, else the generation error.
    virtual QString generateQuestion() = 0;
    virtual QString drillInfo() = 0;
    // As TDrill::isAnswerCorrect; may set the drill's assessLater and complex counts.
    virtual QString isAnswerCorrect() = 0;
    virtual IDrillResultPage *buildResultForm(QWidget *parent) = 0;
};

// The note-input hub's tempo as the drill-page runner sets it.
class INoteInputTempo
{
public:
    virtual ~INoteInputTempo();
    virtual void setTempo(int tempo) = 0;
    virtual void setBeatUnit(TTimeSig timeSig) = 0;
    // False: notes of the on-screen instruments are echoed to the MIDI output as well as MIDI input.
    virtual void setEchoMidiInputOnly(bool only) = 0;
};

namespace frameworkhooks {

// The library-question topic of a school's own topic number (never registered).
using GenericTopicFactory = std::function<TRegisteredTopic *(int topicNumber)>;
// A new level of library-question sets.
using LibraryLevelFactory = std::function<TTopicLevel *()>;
// The library-question handler of a drill, with the drill as its parent.
using LibraryHandlerFactory = std::function<TLibraryQuestionHandler *(TDrill *drill)>;
// The drill-information password dialog, run modally over the parent; true when accepted.
using DrillInfoPasswordPrompt = std::function<bool(QWidget *parent)>;
// The drill runtime's full-screen retry page ("Do you wish to try again?") for the drill, made with the
// parent (its owner) and the drill's flag that the space bar is an answer key; run modally it is
// accepted for "Yes".
using RetryPageFactory = std::function<QDialog *(TDrill *drill, bool spaceTaps, QWidget *parent)>;
// The note-input hub, when the sound front has one.
using NoteInputLookup = std::function<INoteInputTempo *()>;

void setGenericTopicFactory(GenericTopicFactory factory);
void setLibraryLevelFactory(LibraryLevelFactory factory);
void setLibraryHandlerFactory(LibraryHandlerFactory factory);
void setDrillInfoPasswordPrompt(DrillInfoPasswordPrompt prompt);
void setRetryPageFactory(RetryPageFactory factory);
void setNoteInputLookup(NoteInputLookup lookup);

// The library-question drill's own check of one question (it builds the drill and generates a
// question), so that the question editor accepts only what the drill can ask. False with the drill's
// text in the result; true when no check is installed.
using LibraryQuestionCheck = std::function<bool(TTaskResult &result, TAppSession *session, int questionNumber)>;
void setLibraryQuestionCheck(LibraryQuestionCheck check);
bool checkLibraryQuestion(TTaskResult &result, TAppSession *session, int questionNumber);

// A topic for a school's own topic number: the installed library-question topic, else a placeholder
// that makes no drill, window or editor and a level of library questions only.
TRegisteredTopic *createGenericTopic(int topicNumber);
// A level of library questions: the installed one, else the framework's own.
TTopicLevel *createLibraryLevel();
// Null when no handler is installed.
TLibraryQuestionHandler *createLibraryHandler(TDrill *drill);
// False (refused) when no dialog is installed.
bool askDrillInfoPassword(QWidget *parent);
// Null when no retry page is installed.
QDialog *createRetryPage(TDrill *drill, bool spaceTaps, QWidget *parent);
INoteInputTempo *noteInput();

} // namespace frameworkhooks
