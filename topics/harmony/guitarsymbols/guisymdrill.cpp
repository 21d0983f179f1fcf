/*
 * Runs one guitar chord symbol question. generateQuestion has the current level draw up to four
 * symbols into drawn and keeps the index of the right one. The drill form writes the student's
 * pick into chosenIndex, and isAnswerCorrect compares the two indices. Both symbol lookups check
 * their index and give null for -1, so the result page and the tablature still work when a
 * question failed or went unanswered.
 */
#include "topics/harmony/guitarsymbols/guisymdrill.h"

#include "runtime/question/resultpage.h"
#include "topics/harmony/guitarsymbols/guisymlevel.h"

TMGuiSymDrill::TMGuiSymDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent) {}

QStringList TMGuiSymDrill::strings(const TGuitarSymbol *symbol)
{
    QStringList list;
    // A null symbol gives six empty strings, which clears the tablature.
    for (int s = 1; s <= 6; ++s)
        list << (symbol ? symbol->stringCode(s) : QString());
    return list;
}

const TGuitarSymbol *TMGuiSymDrill::correctSymbol() const
{
    return correctIndex >= 0 && correctIndex < drawn.size() ? drawn.at(correctIndex) : nullptr;
}

const TGuitarSymbol *TMGuiSymDrill::chosenSymbol() const
{
    return chosenIndex >= 0 && chosenIndex < drawn.size() ? drawn.at(chosenIndex) : nullptr;
}

QString TMGuiSymDrill::generateQuestion()
{
    // Everything is reset first, so a failed draw leaves no symbols or indices from the previous
    // question.
    drawn.clear();
    drawn.owning = false;
    correctIndex = -1;
    chosenIndex = -1;
    auto *level = qobject_cast<TMGuiSymLevel *>(currentLevel());
    if (level)
        correctIndex = level->chooseSymbols(drawn, 4);
    if (correctIndex < 0)
        return tr("TMGuiSymDrill.generateQuestion: Unable to choose symbols");
    questionDescription = tr("Name this guitar chord");
    return QString();
}

QString TMGuiSymDrill::drillInfo()
{
    const TGuitarSymbol *symbol = correctSymbol();
    return symbol ? symbol->name : QString();
}

QString TMGuiSymDrill::isAnswerCorrect()
{
    // An unanswered question keeps chosenIndex at -1, so it counts as wrong.
    return chosenIndex >= 0 && chosenIndex == correctIndex ? QString() : QStringLiteral("Incorrect.");
}

IDrillResultPage *TMGuiSymDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    const TGuitarSymbol *right = correctSymbol();
    const TGuitarSymbol *chosen = chosenSymbol();
    // Without a choice (the time ran out) the answer's tablature stays empty.
    page->showGuitarSymbolPage(tr("Correct Answer - %1").arg(right ? right->name : QString()), strings(right),
                               chosen ? tr("Your Answer - %1").arg(chosen->name) : tr("Your Answer - (no answer)"),
                               strings(chosen));
    return page;
}
