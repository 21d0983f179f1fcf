/*
 * Turns a cadence file into question material for the drill. prepareCadence picks a file through a
 * filter and loads its MusicXML into the score in the requested key. fillCadenceMidi then shapes
 * the score's lower part and builds the MIDI tracks from it. The member overload uses the drill's
 * own list and filter, and the static one serves callers that have no drill.
 */
#include "topics/harmony/cadences/cadencebase.h"

#include "core/programsettings.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "soundmidi/playtracks.h"
#include "soundmidi/smf.h"

Q_LOGGING_CATEGORY(drillCadenceLog, "drill_cadence", QtCriticalMsg)

TDrillCadence::TDrillCadence(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    reset();
}

void TDrillCadence::reset()
{
    cadenceFilter = TCadenceFilter();
    questionTimeSig = TTimeSigClass::tsNone;
    questionGrouping = TGroupingPair();
    answerTimeSig = TTimeSigClass::tsNone;
    answerGrouping = TGroupingPair();
    groupingNums.clear();
}

QString TDrillCadence::prepareCadence(TSMF &midi, TNotationScore &score, QString &fileName, const TKey &key)
{
    return prepareCadence(files ? *files : TCadenceMidiFileList::instance(), cadenceFilter, midi, score, fileName, key);
}

QString TDrillCadence::prepareCadence(const TCadenceMidiFileList &list, const TCadenceFilter &filter, TSMF &midi,
                                      TNotationScore &score, QString &fileName, const TKey &key)
{
    // A null file means nothing in the list passes the filter.
    const TCadenceMidiFile *file = list.choose(filter);
    if (!file)
        return tr("Unable to choose a cadence to prepare.");
    fileName = file->FILENAME;
    const QString error = score.loadMusicXmlData(file->XML_BLOB, key);
    if (!error.isEmpty()) {
        // A half-read score would show under the answer as if it were the cadence.
        score.clear();
        return error + tr(" in file ") + file->FILENAME;
    }
    fillCadenceMidi(midi, score, file->IS_PIANO);
    return QString();
}

void TDrillCadence::fillCadenceMidi(TSMF &midi, TNotationScore &score, bool piano)
{
    for (int i = 0; i < score.partCount(); ++i)
        score.part(i)->partName.clear();
    // Only a two-part score has a lower part to shape; its two voices get opposite stems and
    // merged rests before the tracks are taken.
    TNotationPart *lower = score.partCount() == 2 ? score.part(1) : nullptr;
    if (lower) {
        lower->voiceStemDirections[0] = sdUp;
        lower->voiceStemDirections[1] = sdDown;
        for (int m = 0; m < lower->measureCount(); ++m)
            lower->measure(m)->mergeRests();
    }
    score.refresh();
    TMidiPlayTracks tracks;
    score.toPlayTracks(tracks);
    for (int i = 0; i < tracks.tracks.size(); ++i)
        tracks.tracks[i].setTrackId(i + 1);
    midi.clear();
    midi.setTracks(tracks);
    midi.setTimeSig(tracks.timeSig);
    // A tempo of zero or less falls back to 90.
    midi.setTempo(tracks.tempo > 0 ? tracks.tempo : 90);
    const TProgramSettings *settings = TProgramSettings::instance();
    if (settings && settings->midiEmphCho != 0)
        midi.changeTrackVelocity(3, settings->midiEmphCho);
    // For piano files the notation is reworked only after the MIDI is built, so moving voice 1
    // into voice 0 changes what is drawn but not what plays.
    if (lower && piano) {
        lower->voiceStemDirections[0] = sdEither;
        for (int m = 0; m < lower->measureCount(); ++m) {
            TNotationMeasure *measure = lower->measure(m);
            if (measure->voiceCount() == 2)
                measure->moveVoice(1, 0, true);
        }
        score.refresh();
    }
}
