/*
 * Builds each drum styles question from a stored MIDI recording. It picks an allowed style that
 * has files, then a file of that style, and loads the file. From the part to be tapped it takes
 * bars 1 to 4 as notation and its note-ons as the expected taps. It then removes that part from
 * the sequence to be played and adds the count-in and metronome. Finally it sets up the tapping
 * assessor. The untouched recording is kept for playback on the result page. isAnswerCorrect
 * scores the taps held in tapHost.
 */
#include "topics/rhythm/drumstyles/drustydrill.h"

#include "core/random.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/catalogue/rhythmcatalogues.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/playstring.h"
#include "topics/rhythm/drumstyles/drustytopic.h"

TMDruStyDrill::TMDruStyDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    reset();
}

void TMDruStyDrill::reset()
{
    // Runs from the constructor and at the start of every generateQuestion, so a question that
    // fails part way leaves empty fields.
    clef = TClefTypeClass::ctNone;
    drumFile = nullptr;
    keySignature = TKeySignature();
    expectedNotes.clear();
    questionText.clear();
    playedSequence.clearEvents();
    staffLines = 5;
    timeSig = TTimeSigClass::ts44;
    tapping.reset();
}

QString TMDruStyDrill::drillInfo()
{
    return drumFile ? QStringLiteral("Midi file is: ") + drumFile->midiFileName : QString();
}

QString TMDruStyDrill::generateQuestion()
{
    auto *level = qobject_cast<TMDruStyLevel *>(currentLevel());
    if (!level)
        return QStringLiteral("TMDruStyDrill.generateQuestion: No current level.");
    reset();
    const TDrumFileList &files = TDrumFileList::instance();
    // Only styles that the level allows and that have at least one file are candidates. With none,
    // the question fails here.
    QList<int> candidates;
    for (int style = 0; style < TDrumFile::styleCount; ++style)
        if (level->styles[style] && files.fileCount(style) > 0)
            candidates << style;
    if (candidates.isEmpty())
        return QStringLiteral("TMDruStyDrill.generateQuestion: No drumming styles with files to choose from.");
    const int style = candidates.at(randomInt(candidates.size()));
    drumFile = files.randomFile(style);
    if (!drumFile)
        return QStringLiteral("TMDruStyDrill.generateQuestion: Internal error - Style does not have any files.  Style #")
               + QString::number(style);
    // A non-empty string from loadBlob is an error and ends the question with it.
    const QString loadError = recording.loadBlob(drumFile->midiFileData);
    if (!loadError.isEmpty())
        return QStringLiteral("TMDruStyDrill.generateQuestion: Internal error - Unable to load midi file ")
               + drumFile->midiFileName + QLatin1Char('\n') + loadError;
    // Playback works on a copy. recording stays whole for the result page, while playedSequence
    // loses the part.
    playedSequence = recording;
    const int part = drumFile->part;
    QString rhythm;
    // Joins the part's play strings for bars 1 to 4 into one rhythm for the notation.
    for (int bar = 1; bar <= 4; ++bar)
        rhythm += playedSequence.toPlayString(false, {part}, false, bar);
    parsePlayString(expectedNotes, rhythm, true);
    // Every note gets pitch 60 because the one-line percussion staff shows rhythm only.
    setAllPitches(expectedNotes, 60, false);
    clef = TClefTypeClass::ctPercussion;
    keySignature = TKeySignature();
    staffLines = 1;
    // The expected taps have to be read before the part's track is removed from the same sequence.
    playedSequence.noteOnPositions(tapping.expectedTaps, part, TTapEnums::tkLeft);
    playedSequence.removeTrack(part);
    playedSequence.addCountInAndMetronome(0, 1, options.metronomeStart, options.metronomeBeat, true);
    questionText = tr("Tap back the %1 part (shown) from the %2 rhythm that will be played.")
                       .arg(drumFile->partName(), drumFile->styleName());
    questionDescription = questionText;
    timeSig = playedSequence.timeSig();
    grouping = options.groupingFor(timeSig);
    const QString error = tapping.setup(timeSig, false, level->accuracy, shortestTiedLength(expectedNotes),
                                        longestTiedLength(expectedNotes) + 512, 0, drumFile->partDrumKey(), false, 0,
                                        0, &tapHost);
    // Shifts tap timing by one bar, the length of the count-in that comes before the part.
    tapping.firstTapTicksAdjust = tapping.ticksPerBar;
    tapping.usingMetronome = false;
    tapping.tempo = playedSequence.tempo();
    return error;
}

QString TMDruStyDrill::isAnswerCorrect()
{
    return tapping.assess(tapHost);
}

IDrillResultPage *TMDruStyDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    // The result page shows one score with the question's time signature and grouping.
    page->showOneScorePage(timeSig, 0, grouping.beat, grouping.beam);
    TNotation *score = page->scoreOne();
    // A part silent in the shown bars has no shortest note: no tap scale to derive from it.
    if (tapping.shortestNoteTicks > 0)
        score->score()->setTapScale(tapping.shortestNoteTicks, tapping.ticksPerBar);
    page->addScoreOnePart(QString(), expectedNotes, clef, keySignature, staffLines);
    // Marks the student's taps and counts against the expected notes.
    page->setScoreOneTaps(tapping.results, tapping.counts);
    score->refresh();
    page->setPlaybackMidi(nullptr, &recording, nullptr, false);
    page->setQuestionNotation(score, -1);
    // From the size hint, so that a page reused for question after question does not grow.
    if (timeSig == TTimeSigClass::ts98 || timeSig == TTimeSigClass::ts128)
        page->resize(page->sizeHint().width() * 125 / 100, page->height());
    return page;
}
