/*
 * Plugs the library-question topic into the framework and the question runner when a static object
 * is constructed. Its constructor hands over factories for the topic, level, handler and form,
 * together with the question checks and the extract loader. The level reads and writes its
 * controllers keyed by its level definition number, and the topic creates the drill, form and
 * editor.
 */
#include "topics/knowledge/generic/generictopic.h"

#include "runtime/question/questionrunner.h"
#include "topicsframework/frameworkhooks.h"
#include "topicsframework/libraryextracthooks.h"
#include "topics/knowledge/generic/genericdrill.h"
#include "topics/knowledge/generic/genericdrillform.h"
#include "topics/knowledge/generic/genericdrillinfo.h"
#include "topics/knowledge/generic/genericleveleditor.h"

namespace {

// Installs the library-question topic, level, handler and window into the framework and the question
// runner before the program's entry runs. Nothing refers to this object; whole-archive linking keeps it.
struct TGenericInstaller
{
    TGenericInstaller()
    {
        // The lambdas capture nothing, so the framework can call them at any time after
        // installation.
        frameworkhooks::setGenericTopicFactory([](int number) -> TRegisteredTopic * { return new TGenericTopic(number); });
        frameworkhooks::setLibraryLevelFactory([]() -> TTopicLevel * { return new TGenericLevel; });
        frameworkhooks::setLibraryHandlerFactory(
            [](TDrill *drill) -> TLibraryQuestionHandler * { return new TGenericDrillInfo(drill); });
        frameworkhooks::setLibraryQuestionCheck(&TGenericDrill::testQuestion);
        frameworkhooks::setExtractNotationLoader(
            [](TContentExtract *extract, TNotationScore *score, TQuestionExtract *row, const TContentQuestion *question) {
                return loadQuestionExtractNotation(extract, score, row, question, false);
            });
        frameworkhooks::setQuestionSelectionChecks(&TGenericDrill::checkQuestionNotation,
                                                   &TGenericDrill::checkQuestionAssessment);
        TQuestionRunner::setLibraryFormFactory(
            [](TDrill *drill, QWidget *parent) -> TDrillForm * { return new TGenericDrillForm(drill, parent); });
    }
};

// Built during static initialisation. Its order relative to static objects in other files is
// unspecified, so the hooks should not be relied on before the program's entry.
TGenericInstaller s_installer;

} // namespace

// Sub-table rows are keyed by levelDefNum, so that number must already be set when reading or
// writing.
bool TGenericLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    return controllers.read(result, batch, levelDefNum);
}

bool TGenericLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return controllers.write(result, connection, levelDefNum);
}

TDrill *TGenericTopic::createDrill(QObject *parent)
{
    return new TGenericDrill(this, parent);
}

QWidget *TGenericTopic::createDrillForm(TDrill *drill, QWidget *parent)
{
    return new TGenericDrillForm(drill, parent);
}

TLevelEditor *TGenericTopic::createLevelEditor(QWidget *parent)
{
    return new TGenericLevelEditor(parent);
}
