// What a library question needs beyond its extracts: the prepared and ordered choices, the expected
// taps and sounds of a tapping question, and the starting pitch and count-in.
#include "topics/knowledge/generic/genericdrillinfo.h"

#include "core/random.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "records/library/contentfile.h"
#include "records/library/contentquestion.h"
#include "records/library/stores/contentfilestore.h"
#include "soundmidi/chordpatterns.h"
#include "theory/duration.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"
#include "ui/progressform.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Looks texts up under the "TGenericDrillInfo" translation context, so these setup messages are
// translated together with the rest of that class.
QString trSetup(const char *text)
{
    return QCoreApplication::translate("TGenericDrillInfo", text);
}

} // namespace

// Loads the choice's extract of the given usage into score. It returns an empty string on success
// and otherwise a message. For the result-notation usage, a choice without its question-extract
// row gets the "not required" message instead of a load. For other usages a null row is passed on
// to the loader as it is.
QString TGenericDrillInfo::loadChoiceNotation(TNotationScore *score, int usage, TQuestionChoice *choice)
{
    TQuestionExtract *row = choice->questionExtract(usage);
    if (!row && usage == euResultNotationShow)
        return QStringLiteral("loadChoiceNotation: usage %1 not required").arg(usage);
    TContentExtract *extract = choice->findExtract(usage);
    if (!extract)
        return QStringLiteral("loadChoiceNotation: usage %1 extract not found").arg(usage);
    return loadQuestionExtractNotation(extract, score, row, question, false);
}

// Builds one record per choice into choiceCache the first time, fetching media under a progress
// dialog. On every call it then rebuilds the displayed order in choices and finds the correct
// choice. It returns error text, or an empty string when the question can be asked.
QString TGenericDrillInfo::prepareChoices()
{
    // The tempo can be changed only for notation choices (extract type 3) whose notation option is
    // not 1.
    tempoAdjustable = question->CHOICE_EXTRACT_TYPE == 3 && question->CHOICE_NOTATION_OPTION != 1;
    // Cleared first so that any early return leaves no correct choice from the previous question.
    correctChoice = nullptr;
    const int n = question->choices.size();
    if (n < 2)
        return trSetup("Less than 2 choices available.");
    // A non-empty cache is reused as it stands. The error branch below empties it, so a failed
    // preparation is rebuilt on the next call.
    if (choiceCache.empty()) {
        TLongRunningTask task(true, nullptr, trSetup("Fetching media"));
        task.setProgressRange(0, 100);
        TContentFileStore *store = currentContentFileStore();
        // The lambda captures task by reference, so the connection is dropped below, before task
        // goes out of scope.
        QMetaObject::Connection progress;
        if (store)
            progress = QObject::connect(store, &TContentFileStore::transferProgress, &task,
                                        [&task](qint64 done, qint64 total) {
                                            // An unknown total (0) would divide by zero, so it is
                                            // skipped. With done 512 and total 2048, 51200 / 2048
                                            // gives 25 percent; the product is formed in qint64.
                                            if (total > 0)
                                                task.setProgressPercent(int(done * 100 / total));
                                        });
        QString error;
        // The loop stops at the first error, so the choices after the failing one are never
        // prepared.
        for (int i = 0; i < n && error.isEmpty(); ++i) {
            auto record = std::make_unique<TGenericChoice>();
            TQuestionChoice *row = question->choices.at(i);
            record->choice = row;
            record->text = TDuration::expandMarkup(row->CHOICE_TEXT, usRhythmNames);
            // Types 1 and 4 only look up the audio or MIDI extract, so a missing one leaves media
            // null without an error. Types 2 and 3 read or load their data now and report
            // failures. Any other type keeps only the text.
            switch (question->CHOICE_EXTRACT_TYPE) {
            case 1:
                record->media = row->findExtract(euChoiceAudio);
                break;
            case 2: {
                TTaskResult result;
                record->imageData = row->extractBytes(euChoiceImage, result);
                if (!result.isOk())
                    error = result.fullText();
                break;
            }
            case 3:
                record->score.reset(newScore());
                // Detached from any Qt parent so that the record's unique_ptr is the only owner
                // that deletes the score.
                record->score->setParent(nullptr);
                error = loadChoiceNotation(record->score.get(), euChoiceNotation, row);
                break;
            case 4:
                record->media = row->findExtract(euChoiceMidi);
                break;
            default:
                break;
            }
            // The record is kept even when its own preparation failed, because on error the whole
            // cache is cleared below.
            choiceCache.push_back(std::move(record));
        }
        if (store)
            QObject::disconnect(progress);
        if (!error.isEmpty()) {
            // Prepared again the next time the question is asked.
            choiceCache.clear();
            cachedQuestionNum = 0;
            return error;
        }
    }
    // Indices of the cached records, for example 0, 1, 2 for three choices. When random positions
    // are set, randomSample draws as many indices as the list holds.
    QList<int> order;
    for (int i = 0; i < int(choiceCache.size()); ++i)
        order << i;
    if (question->CHOICE_POSITION_RANDOM)
        order = randomSample(order, order.size());
    // choices holds raw pointers into choiceCache, which keeps ownership. Clearing or rebuilding
    // the cache leaves these pointers dangling until they are rebuilt here.
    choices.clear();
    for (int i : qAsConst(order))
        choices << choiceCache.at(size_t(i)).get();
    // If several choices are marked correct, the first one in the displayed order becomes
    // correctChoice.
    for (TGenericChoice *c : qAsConst(choices))
        if (c->choice->IS_CORRECT_ANSWER) {
            correctChoice = c;
            break;
        }
    if (!correctChoice)
        return trSetup("No answer is marked as correct, or the correct answer's extract cannot be loaded.");
    return QString();
}

// Tap type 1 taps during playback and type 2 taps after it; both need the play notation and sound
// it. Any other type taps the shown notation without sound and with a metronome. The expected taps
// and the note spans come from the assessed part. The sequence is then switched to what will
// actually sound before tappingQuestion is set up.
QString TGenericDrillInfo::prepareTapping()
{
    tempoAdjustable = true;
    showScore->justified = bkMulti;
    const int tapType = question->TAP_DRILL_TYPE;
    if (tapType == 2 || tapType == 1) {
        if (playTracks.tracks.isEmpty())
            return tapType == 2 ? trSetup("Play notation not specified for tapping after playback.")
                                : trSetup("Play notation not specified for tapping during playback.");
        hasSound = true;
        tappingQuestion.usingMetronome = tapType == 2;
    } else {
        if (showScore->partCount() == 0)
            return trSetup("Display notation not specified for tapping.");
        hasSound = false;
        tappingQuestion.usingMetronome = true;
    }
    // Only the first part marked in the assessment is tapped; further marked parts are ignored.
    const QList<int> assessed = markedParts(assessScore);
    if (assessed.isEmpty())
        return trSetup("Part to be tapped has not been specified in the assessment.");
    tappedPart = assessed.first();
    TMidiPlayTracks partTracks;
    // The tapping sequence briefly holds only the tapped part, so that its note-on times from tick
    // 0 become the expected right-hand taps. The tracks are replaced further down.
    assessScore->toPlayTracks(partTracks, tappedPart);
    tappingSequence.setTracks(partTracks);
    tappingQuestion.expectedTaps.clear();
    tappingSequence.noteOnPositions(tappingQuestion.expectedTaps, 0, TTapEnums::tkRight);
    if (tappingQuestion.expectedTaps.isEmpty())
        return trSetup("Part to be tapped is empty.");
    // The shortest and longest spans between note starts stand for the tied runs of the part.
    const int endTick = tappingSequence.endTick();
    int shortest = 0;
    int longest = 0;
    // Each tap's span runs to the next tap, and the last one runs to the end tick. Spans of zero
    // or less, from notes starting together, are skipped. For example, taps at 0, 480 and 720 with
    // endTick 960 give spans 480, 240 and 240, so shortest is 240 and longest is 480.
    for (int i = 0; i < tappingQuestion.expectedTaps.size(); ++i) {
        const int next = i + 1 < tappingQuestion.expectedTaps.size() ? tappingQuestion.expectedTaps.at(i + 1).time
                                                                      : endTick;
        const int span = next - tappingQuestion.expectedTaps.at(i).time;
        if (span <= 0)
            continue;
        shortest = shortest == 0 ? span : qMin(shortest, span);
        longest = qMax(longest, span);
    }
    // Read while the sequence still holds the tapped part, before setTracks below replaces it.
    const TTimeSig timeSig = tappingSequence.timeSig();
    const int anacrusis = tappingSequence.anacrusisTicks;
    if (hasSound) {
        tappingSequence.setTracks(playTracks);
        // The count-in is added to the played sequence together with the drill's metronome
        // options.
        if (tapType != 0 && question->TAP_COUNTIN_BARS > 0)
            tappingSequence.addCountInAndMetronome(0, question->TAP_COUNTIN_BARS, drill->options.metronomeStart,
                                                   drill->options.metronomeBeat, true);
    } else {
        TMidiPlayTracks shown;
        showScore->toPlayTracks(shown);
        // When the question asks for piano, the programs of the shown notation's tracks are reset
        // before they sound.
        if (question->PLAY_PIANO_INSTEAD)
            resetTrackPrograms(shown.tracks);
        tappingSequence.setTracks(shown);
    }
    // qMax(1, ...) keeps both spans at least one tick when no positive span was found, for example
    // a single tap at the end tick.
    const QString error =
        tappingQuestion.setup(timeSig, tapType != 1, question->TAP_ACCURACY, qMax(1, shortest), qMax(1, longest),
                              endTick, drill->options.drumNumberTap, false, anacrusis, drill->options.drumNumberTap, this);
    if (!error.isEmpty())
        return error;
    // While tapping during playback, the first tap is shifted by the count-in length less the
    // anacrusis. For example, 2 bars of 1920 ticks with an anacrusis of 480 add 3360 ticks.
    if (tapType == 1)
        tappingQuestion.firstTapTicksAdjust += question->TAP_COUNTIN_BARS * tappingQuestion.ticksPerBar - anacrusis;
    return QString();
}

// Builds the starting note or chords into startSequence, then adds the count-in. The count-in goes
// into the prompt itself when the prompt's notation is played, and otherwise after the start
// sequence. Its meter and tempo come from the question, or from the prompt or the loaded start
// notation when they apply.
QString TGenericDrillInfo::prepareStartSequence()
{
    TTimeSig countInTimeSig = question->COUNTIN_TIME_SIG;
    int countInTempo = question->COUNTIN_TEMPO;
    // True only when a prompt sequence exists and it is played as notation, so the count-in leads
    // straight into it.
    const bool intoPrompt = promptSequence.eventCount() > 0 && question->PROMPT_PLAY_TYPE == euPromptNotationPlay;
    if (intoPrompt) {
        countInTimeSig = promptSequence.timeSig();
        countInTempo = promptSequence.tempo();
    }
    if (question->STARTING_TYPE != 0) {
        TMidiPlayNoteList notes;
        TKey key;
        const TNoteName tonic = TNoteName(question->STARTING_TONIC);
        // Starting types by meaning, as the question editor stores them: 3 the tonic note, 4 the tonic
        // triad, 5 the cadence (V7 for the stored cadence choices 2 and 3).
        switch (question->STARTING_TYPE) {
        // Type 1 keeps the start notation that is already loaded and only borrows its meter and
        // tempo for the count-in.
        case 1:
            if (!intoPrompt && startSequence.eventCount() > 0) {
                countInTimeSig = startSequence.timeSig();
                countInTempo = startSequence.tempo();
            }
            break;
        case 3:
        case 4: {
            const int tonality = question->STARTING_TONALITY == 1 || question->STARTING_TONALITY == 3
                                     ? TTonalityClass::tonHarmonicMinor
                                     : TTonalityClass::tonMajor;
            // The tonic note (type 3) is always built in a major key, while the triad (type 4)
            // uses the chosen tonality. A tonic without a valid key of that kind falls back to
            // harmonic minor.
            key = TKey::fromTonic(TTonality(question->STARTING_TYPE == 4 ? tonality : TTonalityClass::tonMajor), tonic);
            if (!key.isValid())
                key = TKey::fromTonic(TTonalityClass::tonHarmonicMinor, tonic);
            if (key.isValid())
                buildKeyCadence(notes, key, question->STARTING_TYPE == 3 ? 1 : 0, false, 2);
            break;
        }
        case 5: {
            const bool minor = question->STARTING_TONALITY == 1 || question->STARTING_TONALITY == 3;
            key = TKey::fromTonic(minor ? TTonalityClass::tonHarmonicMinor : TTonalityClass::tonMajor, tonic);
            // For example, stored tonality 3 gives a harmonic minor key with the V7 cadence (3),
            // and 0 gives a major key with the plain cadence (2).
            const bool seventh = question->STARTING_TONALITY == 2 || question->STARTING_TONALITY == 3;
            if (key.isValid())
                buildKeyCadence(notes, key, seventh ? 3 : 2, false, 2);
            break;
        }
        default:
            break;
        }
        // The start sequence is replaced only when notes were built, so type 1 and unbuilt keys
        // keep what was loaded.
        if (!notes.isEmpty()) {
            TMidiPlayTracks tracks;
            tracks.tempo = countInTempo;
            tracks.timeSig = countInTimeSig;
            if (key.isValid())
                tracks.key = key;
            tracks.appendTrack(
                TMidiPlayTrack(notes, 1, question->PLAY_PIANO_INSTEAD ? 1 : question->STARTING_INSTRUMENT, 1));
            startSequence.setTracks(tracks);
            hasStartSequence = true;
        }
    }
    // Metronome bars alone count only when playing into the prompt. The else branch below needs
    // both a played prompt and count-in bars.
    if (question->COUNTIN_BARS > 0 || metronomeBars > 0) {
        if (intoPrompt) {
            promptSequence.addCountInAndMetronome(metronomeBars, question->COUNTIN_BARS, drill->options.metronomeStart,
                                                  drill->options.metronomeBeat, true);
        } else if (question->PROMPT_PLAY_TYPE != 0 && question->COUNTIN_BARS > 0) {
            // An empty start sequence, or one without a meter, takes the count-in's meter and
            // tempo so that the count-in pattern has a bar length.
            if (startSequence.eventCount() == 0 || startSequence.timeSig() == TTimeSigClass::tsNone) {
                startSequence.setTimeSig(countInTimeSig);
                startSequence.setTempo(countInTempo);
            }
            // The count-in pattern is placed at the start sequence's end, so it follows the
            // starting note or chords.
            const int start = startSequence.endTick();
            startSequence.addTrack(TMidiPlayTrack(countInPattern(countInTimeSig, question->COUNTIN_BARS,
                                                                 drill->options.metronomeStart),
                                                  10, 0, 11),
                                   start);
            hasStartSequence = true;
        }
    }
    return QString();
}
