/*
 * Generates, checks and records scale questions. generateQuestion picks a question type, clef,
 * scale and key from the level, and writes the scale into scaleNotes. It also writes, per type,
 * the instruction, the fix question's altered copy or the identify choices. The form reads these
 * fields and fills answerNotes or chosenChoice; isAnswerCorrect and then buildResultForm compare
 * and show the two. prepareAssessment hands the same question to a TMScaAssessor, whose assess
 * later rebuilds the expected notes from the stored notation and scores a recorded answer without
 * the drill. Every method reads the per-question fields left by the last generateQuestion, which
 * clears them first through resetQuestion.
 */
#include "topics/pitch/scales/scadrill.h"

#include "core/random.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/notelistcompare.h"
#include "soundmidi/notelistqueries.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/playstring.h"
#include "topics/pitch/scales/scalevel.h"

namespace {

// The chosen scale's notes moved to start on a pitch, with the signature of a major key for that start.
TKeySignature moveToStart(TMidiPlayNoteList &notes, const TPitch &start)
{
    // transposeToStartPitch moves the notes in place and returns the name that C is carried to;
    // that name taken as a major tonic gives the signature for the new start.
    const TNoteName cGoesTo = transposeToStartPitch(notes, start);
    const TKey key = TKey::fromTonic(TTonalityClass::tonMajor, cGoesTo);
    // A tonic with no valid major key falls back to a default TKeySignature.
    return key.isValid() ? key.keySignature : TKeySignature();
}

} // namespace

bool TMScaAssessor::assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result)
{
    // questionValue holds the scale's SCALE_NUM as prepareAssessment stored it, and the recorded
    // notation needs at least one part, since its first part is the expected answer.
    TScale *scale = TScaleList::instance()->findScale(questionValue);
    if (!scale || !notation || notation->partCount() == 0)
        return result.set(tr("Invalid question"), 6);
    TMidiPlayNoteList expected;
    // The expected notes are read back from the stored notation rather than regenerated, so the
    // same notes are judged even though generation is random.
    notation->part(0)->toPlayNotes(expected, 0);
    feedback.questionNotation = QSharedPointer<TNotationScore>(notation->clone(true, false, true));
    // An empty expected list leaves the caption with only the scale name.
    const QString firstName = expected.isEmpty() ? QString() : TNoteDesc::name(expected.first().noteName);
    feedback.questionCaption = QStringLiteral("%1 %2").arg(firstName, scale->displayName());
    // Both entered answer kinds are judged on the staff the student edited, which must be exactly
    // one part holding exactly one measure.
    if (questionType == TMScaDrill::ClickIn || questionType == TMScaDrill::Fix) {
        if (!answer.notation || answer.notation->partCount() != 1 || answer.notation->part(0)->measureCount() != 1)
            return result.set(tr("Invalid user answer notation"), 6);
        TMidiPlayNoteList notes;
        answer.notation->part(0)->toPlayNotes(notes, 0);
        TMidiPlayComparePitch record;
        // Pitches are compared by spelling, not by note number, so an enharmonic respelling is not
        // counted as exact.
        record.byNoteNumber = false;
        comparePitches(expected, notes, record);
        // Correct needs every expected note matched and nothing extra.
        feedback.correct = record.exact == expected.size() && record.extraNotes == 0;
        if (!feedback.correct) {
            if (record.onlySpellingWrong())
                feedback.answerCaption = tr("Your answer would sound correct, but the notes on the staff weren't correct.");
            feedback.answerNotation = QSharedPointer<TNotationScore>(answer.notation->clone(true, false, true));
        }
        int exp = expected.size();
        int corr = record.exact;
        // For click-in the first note was given, so it is taken off both counts.
        if (questionType == TMScaDrill::ClickIn && exp > 0 && corr > 0) {
            --exp;
            --corr;
        }
        feedback.complexExpected = exp;
        feedback.complexCorrect = corr;
        // Incorrect counts the extra notes plus the expected notes not matched: 8 expected, 6
        // exact and 1 extra on click-in give expected 7, correct 5 and incorrect 1 + 7 - 5 = 3.
        feedback.complexIncorrect = record.extraNotes + exp - corr;
        return true;
    }
    // An identify answer is an index into values, the SCALE_NUMs that prepareAssessment stored in
    // the same order as the choice names.
    if (answer.choice < 0 || answer.choice >= values.size())
        return result.set(tr("Invalid user answer"), 6);
    feedback.correct = answer.choice == choice;
    // For a wrong choice the feedback shows the chosen scale from the question's first pitch, so
    // both scores start on the same note; without stored choice names no answer score is built.
    if (!feedback.correct && choices) {
        feedback.answerCaption = QStringLiteral("%1 %2").arg(firstName, choices->list.value(answer.choice));
        if (TScale *chosen = TScaleList::instance()->findScale(values.at(answer.choice))) {
            TMidiPlayNoteList notes;
            chosen->playNotes(notes, questionDirection);
            if (!expected.isEmpty())
                moveToStart(notes, expected.first().pitch());
            setDurationValues(notes, 1);
            // The answer score is a clone of the question notation with the chosen scale added as
            // a further part.
            auto score = QSharedPointer<TNotationScore>(notation->clone(true, false, false));
            score->addPart()->addPlayNotes(notes, score.data(), 0, 0, true);
            feedback.answerNotation = score;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------

TMScaDrill::TMScaDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // Starts from a cleared question, so the fields hold defined values before the first
    // generateQuestion.
    resetQuestion();
}

TMScaLevel *TMScaDrill::level() const
{
    // Null when the current level is not a TMScaLevel, which generateQuestion reports as no level.
    return qobject_cast<TMScaLevel *>(currentLevel());
}

void TMScaDrill::resetQuestion()
{
    // Clears every per-question field, the answer side included, so nothing from the previous
    // question reaches checking or the result page; the key falls back to a major key with no
    // accidentals.
    questionType = Identify;
    clef = 0;
    direction = 0;
    key = TKey(TTonalityClass::tonMajor, 0, true);
    fixNotes.clear();
    questionText.clear();
    scale = nullptr;
    scaleName.clear();
    showKeySignature = false;
    choices.clear();
    correctChoice = -1;
    scaleNotes.clear();
    chosenChoice = -1;
    answerNotes.clear();
    chosenScale = nullptr;
    hideNotation = false;
}

TNoteName TMScaDrill::wrongNote(TNoteName name) const
{
    // A TNoteName is letter * 5 + accidental index, so each letter has five spellings, 0 to 4,
    // with 2 in the middle; the wrong note keeps the letter and only changes the index.
    const int letter = noteLetter(name) * 5;
    int accidental = accidentalIndex(name);
    switch (accidental) {
    // An outer index moves one or two toward the middle, so the result stays within 0 to 4 and
    // never equals the input: 0 becomes 2 or 1, and 4 becomes 2 or 3.
    case 0: accidental = randomPercent(50) ? 2 : 1; break;
    // Indexes 1 and 3 go to the middle (2) when randomPercent(20) holds, otherwise to the far end
    // on their own side.
    case 1: accidental = randomPercent(20) ? 2 : 0; break;
    case 3: accidental = randomPercent(20) ? 2 : 4; break;
    case 4: accidental = randomPercent(50) ? 2 : 3; break;
    // The middle index moves one or two steps: down in a signature whose accidentals aren't
    // sharps, up with sharps, and either way at random when the signature is empty; for example, 2
    // in a flat key with 2 steps becomes 0.
    default: {
        const int steps = randomPercent(20) ? 1 : 2;
        bool down;
        if (key.keySignature.accidentals == 0)
            down = randomBool();
        else
            down = !key.keySignature.sharps;
        accidental = down ? 2 - steps : 2 + steps;
        break;
    }
    }
    return TNoteName(letter + accidental);
}

bool TMScaDrill::makeWrongNotes(int n)
{
    // Works on a copy, so scaleNotes keeps the correct spelling for checking.
    fixNotes = scaleNotes;
    if (fixNotes.isEmpty())
        return false;
    // The tonic, the first note's name, is never altered, nor is any note of the same name, since
    // the instruction names the scale by it.
    const TNoteName tonic = fixNotes.first().noteName;
    QList<int> candidates;
    for (int i = 0; i < fixNotes.size(); ++i)
        if (fixNotes.at(i).isSounding() && fixNotes.at(i).noteName != tonic)
            candidates << i;
    n = qBound(1, n, 5);
    // At least one candidate is always left correct: n = 5 with 6 candidates alters 5, n = 3 with
    // 3 candidates alters 2, and a single candidate gives 0 and fails.
    const int count = qMin(n < candidates.size() ? n : candidates.size() - 1, 5);
    if (count < 1)
        return false;
    for (int i = 0; i < count; ++i) {
        // takeAt removes the pick, so no note is altered twice.
        const int position = candidates.takeAt(randomInt(candidates.size()));
        TMidiPlayNote &note = fixNotes[position];
        const int before = noteNumber(note.noteName, note.octave);
        const TNoteName wrong = wrongNote(note.noteName);
        // noteNum shifts by the same semitone difference as the respelling within the note's
        // octave, so the sounding pitch follows the wrong name.
        note.noteNum += noteNumber(wrong, note.octave) - before;
        note.noteName = wrong;
    }
    static const char *const texts[] = {
        QT_TR_NOOP("Correct the wrong note in this %1 %2 scale."), QT_TR_NOOP("Correct the two wrong notes in this %1 %2 scale."),
        QT_TR_NOOP("Correct the three wrong notes in this %1 %2 scale."), QT_TR_NOOP("Correct the four wrong notes in this %1 %2 scale."),
        QT_TR_NOOP("Correct the five wrong notes in this %1 %2 scale.")};
    // count - 1 indexes the five texts, which is valid since count is 1 to 5 here.
    questionText = tr(texts[count - 1]).arg(TNoteDesc::name(tonic), scaleName);
    return true;
}

QString TMScaDrill::generateQuestion()
{
    resetQuestion();
    TMScaLevel *lvl = level();
    if (!lvl)
        return QStringLiteral("TMScaTopic.generateQuestion: No level.");
    // Each set flag of questions[0..2] makes its QuestionType eligible, and one of them is drawn
    // at random.
    QList<int> types;
    for (int i = 0; i < 3; ++i)
        if (lvl->questions[i])
            types << i;
    if (types.isEmpty())
        return tr("TMScaTopic.generateQuestion: No question types selected.");
    questionType = types.at(randomInt(types.size()));

    // The student's instrument clef takes precedence over the level's clefs; ctNone from both ends
    // the question.
    clef = userInstrumentClef();
    if (clef == TClefTypeClass::ctNone)
        clef = lvl->clefs.randomClef();
    if (clef == TClefTypeClass::ctNone)
        return tr("TMScaTopic.generateQuestion: No clefs selected.");

    const QString controllerText = TLevelControllers::resolveForClass(controllers, cls.data(), lvl->controllers, customPractice);
    const bool controllerAvailable = controllers.hasController;

    // A click-in question entered on a controller may not get the up-and-down form of a scale;
    // every other case may.
    const bool upDownAllowed = questionType != ClickIn || !controllerAvailable;
    scale = lvl->scales.chooseScale(direction, upDownAllowed);
    if (!scale)
        return tr("TMScaTopic.generateQuestion: No scale selected.");
    scaleName = scale->displayName();

    scale->playNotes(scaleNotes, direction);
    // A scale without a sounding note would leave no first note for the captions and the click-in
    // start, so it is rejected like a missing scale.
    if (firstSoundingIndex(scaleNotes) < 0)
        return tr("TMScaTopic.generateQuestion: No scale selected.");
    const TTonality tonality = TTonality(scale->TONALITY);
    key = TKey(tonality, lvl->keySignatures.randomKeySignature());
    showKeySignature = lvl->keySignatures.showKeySignature;
    // The scale's notes are written for the key with no accidentals and moved to the drawn key; a
    // scale without tonality keeps its notes, and the key is reset so the drawn signature isn't
    // shown with it.
    if (tonality != TTonalityClass::tonNone)
        transposeToKey(scaleNotes, TKey(tonality, TKeySignature(0, true)), key);
    else
        key = TKey(TTonalityClass::tonMajor, 0, true);
    // The notes drawn on a staff use duration 1; the playback copies use 4.
    setDurationValues(scaleNotes, 1);
    fitToVoiceRange(scaleNotes, clef);

    const QString first = TNoteDesc::name(scaleNotes.at(firstSoundingIndex(scaleNotes)).noteName);
    switch (questionType) {
    case ClickIn: {
        // direction 0 is ascending, 1 descending, and any other value both.
        const QString description = direction == 0   ? tr("%1 %2 ASCENDING.").arg(first, scaleName)
                                    : direction == 1 ? tr("%1 %2 DESCENDING.").arg(first, scaleName)
                                                     : tr("%1 %2 ASCENDING, followed by DESCENDING.").arg(first, scaleName);
        if (controllers.disableOtherEntry && !controllerText.isEmpty())
            questionText = tr("Enter this scale on the %1: %2").arg(controllerText, description);
        else
            questionText = tr("Enter this scale: %1").arg(description);
        controllers.setNoteEntry(true);
        break;
    }
    case Fix:
        controllers.setNoteEntry(false);
        // A fix question is answered on the staff only, so the controller is switched off, which
        // also keeps the form's controller syncing out of it.
        controllers.hasController = false;
        if (!makeWrongNotes(lvl->wrongNotes))
            return tr("TMScaTopic.generateQuestion: The scale has no note to alter.");
        break;
    case Identify:
        controllers.setNoteEntry(false);
        // The notation can only be hidden when a controller is there to show the scale instead.
        hideNotation = controllerAvailable && lvl->hideNotation;
        // correctChoice is the index of the question's scale among choices, and the form shows the
        // choices in that same order.
        correctChoice = lvl->scales.scaleChoices(choices, direction, 5, scale);
        questionText = tr("Identify this scale.");
        break;
    default:
        return tr("TMScaTopic.generateQuestion: Unhandled question type %1.").arg(questionType);
    }
    questionDescription = questionText;
    answerKeySignature = key.keySignature;
    const TPitch firstPitch = scaleNotes.at(firstSoundingIndex(scaleNotes)).pitch();
    // Solfege follows the drawn key, the first sounding pitch, and whether the scale starts
    // ascending, which is any direction but 1.
    options.solfege.setKey(key, firstPitch, direction != 1, 0, 1, scale->solfegeBaseDegree());
    return QString();
}

QString TMScaDrill::drillInfo()
{
    // A diagnostic line: the correct choice index (-1 unless identify) and the scale as a play
    // string.
    return QStringLiteral("Index %1;  MP %2").arg(correctChoice).arg(notesToPlayString(scaleNotes, false));
}

QString TMScaDrill::checkEnteredScale()
{
    TMidiPlayComparePitch record;
    // With enharmonic entry allowed, notes match by note number, so a respelling still counts.
    record.byNoteNumber = scale && scale->ENHARMONIC_NOTE_ENTRY;
    comparePitches(scaleNotes, answerNotes, record);
    const int total = countNotesAbove(scaleNotes, 0);
    int expected = total;
    int exact = record.exact;
    const bool right = exact == total && record.extraNotes == 0;
    // The given first note is taken off both expected and exact; for example, 8 notes all exact
    // with nothing extra report 7 expected, 0 incorrect and 7 correct.
    if (expected > 0 && exact > 0) {
        --expected;
        --exact;
    }
    setComplexCounts(expected, record.extraNotes + expected - exact, exact);
    // An empty string means correct; otherwise the text names the scale and, when only the
    // spelling differs, says so.
    if (right)
        return QString();
    QString text = tr("The scale was %1.").arg(scaleName);
    if (record.onlySpellingWrong())
        text += QLatin1Char('\n')
                + tr("The scale you clicked in would sound correct, but the notes on the staff weren't correct.");
    return text;
}

QString TMScaDrill::isAnswerCorrect()
{
    switch (questionType) {
    case ClickIn:
    case Fix:
        return checkEnteredScale();
    case Identify: {
        // chosenChoice stays -1 until the form stores a checked button.
        if (chosenChoice < 0)
            return tr("Answer not selected.");
        if (chosenChoice == correctChoice)
            return QString();
        // An index beyond choices is treated as no answer.
        chosenScale = chosenChoice < choices.size() ? choices.at(chosenChoice) : nullptr;
        if (!chosenScale)
            return tr("Answer not selected.");
        answerNotes.clear();
        chosenScale->playNotes(answerNotes, direction);
        // The chosen scale is moved to the question's first pitch and gets the major signature for
        // that start, which the result page shows under the answer when signatures are shown.
        answerKeySignature = moveToStart(answerNotes, scaleNotes.at(firstSoundingIndex(scaleNotes)).pitch());
        setDurationValues(answerNotes, 4);
        return tr("The correct scale was %1.  You chose %2").arg(scaleName, chosenScale->displayName());
    }
    default:
        return tr("TMScaTopic.isAnswerCorrect: Unhandled question type %1.").arg(questionType);
    }
}

IDrillResultPage *TMScaDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    page->showTwoScorePage();
    QString lower = tr("Your Answer");
    const int firstIndex = firstSoundingIndex(scaleNotes);
    const QString first = firstIndex >= 0 ? TNoteDesc::name(scaleNotes.at(firstIndex).noteName) : QString();
    // Only a wrong identify answer names the chosen scale in the lower caption; the other types
    // keep the plain caption.
    if (questionType == Identify && !correct && chosenScale) {
        const int answerFirst = firstSoundingIndex(answerNotes);
        lower = tr("Your Answer - %1 %2")
                    .arg(answerFirst >= 0 ? TNoteDesc::name(answerNotes.at(answerFirst).noteName) : QString(),
                         chosenScale->displayName());
    }
    const QString upper = tr("Correct Answer - %1 %2").arg(first, scaleName);
    // Copies at duration 1 are drawn, while separate copies at duration 4 go to playback.
    TMidiPlayNoteList upperNotes = scaleNotes;
    TMidiPlayNoteList lowerNotes = answerNotes;
    setDurationValues(upperNotes, 1);
    setDurationValues(lowerNotes, 1);
    for (TNotation *n : {page->scoreTwoTop(), page->scoreTwoBottom()}) {
        n->score()->reset();
        n->score()->defaultClefType = clef;
        n->score()->timeSigDraw = false;
        n->score()->positionMultiplier = 4;
    }
    page->setScoreTwoPart(true, upperNotes, clef, showKeySignature ? key.keySignature : TKeySignature());
    page->setScoreTwoPart(false, lowerNotes, clef, showKeySignature ? answerKeySignature : TKeySignature());
    page->setScoreTwoCaptions(upper, lower);
    page->showScoreTwoBottom(!correct);
    // The playback lists live in members rather than locals, since the page is given their
    // addresses.
    m_playQuestion = scaleNotes;
    setDurationValues(m_playQuestion, 4);
    m_playAnswer = answerNotes;
    setDurationValues(m_playAnswer, 4);
    // The student's notes are offered for playback only when the answer was wrong.
    page->setPlaybackNotes(correct ? nullptr : &m_playAnswer, &m_playQuestion, nullptr);
    page->setQuestionNotation(page->scoreTwoTop(), 0);
    page->setUserAnswerNotation(page->scoreTwoBottom(), 0);
    return page;
}

bool TMScaDrill::prepareAssessment(Question &question, QObject *assessorObject)
{
    auto *assessor = qobject_cast<TMScaAssessor *>(assessorObject);
    // Nothing is recorded unless a scale was generated and the object is a TMScaAssessor.
    if (!assessor || !scale)
        return false;
    assessor->questionType = questionType;
    assessor->questionDirection = direction;
    question.instructions = questionText;
    auto score = QSharedPointer<TNotationScore>::create();
    // As in the form, the fix question's notation gets no key signature; the other types follow
    // showKeySignature.
    if (showKeySignature && questionType != Fix)
        score->setKeySignature(key.keySignature);
    score->defaultClefType = clef;
    score->timeSigDraw = false;
    // The assessor's notation holds the correct scale, and assess reads its first part as the
    // expected answer.
    score->addPart()->addPlayNotes(scaleNotes, score.data(), 0, 0, true);
    assessor->notation = score;
    // SCALE_NUM lets assess find the scale again through TScaleList.
    assessor->questionValue = scale->SCALE_NUM;
    auto copy = QSharedPointer<TNotationScore>(score->clone(true, false, true));
    if (questionType == Identify) {
        assessor->choice = correctChoice;
        auto list = QSharedPointer<TDrillChoices>::create();
        // Names and SCALE_NUMs are appended in the same order, so one answer index picks both.
        for (TScale *s : choices) {
            list->list << s->displayName();
            assessor->values << s->SCALE_NUM;
        }
        question.choices = list;
        assessor->choices = list;
    } else {
        TNotationPart *part = copy->part(0);
        part->editable = true;
        // The student's copy gets an editable part holding the altered scale for fix, or only the
        // first note for click-in.
        part->addPlayNotes(questionType == Fix ? fixNotes : firstNoteList(scaleNotes), copy.data(), 0, 0, true);
    }
    question.notation = copy;
    return true;
}
