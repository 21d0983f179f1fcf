/*
 * Builds each interval question, judges answers and lays out the result page and a recorded
 * assessment. generateQuestion clears everything through resetQuestion, picks the question type,
 * clef and start note (chooseStart), and stores the two-note chord, prompt, feedback and answer
 * notes in the drill's fields, which every later call reads. isAnswerCorrect and
 * TMIntAssessor::assess both judge through judgeAnswer, so the drill and a replayed question
 * agree. prepareAssessment copies the question into the assessor's properties as play strings, and
 * assess parses them back. buildResultForm and prepareAssessment therefore need generateQuestion
 * to have succeeded first.
 */
#include "topics/pitch/intervals/intdrill.h"

#include "core/random.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/chordpatterns.h"
#include "soundmidi/notelistqueries.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/playstring.h"
#include "soundmidi/smf.h"
#include "theory/interval.h"
#include "topics/pitch/intervals/intlevel.h"

namespace {

using I = TIntervalNameClass;

// The notes of a list as one chord: every note starts with the next one but the last, a whole note.
void makeOneChord(TMidiPlayNoteList &notes)
{
    // The duration pattern matters after reverseNotes: intervalNotes gives durations 0 then 1, a
    // reversed pair would be 1 then 0, and this rewrites it to 0 then 1 so the pair again sounds
    // and shows as one chord.
    for (int i = 0; i < notes.size(); ++i)
        notes[i].duration = i + 1 < notes.size() ? 0 : 1;
}

// value becomes the note's length: intervalNotes passes 0 for a note that starts with the next one
// and 1 for the last note of the chord.
TMidiPlayNote noteOf(const TPitch &pitch, int value)
{
    return TMidiPlayNote(pitch.noteName, pitch.octave, value, false, 0);
}

// The octave of a note for comparing staff positions (a B sharp counts in the octave of its letter).
bool isBelowOnStaff(const TMidiPlayNote &a, const TMidiPlayNote &b)
{
    if (a.octave != b.octave)
        return a.octave < b.octave;
    // Within one octave the letter decides, and two spellings of one letter fall back to the
    // note-name order. This keeps the test strict: a note is never below itself, so equal notes
    // are never swapped. For example, E4 against C5 is decided by the octaves alone.
    return noteLetter(a.noteName) < noteLetter(b.noteName)
           || (noteLetter(a.noteName) == noteLetter(b.noteName) && int(a.noteName) < int(b.noteName));
}

// Only notes whose isSounding holds are counted, so non-sounding entries in an entered or built
// list never count toward the two notes an interval needs.
TMidiPlayNoteList soundingNotes(const TMidiPlayNoteList &notes)
{
    TMidiPlayNoteList out;
    for (const TMidiPlayNote &note : notes)
        if (note.isSounding())
            out << note;
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------------

QString TMIntAssessor::judgeAnswer(int questionType, bool descending, int questionInterval,
                                   const TMidiPlayNoteList &questionNotes, int correctInterval,
                                   const QString &feedback, int &userDirection, int &userInterval,
                                   TMidiPlayNoteList &userNotes)
{
    Q_UNUSED(questionInterval)
    const TMidiPlayNote first = questionNotes.value(0);
    if (questionType == TMIntDrill::Enter) {
        // Enter answers must contain exactly two sounding notes; anything else is rejected with
        // its own message before any interval is measured.
        const TMidiPlayNoteList entered = soundingNotes(userNotes);
        if (entered.size() != 2)
            return tr("Your interval must have two notes!");
        TMidiPlayNote lower = entered.at(0);
        TMidiPlayNote upper = entered.at(1);
        // Puts the pair in staff order so that lower and upper follow written position, not the
        // order the notes were entered in.
        if (isBelowOnStaff(upper, lower))
            std::swap(lower, upper);
        // The direction comes from whether the user started on the given note. For example, in an
        // ascending question from C5, C5+E5 starts on C5 and gives direction 0 (ascending). A4+C5
        // has A4 as its lower note, so it counts as 1, going down from C5.
        const TMidiPlayNote &start = descending ? upper : lower;
        const bool startsOnGiven = start.noteName == first.noteName && start.octave == first.octave;
        userDirection = startsOnGiven ? (descending ? 1 : 0) : (descending ? 0 : 1);
        userInterval = intervalBetween(lower.pitch(), upper.pitch());
        // A zero-step interval entered with the given note not at the bottom is measured from the
        // upper note down to the lower note and counted as ascending, so a unison spelling gets a
        // direction only from this rule.
        if (intervalSteps(userInterval) == 0 && !(lower.noteName == first.noteName && lower.octave == first.octave)) {
            userInterval = intervalBetween(upper.pitch(), lower.pitch());
            userDirection = 0;
        }
        // Zero-step intervals get no direction word in the message.
        const QString direction = intervalSteps(userInterval) == 0 ? QString()
                                  : userDirection == 1           ? tr(" descending")
                                                                 : tr(" ascending");
        QString text;
        const int questionDirection = descending ? 1 : 0;
        // An empty text is the signal for a right answer. The right interval in the wrong
        // direction gets its own message instead of the interval name.
        if (userInterval == correctInterval && userDirection == questionDirection)
            text.clear();
        else if (userInterval == correctInterval)
            text = feedback + QStringLiteral("  ") + tr("You entered the correct interval but in the opposite direction.");
        else
            text = feedback + QStringLiteral("  ") + tr("You entered %1%2.").arg(intervalName(userInterval), direction);
        // For descending questions the entered notes are reversed and made into one chord again
        // (see makeOneChord) before they are stored back for display and playback.
        if (descending) {
            TMidiPlayNoteList reversed = userNotes;
            reverseNotes(reversed);
            makeOneChord(reversed);
            userNotes = reversed;
        }
        return text;
    }
    // Choice answers arrive with the interval already set; the -1 default means nothing was
    // chosen.
    if (userInterval < 0)
        return tr("Answer not selected.");
    // A chosen interval has no direction of its own, so it takes the question's.
    userDirection = descending ? 1 : 0;
    if (userInterval == correctInterval)
        return QString();
    const QString text = feedback + QStringLiteral("  ") + tr("You chose %1.").arg(intervalName(userInterval));
    // For a wrong inverse answer, the notes are built from the question's second note, downward
    // when the question interval is compound, the same way generateQuestion builds the correct
    // inversion. Other types build upward from the first note.
    if (questionType == TMIntDrill::Inverse) {
        const TPitch from = questionNotes.value(1).pitch();
        userNotes = TMIntDrill::intervalNotes(from, userInterval, intervalIsCompound(questionInterval));
    } else {
        userNotes = TMIntDrill::intervalNotes(first.pitch(), userInterval, false);
    }
    return text;
}

// Rebuilds the question from the assessor's stored play strings, judges the recorded answer with
// judgeAnswer and fills the feedback scores, captions and sounds. Malformed input ends early
// through result.set.
bool TMIntAssessor::assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result)
{
    TMidiPlayNoteList questionNotes;
    TMidiPlayNoteList answerNotes;
    parsePlayString(questionNotes, questionMP, true);
    parsePlayString(answerNotes, correctMP, true);
    TMidiPlayNoteList userNotes;
    // -1 lets an Enter answer start with no interval; judgeAnswer computes one from the entered
    // notes.
    int userInterval = -1;
    if (questionType == TMIntDrill::Enter) {
        // An entered answer is read only from a notation with exactly one part holding exactly one
        // measure.
        if (!answer.notation || answer.notation->partCount() != 1 || answer.notation->part(0)->measureCount() != 1)
            return result.set(tr("Invalid user answer notation"), 6);
        answer.notation->part(0)->toPlayNotes(userNotes, 0);
    } else {
        if (values.isEmpty())
            return result.set(tr("Invalid answer choices"), 16);
        // The choice indexes values, which prepareAssessment filled in the same order as the
        // displayed choice list.
        if (answer.choice < 0 || answer.choice >= values.size())
            return result.set(tr("Invalid user answer"), 6);
        userInterval = values.at(answer.choice);
    }
    int userDirection = 0;
    // With an empty feedback prefix, any wrong answer still yields non-empty text, so emptiness
    // alone marks correctness.
    const QString text = judgeAnswer(questionType, questionDirection == 1, questionInterval, questionNotes,
                                     correctInterval, QString(), userDirection, userInterval, userNotes);
    feedback.correct = text.isEmpty();
    feedback.questionCaption = questionType == TMIntDrill::Inverse
                                   ? tr("%1 & %2 (inverse)").arg(intervalName(questionInterval), intervalName(correctInterval))
                                   : intervalName(questionInterval);
    // The question score shows questionMPFeedback, which prepareAssessment set from
    // correctAnswerNotes.
    auto score = QSharedPointer<TNotationScore>::create();
    score->defaultClefType = questionClef;
    score->timeSigDraw = false;
    if (questionShowKeySig)
        score->setKeySignature(questionKey.keySignature);
    score->addPart()->addPlayString(questionMPFeedback, score.data(), 0, 0, true);
    feedback.questionNotation = score;
    if (!feedback.correct) {
        feedback.answerCaption = intervalName(userInterval);
        // The user's answer gets a score only when it has exactly two sounding notes. An
        // unspellable chosen interval (intervalNotes returns one note) or a bad entry only gets
        // the caption suffix.
        if (soundingNotes(userNotes).size() == 2) {
            auto answerScore = QSharedPointer<TNotationScore>::create();
            answerScore->defaultClefType = questionClef;
            answerScore->timeSigDraw = false;
            answerScore->addPart()->addPlayNotes(userNotes, answerScore.data(), 0, 0, true);
            feedback.answerNotation = answerScore;
        } else {
            feedback.answerCaption += tr(" - cannot be represented in notation");
        }
    }
    // Playback as the drill's own result page gives it: broken, then together.
    TMidiPlayNoteList played = chordPlayStyleCopy(questionNotes, 2);
    // For inverse questions the inversion is played after the question interval, matching
    // buildResultForm.
    if (questionType == TMIntDrill::Inverse)
        played << chordPlayStyleCopy(answerNotes, 2);
    feedback.questionSMF = QSharedPointer<TSMF>::create();
    feedback.questionSMF->setNotes(played, 0);
    if (!feedback.correct && soundingNotes(userNotes).size() == 2)
        feedback.answerSMF = TDrillFeedback::brokenThenTogether(userNotes);
    return true;
}

// ---------------------------------------------------------------------------------------------------

TMIntDrill::TMIntDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    resetQuestion();
}

TMIntLevel *TMIntDrill::level() const
{
    return qobject_cast<TMIntLevel *>(currentLevel());
}

void TMIntDrill::resetQuestion()
{
    // The constructor and every generateQuestion start here, so a question that fails part way
    // leaves these defaults rather than fields from an older question.
    questionType = Identify;
    clef = 0;
    descending = false;
    key = TKey(TTonalityClass::tonMajor, 0, true);
    questionInterval = -1;
    questionNotes.clear();
    correctAnswerNotes.clear();
    prompt.clear();
    showKeySignature = false;
    correctInterval = -1;
    feedback.clear();
    answerNotes.clear();
    choices.clear();
    userDirection = 0;
    userInterval = -1;
    userNotes.clear();
    hideNotation = false;
    compound = false;
}

// If the interval cannot be spelled from the pitch, the single note is given length 1 so it still
// sounds; callers check for size 2 to detect this.
TMidiPlayNoteList TMIntDrill::intervalNotes(const TPitch &from, int interval, bool down)
{
    TMidiPlayNoteList notes;
    notes << noteOf(from, 0);
    const TPitch to = pitchPlusInterval(from, TIntervalName(interval), down ? TDirectionClass::dirDown
                                                                              : TDirectionClass::dirUp);
    if (to.isNone())
        notes[0].duration = 1;
    else
        notes << noteOf(to, 1);
    return notes;
}

// The start note and interval come either from random start notes (interval groups 4 and 5, no
// key) or from a key chosen by the level (groups 6 and 7 for major keys, 8 and 9 otherwise). In
// each pair the second group means descending. An error text is returned when the level offers
// nothing usable.
QString TMIntDrill::chooseStart(TMIntLevel *level, TPitch &start, int &group)
{
    const bool inverse = questionType == Inverse;
    const bool allowUnison = questionType != Enter;
    if (level->startRandom) {
        const TLevelIntervalGroup::Pair pair = level->intervals.chooseQuestion(4, 5, choices, 26, inverse, allowUnison);
        if (pair.second < 0 || pair.second == I::intNone)
            return tr("TMIntTopic.generateQuestion: No start random interval found.");
        questionInterval = pair.second;
        // A unison drawn from the descending group is moved to group 4, so it is never treated as
        // descending.
        group = pair.first == 5 && intervalSteps(questionInterval) == 0 ? 4 : pair.first;
        descending = group == 5;
        compound = level->intervals.countCompoundInGroups(4, 5) > 0;
        const int quality = intervalQuality(questionInterval);
        // Double-accidental start notes are allowed on randomPercent(20) for quality 0, on
        // randomPercent(50) for quality 1, and always for other qualities.
        const bool doubles = quality == 0 ? randomPercent(20) : quality == 1 ? randomPercent(50) : true;
        QList<TNoteName> candidates;
        // A name joins the candidates only if the interval can be spelled from it at octave 5 in
        // the chosen direction, so the pick below always has a second note.
        for (int n = 0; n < 35; ++n) {
            const TNoteName name = TNoteName(n);
            if (!doubles && isDoubleAccidental(name))
                continue;
            const TPitch to = pitchPlusInterval(TPitch(name, 5), TIntervalName(questionInterval),
                                                descending ? TDirectionClass::dirDown : TDirectionClass::dirUp);
            if (!to.isNone())
                candidates << name;
        }
        if (candidates.isEmpty())
            return tr("TMIntTopic.generateQuestion: No start note found for interval %1").arg(intervalName(questionInterval));
        start = TPitch(candidates.at(randomInt(candidates.size())), 5);
        key = TKey(TTonalityClass::tonNone, 0, true);
        showKeySignature = false;
        return QString();
    }
    if (level->keys.keys.isEmpty())
        return tr("TMIntTopic.generateQuestion: No keys selected.");
    key = level->keys.keys.at(randomInt(level->keys.keys.size()));
    const bool major = key.keyTonality == TTonalityClass::tonMajor;
    const int g1 = major ? 6 : 8;
    const TLevelIntervalGroup::Pair pair = level->intervals.chooseQuestion(g1, g1 + 1, choices, 26, inverse, allowUnison);
    if (pair.second < 0 || pair.second == I::intNone)
        return tr("TMIntTopic.generateQuestion: No major/minor intervals selected.");
    questionInterval = pair.second;
    group = pair.first;
    // In key mode the unison case is handled by clearing the direction rather than changing the
    // group.
    descending = group == g1 + 1 && intervalSteps(questionInterval) != 0;
    compound = level->intervals.countCompoundInGroups(g1, g1 + 1) > 0;
    // Key questions always start on the tonic at octave 5; the clef fitting in generateQuestion
    // may move it later.
    start = TPitch(key.tonic(), 5);
    showKeySignature = level->showKeySignature;
    return QString();
}

QString TMIntDrill::generateQuestion()
{
    resetQuestion();
    // Without a TMIntLevel the drill cannot generate, and it reports this as a text rather than
    // failing silently.
    TMIntLevel *lvl = level();
    if (!lvl)
        return QStringLiteral("TMIntDrill.generateQuestion: No level.");
    QList<int> types;
    if (lvl->identify)
        types << Identify;
    if (lvl->enter)
        types << Enter;
    if (lvl->inverse)
        types << Inverse;
    if (types.isEmpty())
        return QStringLiteral("TMIntDrill.generateQuestion: Unable to choose question type");
    // The type is drawn evenly from the kinds the level enables.
    questionType = types.at(randomInt(types.size()));

    // The user's instrument clef takes priority; the level's clefs are used only when that gives
    // none. A clef past tenor is refused.
    clef = userInstrumentClef();
    if (clef == TClefTypeClass::ctNone)
        clef = lvl->clefs.randomClef();
    if (clef == TClefTypeClass::ctNone || clef > TClefTypeClass::ctTenor)
        return QStringLiteral("TMIntDrill.generateQuestion: Unable to choose clef type");

    const QString controllerText = TLevelControllers::resolveForClass(controllers, cls.data(), lvl->controllers, customPractice);
    givenPitch.octave = 5;

    TPitch start;
    int group = 4;
    const QString error = chooseStart(lvl, start, group);
    if (!error.isEmpty())
        return error;

    // Notes: the starting note and the second note as one chord, fitted into the clef.
    questionNotes = intervalNotes(start, questionInterval, descending);
    // Fewer than two notes means the interval has no spelling from this start.
    if (questionNotes.size() != 2)
        return tr("TMIntTopic.generateQuestion: No start note found for interval %1").arg(intervalName(questionInterval));
    // After fitToVoiceRange, one octave correction is applied: down if the higher note is outside
    // the clef, otherwise up if the lower one is. At most one shift happens, and the result is not
    // rechecked.
    fitToVoiceRange(questionNotes, clef);
    // On equal note numbers the first note counts as the higher one.
    const int high = questionNotes.at(0).noteNum >= questionNotes.at(1).noteNum ? 0 : 1;
    const TMidiPlayNote &h = questionNotes.at(high);
    const TMidiPlayNote &l = questionNotes.at(1 - high);
    if (!isWithinClefRange(TClefType(clef), h.noteName, h.octave))
        shiftOctaves(questionNotes, -1);
    else if (!isWithinClefRange(TClefType(clef), l.noteName, l.octave))
        shiftOctaves(questionNotes, 1);

    // Only Enter questions stay descending. Other types are reversed so the lower note comes first
    // and the question becomes ascending, which is also what the assessor records as
    // questionDirection.
    if (questionType != Enter && descending) {
        descending = false;
        reverseNotes(questionNotes);
        makeOneChord(questionNotes);
    }
    // Inverse replaces givenPitch with the second note below.
    givenPitch = questionNotes.at(0).pitch();
    // A separate copy, because answerNotes differs from questionNotes for inverse questions.
    correctAnswerNotes = questionNotes;

    const bool controllersInUse = controllers.hasController;
    switch (questionType) {
    case Identify:
        controllers.setNoteEntry(false);
        // Notation is hidden only when a controller is in use and the level asks for it.
        hideNotation = controllersInUse && lvl->hideNotation;
        correctInterval = questionInterval;
        answerNotes = questionNotes;
        prompt = tr("What interval is this?");
        feedback = tr("The interval was %1.").arg(intervalName(correctInterval));
        break;
    case Enter: {
        controllers.setNoteEntry(true);
        correctInterval = questionInterval;
        answerNotes = questionNotes;
        const QString direction = intervalSteps(questionInterval) == 0 ? QString()
                                  : descending                           ? tr(" DESCENDING")
                                                                         : tr(" ASCENDING");
        const QString text = QStringLiteral("%1%2").arg(intervalName(questionInterval), direction);
        // The controller is named in the prompt only when the level turns off every other way of
        // entering notes.
        if (!controllerText.isEmpty() && lvl->controllers.disableOtherEntry)
            prompt = tr("Enter this interval on the %1: %2").arg(controllerText, text);
        else
            prompt = tr("Enter this interval: %1").arg(text);
        feedback = tr("The interval was %1%2.").arg(intervalName(questionInterval), direction.toLower());
        break;
    }
    case Inverse: {
        controllers.setNoteEntry(false);
        hideNotation = controllersInUse && lvl->hideNotation;
        // The correct answer is the inversion, built from the question's second note, downward
        // when the question interval is compound.
        correctInterval = intervalInversion(questionInterval);
        givenPitch = questionNotes.at(1).pitch();
        answerNotes = intervalNotes(givenPitch, correctInterval, intervalIsCompound(questionInterval));
        prompt = tr("What is the INVERSE of this interval?");
        feedback = tr("The inverse of %1 is %2.").arg(intervalName(questionInterval), intervalName(correctInterval));
        break;
    }
    default:
        return QStringLiteral("TMIntDrill.generateQuestion: Unhandled question type %1").arg(questionType);
    }
    questionDescription = prompt;

    // Solfege syllables: fixed to the key of a tonic question, else to the first note.
    const int octaves = compound ? 2 : 1;
    const int span = octaveSpan(answerNotes);
    if (key.keyTonality != TTonalityClass::tonNone)
        options.solfege.setKey(key, questionNotes.at(0).pitch(), !descending, span, octaves, TScaDeg(1, 0));
    else
        options.solfege.setDoNote(questionNotes.at(0).noteName, questionNotes.at(0).pitch(), !descending, span, octaves);
    return QString();
}

// The play string printed as correctMP here is that of questionNotes.
QString TMIntDrill::drillInfo()
{
    return QStringLiteral("correctInterval: %1,  correctMP: %2")
        .arg(intervalName(correctInterval), notesToPlayString(questionNotes, false));
}

// Uses the same judgement as the assessor, with the drill's own feedback as prefix. It also fills
// userDirection, userInterval and userNotes, which buildResultForm shows.
QString TMIntDrill::isAnswerCorrect()
{
    return TMIntAssessor::judgeAnswer(questionType, descending, questionInterval, questionNotes, correctInterval,
                                      feedback, userDirection, userInterval, userNotes);
}

IDrillResultPage *TMIntDrill::buildResultForm(QWidget *parent)
{
    // The top score shows the correct notes, plus a second bar with the inversion for inverse
    // questions; the bottom score shows the user's notes and is displayed only when the answer is
    // wrong.
    TResultForm *page = TResultForm::instance(this, parent);
    page->showTwoScorePage();
    const TKeySignature signature = showKeySignature ? key.keySignature : TKeySignature();
    for (TNotation *n : {page->scoreTwoTop(), page->scoreTwoBottom()}) {
        n->score()->reset();
        n->score()->defaultClefType = clef;
        n->score()->timeSigDraw = false;
    }
    page->setScoreTwoPart(true, correctAnswerNotes, clef, signature);
    TNotationScore *top = page->scoreTwoTop()->score();
    // partCount is checked because measureOrNull(1) needs the part that setScoreTwoPart was
    // expected to add.
    if (questionType == Inverse && top->partCount() > 0) {
        top->addBar(-1);
        top->alignBarsAndParts();
        if (TNotationMeasure *measure = top->part(0)->measureOrNull(1))
            measure->addPlayNotes(answerNotes, 0, 0);
        page->scoreTwoTop()->refresh();
    }
    page->setQuestionNotation(page->scoreTwoTop(), -1);
    page->setScoreTwoPart(false, userNotes, clef, signature);
    if (!correct)
        page->setUserAnswerNotation(page->scoreTwoBottom(), -1);

    const QString upper = questionType == Inverse
                              ? tr("%1 & %2 (inverse)").arg(intervalName(questionInterval), intervalName(correctInterval))
                              : tr("Correct Answer - %1").arg(intervalName(questionInterval));
    const QString lower = tr("Your Answer - %1").arg(intervalName(userInterval));

    m_playQuestion = chordPlayStyleCopy(questionNotes, 2);
    if (questionType == Inverse)
        m_playQuestion << chordPlayStyleCopy(answerNotes, 2);
    m_playUser = chordPlayStyleCopy(userNotes, 2);
    // The user's notes are offered for playback only when wrong and exactly two sounding notes, as
    // in assess.
    const bool playUser = !correct && soundingNotes(userNotes).size() == 2;
    page->setPlaybackNotes(playUser ? &m_playUser : nullptr, &m_playQuestion, nullptr);
    page->setScoreTwoCaptions(upper, lower);
    page->showScoreTwoBottom(!correct);
    return page;
}

// Fills the question the user sees and gives the assessor everything assess needs. It returns
// false only when the object is not a TMIntAssessor.
bool TMIntDrill::prepareAssessment(Question &question, QObject *assessorObject)
{
    auto *assessor = qobject_cast<TMIntAssessor *>(assessorObject);
    if (!assessor)
        return false;
    assessor->questionType = questionType;
    question.instructions = prompt;
    auto score = QSharedPointer<TNotationScore>::create();
    score->defaultClefType = clef;
    score->timeSigDraw = false;
    score->measureMinimumAbove = 80;
    score->measureMinimumBelow = 80;
    if (showKeySignature)
        score->setKeySignature(key.keySignature);
    TNotationPart *part = score->addPart();
    // Enter questions show only the first note, on an editable part, and are answered by
    // submitting; choice questions show both notes.
    part->addPlayNotes(questionType == Enter ? firstNoteList(questionNotes) : questionNotes, score.data(), 0, 0, true);
    if (questionType == Enter) {
        part->editable = true;
        question.submitEnabled = true;
    } else {
        assessor->choice = -1;
        auto list = QSharedPointer<TDrillChoices>::create();
        list->fixed = 7;
        for (int value : choices) {
            list->list << intervalShortName(value);
            assessor->values << value;
        }
        // The assessor's choice is the correct interval's index in the list, and -1 when choices
        // lacks it.
        assessor->choice = choices.indexOf(correctInterval);
        question.choices = list;
        assessor->choices = list;
    }
    question.notation = score;
    auto answerScore = QSharedPointer<TNotationScore>::create();
    answerScore->defaultClefType = clef;
    answerScore->timeSigDraw = false;
    answerScore->addPart()->addPlayNotes(answerNotes, answerScore.data(), 0, 0, true);
    assessor->notation = answerScore;
    assessor->questionClef = clef;
    assessor->questionDirection = descending ? 1 : 0;
    assessor->questionInterval = questionInterval;
    assessor->questionKey = key;
    // Notes are stored as play strings, which assess parses back with parsePlayString.
    assessor->questionMP = notesToPlayString(questionNotes, false);
    assessor->questionMPFeedback = notesToPlayString(correctAnswerNotes, false);
    assessor->questionShowKeySig = showKeySignature;
    assessor->correctInterval = correctInterval;
    assessor->correctMP = notesToPlayString(answerNotes, false);
    return true;
}
