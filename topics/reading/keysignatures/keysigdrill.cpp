/*
 * Runs the key signature drill. generateQuestion takes the current level, picks one of the
 * question types the level enables and a clef, then hands off to a generator. The generators set
 * questionKey, answerKey and the texts, and the multiple-choice types also fill answerChoices. The
 * form then stores chosenChoice or enteredKeySig, and isAnswerCorrect and buildResultForm turn
 * that state into feedback. prepareAssessment copies the question into a TMKeySigAssessor as key
 * codes and staves, so assess can later judge a stored answer without the drill.
 */
#include "topics/reading/keysignatures/keysigdrill.h"

#include "core/random.h"
#include "notation/notationentry.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "theory/musichelpers.h"

namespace {

// The context matches the one in the QT_TRANSLATE_NOOP marks below, so strings marked there are
// found when they are translated here.
QString keySigText(const char *text)
{
    return QCoreApplication::translate("TMKeySigDrill", text);
}

// Major maps to harmonic minor and every other tonality maps to major. Distractors use it to offer
// the other mode with a nearby signature.
TTonality otherTonality(TTonality tonality)
{
    return tonality == TTonalityClass::tonMajor ? TTonalityClass::tonHarmonicMinor : TTonalityClass::tonMajor;
}

// Tonality code 0 is what noKey() builds. A false result means the student's answer matched no
// key, so no staff or key name is shown for it.
bool isKey(const TKey &key)
{
    return int(key.keyTonality) != 0;
}

} // namespace

TMKeySigDrill::TMKeySigDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // Puts every member at its defaults before the first question is generated.
    reset();
}

void TMKeySigDrill::reset()
{
    // Both choice indexes start at -1, so no answer counts as chosen or correct until a question
    // and a store set them.
    questionType = kqWhichKey;
    questionKey = answerKey = TKey::defaultMajor();
    for (TKey &key : answerChoices)
        key = TKey::defaultMajor();
    questionText.clear();
    correctChoice = chosenChoice = -1;
    userKey = noKey();
    enteredKeySig.setAccidentals(0, kkSharps);
}

QString TMKeySigDrill::generateQuestion()
{
    // The generators use keySigLevel without checking it, so they must only run after this check
    // succeeds. reset() does not touch keySigLevel.
    keySigLevel = qobject_cast<TMKeySigLevel *>(currentLevel());
    if (!keySigLevel)
        return QStringLiteral("TMKeySigDrill.generateQuestion: No current level.");
    reset();
    // The flag index is cast straight to TKeySigQuestionType, so questionTypes must follow that
    // enum's order: which key, relative major, relative minor, enter.
    const char flags[4] = {char(keySigLevel->questionTypes[0]), char(keySigLevel->questionTypes[1]),
                           char(keySigLevel->questionTypes[2]), char(keySigLevel->questionTypes[3])};
    const int type = randomFlagIndex(flags, 4);
    // A negative index from randomFlagIndex is taken to mean that no flag is set.
    if (type < 0)
        return QStringLiteral("TMKeySigTopic.generateQuestion: No question types selected.");
    questionType = TKeySigQuestionType(type);
    // The user's instrument clef comes first. The level's clef set is only used when the
    // instrument gives ctNone.
    questionClef = userInstrumentClef();
    if (questionClef == TClefTypeClass::ctNone)
        questionClef = keySigLevel->levelClefs.randomClef();
    if (questionClef == TClefTypeClass::ctNone)
        return QStringLiteral("TMKeySigDrill.generateQuestion: Unable to choose clef type");
    switch (questionType) {
    case kqWhichKey: return generateWhichKey();
    case kqRelMajor: return generateRelMajor();
    case kqRelMinor: return generateRelMinor();
    // Any type other than the three named ones is asked as enter-the-key.
    default: return generateEnterKey();
    }
}

QString TMKeySigDrill::generateWhichKey()
{
    const TKeyList &keys = keySigLevel->levelKeys.keys;
    if (keys.isEmpty())
        return QStringLiteral("TMKeySigTopic.generateWhichKey: No keys selected.");
    // Here the question key and the answer key are the same, so the pool of distractors mixes both
    // tonalities.
    questionKey = answerKey = keys.at(randomInt(keys.size()));
    questionText = keySigText("Which key has this key signature?");
    questionDescription = keySigText("Identify the key");
    return generateChoices(false);
}

// Keeps only the level keys of tonality from, and the answer becomes their relative key.
// Distractors keep the answer's tonality, because the question already fixes the mode. The text
// argument is marked for translation by the callers and translated here.
QString TMKeySigDrill::relativeQuestion(TTonality from, const char *error, const char *text)
{
    TKeyList keys;
    keysOfTonality(keySigLevel->levelKeys.keys, keys, from);
    if (keys.isEmpty())
        return QString::fromLatin1(error);
    questionKey = keys.at(randomInt(keys.size()));
    questionText = keySigText(text).arg(questionKey.name());
    questionDescription = keySigText("Identify the key");
    answerKey = questionKey.relativeKey();
    return generateChoices(true);
}

QString TMKeySigDrill::generateRelMajor()
{
    return relativeQuestion(TTonalityClass::tonHarmonicMinor, "TMKeySigTopic.generateRelMajor: No minor keys selected.",
                            QT_TRANSLATE_NOOP("TMKeySigDrill", "What is the relative major of %1?"));
}

QString TMKeySigDrill::generateRelMinor()
{
    return relativeQuestion(TTonalityClass::tonMajor, "TMKeySigTopic.generateRelMinor: No major keys selected.",
                            QT_TRANSLATE_NOOP("TMKeySigDrill", "What is the relative minor of %1?"));
}

QString TMKeySigDrill::generateEnterKey()
{
    const TKeyList &keys = keySigLevel->levelKeys.keys;
    if (keys.isEmpty())
        return QStringLiteral("TMKeySigTopic.generateEnterKey: No keys selected.");
    questionKey = answerKey = keys.at(randomInt(keys.size()));
    questionText = keySigText("Enter the key signature of %1").arg(questionKey.name());
    questionDescription = keySigText("Enter the key");
    // Returns no choices. An empty string means success.
    return QString();
}

// Builds a pool from signatures within two accidentals of the answer, limited to 0..7. Example, D
// major (2 sharps), both modes: i=0 gives C major and its minor. i=1 gives one sharp and one flat
// in both modes. i=2 skips the same side, so B minor, which shares D's signature, never appears.
// Instead the two-flat keys are added three times each. i=3 and i=4 add both sides. The duplicates
// only weight the random draw.
QString TMKeySigDrill::generateChoices(bool answerTonalityOnly)
{
    const TTonality tonality = answerKey.keyTonality;
    const TTonality other = otherTonality(tonality);
    const int n = answerKey.keySignature.accidentals;
    const bool side = answerKey.keySignature.sharps;
    TKeyList candidates;
    for (int i = n - 2; i <= n + 2; ++i) {
        if (i < 0 || i > 7)
            continue;
        if (i != n) {
            candidates << TKey(tonality, i, side);
            if (!answerTonalityOnly)
                candidates << TKey(other, i, side);
        }
        // A signature with no accidentals has no other side.
        if (i != 0) {
            // The signatures with as many accidentals on the other side are the likeliest confusion.
            const int times = i == n ? 3 : 1;
            for (int t = 0; t < times; ++t) {
                candidates << TKey(tonality, i, !side);
                if (!answerTonalityOnly)
                    candidates << TKey(other, i, !side);
            }
        }
    }
    // The answer goes to a random slot, and distractors fill the other three.
    correctChoice = randomInt(choiceCount);
    for (int position = 0; position < choiceCount; ++position) {
        if (position == correctChoice) {
            answerChoices[position] = answerKey;
            continue;
        }
        // This returns an error with answerChoices only partly filled.
        if (candidates.isEmpty())
            return QStringLiteral("TMKeySigTopic.generateChoices: Not enough answers for ") + answerKey.name();
        const TKey chosen = candidates.at(randomInt(candidates.size()));
        answerChoices[position] = chosen;
        // Removes every copy of the drawn key, including its weighted duplicates, so no key
        // appears twice among the choices.
        candidates.removeAll(chosen);
    }
    return QString();
}

QString TMKeySigDrill::drillInfo()
{
    return answerKey.name();
}

// Returns an empty string when the answer is right, with praise in feedbackText. Otherwise it
// returns the message.
QString TMKeySigDrill::isAnswerCorrect()
{
    feedbackText.clear();
    if (questionType == kqRelMajor || questionType == kqRelMinor) {
        // An out-of-range chosenChoice leaves userKey as the noKey() from reset, so its name is
        // what the wrong-answer text shows.
        if (chosenChoice >= 0 && chosenChoice < choiceCount)
            userKey = answerChoices[chosenChoice];
        // A major question key asks for a relative minor, so the minor wording goes with it.
        const char *text = questionKey.keyTonality == TTonalityClass::tonMajor
                               ? QT_TRANSLATE_NOOP("TMKeySigDrill", "The relative minor of %1 is %2.")
                               : QT_TRANSLATE_NOOP("TMKeySigDrill", "The relative major of %1 is %2.");
        if (chosenChoice == correctChoice) {
            feedbackText = keySigText(text).arg(questionKey.name(), answerKey.name());
            return QString();
        }
        const char *wrong = questionKey.keyTonality == TTonalityClass::tonMajor
                                ? QT_TRANSLATE_NOOP("TMKeySigDrill", "The relative minor of %1 is %2.  You chose %3.")
                                : QT_TRANSLATE_NOOP("TMKeySigDrill", "The relative major of %1 is %2.  You chose %3.");
        return keySigText(wrong).arg(questionKey.name(), answerKey.name(), userKey.name());
    }
    if (questionType == kqWhichKey) {
        if (chosenChoice >= 0 && chosenChoice < choiceCount)
            userKey = answerChoices[chosenChoice];
        if (chosenChoice == correctChoice) {
            feedbackText = keySigText("The key was %1.").arg(answerKey.name());
            return QString();
        }
        return keySigText("The key was %1.  You chose %2.").arg(answerKey.name(), userKey.name());
    }
    // Any other type is treated as correct.
    if (questionType != kqEnterKey)
        return QString();
    // The entry is checked in the clef the staff showed.
    enteredKeySig.clefType = questionClef;
    int expected = 0;
    int incorrect = 0;
    const bool right = enteredKeySig.checkAgainst(questionKey.keySignature, expected, incorrect);
    answerComplexExpected = expected;
    answerComplexIncorrect = incorrect;
    // Example: 3 accidentals expected with 1 wrong gives 2 correct.
    answerComplexCorrect = expected - incorrect;
    if (right) {
        feedbackText = QStringLiteral("Correct!");
        return QString();
    }
    QString text = keySigText("Your answer did not match the key signature of %1.").arg(questionKey.name());
    // Reads the wrong entry as a complete sharps signature first and then as a flats one. A
    // non-negative result is the accidental count. The key built from it keeps the question's
    // mode, so the message names a key in the same mode.
    const int sharps = enteredKeySig.matchesKeySignature(kkSharps);
    const int flats = sharps < 0 ? enteredKeySig.matchesKeySignature(kkFlats) : -1;
    if (sharps >= 0 || flats >= 0) {
        userKey = TKey(questionKey.keyTonality, sharps >= 0 ? sharps : flats, sharps >= 0);
        text += QStringLiteral("  ") + keySigText("Your answer matched the key signature of %1.").arg(userKey.name());
    } else {
        userKey = noKey();
    }
    return text;
}

// Uses two staves, each cleared to one bar with no time signature or bar rests. The bottom staff
// holds the student's answer and only shows when correct is false.
IDrillResultPage *TMKeySigDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    page->showTwoScorePage();
    page->setScoreTwoCaptionsSmall(false);
    TNotation *top = page->scoreTwoTop();
    TNotation *bottom = page->scoreTwoBottom();
    for (TNotation *n : {top, bottom}) {
        n->clear();
        TNotationScore *score = n->score();
        score->barRestsDraw = false;
        score->addBar(-1);
        score->defaultTimeSig = TTimeSigClass::tsNone;
        score->timeSigDraw = false;
        score->justified = bkMulti;
    }
    // Each call adds one part in the question clef, named with the key only when asked. It
    // realigns after each add so the new part gets the bar.
    auto addKeyPart = [this](TNotation *n, const TKey &key, bool named) {
        TNotationScore *score = n->score();
        TNotationPart *part = score->addPart();
        part->setClefType(questionClef);
        part->setKeySignature(key.keySignature);
        if (named)
            part->nameLabel.text = part->partName = key.name();
        score->alignBarsAndParts();
        return part;
    };
    QString upper;
    QString lower = keySigText("Your answer");
    if (questionType == kqEnterKey) {
        addKeyPart(top, answerKey, false);
        if (!correct) {
            // Starts from the question key, but then overwrites the symbol with enteredKeySig.
            // This shows exactly what the student wrote, even when it matches no key.
            TNotationPart *part = addKeyPart(bottom, questionKey, false);
            if (part->measureCount() == 0)
                part->addMeasure(-1);
            if (TNotationKeySig *symbol = part->measureAt(0)->keySigSymbol)
                symbol->assign(enteredKeySig);
            if (isKey(userKey))
                lower = keySigText("Your answer - %1").arg(userKey.name());
        }
        upper = keySigText("Correct answer - %1").arg(answerKey.name());
    } else if (questionType == kqWhichKey) {
        addKeyPart(top, answerKey, false);
        lower.clear();
        if (!correct) {
            lower = keySigText("Your answer - %1").arg(userKey.name());
            if (isKey(userKey))
                addKeyPart(bottom, userKey, false);
        }
        upper = keySigText("Correct answer - %1").arg(answerKey.name());
    } else {
        // For relative questions, a wrong answer puts the question key beside the answer key on
        // the top staff. The staves are then zoomed out and the captions shrunk to fit.
        if (!correct)
            addKeyPart(top, questionKey, true);
        addKeyPart(top, answerKey, true);
        upper = (questionKey.keyTonality == TTonalityClass::tonMajor ? keySigText("The relative minor of %1 is %2")
                                                                      : keySigText("The relative major of %1 is %2"))
                    .arg(questionKey.name(), answerKey.name());
        if (isKey(userKey))
            addKeyPart(bottom, userKey, true);
        if (!correct) {
            page->setScoreTwoCaptionsSmall(true);
            page->setScoreTwoStretch(1);
            top->score()->zoomOut();
            bottom->score()->zoomOut();
        }
    }
    page->setScoreTwoCaptions(upper, lower);
    page->showScoreTwoBottom(!correct);
    top->refresh();
    bottom->refresh();
    return page;
}

namespace {
// One staff of the clef with the key's signature in one measure.
QSharedPointer<TNotationScore> keyScore(int clef, const TKeySignature &signature)
{
    // Each call builds a separate score. The assessor's reference staff and the shown question
    // staff are not shared, so editing the shown one leaves the reference intact.
    auto score = QSharedPointer<TNotationScore>::create();
    score->defaultClefType = clef;
    score->barRestsDraw = false;
    score->timeSigDraw = false;
    score->justified = bkSingleLeft;
    score->addBar(-1);
    TNotationPart *part = score->addPart();
    part->setClefType(clef);
    part->setKeySignature(signature);
    // Adds a measure if none exists, so measureAt(0) and its key signature symbol exist.
    if (part->measureCount() == 0)
        part->addMeasure(-1);
    score->alignBarsAndParts();
    return score;
}
} // namespace

// Returns false if the object is not a TMKeySigAssessor. The choice names and key codes are
// appended in the same order, so assess can index both by the chosen position.
bool TMKeySigDrill::prepareAssessment(Question &question, QObject *assessorObject)
{
    auto *assessor = qobject_cast<TMKeySigAssessor *>(assessorObject);
    if (!assessor)
        return false;
    assessor->questionType = questionType;
    assessor->questionValue = questionKey.toCode();
    question.instructions = questionText;
    if (questionType != kqEnterKey) {
        auto choices = QSharedPointer<TDrillChoices>::create();
        choices->fixed = 2;
        for (const TKey &key : answerChoices) {
            choices->list << key.name();
            assessor->values << key.toCode();
        }
        question.choices = choices;
        assessor->choices = choices;
        assessor->choice = correctChoice;
    }
    assessor->notation = keyScore(questionClef, questionKey.keySignature);
    if (questionType == kqWhichKey || questionType == kqEnterKey) {
        // Naming the key shows the signature, and entering the key shows the same staff emptied to
        // zero sharps and made editable. Relative questions name the key in the text and get no
        // staff.
        auto shown = keyScore(questionClef, questionKey.keySignature);
        if (questionType == kqEnterKey) {
            TNotationPart *part = shown->part(0);
            part->editable = true;
            part->setKeySignature(TKeySignature());
            if (TNotationKeySig *symbol = part->measureAt(0)->keySigSymbol) {
                symbol->setAccidentals(0, kkSharps);
                symbol->editMode = emEditable;
            }
            shown->setMouseMode(mmEditingKeySig, true);
            question.submitEnabled = true;
        }
        question.notation = shown;
    }
    return true;
}

// For choice types, both the student's index and the correct index must fall inside values, or the
// answer is rejected. The wording follows the stored questionType, and only a wrong which-key
// answer gets a staff of the chosen key.
bool TMKeySigAssessor::assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result)
{
    auto text = [](const char *t) { return QCoreApplication::translate("TDrillAssessor", t); };
    const TKey questionKey = TKey::fromCode(questionValue);
    if (questionType != kqEnterKey) {
        if (!choices || answer.choice < 0 || answer.choice >= values.size() || choice < 0 || choice >= values.size())
            return result.set(text("Invalid user answer"), 6);
        feedback.correct = answer.choice == choice;
        const TKey right = TKey::fromCode(values.at(choice));
        const TKey chosen = TKey::fromCode(values.at(answer.choice));
        if (questionType == kqWhichKey) {
            feedback.questionCaption = text("The key was %1.").arg(right.name());
            feedback.questionNotation = notation;
            if (!feedback.correct) {
                feedback.answerCaption = chosen.name();
                // Uses the clef of the stored reference staff, or treble if it has no part.
                const int clef = notation && notation->partCount() > 0 ? notation->part(0)->clefType
                                                                         : int(TClefTypeClass::ctTreble);
                feedback.answerNotation = keyScore(clef, chosen.keySignature);
            }
        } else {
            feedback.questionCaption = (questionType == kqRelMajor ? text("The relative major of %1 is %2.")
                                                                    : text("The relative minor of %1 is %2."))
                                           .arg(questionKey.name(), right.name());
            if (!feedback.correct)
                feedback.answerCaption = chosen.name();
        }
        return true;
    }
    TNotationKeySig *entered = nullptr;
    // An entered answer must be a single part with a single measure. Any other shape is rejected
    // as invalid.
    if (answer.notation && answer.notation->partCount() == 1 && answer.notation->part(0)->measureCount() == 1)
        entered = answer.notation->part(0)->measureAt(0)->keySigSymbol;
    if (!entered)
        return result.set(text("Invalid user answer notation"), 6);
    feedback.questionCaption = questionKey.name();
    feedback.answerNotation = answer.notation;
    feedback.questionNotation = notation;
    int expected = 0;
    int incorrect = 0;
    feedback.correct = entered->checkAgainst(questionKey.keySignature, expected, incorrect);
    feedback.complexExpected = expected;
    feedback.complexIncorrect = incorrect;
    feedback.complexCorrect = expected - incorrect;
    if (feedback.correct) {
        // A correct entry drops the student's staff, so only the question is shown.
        feedback.answerNotation.reset();
        return true;
    }
    feedback.message = text("Your answer did not match the key signature of %1.").arg(questionKey.name());
    // Reads the entry the same way as isAnswerCorrect does: sharps first, then flats.
    const int sharps = entered->matchesKeySignature(kkSharps);
    const int flats = sharps < 0 ? entered->matchesKeySignature(kkFlats) : -1;
    if (sharps >= 0 || flats >= 0)
        feedback.answerCaption = text("Your answer matched the key signature of %1.")
                                     .arg(TKey(questionKey.keyTonality, sharps >= 0 ? sharps : flats, sharps >= 0).name());
    return true;
}
