/*
 * Generates and grades the chord-scale question. generateQuestion clears all earlier state, picks
 * a relation from the level and a random key, and builds a chord symbol on the key's tonic plus up
 * to six scale choices, one of them right. The form writes answerIndex, which isAnswerCorrect
 * compares with correctIndex; buildResultForm then shows the outcome as a message. Because
 * clearQuestion runs first, an early error return leaves no part of the previous question behind.
 */
#include "topics/harmony/chordscales/choscareldrill.h"

#include "core/random.h"
#include "records/catalogue/chord.h"
#include "runtime/question/resultpage.h"
#include "topics/harmony/chordscales/choscarellevel.h"

TMChoScaRelDrill::TMChoScaRelDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    clearQuestion();
}

void TMChoScaRelDrill::clearQuestion()
{
    relation = nullptr;
    key = TKey::defaultMajor();
    choices.clear();
    // choices only collects scales that belong to the level's relations, so the list is kept
    // non-owning.
    choices.owning = false;
    choiceTexts.clear();
    symbolText.clear();
    questionText.clear();
    correctIndex = 0;
    answerIndex = 0;
}

QString TMChoScaRelDrill::scaleText(const TScale *scale) const
{
    return scale ? key.tonicName() + QLatin1Char(' ') + scale->displayName() : QString();
}

QString TMChoScaRelDrill::generateQuestion()
{
    auto *level = qobject_cast<TMChoScaRelLevel *>(currentLevel());
    clearQuestion();
    if (!level || level->relations.isEmpty())
        return tr("No chord scale relations selected in level.");
    relation = level->relations.at(randomInt(level->relations.size()));
    key.setRandom();
    questionText = tr("Which scale would most commonly be used when improvising on the given chord?");
    questionDescription = tr("Choose the scale for this chord");
    // A chord needs at least one symbol to be shown and one scale to be the right answer; without
    // a chord the message names none.
    if (!relation->chord || relation->chord->symbols.isEmpty())
        return tr("No chord symbols for chord %1.").arg(relation->chord ? relation->chord->nameOfKind(0) : QString());
    if (relation->scales.isEmpty())
        return tr("No scales for chord %1.").arg(relation->chord->nameOfKind(0));
    const TChordSymbolList &symbols = relation->chord->symbols;
    symbolText = key.tonicName() + QLatin1Char(' ') + symbols.at(randomInt(symbols.size()))->SYMBOL;

    // Scales of the other chords, each once, that do not fit the question's chord.
    QList<TScale *> distractors;
    for (const TChordScaleRelation *other : level->relations) {
        if (other == relation)
            continue;
        for (TScale *scale : other->scales) {
            // Scales are compared by SCALE_NUM, so one scale reached through several relations
            // counts once, and any scale that also fits the question's chord is never offered as
            // wrong.
            bool taken = relation->scales.findScale(scale->SCALE_NUM) != nullptr;
            for (const TScale *d : distractors)
                taken = taken || d->SCALE_NUM == scale->SCALE_NUM;
            if (!taken)
                distractors.append(scale);
        }
    }
    // The right scale plus at most five distractors: 3 distractors give 4 choices, 10 give 6, none
    // gives a single choice.
    const int count = std::min(6, int(distractors.size()) + 1);
    TScale *right = relation->scales.at(randomInt(relation->scales.size()));
    correctIndex = randomInt(count);
    for (int i = 0; i < count; ++i) {
        // takeAt removes the drawn distractor, so none repeats; count - 1 never exceeds the
        // distractors available.
        TScale *scale = i == correctIndex ? right : distractors.takeAt(randomInt(distractors.size()));
        choices.append(scale);
        choiceTexts << scaleText(scale);
    }
    return QString();
}

QString TMChoScaRelDrill::drillInfo()
{
    return QString();
}

QString TMChoScaRelDrill::isAnswerCorrect()
{
    // The form stores -1 when no button is checked, which lands here.
    if (answerIndex < 0 || answerIndex >= choiceTexts.size())
        return tr("Answer not selected.");
    if (answerIndex != correctIndex)
        return tr("The correct answer was <i>%1</i>.  Your answer was <i>%2</i>.")
            .arg(choiceTexts.value(correctIndex), choiceTexts.at(answerIndex));
    return QString();
}

IDrillResultPage *TMChoScaRelDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    if (correct)
        page->showMessagePage(tr("The answer was <i>%1</i>.").arg(choiceTexts.value(correctIndex)),
                              Qt::AlignLeft | Qt::AlignVCenter);
    else
        page->showMessagePage(answerMessage, Qt::AlignCenter);
    return page;
}
