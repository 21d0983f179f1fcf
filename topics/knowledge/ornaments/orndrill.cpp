/*
 * Implements the ornaments level and drill. TMOrnLevel validates its settings, moves its two
 * question types and two picture options to and from SQL fields, and keeps its ornaments in the
 * L_ORNAMENT subtable by number. TMOrnDrill draws an enabled question type, then an ornament that
 * fits it, and either asks for its type, whose index is the answer, or fills four examples with
 * one correct. The form stores the chosen index in answerIndex, isAnswerCorrect compares it with
 * correctIndex, and buildResultForm shows the question picture with the correct answer and any
 * wrong choice.
 */
#include "topics/knowledge/ornaments/orndrill.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "runtime/question/resultpage.h"
#include "ui/uiutils.h"

#include <QApplication>

QString TMOrnLevel::check()
{
    // Every rule is tested and the last one that fails is reported.
    QString text;
    if (!questionTypes[0] && !questionTypes[1])
        text = tr("You must select some question types!");
    if (ornaments.size() < 2)
        text = tr("You must select at least two ornaments!");
    if (questionTypes[1]) {
        // Counts the chosen ornaments that the catalogue marks for type questions; one the
        // catalogue cannot find by number does not count.
        int usable = 0;
        for (const TOrnament *o : ornaments)
            if (const TOrnament *known = TOrnamentList::instance().findOrnament(o->ORNAMENT_NUM))
                usable += known->USE_IN_TYPE_QUESTIONS ? 1 : 0;
        // For example, two ornaments chosen of which only one is marked for type questions gives
        // 1, and this message is reported.
        if (usable <= 1)
            text = tr("You have chosen the question type that requires you to identify the type of ornament, but "
                      "you have not chosen enough unique ornaments.  Some ornaments, such as a 'Trill preceded by "
                      "an acciaccatura' cannot be used with this question type as they do not fit into one "
                      "category.\n\nPlease choose some more ornaments.");
    }
    return text;
}

void TMOrnLevel::bindFields(TSqlQuery &query)
{
    // Fields QUESTION_1 and QUESTION_2 hold questionTypes[0] and [1]; readFields uses the same
    // names, so both must change together.
    for (int i = 0; i < 2; ++i)
        query.bindBool(QStringLiteral("QUESTION_%1").arg(i + 1), questionTypes[i]);
    query.bindBool(QStringLiteral("ACCIDENTALS"), accidentals);
    query.bindBool(QStringLiteral("TRILLTURNS"), trillTurns);
}

void TMOrnLevel::readFields(const TSqlQuery &query)
{
    for (int i = 0; i < 2; ++i)
        questionTypes[i] = query.valueBool(QStringLiteral("QUESTION_%1").arg(i + 1));
    accidentals = query.valueBool(QStringLiteral("ACCIDENTALS"));
    trillTurns = query.valueBool(QStringLiteral("TRILLTURNS"));
}

bool TMOrnLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    QList<int> numbers;
    // On failure false is returned at once and ornaments is left as it was.
    if (!subLevelRead(result, batch, levelDefNum, QStringLiteral("L_ORNAMENT"), QStringLiteral("ORNAMENT_NUM"), numbers))
        return false;
    // Turns the stored ornament numbers back into catalogue ornaments in ornaments.
    TOrnamentList::instance().selectByNumbers(ornaments, numbers);
    return true;
}

bool TMOrnLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    // Writes the numbers of the chosen ornaments as L_ORNAMENT rows under levelDefNum.
    return subLevelWrite(result, connection, levelDefNum, QStringLiteral("L_ORNAMENT"), QStringLiteral("ORNAMENT_NUM"),
                         TOrnamentList::numbers(ornaments));
}

// ---------------------------------------------------------------------------------------------

TMOrnDrill::TMOrnDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // Resetting here gives every per-question field a defined value before the first question is
    // drawn.
    resetQuestion();
}

// Clears all per-question state; answerIndex -1 means nothing was chosen, which isAnswerCorrect
// reports as not selected.
void TMOrnDrill::resetQuestion()
{
    questionType = Interpretation;
    ornament = nullptr;
    questionText.clear();
    useAccidentals = false;
    turnAfterTrills = false;
    correctIndex = 0;
    for (TOrnament *&e : examples)
        e = nullptr;
    typeNames = TOrnamentList::typeNames();
    answerIndex = -1;
}

QString TMOrnDrill::typeName(int type) const
{
    // value returns an empty string for an index outside the list, such as -1 or 7.
    return typeNames.value(type);
}

QString TMOrnDrill::generateQuestion()
{
    auto *level = qobject_cast<TMOrnLevel *>(currentLevel());
    // Reset before the level check, so a failed generation leaves no question from the previous
    // round behind.
    resetQuestion();
    if (!level)
        return tr("There are no ornaments to choose from.");
    // The candidates are gathered once, so a level that leaves nothing to draw gives an error, not a loop.
    QList<int> types;
    for (int i = 0; i < 2; ++i)
        if (level->questionTypes[i])
            types << i;
    if (types.isEmpty())
        return tr("You must select some question types!");
    // Draws one of the enabled types at random.
    questionType = types.at(randomInt(types.size()));
    QList<TOrnament *> candidates;
    // Interpretation accepts every level ornament; Type accepts only those marked for type
    // questions whose type has a name, so correctIndex set from ORNAMENT_TYPE below always indexes
    // typeNames.
    for (TOrnament *o : level->ornaments)
        if (questionType == Interpretation
            || (o->USE_IN_TYPE_QUESTIONS && o->ORNAMENT_TYPE >= 0 && o->ORNAMENT_TYPE < typeNames.size()))
            candidates << o;
    if (candidates.isEmpty())
        return tr("There are no ornaments to choose from.");
    ornament = candidates.at(randomInt(candidates.size()));
    useAccidentals = level->accidentals;
    turnAfterTrills = level->trillTurns;
    if (questionType == Type) {
        questionText = tr("What is this ornament called?");
        // The correct answer is the type index itself, which matches the ids 0 to 6 of the form's
        // type buttons.
        correctIndex = ornament->ORNAMENT_TYPE;
    } else {
        const QString error = makeInterpretationQuestion();
        if (!error.isEmpty())
            return error;
    }
    // Copies the question text into questionDescription.
    questionDescription = questionText;
    return QString();
}

QString TMOrnDrill::makeInterpretationQuestion()
{
    questionText = tr("Which of these examples shows how this ornament would be played or interpreted?");
    // Distinct examples: the ornament's own variants first, then ornaments of other groups.
    TOrnamentList same(false);
    TOrnamentList other(false);
    TOrnamentList::instance().selectSameGroup(same, ornament->ORNAMENT_GROUP, ornament->ORNAMENT_NUM);
    TOrnamentList::instance().selectOtherGroups(other, ornament->ORNAMENT_GROUP);
    QList<TOrnament *> pool(same.begin(), same.end());
    QList<TOrnament *> rest(other.begin(), other.end());
    // Three wrong examples are needed; fewer than three in both lists together gives an error
    // before any slot is filled.
    if (pool.size() + rest.size() < 3)
        return tr("There are not enough ornaments in the catalogue to make an interpretation question.");
    // The correct example goes into a random one of the four slots.
    correctIndex = randomInt(4);
    examples[correctIndex] = ornament;
    // Each round picks a random empty slot and a random ornament removed from pool, so none is
    // used twice; when the same-group list runs out it is swapped for the others. With one variant
    // and five others: round 1 takes the variant, round 2 swaps and takes one of the five, round 3
    // another. The size check above keeps pool from being empty at takeAt.
    for (int n = 0; n < 3; ++n) {
        QList<int> free;
        for (int i = 0; i < 4; ++i)
            if (!examples[i])
                free << i;
        if (pool.isEmpty())
            pool.swap(rest);
        examples[free.at(randomInt(free.size()))] = pool.takeAt(randomInt(pool.size()));
    }
    return QString();
}

QString TMOrnDrill::drillInfo()
{
    return QStringLiteral("correctIndex: %1").arg(correctIndex);
}

// An empty string means correct. A wrong type answer names both types, e.g. correctIndex 2 and
// answerIndex 5 report typeNames 2 and 5; a wrong interpretation returns wrongAnswerMarker and the
// pictures on the result page show the difference.
QString TMOrnDrill::isAnswerCorrect()
{
    if (answerIndex < 0)
        return tr("Answer not selected.");
    if (answerIndex != correctIndex) {
        if (questionType == Type)
            return tr("The correct answer was '%1'.  You chose '%2'").arg(typeName(correctIndex), typeName(answerIndex));
        return wrongAnswerMarker;
    }
    return QString();
}

IDrillResultPage *TMOrnDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    page->showImagesPage();
    page->setImagesVertical();
    // Uses the page's top-level window when it is a separate window, otherwise the active window,
    // for the pixel ratio; with neither, the application's ratio is used.
    QWidget *window = page->window() && page->window() != page ? page->window() : QApplication::activeWindow();
    const double ratio = window ? devicePixelRatioOf(window) : qApp->devicePixelRatio();
    // Without an ornament, as after a failed generation, the page is shown with no pictures.
    if (!ornament)
        return page;
    const QString questionCaption = tr("Question - %1").arg(typeName(ornament->ORNAMENT_TYPE));
    page->addImageSpacer();
    page->addImage(ornament->questionPixmap(useAccidentals, ratio), questionCaption);
    // Only an answered wrong choice adds a picture; an unanswered question shows just the question
    // and, for interpretation, the correct example.
    const bool wrong = !correct && answerIndex >= 0;
    // For a type question the correct answer is the question picture itself, so only a wrong
    // choice adds an image, that of a catalogue ornament of the chosen type.
    if (questionType == Type) {
        if (wrong) {
            page->addImageSpacer();
            const QString caption = tr("Your Answer - %1").arg(typeName(answerIndex));
            // A type no catalogue ornament has keeps its caption without a picture.
            if (const TOrnament *chosen = TOrnamentList::instance().findByType(answerIndex))
                page->addImage(chosen->questionPixmap(useAccidentals, ratio), caption);
            else
                page->addImageCaption(caption, Qt::AlignCenter);
        }
    } else {
        page->addImageSpacer();
        if (const TOrnament *right = examples[correctIndex])
            page->addImage(right->answerPixmap(useAccidentals, turnAfterTrills, ratio), tr("Correct Interpretation"));
        // answerIndex below 4 keeps the lookup inside examples.
        if (wrong && answerIndex < 4 && examples[answerIndex]) {
            const TOrnament *chosen = examples[answerIndex];
            page->addImageSpacer();
            page->addImage(chosen->answerPixmap(useAccidentals, turnAfterTrills, ratio),
                           tr("Your Answer - %1").arg(typeName(chosen->ORNAMENT_TYPE)));
        }
    }
    // Trailing spacer after the last picture.
    page->addImageSpacer();
    return page;
}
