#include "topics/rhythm/tapping/rhytapdrill.h"

#include "core/programsettings.h"
#include "core/random.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "generators/melody.h"
#include "generators/rhythmgenerator.h"
#include "topics/rhythm/tapping/rhytaptopic.h"

namespace {

// The lowest note a treble staff takes for a generated melody; lower melodies go on the bass staff.
constexpr int trebleFloor = 55;

TClefType melodyClef(const TMidiPlayNoteList &notes)
{
    int sum = 0;
    int count = 0;
    for (const TMidiPlayNote &n : notes)
        if (n.isSounding()) {
            sum += n.noteNum;
            ++count;
        }
    return count > 0 && sum / count < trebleFloor ? TClefTypeClass::ctBass : TClefTypeClass::ctTreble;
}

} // namespace

TMRhyTapDrill::TMRhyTapDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    reset();
}

void TMRhyTapDrill::reset()
{
    barCount = 0;
    clef = TClefTypeClass::ctNone;
    keySignature = TKeySignature();
    melodic = false;
    notes.clear();
    questionSequence.clearEvents();
    staffLines = 5;
    tempo = 90;
    timeSig = TTimeSigClass::ts44;
    tapping.reset();
}

QString TMRhyTapDrill::generateQuestion()
{
    auto *level = qobject_cast<TMRhyTapLevel *>(currentLevel());
    if (!level)
        return QStringLiteral("TMRhyTapDrill.generateQuestion: No current level.");
    reset();
    const TLevelRhythmTimeSig *entry = level->rhythm.randomTimeSig();
    if (!entry)
        return QStringLiteral("TMRhyTapTopic.generateQuestion: No time sigs to choose from.");
    TRhythmGenerator generator;
    entry->rhythmParams(generator, false);
    // The first tap is aligned to a bar line: an upbeat would shift every expected tap.
    generator.anacrusis = false;
    if (!generator.generate())
        return QStringLiteral("TMRhyTapTopic.generateQuestion: Unable to generate rhythm. ") + generator.trace;
    barCount = generator.barCount;
    timeSig = generator.timeSig;
    grouping = options.groupingFor(timeSig);
    tempo = entry->randomTempo();
    melodic = entry->chooseMelodic();
    const int tapDrum = options.drumNumberTap;
    if (melodic) {
        TMel_Melody melody;
        const QString error = melody.generateFromRhythm(generator);
        if (!error.isEmpty())
            return error;
        melody.toPlayNotes(notes);
        clef = melodyClef(notes);
        keySignature = melody.key.keySignature;
        staffLines = 5;
    } else {
        generator.appendPlayNotes(notes, tapDrum);
        clef = TClefTypeClass::ctPercussion;
        keySignature = TKeySignature();
        staffLines = 1;
    }
    questionSequence.setTempo(tempo);
    questionSequence.setTimeSig(timeSig);
    questionSequence.setNotes(notes, 0);
    if (!melodic)
        setAllPitches(notes, 60, false);
    questionSequence.noteOnPositions(tapping.expectedTaps, 0, TTapEnums::tkLeft);
    questionSequence.accentBeats(1, TProgramSettings::instance()->midiEmphRhy, timeSig, grouping.beat);
    questionSequence.addCountInAndMetronome(barCount, 1, options.metronomeStart, options.metronomeBeat, true);
    questionDescription = tr("Tap the rhythm");
    QString error = tapping.setup(timeSig, true, entry->accuracy, shortestTiedLength(notes),
                                  longestTiedLength(notes) + 512, questionSequence.endTick(), tapDrum, false, 0, 0,
                                  &tapHost);
    tapping.tempo = tempo;
    return error;
}

QString TMRhyTapDrill::isAnswerCorrect()
{
    return tapping.assess(tapHost);
}

IDrillResultPage *TMRhyTapDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    page->showOneScorePage(timeSig, 0, grouping.beat, grouping.beam);
    // After the page switch, which resets the page's options; the check box sits in the bottom row,
    // which the page keeps hidden unless a drill shows it.
    page->showMetronomeOption(true);
    page->bottomWidget()->show();
    TNotation *score = page->scoreOne();
    score->score()->setTapScale(tapping.shortestNoteTicks, tapping.ticksPerBar);
    page->addScoreOnePart(QString(), notes, clef, keySignature, staffLines);
    page->setScoreOneTaps(tapping.results, tapping.counts);
    score->refresh();
    page->setPlaybackMidi(nullptr, &questionSequence, nullptr, false);
    page->setQuestionNotation(score, -1);
    // Compound metres with many beats need the room; from the size hint, so that a page reused for
    // question after question does not grow.
    if (timeSig == TTimeSigClass::ts98 || timeSig == TTimeSigClass::ts128)
        page->resize(page->sizeHint().width() * 125 / 100, page->height());
    return page;
}
