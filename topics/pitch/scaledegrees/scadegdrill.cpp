/*
 * Serves the scale-degree drill. generateQuestion draws a question type, key, clef and terminology
 * from the current level, then builds either a single-note degree question or a generated melody.
 * The window stores the user's entries in `answers`, and isAnswerCorrect compares them position by
 * position with `degrees`. buildResultForm shows the question on the top staff of a two-score page
 * and, after a wrong answer, the answer on the bottom staff. fillScore is the shared helper that
 * lays notes out for both the drill window and the result page.
 */
#include "topics/pitch/scaledegrees/scadegdrill.h"

#include "core/random.h"
#include "notation/notationevent.h"
#include "notation/notationlabel.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationpitch.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "records/schoolclass.h"
#include "runtime/question/resultpage.h"
#include "generators/melody.h"
#include "generators/melodydata.h"
#include "theory/scadeg.h"
#include "topics/pitch/scaledegrees/scadeglevel.h"

namespace scaledegrees {

void fillScore(TNotation *notation, const TMidiPlayNoteList &notes, int clef, const TKey &key, bool multi,
               bool drawTimeSig)
{
    // The same notation widgets are refilled for every question, so old notes and score settings
    // are cleared before anything is added.
    notation->clear();
    TNotationScore *score = notation->score();
    score->reset();
    score->defaultClefType = clef;
    score->defaultTimeSig = TTimeSigClass::ts44;
    score->timeSigDraw = drawTimeSig;
    // Melodies use the multi-system layout; a single note is centred on one system.
    score->justified = multi ? TNotationScore::jMulti : TNotationScore::jSingleMiddle;
    // The signature is set on both the score and its only part, so the part draws the key's
    // accidentals.
    score->setKeySignature(key.keySignature);
    TNotationPart *part = score->addPart();
    part->setClefType(clef);
    part->setKeySignature(key.keySignature);
    part->timeSigDraw = drawTimeSig;
    part->addPlayNotesWithTimeSig(notes, TTimeSigClass::ts44, 0, 0, true);
    // Bars are aligned only after all notes are in, and the refresh then redraws the widget.
    score->alignBarsAndParts();
    notation->refresh();
}

} // namespace scaledegrees

TMScaDegDrill::TMScaDegDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // Starting from reset values means the fields hold defaults even before the first question is
    // generated.
    resetQuestion();
}

TMScaDegLevel *TMScaDegDrill::level() const
{
    // Gives null when there is no current level or it is not a scale-degree level, so callers
    // check before using it.
    return qobject_cast<TMScaDegLevel *>(currentLevel());
}

void TMScaDegDrill::resetQuestion()
{
    choices.clear();
    questionType = DegreeQuestion;
    key = TKey::defaultMajor();
    // ctNone stands for "no clef chosen yet", which generateQuestion tests after each attempt to
    // pick one.
    clef = TClefTypeClass::ctNone;
    terminology = TMScaDegLevel::Technical;
    instructions.clear();
    degrees.clear();
    notes.clear();
    answers.clear();
}

// Solfege syllables come from the key's note for the degree, read through the solfege options that
// the question builders set to the current key. The other terminologies use the fixed names from
// TScaDeg.
QString TMScaDegDrill::degreeText(int degree) const
{
    if (degree < 1 || degree > 7)
        return QStringLiteral("?");
    if (terminology == TMScaDegLevel::Solfege)
        return options.solfege.syllableForNote(key.degreeNote(degree));
    return TScaDeg::degreeName(degree, terminology);
}

QString TMScaDegDrill::generateQuestion()
{
    // Resetting first means a question that fails part way leaves defaults behind, not pieces of
    // the previous question.
    resetQuestion();
    TMScaDegLevel *lvl = level();
    if (!lvl)
        return QStringLiteral("TMScaDegDrill.generateQuestion: No level.");
    // A stored level that fails its check leaves nothing to draw from: say so instead of drawing.
    choices = lvl->degreeList();
    // Indexes 0 and 1 of the level's questions match DegreeQuestion and MelodyQuestion, so the
    // index picked becomes the question type directly.
    QList<int> types;
    for (int i = 0; i < 2; ++i)
        if (lvl->questions[i])
            types << i;
    if (types.isEmpty())
        return tr("TMScaDegDrill.generateQuestion: No question types selected.");
    if (lvl->keys.keys.isEmpty())
        return tr("TMScaDegDrill.generateQuestion: No keys selected.");
    if (choices.isEmpty())
        return tr("TMScaDegDrill.generateQuestion: No scale degrees selected.");
    questionType = types.at(randomInt(types.size()));
    key = lvl->keys.keys.at(randomInt(lvl->keys.keys.size()));
    // The user's instrument clef takes precedence; the level's clefs are used only when that gives
    // ctNone.
    clef = userInstrumentClef();
    if (clef == TClefTypeClass::ctNone)
        clef = lvl->clefs.randomClef();
    if (clef == TClefTypeClass::ctNone)
        return tr("TMScaDegDrill.generateQuestion: Unable to choose clef type");
    QList<int> terms;
    // Solfege is dropped when there is a class that does not use it; with no class it stays
    // allowed. For example, a level with Technical and Solfege under a class without USE_SOLFEGE
    // leaves only Technical. An empty list falls back to Numeric.
    for (int i = 0; i < 3; ++i)
        if (lvl->terms[i] && (i != TMScaDegLevel::Solfege || !cls || cls->USE_SOLFEGE))
            terms << i;
    terminology = terms.isEmpty() ? int(TMScaDegLevel::Numeric) : terms.at(randomInt(terms.size()));
    if (questionType == DegreeQuestion) {
        makeDegreeQuestion();
        return QString();
    }
    // Any error from melody generation is passed on as the question's error.
    return makeMelodyQuestion(lvl->melodyBars);
}

void TMScaDegDrill::makeDegreeQuestion()
{
    instructions = key.keyTonality == TTonalityClass::tonMajor ? tr("This is a major key.  What is the scale degree?")
                                                               : tr("This is a minor key.  What is the scale degree?");
    // The degree comes from the level's chosen degrees, so only offered degrees are asked.
    const int degree = choices.at(randomInt(choices.size()));
    const TNoteName name = key.degreeNote(degree);
    // Treble questions sit in octave 5 or 6, and every other clef in octave 3 or 4.
    const int octave = clef == TClefTypeClass::ctTreble ? 5 + randomInt(2) : 4 - randomInt(2);
    // Degree questions are answered with radio buttons, so the ladder stays hidden and disabled.
    ladderShown = ladderEnabled = false;
    // Anchoring solfege to the key makes degreeText produce syllables that fit this key for the
    // buttons and the messages.
    options.solfege.setKey(key, TPitch(name, octave), true, 0, 0, TScaDeg(1, 0));
    expandDrillForm = expandResultForm = false;
    degrees << degree;
    appendPitch(notes, TPitch(name, octave), 1, 0);
    questionDescription = instructions;
}

QString TMScaDegDrill::makeMelodyQuestion(int bars)
{
    // The melody has no rests, no anacrusis and no triplets. fillMelodyResult relies on this when
    // it gives every event one label.
    TMel_Melody melody;
    melody.key = key;
    melody.voiceRange = clef;
    melody.barCount = bars;
    melody.timeSig = TTimeSigClass::ts44;
    melody.rhythmLevel = 3;
    melody.useRests = false;
    melody.anacrusis = false;
    melody.useTripletQuavers = false;
    TMel_NoteSetList sets(false);
    // Only note sets matching the chosen degrees in the key's tonality are kept. randomNoteSetNum
    // gives a negative number when none is left.
    TMel_NoteSetList::withDegrees(melodyNoteSets(), sets, int(key.keyTonality), choices);
    QString error;
    const int setNumber = sets.randomNoteSetNum();
    if (setNumber >= 0) {
        melody.noteSetNum = setNumber;
        melody.maxInterval = TIntervalNameClass::intMaj3;
        error = melody.generate();
    } else {
        // No note set holds exactly these degrees: any of them on a generated rhythm.
        error = melody.generateRandomDegrees(choices);
    }
    if (!error.isEmpty())
        return error;
    // Besides the play notes, this fills degrees with each note's degree, and answers are later
    // compared against those.
    melody.toPlayNotes(notes, 0, &degrees);
    if (notes.isEmpty())
        return tr("TMScaDegDrill.generateQuestion: The melody has no notes.");
    // The ladder is shown and enabled only for solfege melodies. answeredWithSyllables reads this
    // flag, so storing answers and result labels follow it.
    ladderShown = ladderEnabled = terminology == TMScaDegLevel::Solfege;
    // For melodies, solfege is anchored at the first note's pitch.
    options.solfege.setKey(key, notes.first().pitch(), true, 0, 0, TScaDeg(1, 0));
    instructions = key.keyTonality == TTonalityClass::tonMajor ? tr("This is a melody in a MAJOR key.")
                                                               : tr("This is a melody in a MINOR key.");
    instructions += QStringLiteral("  ")
                    + (ladderShown ? tr("Enter the solfege syllable under each note.")
                                   : tr("Enter the scale degree under each note."));
    expandDrillForm = expandResultForm = true;
    questionDescription = instructions;
    return QString();
}

QString TMScaDegDrill::isAnswerCorrect()
{
    if (questionType == MelodyQuestion) {
        // A position counts as wrong when it has no answer or a different one, and surplus answers
        // count as wrong too. For example, degrees {1,3,5} with answers {1,4} give wrong=2 and
        // extra=0, so the counts are (3,2,1). Answers {1,3,5,2} give extra=1 and counts (3,1,3).
        const int n = degrees.size();
        const int m = answers.size();
        int wrong = 0;
        for (int j = 0; j < n; ++j)
            if (j >= m || answers.at(j) != degrees.at(j))
                ++wrong;
        const int extra = m > n ? m - n : 0;
        setComplexCounts(n, wrong + extra, n - wrong);
        return wrong > 0 || extra > 0 ? wrongAnswerMarker : QString();
    }
    if (answers.isEmpty())
        return tr("Answer not selected.");
    // Only the first answer and the first degree matter here. degrees.value(0) gives 0 on an empty
    // list, which degreeText shows as "?".
    if (!degrees.isEmpty() && answers.first() == degrees.first())
        return QString();
    return tr("The key was %1.").arg(key.name()) + QStringLiteral("  ")
           + tr("The correct answer was %1.  You chose %2.")
                 .arg(degreeText(degrees.value(0)), degreeText(answers.first()));
}

IDrillResultPage *TMScaDegDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    page->showTwoScorePage();
    if (questionType == MelodyQuestion)
        fillMelodyResult(page);
    else
        fillDegreeResult(page);
    return page;
}

void TMScaDegDrill::fillMelodyResult(TResultForm *page)
{
    // The top staff always holds the question melody. After a wrong answer, the bottom staff
    // starts as the same melody and has its wrong notes repitched below.
    scaledegrees::fillScore(page->scoreTwoTop(), notes, clef, key, true, false);
    if (correct) {
        page->setScoreTwoCaptions(key.name(), QString());
        page->showScoreTwoBottom(false);
    } else {
        page->setScoreTwoCaptions(tr("Correct"), tr("Your Answer"));
        page->showScoreTwoBottom(true);
        scaledegrees::fillScore(page->scoreTwoBottom(), notes, clef, key, true, false);
    }
    const bool syllables = answeredWithSyllables();
    // Labels are syllables when the ladder was used, otherwise digits, and "?" for an entry
    // outside 1 to 7.
    auto labelText = [&](int degree) {
        if (syllables)
            return degreeText(degree);
        return degree >= 1 && degree <= 7 ? QString::number(degree) : QStringLiteral("?");
    };
    TNotationPart *upper = page->scoreTwoTop()->score()->part(0);
    // No lower part when the answer was correct, so only the top staff gets labels.
    TNotationPart *lower = correct ? nullptr : page->scoreTwoBottom()->score()->part(0);
    // One label per sounding event: the melody has no rests and keeps its notes inside the bars.
    int j = 0;
    // j walks through degrees in step with the events of voice 0, measure by measure, and stops
    // once every degree has its label.
    for (int m = 0; m < upper->measureCount() && j < degrees.size(); ++m) {
        TNotationVoice *voice = upper->measure(m)->voiceOrNull(0);
        for (int e = 0; voice && e < voice->eventCount() && j < degrees.size(); ++e, ++j) {
            TNotationLabel *label = upper->measure(m)->addLabel(labelText(degrees.at(j)), 1);
            label->alignment = Qt::AlignHCenter;
            if (!lower || m >= lower->measureCount())
                continue;
            // A missing answer reads as 0, which gets a "?" label and is marked red.
            const int answer = answers.value(j, 0);
            TNotationLabel *answerLabel = lower->measure(m)->addLabel(labelText(answer), 1);
            answerLabel->alignment = Qt::AlignHCenter;
            if (answer == degrees.at(j))
                continue;
            answerLabel->colour = Qt::red;
            TNotationVoice *lowerVoice = lower->measure(m)->voiceOrNull(0);
            // The lower note is found at the same event index in the same measure, since both
            // staves were filled from the same notes.
            TNotationEvent *event = lowerVoice && e < lowerVoice->eventCount() ? lowerVoice->event(e) : nullptr;
            if (!event || event->noteCount() == 0)
                continue;
            TNotationNote *note = event->note(0);
            // An entry outside 1 to 7 keeps the question's note, only marked red.
            if (answer >= 1 && answer <= 7)
                note->setPitch(TPitch::nearestOctave(note->pitch(), key.degreeNote(answer)));
            note->setColour(Qt::red);
        }
    }
    page->scoreTwoTop()->refresh();
    if (!correct)
        page->scoreTwoBottom()->refresh();
    // Playback uses the question's notes, not the answer.
    page->setPlaybackNotes(nullptr, &notes, nullptr);
}

void TMScaDegDrill::fillDegreeResult(TResultForm *page)
{
    const int question = degrees.value(0);
    // -1 stands for no answer and leads into the no-answer branch below.
    const int answer = answers.value(0, -1);
    scaledegrees::fillScore(page->scoreTwoTop(), notes, clef, key, false, false);
    // Each label puts the degree number over its name on two lines; a staff without measures gets
    // no label.
    auto addDegreeLabel = [this](TNotation *notation, int degree) {
        TNotationPart *part = notation->score()->part(0);
        if (!part || part->measureCount() == 0)
            return;
        TNotationLabel *label = part->measure(0)->addLabel(
            QString::number(degree) + QLatin1Char('\n') + degreeText(degree), 1);
        label->alignment = Qt::AlignCenter;
        notation->refresh();
    };
    addDegreeLabel(page->scoreTwoTop(), question);
    page->setScoreTwoCaptions(tr("Correct (%1)").arg(key.name()), tr("Your Answer"));
    if (correct) {
        page->showScoreTwoBottom(false);
        return;
    }
    page->showScoreTwoBottom(true);
    if (answer < 1 || answer > 7 || notes.isEmpty()) {
        // No choice was made: the lower staff stays empty under its caption.
        page->setScoreTwoCaptions(tr("Correct (%1)").arg(key.name()), tr("Your Answer - (no answer)"));
        scaledegrees::fillScore(page->scoreTwoBottom(), TMidiPlayNoteList(), clef, key, false, false);
        return;
    }
    TMidiPlayNoteList chosen;
    // The question's note is moved from its degree to the answered one. For example, in C major a
    // question on degree 2 (D) answered as 5 shows the key's G on the lower staff.
    appendPitch(chosen, key.movePitchToDegree(notes.first().pitch(), TScaDeg(question, 0), TScaDeg(answer, 0)), 1, 0);
    scaledegrees::fillScore(page->scoreTwoBottom(), chosen, clef, key, false, false);
    addDegreeLabel(page->scoreTwoBottom(), answer);
}
