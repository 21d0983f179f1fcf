/*
 * Runs one chord question at a time. generateQuestion draws the chords, question type, clef and
 * key or start pitch into the drill's fields. The form, isAnswerCorrect, buildResultForm and
 * prepareAssessment then read those fields. Every chord is written from C, so a reference C is
 * carried through each transposition and kept in referenceC; any other chord can then be placed on
 * the same root later. judgeEntered scores a written chord the same way for the live check and for
 * TMChoAssessor, which judges a recorded question from the play strings, chord numbers and
 * notation that prepareAssessment stored.
 */
#include "topics/harmony/chords/chorddrill.h"

#include "core/random.h"
#include "notation/notationentry.h"
#include "notation/notationevent.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/chordpatterns.h"
#include "soundmidi/notelistcompare.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/playstring.h"
#include "soundmidi/smf.h"
#include "topicsframework/registeredtopic.h"
#include "topics/harmony/chords/chordlevel.h"

#include <algorithm>

namespace {
// The range every voiced chord is fitted into (between the bass and treble of a grand staff).
constexpr int voicedClefEntry = 2;
// Split points used with notesAbove and notesBelow to share a voiced chord's notes between the
// treble and bass staves, for both the question and the answer.
constexpr int upperLimit = 59;
constexpr int lowerLimit = 60;
} // namespace

TMChoDrill::TMChoDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // Starts with cleared question fields so the form and the result page never read unset values.
    resetQuestion();
}

bool TMChoDrill::isJazz() const
{
    // The jazz topic is told apart by topic number; with no topic the drill counts as the other
    // chord topic.
    return topic && topic->TOPIC_NUM == chords::jazzChordTopic;
}

void TMChoDrill::resetQuestion()
{
    // Jazz names chords with terminology 3, the other topic with 2; choiceName and every caption
    // use this value.
    terminology = isJazz() ? 3 : 2;
    clef = 0;
    key = TKey::defaultMajor();
    questionText.clear();
    showKeySignature = false;
    questionType = 0;
    voiced = false;
    // drawnChords holds chords taken from the level's list, so it is emptied and marked as not
    // owning them.
    drawnChords.clear();
    drawnChords.owning = false;
    questionChord = nullptr;
    questionContext = nullptr;
    correctIndex = 0;
    chosenIndex = 0;
    questionNotes.clear();
    upperNotes.clear();
    lowerNotes.clear();
    answerNotes.clear();
    answerUpperNotes.clear();
    answerLowerNotes.clear();
    hideNotation = false;
    controllerText.clear();
    // Stays none until a question places the reference C; placeFromC leaves notes unplaced while
    // it is none.
    referenceC = TPitch::none();
}

// Returns 0 (identify) or 1 (notate), drawn evenly among the types the level enables, or -1 when
// it enables neither; e.g. with only question2 set the list is {1} and 1 is returned.
int TMChoDrill::chooseQuestionType(const TMChoLevel &level)
{
    QList<int> types;
    if (level.question1)
        types << 0;
    if (level.question2)
        types << 1;
    return types.isEmpty() ? -1 : types.at(randomInt(types.size()));
}

QString TMChoDrill::choiceName(int index) const
{
    // An index outside the drawn chords, such as -1 when no radio button is checked, gives an
    // empty name.
    if (index < 0 || index >= drawnChords.size())
        return QString();
    return drawnChords.at(index)->displayName(terminology);
}

TMidiPlayNoteList TMChoDrill::sortedLowToHigh(const TMidiPlayNoteList &notes)
{
    // Rests and other non-sounding notes are dropped; the stable sort keeps the catalogue order of
    // notes that compare equal.
    TMidiPlayNoteList sorted;
    for (const TMidiPlayNote &n : notes) {
        if (n.isSounding())
            sorted.append(n);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TMidiPlayNote &a, const TMidiPlayNote &b) { return a.compare(b, false) < 0; });
    return sorted;
}

// Returns an empty string on success and an error text otherwise; every field it fills is reset
// first so nothing from the previous question survives.
QString TMChoDrill::generateQuestion()
{
    auto *level = qobject_cast<TMChoLevel *>(currentLevel());
    if (!level)
        return QStringLiteral("TMChoDrill.generateQuestion: There is no chord level");
    resetQuestion();
    // Must come before startingPitch below, which draws from the range prepared here.
    level->prepareStartRange();

    questionType = chooseQuestionType(*level);
    if (questionType < 0)
        return QStringLiteral("TMChoDrill.generateQuestion: Unable to choose question type");

    // The clef of the user's instrument wins; the level's clefs are used only when that gives
    // none.
    clef = userInstrumentClef();
    if (clef == TClefTypeClass::ctNone)
        clef = level->clefs.randomClef();
    if (clef == TClefTypeClass::ctNone)
        return QStringLiteral("TMChoDrill.generateQuestion: Unable to choose clef type");

    // Up to six chords are drawn for the answer buttons; the returned index marks the question
    // chord among them.
    correctIndex = level->chords.chooseChords(drawnChords, 6, false);
    if (correctIndex < 0 || correctIndex >= drawnChords.size())
        return QStringLiteral("TMChoDrill.generateQuestion: Unable to choose chord");
    questionChord = drawnChords.at(correctIndex);

    controllerText = TLevelControllers::resolveForClass(controllers, cls.data(), level->controllers, customPractice);

    // A chord without voicings is shown as written rather than as an empty staff.
    voiced = isJazz() && questionType == 0 && level->useVoiced && questionChord->hasVoicings();
    // A voiced chord is fitted into the grand-staff range instead of the clef's own range.
    const int fitEntry = voiced ? voicedClefEntry : clef;

    // In a key, the chord and its reference C are moved together to the context's degree of a
    // random key with that context's tonality; then C is taken off and the chord fitted.
    if (level->usesKeys()) {
        questionContext = questionChord->randomContext();
        if (!questionContext)
            return tr("TMChoDrill.generateQuestion: Unable to choose a key");
        key = TKey::randomKey(level->keys.keys, TTonality(questionContext->TONALITY));
        if (key.keyTonality == TTonalityClass::tonNone)
            return tr("TMChoDrill.generateQuestion: Unable to choose a key");
        questionNotes = withReferenceC(questionChord->voicingNotes(voiced, false, true));
        transposeToKeyDegree(questionNotes, key, questionContext->degree);
        takeReferenceC(fitEntry);
        showKeySignature = level->showKeySignature;
    } else {
        // Without keys, the chord's first chosen context, if any, is kept, and the chord is placed
        // from a start pitch chosen to fit its span.
        questionContext = questionChord->chosenContexts.isEmpty() ? nullptr : questionChord->chosenContexts.at(0);
        const TMidiPlayNoteList notes = questionChord->voicingNotes(voiced, false, true);
        const TPitch start = level->startNoteRange.startingPitch(pitchSpan(notes), true, randomBool());
        questionNotes = withReferenceC(notes);
        transposeToStartPitchKeepingFirst(questionNotes, start);
        takeReferenceC(fitEntry);
        showKeySignature = false;
    }
    // A chord with no notes ends the question with an error.
    if (questionNotes.isEmpty())
        return QStringLiteral("TMChoDrill.generateQuestion: Unable to choose chord");
    upperNotes = notesAbove(questionNotes, upperLimit);
    lowerNotes = notesBelow(questionNotes, lowerLimit);

    if (questionType == 0) {
        questionText = tr("What chord is this?");
        // Identifying needs no note entry; the notation may be hidden only when an answer device
        // is set up, so otherwise the chord can still be seen.
        controllers.setNoteEntry(false);
        if (controllers.count() > 0)
            hideNotation = level->identifyHideNotation;
        questionDescription = tr("Identify this chord");
    } else {
        const QString name = questionChord->displayName(terminology);
        // The device is named in the text only when it is the sole way to enter notes.
        const bool onDevice = !controllerText.isEmpty() && level->controllers.disableOtherEntry;
        if (isJazz())
            questionText = onDevice ? tr("Enter a %1 chord on the %2, using a stacked voicing.").arg(name, controllerText)
                                    : tr("Enter a %1 chord, using a stacked voicing.").arg(name);
        else
            questionText = onDevice ? tr("Enter a %1 chord on the %2.").arg(name, controllerText)
                                    : tr("Enter a %1 chord.").arg(name);
        questionDescription = tr("Enter this chord");
        controllers.setNoteEntry(true);
    }
    return QString();
}

// Puts a C in referenceOctave before the notes, so every later transposition of the list also
// records where the chords' writing origin went.
TMidiPlayNoteList TMChoDrill::withReferenceC(const TMidiPlayNoteList &notes)
{
    TMidiPlayNoteList list = notes;
    insertNote(list, 0, TNoteNameClass::nnC, referenceOctave, 1, false, 0);
    return list;
}

void TMChoDrill::transposeToStartPitchKeepingFirst(TMidiPlayNoteList &list, const TPitch &start)
{
    // The chord after the reference C takes the start pitch on its first note; C moves with it.
    if (list.size() < 2)
        return;
    // cNumber is the reference C's note number shifted by the same semitones as the chord's first
    // note: if that note moved from before to before + 7, C moves up 7 too.
    TMidiPlayNoteList chord = list.mid(1);
    const int before = chord.first().noteNum;
    const TNoteName movedC = transposeToStartPitch(chord, start);
    const int cNumber = list.first().noteNum + chord.first().noteNum - before;
    // cNumber / 12 - 1 is only a first guess at the octave. A spelling of movedC such as B sharp
    // or C flat may belong to the octave beside it, so the neighbouring octaves are tried and the
    // one whose note number equals cNumber is kept.
    TPitch c(movedC, cNumber / 12 - 1);
    for (int octave = c.octave - 1; octave <= c.octave + 1; ++octave) {
        if (TPitch(movedC, octave).noteNumber() == cNumber)
            c.octave = octave;
    }
    // The chord keeps its transposed notes and the moved C goes back in front, where
    // takeReferenceC expects it.
    list = chord;
    insertNote(list, 0, c.noteName, c.octave, 1, false, 0);
}

void TMChoDrill::takeReferenceC(int fitEntry)
{
    if (questionNotes.isEmpty())
        return;
    // fitToClefRange moves the chord by whole octaves and reports how many; C takes the same
    // shift, so referenceC still marks the origin of the chord as now placed.
    referenceC = questionNotes.first().pitch();
    questionNotes.removeFirst();
    const int octaves = fitToClefRange(questionNotes, fitEntry);
    referenceC.octave += octaves;
}

TMidiPlayNoteList TMChoDrill::placeLikeQuestion(const TMidiPlayNoteList &notes) const
{
    return placeFromC(notes, referenceC);
}

TMidiPlayNoteList TMChoDrill::placeFromC(const TMidiPlayNoteList &notes, const TPitch &reference)
{
    // Empty notes or an unplaced reference leave the notes as written.
    if (notes.isEmpty() || reference.isNone())
        return notes;
    TMidiPlayNoteList list = withReferenceC(notes);
    // Moving the list so its leading C lands on the reference carries the notes by the same
    // interval the question chord was moved; the C is then dropped.
    transposeToStartPitch(list, reference);
    list.removeFirst();
    return list;
}

QString TMChoDrill::drillInfo()
{
    // Identify questions report the chord's name, notate questions the pitch names of the notes
    // asked for.
    if (questionType == 0)
        return questionChord ? questionChord->displayName(terminology) : QString();
    if (questionType == 1)
        return pitchNamesText(questionNotes);
    return QStringLiteral("TMChoDrill.drillInfo: Unhandled question type %1").arg(questionType);
}

QString TMChoDrill::isAnswerCorrect()
{
    if (questionType == 0) {
        // The answer lists are rebuilt for the result page on each call, so a missing choice
        // leaves them empty.
        answerNotes.clear();
        answerUpperNotes.clear();
        answerLowerNotes.clear();
        if (chosenIndex < 0 || chosenIndex >= drawnChords.size())
            return tr("Answer not selected.");
        // The chosen chord moves exactly as the question chord did: every chord is written from C, so
        // aligning first notes would put a voicing or an inversion on another root.
        TChord *chosen = drawnChords.at(chosenIndex);
        // The chosen chord is voiced only when the question was and the chord has voicings itself.
        answerNotes = placeLikeQuestion(chosen->voicingNotes(voiced && chosen->hasVoicings(), false, true));
        answerUpperNotes = notesAbove(answerNotes, upperLimit);
        answerLowerNotes = notesBelow(answerNotes, lowerLimit);
        if (chosenIndex == correctIndex)
            return QString();
        return tr("The chord was %1.  You chose %2").arg(choiceName(correctIndex), choiceName(chosenIndex));
    }
    if (questionType == 1)
        return checkEnteredChord();
    return QStringLiteral("TMChoDrill.isAnswerCorrect: Unhandled question type %1").arg(questionType);
}

TMChoDrill::EnteredJudgement TMChoDrill::judgeEntered(const TMidiPlayNoteList &question,
                                                     const TMidiPlayNoteList &answer)
{
    TMidiPlayComparePitch record;
    // Notes are compared by spelling, so an enharmonic note is not exact; onlySpellingWrong then
    // picks out a chord that sounds right.
    record.byNoteNumber = false;
    const TMidiPlayNoteList expected = sortedLowToHigh(question);
    const TMidiPlayNoteList written = sortedLowToHigh(answer);
    comparePitches(expected, written, record);
    EnteredJudgement j;
    j.expected = expected.size();
    j.exact = record.exact;
    // extra counts written notes beyond the expected number; writing too few gives 0 here and
    // shows up as missing exact matches instead.
    const int extra = std::max(0, int(written.size()) - int(expected.size()));
    j.right = j.exact == j.expected && extra == 0;
    j.onlySpelling = !j.right && record.onlySpellingWrong();
    // When at least one note is exact, one is taken off both counts for the given first note. E.g.
    // four expected notes, the student adds three with one misspelled: exact 3, extra 0, not
    // right; the counts become expected 3, exact 2, incorrect 1.
    if (j.expected > 0 && j.exact > 0) {
        --j.expected;
        --j.exact;
    }
    j.incorrect = extra + j.expected - j.exact;
    return j;
}

QString TMChoDrill::checkEnteredChord()
{
    const EnteredJudgement j = judgeEntered(questionNotes, answerNotes);
    // Records the counts on the drill before the verdict text is built.
    setComplexCounts(j.expected, j.incorrect, j.exact);
    if (j.right)
        return QString();
    QString text = tr("The chord was %1.").arg(questionChord ? questionChord->displayName(terminology) : QString());
    if (j.onlySpelling)
        text += QLatin1Char('\n')
                + tr("The chord you clicked in would sound correct, but the notes on the staff weren't correct.");
    return text;
}

IDrillResultPage *TMChoDrill::buildResultForm(QWidget *parent)
{
    TMidiPlayNoteList question = questionNotes;
    TMidiPlayNoteList answer = answerNotes;
    // Working on copies keeps the drill's own lists unchanged while makeChord shapes them for
    // display.
    makeChord(question, false, true, 1);
    makeChord(answer, false, true, 1);

    TResultForm *page = TResultForm::instance(this, parent);
    page->showTwoScorePage();
    page->scoreTwoTop()->score()->timeSigDraw = false;
    page->scoreTwoBottom()->score()->timeSigDraw = false;
    page->setScoreTwoCaptionsSmall(false);
    const QString lower = questionType == 0
                              ? (chosenIndex >= 0 && chosenIndex < drawnChords.size()
                                     ? tr("Your Answer - %1").arg(choiceName(chosenIndex))
                                     : tr("Your Answer - (no answer)"))
                              : tr("Your Answer");
    page->setScoreTwoCaptions(tr("Correct Answer - %1").arg(choiceName(correctIndex)), lower);
    // Without a shown key signature both scores get one with no accidentals.
    const TKeySignature signature = showKeySignature ? key.keySignature : TKeySignature(0, true);

    TMidiPlayNoteList qUpper = notesAbove(question, upperLimit), qLower = notesBelow(question, lowerLimit);
    TMidiPlayNoteList aUpper = notesAbove(answer, upperLimit), aLower = notesBelow(answer, lowerLimit);
    // Both scores take the grand-staff layout when the question was voiced and either chord has
    // notes on both sides of the split, so they stay comparable.
    if (voiced && ((!qUpper.isEmpty() && !qLower.isEmpty()) || (!aUpper.isEmpty() && !aLower.isEmpty())))
        page->setScoreTwoNotesTwoStaves(qUpper, qLower, aUpper, aLower, signature, 8);
    else
        page->setScoreTwoNotes(question, answer, signature, clef, 8);
    page->scoreTwoTop()->refresh();
    page->scoreTwoBottom()->refresh();
    // The answer score appears only for a wrong answer that has notes.
    page->showScoreTwoBottom(!correct && !answer.isEmpty());

    m_playQuestion = chordPlayStyleCopy(question, 2);
    // Only a wrong answer is replayed; a null pointer tells the page there is none.
    m_playAnswer = correct ? TMidiPlayNoteList() : chordPlayStyleCopy(answer, 2);
    page->setPlaybackNotes(m_playAnswer.isEmpty() ? nullptr : &m_playAnswer, &m_playQuestion, nullptr);
    page->setQuestionNotation(page->scoreTwoTop(), -1);
    page->setUserAnswerNotation(page->scoreTwoBottom(), -1);
    return page;
}

// Stores in the assessor what assess needs to judge the question without this drill: the
// question's play string, the reference C, the type, the chord number and the notation shown.
// Identify questions also store the choices with their chord numbers in the same order. Returns
// false without an assessor of this class or a question chord.
bool TMChoDrill::prepareAssessment(Question &question, QObject *assessorObject)
{
    auto *assessor = qobject_cast<TMChoAssessor *>(assessorObject);
    if (!assessor || !questionChord)
        return false;
    assessor->correctMPNotes = notesToPlayString(questionNotes, false);
    TMidiPlayNoteList reference;
    if (!referenceC.isNone())
        insertNote(reference, 0, referenceC.noteName, referenceC.octave, 1, false, 0);
    assessor->referenceMP = notesToPlayString(reference, false);
    assessor->questionType = questionType;
    question.instructions = questionText;

    auto score = QSharedPointer<TNotationScore>::create();
    score->timeSigDraw = false;
    score->justified = bkSingleMiddle;
    score->defaultClefType = clef;
    if (showKeySignature)
        score->setKeySignature(key.keySignature);
    TMidiPlayNoteList all = questionNotes, upper = upperNotes, lower = lowerNotes;
    makeChord(all, false, true, 1);
    makeChord(upper, false, true, 1);
    makeChord(lower, false, true, 1);
    TNotationPart *first = score->addPart();
    // Two braced parts are used only when the chord was voiced and both halves have notes; assess
    // reads this part count to know whether the question was voiced.
    if (voiced && !upperNotes.isEmpty() && !lowerNotes.isEmpty()) {
        first->setClefType(TClefTypeClass::ctTreble);
        first->hasBrace = true;
        first->addPlayNotes(upper, score.data(), 0, sdEither, true);
        TNotationPart *second = score->addPart();
        second->setClefType(TClefTypeClass::ctBass);
        second->addPlayNotes(lower, score.data(), 0, sdEither, true);
    } else {
        first->setClefType(clef);
        first->addPlayNotes(all, score.data(), 0, sdEither, true);
    }
    assessor->notation = score;
    assessor->questionValue = questionChord->CHORD_NUM;

    // The student sees a clone; the assessor keeps the full question score for feedback.
    auto copy = QSharedPointer<TNotationScore>(score->clone(true, false, true));
    if (questionType == 1) {
        // The student writes on one staff from the given lowest note, which stays.
        while (copy->partCount() > 1)
            delete copy->takePart(copy->partCount() - 1);
        copy->part(0)->clearMeasures();
        TMidiPlayNoteList given;
        if (!questionNotes.isEmpty())
            given.append(sortedLowToHigh(questionNotes).first());
        setDurationValues(given, 1);
        TNotationPart *part = copy->part(0);
        part->setClefType(clef);
        part->addPlayNotes(given, copy.data(), 0, sdEither, true);
        // The given note stays: the student adds the others to it.
        if (TNotationMeasure *m = part->measureOrNull(0))
            if (TNotationVoice *v = m->voiceOrNull(0))
                for (int i = 0; i < v->eventCount(); ++i)
                    for (int n = 0; n < v->event(i)->notes.count(); ++n)
                        v->event(i)->notes.note(n)->editable = false;
        part->editable = true;
        copy->setOption(eoChordBaseNotes, true);
        copy->setMouseMode(mmEditingChords);
        question.submitEnabled = true;
    } else {
        // Names and chord numbers are appended at the same index, so answer.choice indexes both
        // lists in assess.
        assessor->choice = correctIndex;
        auto list = QSharedPointer<TDrillChoices>::create();
        list->fixed = 3;
        assessor->values.clear();
        for (int i = 0; i < drawnChords.size(); ++i) {
            list->list << choiceName(i);
            assessor->values << drawnChords.at(i)->CHORD_NUM;
        }
        question.choices = list;
        assessor->choices = list;
    }
    question.notation = copy;
    return true;
}

// Judges a recorded answer from the stored fields only; the chord is looked up again by number for
// its caption.
bool TMChoAssessor::assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result)
{
    TChord *chord = TChordList::instance()->chords.findChord(questionValue);
    if (!chord || !notation || notation->partCount() == 0)
        return result.set(tr("Invalid question"), 6);
    const int terminology = topicNum == chords::jazzChordTopic ? 3 : 2;
    feedback.questionCaption = chord->displayName(terminology);
    feedback.questionNotation = TDrillFeedback::playableCopy(*notation);
    TMidiPlayNoteList correctNotes;
    parsePlayString(correctNotes, correctMPNotes, true);
    TMidiPlayNoteList answerNotes;

    if (questionType == 0) {
        // The choice must index both the names and the chord numbers.
        if (!choices || answer.choice < 0 || answer.choice >= choices->list.size() || answer.choice >= values.size())
            return result.set(tr("Invalid user answer"), 6);
        feedback.correct = answer.choice == choice;
        if (!feedback.correct) {
            feedback.answerCaption = choices->list.at(answer.choice);
            TChord *chosen = TChordList::instance()->chords.findChord(values.at(answer.choice));
            if (chosen) {
                // Two parts in the stored notation mean the question was voiced, so the chosen
                // chord is voiced too when it can be.
                const bool twoParts = notation->partCount() == 2;
                TMidiPlayNoteList reference;
                parsePlayString(reference, referenceMP, true);
                const TMidiPlayNoteList written = chosen->voicingNotes(twoParts && chosen->hasVoicings(), false, true);
                // With a recorded reference C the chosen chord gets the question's placement;
                // without one its first note is put on the question's first note.
                if (!reference.isEmpty()) {
                    answerNotes = TMChoDrill::placeFromC(written, reference.first().pitch());
                } else if (!correctNotes.isEmpty()) {
                    answerNotes = written;
                    transposeToStartPitch(answerNotes, correctNotes.first().pitch());
                }
                // The question's score is emptied and reused, so the answer keeps its clefs and
                // parts.
                auto score = TDrillFeedback::playableCopy(*notation);
                for (int p = 0; p < score->partCount(); ++p)
                    score->part(p)->clearMeasures();
                TMidiPlayNoteList upper = notesAbove(answerNotes, 59), lower = notesBelow(answerNotes, 60), all = answerNotes;
                makeChord(all, false, true, 1);
                makeChord(upper, false, true, 1);
                makeChord(lower, false, true, 1);
                if (twoParts && !upper.isEmpty() && !lower.isEmpty()) {
                    score->part(0)->addPlayNotes(upper, score.data(), 0, sdEither, true);
                    score->part(1)->addPlayNotes(lower, score.data(), 0, sdEither, true);
                } else {
                    score->part(0)->addPlayNotes(all, score.data(), 0, sdEither, true);
                }
                feedback.answerNotation = score;
            }
        }
    } else {
        // A notated answer must be one part of one measure, as prepareAssessment built it.
        if (!answer.notation || answer.notation->partCount() != 1 || answer.notation->part(0)->measureCount() != 1)
            return result.set(tr("Invalid user answer notation"), 6);
        answer.notation->part(0)->toPlayNotes(answerNotes, 0);
        // Same judgement as the live check, so recorded and live answers score alike.
        const TMChoDrill::EnteredJudgement j = TMChoDrill::judgeEntered(correctNotes, answerNotes);
        feedback.correct = j.right;
        if (!j.right) {
            if (j.onlySpelling)
                feedback.answerCaption = tr("Your answer would sound correct, but the notes on the staff weren't correct.");
            feedback.answerNotation = TDrillFeedback::playableCopy(*answer.notation);
        }
        feedback.complexExpected = j.expected;
        feedback.complexCorrect = j.exact;
        feedback.complexIncorrect = j.incorrect;
    }
    feedback.questionSMF = TDrillFeedback::brokenThenTogether(correctNotes);
    // Answer audio is built only for a wrong answer with notes.
    if (!feedback.correct && !answerNotes.isEmpty())
        feedback.answerSMF = TDrillFeedback::brokenThenTogether(answerNotes);
    return true;
}
