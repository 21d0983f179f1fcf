/*
 * Builds cadence questions from the current level, checks the student's choice, lays out the
 * result page and records a question so it can be judged later. generateQuestion picks a play
 * mode, a naming scheme, a key mode and the cadences, fills the choice lists and has
 * prepareCadence build the passage from cadenceFilter. firstAnswer and secondAnswer must be set
 * before isAnswerCorrect runs; on a wrong answer it swaps the named cadences into cadenceFilter
 * for a moment and prepares them in the same key, for buildResultForm to show below the question.
 * prepareAssessment copies the question's state into a TMCadAssessor, whose assess judges a
 * recorded answer without the drill and rebuilds the named cadence itself.
 */
#include "topics/harmony/cadences/caddrill.h"

#include "core/random.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "topics/harmony/cadences/cadlevel.h"

// Resetting here gives every question member its empty, nothing-selected value before any question
// is generated.
TMCadDrill::TMCadDrill(TRegisteredTopic *topic, QObject *parent) : TDrillCadence(topic, parent)
{
    resetQuestion();
}

// The indexes of -1 mean no correct or selected choice; secondCadence is 0 here, while
// generateQuestion sets it to -1 when there is no second cadence.
void TMCadDrill::resetQuestion()
{
    reset();
    questionFile.clear();
    instructions.clear();
    questionSequence.clear();
    playMode = 0;
    key = TKey::defaultMajor();
    questionScore.clear();
    firstCadence = 0;
    firstChoices.clear();
    secondChoices.clear();
    firstCorrect = firstAnswer = secondCorrect = secondAnswer = -1;
    secondCadence = 0;
    correctText.clear();
    answerFile.clear();
    answerScore.clear();
    answerSequence.clear();
}

// Returns an empty string on success, otherwise a message. The checks run in order (level, play
// modes, cadence list, key mode, draw list), and any failure after resetQuestion leaves the
// question cleared.
QString TMCadDrill::generateQuestion()
{
    auto *level = qobject_cast<TMCadLevel *>(currentLevel());
    if (!level)
        return QStringLiteral("TMCadDrill.generateQuestion: There is no cadence level");
    resetQuestion();

    // Play modes are the indexes 0 to 2 of the level's play flags, and one of those switched on is
    // drawn; mode 2 is the only one that asks for a second cadence.
    QList<int> modes;
    for (int i = 0; i < 3; ++i)
        if (level->play[i])
            modes << i;
    if (modes.isEmpty())
        return QStringLiteral("TMCadDrill.generateQuestion: No method of playing cadences to choose from");
    playMode = modes.at(randomInt(modes.size()));
    // A coin flip when both names and numbers are allowed; otherwise names only when useNames is
    // set, and numbers in every other case.
    const bool useNames = level->useNames && level->useNumbers ? randomBool() : level->useNames;

    const QList<int> &list = useNames ? level->names : level->numbers;
    if (list.isEmpty())
        return useNames ? QStringLiteral("TMCadDrill.generateQuestion: No cadence_names to choose from")
                        : QStringLiteral("TMCadDrill.generateQuestion: No cadence_numbers to choose from");
    if (!level->major && !level->minor)
        return QStringLiteral("TMCadDrill.generateQuestion: No key mode to choose from");
    // A level of major keys only draws among the cadences a major key has, so that a list of nothing
    // else ends in an error instead of an endless draw.
    QList<int> majorList;
    for (int v : list)
        if (TMCadLevel::allowedInMajor(v))
            majorList << v;
    // With both key modes on, a coin flip decides, but minor is forced when no cadence in the list
    // is allowed in major. With major alone and no major cadence, the draw list is empty and the
    // error below is returned; with minor alone, the whole list is drawn from.
    bool major = level->major;
    if (level->major && level->minor) {
        major = randomBool();
        if (majorList.isEmpty())
            major = false;
    }
    const QList<int> &drawList = major ? majorList : list;
    if (drawList.isEmpty())
        return QStringLiteral("TMCadDrill.generateQuestion: No cadence can be asked in a major key");
    firstCadence = drawList.at(randomInt(drawList.size()));

    // The second cadence draws from 0 to 1, or from 0 to 2 when names are used with terminology 1.
    secondCadence = -1;
    if (playMode == 2)
        secondCadence = randomInt(useNames && level->terminology == 1 ? 3 : 2);
    // choiceList fills the list of choices and returns the index of the correct entry within it.
    firstCorrect = TMCadLevel::choiceList(*level, firstChoices, firstCadence, useNames, false, major);
    if (playMode == 2)
        secondCorrect = TMCadLevel::choiceList(*level, secondChoices, secondCadence, useNames, true, major);
    instructions = playMode == 2 ? tr("Identify both cadences.") : tr("Identify the cadence.");

    // prepareCadence reads this filter, so it must be complete before the call.
    cadenceFilter.cadType1 = firstCadence;
    cadenceFilter.cadType2 = secondCadence;
    cadenceFilter.terminology = level->terminology;
    cadenceFilter.useMajor = major;
    cadenceFilter.useMelody = playMode != 0;
    cadenceFilter.useNames = useNames;
    key.setRandomLimited(major, 3);

    const QString error = prepareCadence(questionSequence, questionScore, questionFile, key);
    if (!error.isEmpty())
        return QStringLiteral("TMCadDrill.generateQuestion: %1").arg(error);
    // The grouping numbers are kept so that a wrong answer's passage can be grouped the same way
    // as the question.
    groupingNums = options.pickGroupingNumbers();
    questionTimeSig = questionSequence.timeSig();
    questionGrouping = TDrillOptions::groupingFromNumbers(questionTimeSig, groupingNums);
    questionDescription = instructions;
    return QString();
}

// value() yields an empty entry for an index of -1, so the text holds even before a question
// exists.
QString TMCadDrill::drillInfo()
{
    QString text = QStringLiteral("file %1,  cadence1 = %2").arg(questionFile, firstChoices.value(firstCorrect).text);
    if (secondCorrect >= 0)
        text += QStringLiteral(",  cadence2 = %1").arg(secondChoices.value(secondCorrect).text);
    if (!answerFile.isEmpty())
        text += QStringLiteral("\nAnswer file %1").arg(answerFile);
    return text;
}

// Returns an empty string when correct, "Incorrect." when wrong, or a message when a choice is
// missing. Earlier answer output is cleared first; secondAnswer is checked only in mode 2.
QString TMCadDrill::isAnswerCorrect()
{
    answerFile.clear();
    answerScore.clear();
    answerSequence.clear();
    if (firstAnswer < 0 || firstAnswer >= firstChoices.size())
        return tr("Answer not selected.");
    QString result;
    if (playMode == 2) {
        if (secondAnswer < 0 || secondAnswer >= secondChoices.size())
            return tr("Second answer not selected.");
        correctText = QStringLiteral("%1, %2").arg(firstChoices.value(firstCorrect).text,
                                                    secondChoices.value(secondCorrect).text);
        // With the first right and the second wrong, right is 1 and the call is
        // setComplexCounts(2, 1, 1).
        const int right = (firstAnswer == firstCorrect ? 1 : 0) + (secondAnswer == secondCorrect ? 1 : 0);
        setComplexCounts(2, 2 - right, right);
        if (right < 2) {
            result = QStringLiteral("Incorrect.");
            answerText = QStringLiteral("%1, %2").arg(firstChoices.at(firstAnswer).text,
                                                       secondChoices.at(secondAnswer).text);
        }
    } else {
        correctText = firstChoices.value(firstCorrect).text;
        if (firstAnswer != firstCorrect) {
            result = QStringLiteral("Incorrect.");
            answerText = firstChoices.at(firstAnswer).text;
        }
    }
    // The question's filter is saved and restored around the answer's preparation, because
    // prepareAssessment later copies cadenceFilter and must see the question's cadences. If
    // preparation fails, the answer sequence and score are emptied, so buildResultForm offers no
    // answer playback.
    if (!result.isEmpty()) {
        const TCadenceFilter question = cadenceFilter;
        cadenceFilter.cadType1 = firstChoices.at(firstAnswer).value;
        cadenceFilter.cadType2 = playMode == 2 ? secondChoices.at(secondAnswer).value : -1;
        const QString error = prepareCadence(answerSequence, answerScore, answerFile, key);
        cadenceFilter = question;
        if (!error.isEmpty()) {
            answerSequence.clear();
            answerScore.clear();
        } else {
            answerTimeSig = answerSequence.timeSig();
            answerGrouping = TDrillOptions::groupingFromNumbers(answerTimeSig, groupingNums);
        }
    }
    return result;
}

namespace {

// The copy of the source is laid out on one justified system in the middle of the view, with its
// top, bottom and measure margins zeroed as listed.
void showCopy(TNotation *notation, const TNotationScore &source, const TGroupingPair &grouping)
{
    TNotationScore *score = notation->score();
    score->copyFrom(source, false, false, true);
    score->justified = bkSingle;
    score->defaultBeatGrouping = grouping.beat;
    score->defaultBeamGrouping = grouping.beam;
    score->systemsVAlign = vpMiddle;
    score->measureMarginBottom = 0;
    score->systemMarginBottom = 0;
    score->systemMarginTop = 0;
    // Both staves of the four-part passage fit the page's score height.
    score->setZoom(70);
    notation->refresh();
}

// The settings a feedback score of a cadence shows with.
void feedbackSettings(TNotationScore &score, const TGroupingPair &grouping)
{
    score.setMouseMode(mmSelectToPlay);
    score.justified = bkSingle;
    score.defaultBeatGrouping = grouping.beat;
    score.defaultBeamGrouping = grouping.beam;
    score.systemsVAlign = vpMiddle;
    score.measureMarginTop = 0;
    score.systemMarginBottom = 0;
    score.systemMarginTop = 0;
    score.refresh();
}

} // namespace

// The question goes in the top score and the student's cadence in the bottom one, which is shown
// only after a wrong answer. Answer playback is passed only when the answer was wrong and its
// sequence has a nonzero end tick.
IDrillResultPage *TMCadDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    fitWindowOnFirstShow = true;
    // Two grand staves and their captions take most of a laptop's screen: where the screen cannot hold
    // them whole, the staves are drawn smaller rather than scrolled.
    page->scoresFitScreen = true;
    page->showTwoScorePage();
    showCopy(page->scoreTwoTop(), questionScore, questionGrouping);
    page->setQuestionNotation(page->scoreTwoTop(), -1);
    showCopy(page->scoreTwoBottom(), answerScore, answerGrouping);
    page->setUserAnswerNotation(page->scoreTwoBottom(), -1);
    const bool hasAnswer = !correct && answerSequence.endTick() > 0;
    page->setPlaybackMidi(hasAnswer ? &answerSequence : nullptr, &questionSequence, nullptr, false);
    page->setScoreTwoCaptions(tr("Correct Answer - %1").arg(correctText), tr("Your Answer - %2").arg(answerText));
    page->showScoreTwoBottom(!correct);
    return page;
}

// Returns false when the assessor is of another class or no question has been generated, since
// firstChoices is then empty.
bool TMCadDrill::prepareAssessment(Question &question, QObject *assessorObject)
{
    auto *assessor = qobject_cast<TMCadAssessor *>(assessorObject);
    if (!assessor || firstChoices.isEmpty())
        return false;
    question.instructions = instructions;
    // Mode 0 lays out on one system without justification; modes 1 and 2 may wrap over several
    // systems at the set viewport size.
    auto record = QSharedPointer<TNotationScore>(questionScore.clone(true, false, true));
    record->defaultBeatGrouping = questionGrouping.beat;
    record->defaultBeamGrouping = questionGrouping.beam;
    if (playMode == 0) {
        record->justified = bkSingleNone;
    } else {
        // A phrase runs over several systems of a view of this size.
        record->justified = bkMulti;
        record->setViewportSize(500, 200);
    }
    record->refresh();
    question.notation = record;

    // Choice texts go to the shown list, and their values go to the assessor's vector in the same
    // order, so an answer index maps straight to a cadence value.
    auto choices = [](const QList<TIntText> &list, const QString &title, QVector<int> &values) {
        auto result = QSharedPointer<TDrillChoices>::create();
        result->fixed = 4;
        result->title = title;
        values.clear();
        for (const TIntText &choice : list) {
            result->list << choice.text;
            values << choice.value;
        }
        return result;
    };
    question.choices = choices(firstChoices, playMode == 2 ? tr("First cadence") : tr("Cadence"), assessor->values);
    // Cleared first, so a one-cadence question carries no second list left over from an earlier
    // question.
    question.choices2.reset();
    assessor->values2.clear();
    if (playMode == 2)
        question.choices2 = choices(secondChoices, tr("Second cadence"), assessor->values2);

    assessor->questionType = playMode;
    assessor->choice = firstCorrect;
    assessor->choice2 = secondCorrect;
    assessor->choices = question.choices;
    assessor->choices2 = question.choices2;
    assessor->cadenceFilter = cadenceFilter;
    // The assessor gets its own clone of the score, separate from the one in the question record.
    assessor->notation = QSharedPointer<TNotationScore>(questionScore.clone(true, false, true));
    assessor->questionGrouping = questionGrouping;
    assessor->questionKey = key;
    assessor->answerGroupingNums = groupingNums;
    assessor->questionSMF = QSharedPointer<TSMF>::create(questionSequence);
    return true;
}

// Both choice lists must be present, non-empty and as long as their value lists, and each answer
// index must be in range, or the task fails with a message and code. In mode 2 the answer is
// correct only when both indexes match: one right gives 2 expected, 1 correct and 1 incorrect.
bool TMCadAssessor::assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result)
{
    // The values travel beside the texts; lists of other lengths are no record a drill made.
    if (!choices || choices->list.isEmpty() || values.size() != choices->list.size())
        return result.set(tr("Invalid answer data"), 16);
    if (answer.choice < 0 || answer.choice >= choices->list.size())
        return result.set(tr("Invalid user answer"), 6);
    const bool two = questionType == 2;
    if (two) {
        if (!choices2 || choices2->list.isEmpty() || values2.size() != choices2->list.size())
            return result.set(tr("Invalid answer data"), 16);
        if (answer.choice2 < 0 || answer.choice2 >= choices2->list.size())
            return result.set(tr("Invalid user answer"), 6);
        const int right = (answer.choice == choice ? 1 : 0) + (answer.choice2 == choice2 ? 1 : 0);
        feedback.complexExpected = 2;
        feedback.complexCorrect = right;
        feedback.complexIncorrect = 2 - right;
        feedback.correct = right == 2;
        // value() gives empty text if a stored correct index is out of range, while at() is used
        // only for the user's indexes, which were already range-checked.
        feedback.questionCaption = QStringLiteral("%1, %2").arg(choices->list.value(choice), choices2->list.value(choice2));
        feedback.answerCaption = QStringLiteral("%1, %2").arg(choices->list.at(answer.choice), choices2->list.at(answer.choice2));
    } else {
        feedback.correct = answer.choice == choice;
        feedback.questionCaption = choices->list.value(choice);
        feedback.answerCaption = choices->list.at(answer.choice);
    }
    // The question MIDI is shared with the feedback, while the notation is handed over as a
    // playable copy.
    feedback.questionSMF = questionSMF;
    if (notation) {
        feedback.questionNotation = TDrillFeedback::playableCopy(*notation);
        feedbackSettings(*feedback.questionNotation, questionGrouping);
    }
    // The named cadence is rebuilt from the parallel values in the question's key, using the
    // test-set list when there is one. If preparation fails, the answer notation and MIDI are left
    // unset, yet assess still returns true.
    if (!feedback.correct) {
        // The cadence the student named, as the drill prepares it after a wrong answer.
        TCadenceFilter named = cadenceFilter;
        named.cadType1 = values.at(answer.choice);
        named.cadType2 = two ? values2.at(answer.choice2) : -1;
        auto score = QSharedPointer<TNotationScore>::create();
        auto midi = QSharedPointer<TSMF>::create();
        QString fileName;
        const QString error = TDrillCadence::prepareCadence(files ? *files : TCadenceMidiFileList::instance(), named,
                                                            *midi, *score, fileName, questionKey);
        if (error.isEmpty()) {
            feedbackSettings(*score, TDrillOptions::groupingFromNumbers(midi->timeSig(), answerGroupingNums));
            feedback.answerNotation = score;
            feedback.answerSMF = midi;
        }
    }
    return true;
}
