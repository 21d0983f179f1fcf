/*
 * Builds chord-progression questions and marks the answers. generateQuestion runs the harmony
 * generator from the level's settings, retrying a few times. It then keeps the chord list, naming
 * style, key and matching tonality entry, and prepends a key figure to the progression's MIDI.
 * Finally it draws a mode (enter, show or hide) for each element and writes the instructions from
 * the entered ones. isAnswerCorrect and buildResultForm read chordAnswers and voiceTracks, which
 * the form fills before submission, and compare them with the generator's own chords and voices.
 */
#include "topics/harmony/progressions/choprodrill.h"

#include "runtime/question/resultpage.h"
#include "soundmidi/chordpatterns.h"
#include "soundmidi/playtracks.h"
#include "instruments/chordpads/chordgridnotation.h"
#include "topicsframework/registeredtopic.h"
#include "topics/harmony/progressions/choprolevel.h"

#include <QGuiApplication>

namespace {
// Composing a long progression can take a noticeable moment on the GUI thread.
struct TWaitCursor
{
    // The override cursor is set only under a GUI application; otherwise active is cleared so the
    // destructor restores nothing.
    TWaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            active = false;
    }
    ~TWaitCursor()
    {
        if (active)
            QGuiApplication::restoreOverrideCursor();
    }
    bool active = true;
};
} // namespace

TChoProDrill::TChoProDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    resetQuestion();
}

bool TChoProDrill::isAdvanced() const
{
    // A drill without a topic is never advanced.
    return topic && TLevelHarmony::isAdvancedProgressionTopic(topic->TOPIC_NUM);
}

void TChoProDrill::resetQuestion()
{
    // Recomputed for every question, since the topic decides whether the extended vocabulary is
    // used.
    advanced = isAdvanced();
    chordsToEnter = false;
    displayFirstChord = false;
    displayFirstNote = false;
    instructions.clear();
    key = TKey::defaultMajor();
    showKeySignature = false;
    keyFigure.clear();
    answerPlayback = false;
    questionSequence.clear();
    // Every element is hidden until generateQuestion draws its mode.
    for (int &m : elementModes)
        m = Hide;
    voicesToEnter = 0;
    chords.clear();
    naming = TChordNaming();
    naming.figuredBass = true;
    tonalityEntry = nullptr;
    chordAnswers.clear();
    voiceTracks.clear();
    for (int &e : errorCounts)
        e = 0;
    answerSequence.clear();
}

QString TChoProDrill::generateQuestion()
{
    // The level is looked up before the reset, but the reset happens whether or not a level
    // exists.
    auto *level = qobject_cast<TChoProLevel *>(currentLevel());
    resetQuestion();
    if (!level)
        return QStringLiteral("TChoProDrill.generateQuestion: There is no chord progression level");

    // The wait cursor stays up until the method returns, on every path.
    const TWaitCursor waiting;
    THar_ProgressLog log;
    log.enabled = true;
    log.traceFramework = false;
    log.keepLines = true;
    // The generator draws at random and now and then runs into a dead end, mostly with long progressions
    // and the advanced vocabulary: a few fresh attempts give the student a question, and only a level that
    // fails every time reports why (the last attempt's messages).
    bool made = false;
    // Each attempt resets the generator and applies the level again, so nothing from a failed run
    // carries over. The loop stops at the first success.
    for (int attempt = 0; attempt < maxGenerationAttempts && !made; ++attempt) {
        log.lines.clear();
        generator.reset();
        level->harmony.setupGenerator(generator, true, advanced, false);
        made = generator.generate(log);
    }
    if (!made) {
        // Only the last ten lines of the final attempt go into the error text.
        QStringList lines = log.lines;
        while (lines.size() > 10)
            lines.removeFirst();
        return QStringLiteral("TChoProDrill.generateQuestion: Unable to generate progression\n") + lines.join('\n');
    }
    generator.chordList(chords);
    if (chords.isEmpty())
        return QStringLiteral("TChoProDrill.generateQuestion: No chords generated in progression");

    naming.romanStyle = level->harmony.romanStyle;
    naming.figuredBass = level->harmony.figuredBass;
    naming.alternateInversionName = level->harmony.alternateInversionName;
    displayFirstChord = level->displayFirstChord;
    displayFirstNote = level->displayFirstNote;
    showKeySignature = level->harmony.keySignatures.showKeySignature;
    key = generator.getKey();

    const int entry = level->harmony.indexOfTonality(int(key.keyTonality));
    if (entry < 0) {
        // Chords are emptied so the form still treats the drill as having no question.
        chords.clear();
        return QStringLiteral("TChoProDrill.generateQuestion: Unknown tonality");
    }
    tonalityEntry = level->harmony.tonalities.at(entry);

    generator.toSMF(questionSequence);
    questionSequence.setTempo(level->harmony.tempo);
    // The key figure is built from the level's starting pitch and placed before the progression,
    // so playback first sets up the key.
    buildKeyCadence(keyFigure, key, level->harmony.startingPitch.value, true, 2);
    questionSequence.prependNotes(keyFigure);

    QString names;
    // Each new voice name goes in front of the earlier ones. For names A, B and C in element
    // order, the text grows from "A" to "B and A" and then to "C, B and A".
    for (int e = 0; e < progressions::ElementCount; ++e) {
        elementModes[e] = level->elements[e].chooseMode();
        if (elementModes[e] != Enter)
            continue;
        if (e == progressions::Chords) {
            chordsToEnter = true;
            continue;
        }
        // Any entered element other than Chords counts as a voice to write.
        ++voicesToEnter;
        const QString name = TChoProLevel::elementName(e);
        if (voicesToEnter == 1)
            names = name;
        else if (voicesToEnter == 2)
            names = tr("%1 and %2").arg(name, names);
        else
            names = tr("%1, %2").arg(name, names);
    }
    // A level whose drawn modes enter nothing yields no question.
    if (!chordsToEnter && voicesToEnter == 0)
        return QStringLiteral("TChoProDrill.generateQuestion: No voices or chords to enter");
    if (voicesToEnter > 0) {
        answerPlayback = level->answerPlayback;
        instructions = (voicesToEnter == 1 ? tr("Enter the notes for the %1 part.") : tr("Enter the notes for the %1 parts."))
                           .arg(names)
                       + QStringLiteral("\n\n");
    }
    if (chordsToEnter)
        instructions += instructions.isEmpty() ? tr("Enter the chord symbols.") : tr("You also need to enter the chord symbols.");
    // Naming the chords alone is asked as such; any written voice makes it "Complete the
    // progression".
    questionDescription = chordsToEnter && voicesToEnter == 0 ? tr("Name the chords") : tr("Complete the progression");
    return QString();
}

QList<int> TChoProDrill::padChords() const
{
    // Empty without a tonality entry. Otherwise the entry's chords come first, followed by
    // vocabulary chords not already listed, in their own order and without duplicates.
    QList<int> numbers;
    if (!tonalityEntry)
        return numbers;
    numbers = tonalityEntry->chords;
    if (advanced) {
        if (const THar_Vocab *vocab = tonalityEntry->defaultVocab())
            for (const THar_DBChord *c : vocab->chords)
                if (!numbers.contains(c->chordNum))
                    numbers << c->chordNum;
    }
    return numbers;
}

QString TChoProDrill::drillInfo()
{
    return generator.progressionText(naming, true);
}

void TChoProDrill::rebuildAnswerSequence()
{
    answerSequence.clear();
    TMidiPlayTracks tracks;
    tracks.timeSig = generator.timeSig();
    tracks.tempo = questionSequence.tempo();
    tracks.key = key;
    for (int v = 0; v < voiceTracks.size(); ++v)
        tracks.appendTrack(TMidiPlayTrack(voiceTracks.at(v), 1, 1, v + 1));
    answerSequence.setTracks(tracks);
    answerSequence.setTimeSig(generator.timeSig());
    answerSequence.setTempo(questionSequence.tempo());
}

QString TChoProDrill::isAnswerCorrect()
{
    // Expected counts one answer per chord for each entered element, less the first when it is
    // shown. For example, 8 chords with chords entered and the first chord shown, plus two voices
    // with the first note hidden, give 7 + 8 + 8 = 23; with 3 errors, 20 are counted correct.
    const int n = chords.size();
    int expected = 0;
    int incorrect = 0;
    for (int &e : errorCounts)
        e = 0;
    if (chordsToEnter) {
        const int e = generator.countChordErrors(chordAnswers);
        errorCounts[progressions::Chords] = e;
        incorrect += e;
        expected += displayFirstChord ? n - 1 : n;
    }
    if (voicesToEnter > 0) {
        // Only indexes 0..3 are voices; the last element is the chord names, handled above.
        for (int v = 0; v < 4; ++v) {
            if (elementModes[v] != Enter)
                continue;
            // value() yields an empty track when voiceTracks holds fewer voices, which the
            // comparison then scores.
            const int d = generator.compareVoice(v, voiceTracks.value(v), displayFirstNote ? 1 : 0);
            errorCounts[v] = d;
            incorrect += d;
            expected += displayFirstNote ? n - 1 : n;
        }
    }
    // The correct count is held at zero when the errors exceed the expected answers.
    setComplexCounts(expected, incorrect, qMax(0, expected - incorrect));
    return incorrect > 0 ? tr("Incorrect.") : QString();
}

IDrillResultPage *TChoProDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    QList<int> errors;
    // The error counts are copied to a list in element order for showResult.
    for (int e : errorCounts)
        errors << e;
    TChordGridNotation::showResult(generator, showKeySignature, chordAnswers, voiceTracks, errors, page);
    page->setMinimumWidth(800);
    bool voiceErrors = false;
    for (int v = 0; v < 4; ++v)
        voiceErrors = voiceErrors || errorCounts[v] > 0;
    // The student's voices are offered for playback only when some were written and the answer was
    // wrong.
    TSMF *answer = voicesToEnter > 0 && !correct ? &answerSequence : nullptr;
    page->setPlaybackMidi(answer, &questionSequence, nullptr, false);
    // Voice errors call for two scores, question above and answer below; otherwise the single
    // score holds the question.
    if (voiceErrors) {
        page->setQuestionNotation(page->scoreTwoTop(), -1);
        page->setUserAnswerNotation(page->scoreTwoBottom(), -1);
    } else {
        page->setQuestionNotation(page->scoreOne(), -1);
    }
    return page;
}
