/*
 * Implements the symbols topic: a level that lists catalogue symbols, a drill that picks one of
 * them and offers five names, and an assessor that judges a recorded answer. The level reads and
 * writes its symbols as SYMBOL_NUM rows of L_SYMBOL keyed by levelDefNum. generateQuestion fills
 * symbol, choices and correctIndex; the window shows these and writes answerIndex back, and
 * isAnswerCorrect and buildResultForm read them afterwards. prepareAssessment copies the same
 * choices into a single shared list that is handed to both the question and the assessor, so
 * assess judges against what was shown.
 */
#include "topics/knowledge/symbols/symdrill.h"

#include "core/random.h"
#include "runtime/question/resultpage.h"
#include "theory/duration.h"
#include "topics/knowledge/fivechoice/fivechoice.h"
#include "ui/uiutils.h"

#include <QApplication>

QString TMSymLevel::check()
{
    // An empty string means the level is valid.
    return symbols.isEmpty() ? tr("You must select some symbols!") : QString();
}

bool TMSymLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    QList<int> numbers;
    // If the read fails, the level's symbols are left unchanged.
    if (!subLevelRead(result, batch, levelDefNum, QStringLiteral("L_SYMBOL"), QStringLiteral("SYMBOL_NUM"), numbers))
        return false;
    TSymbolList::instance().selectByNumbers(symbols, numbers);
    return true;
}

bool TMSymLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return subLevelWrite(result, connection, levelDefNum, QStringLiteral("L_SYMBOL"), QStringLiteral("SYMBOL_NUM"),
                         TSymbolList::numbers(symbols));
}

// ---------------------------------------------------------------------------------------------

bool TMSymAssessor::assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result)
{
    // Without a choice list nothing can be judged; result.set records the message and code, and
    // its return value is passed back.
    if (!choices)
        return result.set(tr("Invalid answer data"), 16);
    // The answer must index the recorded list, for example 0 to 4 for five choices.
    if (answer.choice < 0 || answer.choice >= choices->list.size())
        return result.set(tr("Invalid user answer"), 6);
    feedback.correct = answer.choice == choice;
    // value() is used rather than at(), so a stored choice outside the list gives an empty name
    // instead of failing.
    feedback.questionCaption = tr("Correct Answer - '%1'").arg(choices->list.value(choice));
    feedback.questionImage = TMSymDrill::symbolImagePath(questionSymbolNum);
    // Only a wrong answer gets an answer caption; at() is in range because answer.choice was
    // checked above.
    if (!feedback.correct)
        feedback.answerCaption = tr("Your Answer '%1'").arg(choices->list.at(answer.choice));
    return true;
}

// ---------------------------------------------------------------------------------------------

TMSymDrill::TMSymDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    questionDescription = tr("Identify this symbol");
    // resetQuestion leaves no symbol, blank choices and both indexes at -1.
    resetQuestion();
}

void TMSymDrill::resetQuestion()
{
    symbol = nullptr;
    for (QString &c : choices)
        c.clear();
    correctIndex = -1;
    answerIndex = -1;
}

QString TMSymDrill::symbolImagePath(int symbolNumber)
{
    // For example, symbol number 12 gives /static/img/symbols/symbol_12.png.
    return QStringLiteral("/static/img/symbols/symbol_%1.png").arg(symbolNumber);
}

QString TMSymDrill::generateQuestion()
{
    // This is null when there is no level or the level belongs to another type; the candidate list
    // then stays empty.
    auto *level = qobject_cast<TMSymLevel *>(currentLevel());
    resetQuestion();
    QList<TSymbol *> candidates;
    // Only symbols whose answers and ratings fivechoice::usable accepts can make a question.
    if (level)
        for (TSymbol *s : level->symbols)
            if (fivechoice::usable(s->answers, s->ratings))
                candidates << s;
    if (candidates.isEmpty())
        return tr("There are no symbols to choose from.");
    symbol = candidates.at(randomInt(candidates.size()));
    // Note-value markup is expanded in the rhythm naming chosen in the options, American or
    // British.
    const int naming = options.pickRhythmUS() ? TDuration::American : TDuration::British;
    QString texts[8];
    // All eight stored answers are expanded; placeInOrder then fills the five choices from them
    // and the ratings and sets correctIndex.
    for (int i = 0; i < 8; ++i)
        texts[i] = TDuration::expandMarkup(symbol->answers[i], naming);
    fivechoice::placeInOrder(texts, symbol->ratings, choices, correctIndex);
    questionDescription = tr("Identify this symbol");
    return QString();
}

QString TMSymDrill::drillInfo()
{
    return QStringLiteral("CorrectIndex = %1").arg(correctIndex);
}

QString TMSymDrill::isAnswerCorrect()
{
    // answerIndex is -1 when the window stored nothing; 0 to 4 are the five choices.
    if (answerIndex < 0 || answerIndex > 4)
        return tr("Answer not selected.");
    if (answerIndex != correctIndex)
        return tr("The symbol was <i>%1</i>.<p>You chose <i>%2</i>, which is incorrect.")
            .arg(choices[correctIndex], choices[answerIndex]);
    return QString();
}

IDrillResultPage *TMSymDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    // The correctIndex test keeps choices from being indexed at -1 when no question was made.
    const QString text = correct && correctIndex >= 0 ? tr("The symbol was <i>%1</i>.").arg(choices[correctIndex])
                                                      : answerMessage;
    QWidget *window = QApplication::activeWindow();
    // The picture is drawn for the active window's pixel ratio, or for the application's ratio
    // when no window is active.
    const double ratio = window ? devicePixelRatioOf(window) : qApp->devicePixelRatio();
    page->showImagesPage();
    page->setImagesVertical();
    page->addImageSpacer();
    page->addImageCaption(text, Qt::AlignCenter);
    // Without a symbol, only the caption appears between the spacers.
    if (symbol)
        page->addImage(symbol->pixmap(ratio, ratio), QString());
    page->addImageSpacer();
    return page;
}

bool TMSymDrill::prepareAssessment(Question &question, QObject *assessorObject)
{
    auto *assessor = qobject_cast<TMSymAssessor *>(assessorObject);
    if (!assessor || !symbol)
        return false;
    question.instructions = tr("Define:");
    question.image = symbolImagePath(symbol->SYMBOL_NUM);
    auto list = QSharedPointer<TDrillChoices>::create();
    for (const QString &c : choices)
        list->list << c;
    question.choices = list;
    assessor->choices = list;
    assessor->choice = correctIndex;
    // assess turns this number back into the picture path when it builds feedback.
    assessor->questionSymbolNum = symbol->SYMBOL_NUM;
    return true;
}
