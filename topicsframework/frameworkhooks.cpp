/*
 * Keeps one process-wide set of hooks that higher layers install through the set functions, and
 * passes each framework call to its hook or to a fallback when none is installed. Every hook lives
 * in one function-local Hooks record, so hooks can be installed and called in any order; a call
 * made before installation gets the fallback. Topic and level creation fall back to the
 * placeholder classes here. Checks fall back to acceptance or empty text, and the other factories
 * to null or refusal.
 */
#include "topicsframework/frameworkhooks.h"
#include "topicsframework/libraryextracthooks.h"

#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

IDrillResultPage::~IDrillResultPage() = default;
TLibraryQuestionHandler::~TLibraryQuestionHandler() = default;
INoteInputTempo::~INoteInputTempo() = default;

namespace frameworkhooksimpl {

// A level of library questions only: its own settings are never used, so it has nothing to check.
class TLibraryOnlyLevel : public TTopicLevel
{
public:
    // Returns empty text whatever the level holds.
    QString check() override { return QString(); }
};

// A school's own topic while no library-question topic is installed: listed and stored like any
// topic; it makes no drill, window or editor, and its levels are library questions only.
class TPlaceholderGenericTopic : public TRegisteredTopic
{
public:
    explicit TPlaceholderGenericTopic(int number) : TRegisteredTopic(number, nullptr) {}
    TDrill *createDrill(QObject *) override { return nullptr; }
    // Levels of this topic are the library-only kind, the same class that createLibraryLevel falls
    // back to.
    TTopicLevel *createLevel() override { return new TLibraryOnlyLevel; }
    QWidget *createDrillForm(TDrill *, QWidget *) override { return nullptr; }
    TLevelEditor *createLevelEditor(QWidget *) override { return nullptr; }
    qint32 primaryFlags() const override { return 3; }
};

// Holds one slot per hook. An empty std::function in a slot means the hook is not installed, and
// each forwarding call below tests for that before calling.
struct Hooks
{
    frameworkhooks::GenericTopicFactory genericTopic;
    frameworkhooks::LibraryLevelFactory libraryLevel;
    frameworkhooks::LibraryHandlerFactory libraryHandler;
    frameworkhooks::LibraryQuestionCheck libraryQuestionCheck;
    frameworkhooks::ExtractNotationLoader extractNotationLoader;
    frameworkhooks::QuestionSelectionCheck notationCheck;
    frameworkhooks::QuestionSelectionCheck assessmentCheck;
    frameworkhooks::DrillInfoPasswordPrompt drillInfoPassword;
    frameworkhooks::RetryPageFactory retryPage;
    frameworkhooks::NoteInputLookup noteInput;
};

Hooks &hooks()
{
    // A function-local static is built on first use, and the build is thread-safe since C++11.
    // Setters called from other static initialisers therefore still find it constructed.
    static Hooks installed;
    return installed;
}

} // namespace frameworkhooksimpl

using namespace frameworkhooksimpl;

namespace frameworkhooks {

void setGenericTopicFactory(GenericTopicFactory factory)
{
    // Passing an empty function uninstalls the hook and returns its callers to the fallback; every
    // setter below behaves the same way.
    hooks().genericTopic = std::move(factory);
}

void setLibraryLevelFactory(LibraryLevelFactory factory)
{
    hooks().libraryLevel = std::move(factory);
}

void setLibraryQuestionCheck(LibraryQuestionCheck check)
{
    hooks().libraryQuestionCheck = std::move(check);
}

bool checkLibraryQuestion(TTaskResult &result, TAppSession *session, int questionNumber)
{
    const LibraryQuestionCheck &check = hooks().libraryQuestionCheck;
    // With no check installed every question is accepted; otherwise the check's verdict stands and
    // the check fills result itself.
    return !check || check(result, session, questionNumber);
}

void setExtractNotationLoader(ExtractNotationLoader loader)
{
    hooks().extractNotationLoader = std::move(loader);
}

// Both checks are replaced together. An empty argument clears that check, so its forwarding call
// then returns empty text.
void setQuestionSelectionChecks(QuestionSelectionCheck notation, QuestionSelectionCheck assessment)
{
    hooks().notationCheck = std::move(notation);
    hooks().assessmentCheck = std::move(assessment);
}

QString loadExtractNotation(TContentExtract *extract, TNotationScore *score, TQuestionExtract *row,
                            const TContentQuestion *question)
{
    const ExtractNotationLoader &loader = hooks().extractNotationLoader;
    // Without a loader the fixed message is returned in place of the loader's text.
    return loader ? loader(extract, score, row, question) : QStringLiteral("No extract loader");
}

QString checkQuestionNotation(TAppSession *session, int questionNumber)
{
    const QuestionSelectionCheck &check = hooks().notationCheck;
    return check ? check(session, questionNumber) : QString();
}

QString checkQuestionAssessment(TAppSession *session, int questionNumber)
{
    const QuestionSelectionCheck &check = hooks().assessmentCheck;
    return check ? check(session, questionNumber) : QString();
}

void setLibraryHandlerFactory(LibraryHandlerFactory factory)
{
    hooks().libraryHandler = std::move(factory);
}

void setDrillInfoPasswordPrompt(DrillInfoPasswordPrompt prompt)
{
    hooks().drillInfoPassword = std::move(prompt);
}

void setRetryPageFactory(RetryPageFactory factory)
{
    hooks().retryPage = std::move(factory);
}

void setNoteInputLookup(NoteInputLookup lookup)
{
    hooks().noteInput = std::move(lookup);
}

TRegisteredTopic *createGenericTopic(int topicNumber)
{
    // A factory that is installed but returns null also falls through to the placeholder, so this
    // never returns null.
    if (hooks().genericTopic)
        if (TRegisteredTopic *topic = hooks().genericTopic(topicNumber))
            return topic;
    return new TPlaceholderGenericTopic(topicNumber);
}

TTopicLevel *createLibraryLevel()
{
    // As with topics, an installed factory that returns null still yields the framework's own
    // level.
    if (hooks().libraryLevel)
        if (TTopicLevel *level = hooks().libraryLevel())
            return level;
    return new TLibraryOnlyLevel;
}

TLibraryQuestionHandler *createLibraryHandler(TDrill *drill)
{
    return hooks().libraryHandler ? hooks().libraryHandler(drill) : nullptr;
}

bool askDrillInfoPassword(QWidget *parent)
{
    // No prompt installed counts as a refused password.
    return hooks().drillInfoPassword ? hooks().drillInfoPassword(parent) : false;
}

QDialog *createRetryPage(TDrill *drill, bool spaceTaps, QWidget *parent)
{
    return hooks().retryPage ? hooks().retryPage(drill, spaceTaps, parent) : nullptr;
}

INoteInputTempo *noteInput()
{
    return hooks().noteInput ? hooks().noteInput() : nullptr;
}

} // namespace frameworkhooks
