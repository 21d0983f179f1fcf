// The score as play tracks: conversion both ways, playback on the MIDI player with the moving play
// position, the cutting of extracts and the loading of stored notation with a fallback.
#include "notation/notationscore.h"

#include "core/taskresult.h"
#include "notation/notationbar.h"
#include "notation/notationevent.h"
#include "notation/notationtypes.h"
#include "sound/front/audiosystem.h"
#include "soundmidi/playtracks.h"
#include "soundmidi/smf.h"
#include "sound/midiplay.h"

#include <QBuffer>
#include <QLoggingCategory>

#include <algorithm>

// Errors from loadOrDefault are logged under this category.
Q_LOGGING_CATEGORY(lcNotationPlayback, "velnor.notation.playback")

namespace {

// The player counts 1024 ticks to a whole note, the score 9600.
int scoreTicks(int playerTicks)
{
    // The 64-bit product avoids overflow for long positions. Example: 256 player ticks (a quarter)
    // give 256 * 9600 / 1024 = 2400 score ticks.
    return int(qint64(playerTicks) * notationWholeTicks / 1024);
}

} // namespace

// Starts from empty tracks, fills the opening tempo, key, meter and anacrusis, then walks every
// bar once and appends each change in bar order with ticks from barStart, so the change list is
// sorted by tick as startPlayTracksAt expects.
void TNotationScore::playTracksHeader(TMidiPlayTracks &tracks) const
{
    tracks = TMidiPlayTracks();
    tracks.anacrusis = anacrusisLength;
    tracks.anacrusisCompensating = anacrusisCompensating;
    tracks.extractStart = extractStartOffset;
    tracks.key = key();
    tracks.tempo = playTempo;
    // With no bars the score's default meter is used.
    int timeSig = barCount() > 0 ? barAt(0)->timeSigCode : defaultTimeSig;
    // Free time plays as 4/4.
    if (timeSig == TTimeSigClass::tsNone)
        timeSig = TTimeSigClass::ts44;
    tracks.timeSig = TTimeSig(timeSig);

    // The time signature and key of each later bar where they change (the key of the first part; a bar or
    // measure marked as copying takes the one before it), and every change of tempo the bars hold.
    const TNotationPart *first = partCount() > 0 ? part(0) : nullptr;
    int previousTimeSig = timeSig;
    // The previous values start from the opening meter and key, so bar 0 never adds a change; only
    // later bars that differ do.
    int previousKey = keySignatureAccidentals();
    for (int b = 0; b < barCount(); ++b) {
        const TNotationBar *bar = barAt(b);
        // A copy flag on bar 0 is ignored, since there is nothing before it to copy.
        int code = b > 0 && bar->timeSigCopyPrev ? previousTimeSig : bar->timeSigCode;
        if (code == TTimeSigClass::tsNone)
            code = TTimeSigClass::ts44;
        int keyValue = previousKey;
        // Only the first part decides the key; a bar where that part has no measure, or whose
        // measure copies the one before, keeps the previous key.
        if (const TNotationMeasure *m = first ? first->measureOrNull(b) : nullptr)
            if (b == 0 || !m->keySigCopyPrev)
                keyValue = notation::signedKeyCount(m->keyCount, m->keyKind);
        if (b > 0 && code != previousTimeSig) {
            TMidiPlayChange change;
            change.kind = TMidiPlayChange::TimeSig;
            change.tick = barStart(b);
            change.value = code;
            tracks.changes.append(change);
        }
        if (b > 0 && keyValue != previousKey) {
            TMidiPlayChange change;
            change.kind = TMidiPlayChange::Key;
            change.tick = barStart(b);
            // The sign of the signed count picks sharps (zero counts as sharps with none); the
            // tonality is always the score's own.
            change.key = TKey(TTonality(keyTonality), TKeySignature(std::abs(keyValue), keyValue >= 0));
            tracks.changes.append(change);
        }
        for (const TNotationTempo &t : bar->tempos) {
            TMidiPlayChange change;
            change.kind = TMidiPlayChange::Tempo;
            // Tempo marks are placed at the bar's start plus their offset inside the bar.
            change.tick = barStart(b) + t.offset;
            change.quarterTempo = t.quarterTempo;
            tracks.changes.append(change);
        }
        previousTimeSig = code;
        previousKey = keyValue;
    }
}

// Moves the start of the tracks to fromTick: changes at or before it are folded into the header
// (later ones override earlier, as the list is in tick order) and later ones are shifted back.
// Example: fromTick 9600 turns a change at 19200 into one at 9600; a change exactly at 9600 is
// applied to the header.
void TNotationScore::startPlayTracksAt(TMidiPlayTracks &tracks, int fromTick) const
{
    if (fromTick <= 0)
        return;
    const TTimeSig openingTimeSig = tracks.timeSig;
    // The opening tempo is held as quarters per minute so that it can be turned back into a play
    // tempo for another meter; a zero tempo stays 0 unless a tempo change is passed.
    double quarter = tracks.tempo > 0 ? notation::quarterTempo(tracks.tempo, openingTimeSig) : 0;
    bool tempoPassed = false;
    QVector<TMidiPlayChange> later;
    for (const TMidiPlayChange &change : tracks.changes) {
        if (change.tick > fromTick) {
            later.append(change);
            later.last().tick -= fromTick;
            continue;
        }
        switch (change.kind) {
        case TMidiPlayChange::TimeSig:
            tracks.timeSig = TTimeSig(change.value);
            break;
        case TMidiPlayChange::Key:
            tracks.key = change.key;
            break;
        case TMidiPlayChange::Tempo:
            // A change's quarter tempo is used when set, otherwise its value is read in the meter
            // in force at that point.
            quarter = change.quarterTempo > 0 ? change.quarterTempo
                                              : notation::quarterTempo(change.value, tracks.timeSig);
            tempoPassed = true;
            break;
        default:
            break;
        }
    }
    tracks.changes = later;
    // The tempo counts beats of the meter the music starts in; it is worked out again only when that or the
    // tempo changed on the way, so that a plain start keeps its tempo exactly.
    if (quarter > 0 && (tempoPassed || tracks.timeSig != openingTimeSig))
        tracks.tempo = notation::playTempoOf(quarter, tracks.timeSig);
}

// A negative partIndex takes every part. Track numbers follow part positions (j + 1), and channels
// are assigned once all tracks are in.
void TNotationScore::toPlayTracks(TMidiPlayTracks &tracks, int partIndex) const
{
    playTracksHeader(tracks);
    for (int j = 0; j < partCount(); ++j)
        if (partIndex < 0 || j == partIndex)
            part(j)->appendPlayTrack(tracks, j + 1);
    applyTrackChannels(tracks.tracks);
}

// Clears the score first, then rebuilds it from the header and one part per track. A signature
// with no accidentals gives kkNone.
void TNotationScore::fromPlayTracks(const TMidiPlayTracks &tracks)
{
    clear();
    keyTonality = tracks.key.getKeyTonality();
    const TKeySignature signature = tracks.key.getKeySignature();
    defaultKeySigCount = signature.accidentals;
    defaultKeySigKind = signature.accidentals == 0 ? kkNone : (signature.sharps ? kkSharps : kkFlats);
    playTempo = tracks.tempo;
    defaultTimeSig = tracks.timeSig;
    anacrusisLength = tracks.anacrusis;
    anacrusisCompensating = tracks.anacrusisCompensating;
    // The anacrusis is set on bar 0 before any notes are added.
    if (anacrusisLength > 0)
        bar(0)->irregularLength = anacrusisLength;

    bool firstMelodic = true;
    for (const TMidiPlayTrack &track : tracks.tracks) {
        TNotationPart *p = addPart();
        p->clefType = track.clef;
        p->partName = track.name;
        p->playChannel = track.channel;
        p->playInstrument = track.program;
        p->instrumentNumber = 0;
        p->instrumentKeyRangeNumber = 0;
        // A percussion track gets no key signature, one staff line and stems up, and never sets
        // the score's default clef; the first other track does.
        if (track.clef == TClefTypeClass::ctPercussion) {
            p->keySigCount = 0;
            p->keySigType = kkSharps;
            p->staffLines = 1;
            p->voiceStemDirections[0] = sdUp;
        } else {
            p->setKeySignature(signature);
            p->clefShift = track.octaveShift;
            if (firstMelodic) {
                defaultClefType = track.clef;
                defaultClefShift = track.octaveShift;
                firstMelodic = false;
            }
        }
        p->addPlayNotes(track.notes, this, 0, sdEither, true);
    }

    // With a compensating anacrusis the last bar gets its own meter and is shortened to a full bar
    // minus the anacrusis. Example: a 9600-tick bar with a 2400-tick anacrusis leaves 7200.
    if (anacrusisCompensating && barCount() >= 2) {
        TNotationBar *last = lastBar();
        last->timeSigCopyPrev = false;
        last->timeSigCode = defaultTimeSig;
        last->beamGrouping = defaultBeamGrouping;
        last->beatGrouping = defaultBeatGrouping;
        last->irregularLength = notation::barLength(defaultTimeSig) - anacrusisLength;
    }
}

void TNotationScore::preparePrograms(TMidiPlayTracks &tracks) const
{
    if (playPianoOnly)
        resetTrackPrograms(tracks.tracks);
}

// The current MIDI and wave playback stop and the output opens even when there is nothing to play;
// only then does an empty track set return.
void TNotationScore::playTracks(const TMidiPlayTracks &tracks, int metronomeBars, int firstPart, int lastPart,
                                int startOffset)
{
    TAudioSystem *audio = TAudioSystem::instance();
    TMidiPlay *player = audio->midiPlay();
    player->stop();
    audio->stopWavePlayback();
    player->setOutputOpen(true);
    if (tracks.tracks.isEmpty())
        return;

    TSMF file;
    file.setTracks(tracks);
    const int metronome = playMetronome ? metronomeBars : 0;
    // Count-in and metronome are added only when at least one is wanted.
    if (metronome > 0 || playCountIn > 0)
        file.addCountInAndMetronome(metronome, playCountIn, 76, 77, true);
    // The play range is set before playback starts, with the start offset used for the moving play
    // position.
    setPlayRange(firstPart, lastPart, startOffset);
    player->setNotationReceiver(this);
    player->playSMF(file, playUseScoreTempo, metronome > 0, 0);
}

// Returns whether any track was built, with a metronome over all bars.
bool TNotationScore::playAll()
{
    TMidiPlayTracks tracks;
    toPlayTracks(tracks);
    preparePrograms(tracks);
    playTracks(tracks, barCount(), 0, partCount() - 1, 0);
    return !tracks.tracks.isEmpty();
}

void TNotationScore::playPart(int i)
{
    // An out-of-range index returns before the current playback is stopped.
    if (i < 0 || i >= partCount())
        return;
    TMidiPlayTracks tracks;
    playTracksHeader(tracks);
    // The single part plays as track 1.
    part(i)->appendPlayTrack(tracks, 1);
    applyTrackChannels(tracks.tracks);
    preparePrograms(tracks);
    playTracks(tracks, barCount(), i, i, 0);
}

// Only parts marked playable are added, while the play range still spans every part.
void TNotationScore::playPlayedParts()
{
    scrollTo(0, 0);
    TMidiPlayTracks tracks;
    playTracksHeader(tracks);
    for (int j = 0; j < partCount(); ++j)
        if (part(j)->playable)
            part(j)->appendPlayTrack(tracks, j + 1);
    applyTrackChannels(tracks.tracks);
    preparePrograms(tracks);
    playTracks(tracks, barCount(), 0, partCount() - 1, 0);
}

// A bar outside the score leaves only the header. Otherwise the header is moved to the bar's start
// so that the meter, key and tempo in force there apply, before a single measure or the whole bar
// is added.
void TNotationScore::barTracks(TMidiPlayTracks &tracks, int b, int partIndex) const
{
    playTracksHeader(tracks);
    if (b < 0 || b >= barCount())
        return;
    startPlayTracksAt(tracks, barStart(b));
    if (partIndex >= 0) {
        if (TNotationPart *p = partOrNull(partIndex))
            if (TNotationMeasure *m = p->measureOrNull(b))
                m->toPlayTracks(tracks, p, 1);
        return;
    }
    barAt(b)->addToPlayTracks(tracks, m_parts);
}

// Sums the durations of the bars before b: 0 for b <= 0, and the whole score's length for b past
// the end.
int TNotationScore::barStart(int b) const
{
    int start = 0;
    for (int i = 0; i < b && i < barCount(); ++i)
        start += barDuration(barAt(i));
    return start;
}

void TNotationScore::playBar(int b)
{
    // A negative bar plays from the start instead: one part when the play range holds only one,
    // otherwise everything.
    if (b < 0) {
        if (m_playFirstPart == m_playLastPart)
            playPart(m_playFirstPart);
        else
            playAll();
        return;
    }
    TMidiPlayTracks tracks;
    barTracks(tracks, b, m_playFirstPart == m_playLastPart ? m_playFirstPart : -1);
    preparePrograms(tracks);
    playTracks(tracks, 0, m_playFirstPart, m_playLastPart, m_playPosition);
}

// Each selection level fills the tracks only when the hit holds what that level needs; otherwise
// the tracks keep only the header, and playTracks stops playback and returns. The offset is the
// selection's start in score ticks, which the play position adds back.
void TNotationScore::playSelection()
{
    TMidiPlayTracks tracks;
    playTracksHeader(tracks);
    int metronome = 0;
    int first = 0;
    int last = partCount() - 1;
    int offset = 0;
    const TNotationHit &h = m_hit;
    switch (selectionLevel) {
    case slAll:
        if (h.system) {
            // toPlayTracks writes the header again before adding every part.
            toPlayTracks(tracks);
            metronome = barCount();
        }
        break;
    case slPart:
        if (h.part && h.partIndex >= 0 && h.partIndex < partCount()) {
            h.part->appendPlayTrack(tracks, 1);
            applyTrackChannels(tracks.tracks);
            metronome = barCount();
            first = last = h.partIndex;
        }
        break;
    case slBar:
        if (h.bar) {
            // barTracks already moves the start to the bar, so only the offset is set here.
            barTracks(tracks, h.barIndex, -1);
            metronome = 1;
            offset = barStart(h.barIndex);
        }
        break;
    case slMeasure:
        if (h.measure && h.part) {
            h.measure->toPlayTracks(tracks, h.part, 1);
            metronome = 1;
            first = last = h.partIndex;
            offset = barStart(h.barIndex);
            startPlayTracksAt(tracks, offset);
        }
        break;
    // A single event plays on its own track, moved to start at the event's tick inside its bar.
    case slEvent: {
        const TNotationVoice *voice = h.measure ? h.measure->voiceOrNull(h.voiceIndex) : nullptr;
        const TNotationEvent *event = voice && h.eventIndex >= 0 && h.eventIndex < voice->eventCount()
                                          ? voice->event(h.eventIndex)
                                          : nullptr;
        if (event && h.part) {
            TMidiPlayTrack track(1, 1, 1);
            h.part->fillTrackHeader(track, 1);
            event->appendPlayNotes(track.notes);
            tracks.appendTrack(track);
            applyTrackChannels(tracks.tracks);
            first = last = h.partIndex;
            offset = event->startTick() + barStart(h.barIndex);
            startPlayTracksAt(tracks, offset);
        }
        break;
    }
    default:
        break;
    }
    preparePrograms(tracks);
    playTracks(tracks, metronome, first, last, offset);
}

// A negative tick count is kept as it comes; otherwise the player's ticks become score ticks plus
// the start offset, multiplied by positionMultiplier when both are positive. The score is
// repainted in either case.
void TNotationScore::PlayPositionChanged(int ticks)
{
    if (ticks < 0) {
        m_playPosition = ticks;
    } else {
        int position = scoreTicks(ticks) + m_playStartOffset;
        if (position > 0 && positionMultiplier > 0)
            position *= positionMultiplier;
        m_playPosition = position;
    }
    repaint();
}

// Finds the bar holding the position by summing bar durations. Bars are numbered from 1, except
// that with an anacrusis the anacrusis is bar 0. Example: in 4/4 (beat 2400 ticks) a position 5000
// ticks into a bar gives beat 3 and tick 200. Returns false before the start, past the end, or for
// a bar without a beat unit.
bool TNotationScore::playPositionToBeat(int ticks, int &barNumber, int &beat, int &tickInBeat) const
{
    const int p = scoreTicks(ticks) + m_playStartOffset;
    if (ticks < 0 || p < 0 || barCount() == 0)
        return false;
    int start = 0;
    for (int i = 0; i < barCount(); ++i) {
        const TNotationBar *b = barAt(i);
        const int length = barDuration(b);
        if (p >= start && p < start + length) {
            const int unit = b->beatUnit();
            const int beatTicks = unit > 0 ? notationWholeTicks / unit : 0;
            if (beatTicks <= 0)
                return false;
            barNumber = anacrusisLength > 0 ? i : i + 1;
            beat = (p - start) / beatTicks + 1;
            tickInBeat = (p - start) % beatTicks;
            return true;
        }
        start += length;
    }
    return false;
}

// ---- extracts -------------------------------------------------------------------------------------

void TNotationScore::extract(int firstBar, int lastBar, int firstBeat, int lastBeat)
{
    extractStartOffset = 0;
    // All-default arguments select the whole score, with no start offset.
    if (firstBar <= 0 && lastBar <= 0 && firstBeat <= 1 && lastBeat <= 0) {
        refresh();
        return;
    }
    refresh();
    // Bar 0 is the anacrusis: an end in it keeps the anacrusis alone. A score without one has no bar 0, and
    // an end there sets no end (the extract editor shows such a range as the whole score).
    if (lastBar > 0 || (lastBeat > 0 && anacrusisLength > 0)) {
        // With an anacrusis, bar numbers equal bar indices, so one more bar is kept. Example:
        // lastBar 3 keeps the anacrusis and bars 1 ... 3; lastBar 0 with a last beat keeps the
        // anacrusis alone and does not trim it.
        const int keep = lastBar + (anacrusisLength > 0 ? 1 : 0);
        while (barCount() > keep && barCount() > 0)
            deleteBar(barCount() - 1);
        if (lastBar > 0 && lastBeat > 0)
            trimBarBeats(lastBeat, false);
    }
    if (firstBar > 0) {
        // Tempos up to the first kept bar are folded into playTempo before the earlier bars are
        // deleted, so the extract starts at the tempo in force there; the bar index is clamped
        // because the end may already have been cut.
        cutTempoBefore(std::min(barCount() - 1, firstBar - 1 + (anacrusisLength > 0 ? 1 : 0)), 0);
        if (anacrusisLength > 0 && barCount() > 0) {
            // Every deleted bar's duration is added to the start offset, so play positions still
            // map back to the whole score.
            extractStartOffset += barDuration(barAt(0));
            deleteBar(0);
            anacrusisLength = 0;
            anacrusisCompensating = false;
        }
        for (int i = 0; i < firstBar - 1 && barCount() > 0; ++i) {
            extractStartOffset += barDuration(barAt(0));
            deleteBar(0);
        }
    }
    if (firstBeat >= 2) {
        if (firstBar <= 0 && anacrusisLength > 0 && barCount() > 0) {
            // The anacrusis numbers its beats as the end of a full bar (one beat of 4/4 is beat 4), as the
            // extract editor stores its start: only a beat after its first one cuts into it.
            const int code = barAt(0)->effectiveTimeSigCode();
            const int beatTicks = notation::beatLength(code);
            // Example: in 4/4 a two-beat anacrusis starts on beat 3; a first beat of 4 then trims
            // one beat from it, while a first beat of 3 or less leaves it whole.
            const int anacrusisBeats = beatTicks > 0 ? (anacrusisLength + beatTicks - 1) / beatTicks : 0;
            const int opening = notation::timeSigCount(code) + 1 - anacrusisBeats;
            if (firstBeat > opening && firstBeat - opening < anacrusisBeats)
                trimBarBeats(firstBeat - opening + 1, true);
        } else {
            trimBarBeats(firstBeat, true);
        }
    }
    refresh();
}

// Removes the tempo marks before the cut, remembering the last one's quarter tempo, and moves the
// rest of the cut bar back by offset. Marks at exactly the offset are removed too; later bars are
// not touched.
void TNotationScore::cutTempoBefore(int barIndex, int offset)
{
    const TNotationBar *start = barOrNull(barIndex);
    if (!start)
        return;
    const int openingTimeSig = barAt(0)->effectiveTimeSigCode();
    double quarter = playTempo > 0 ? notation::quarterTempo(playTempo, openingTimeSig) : 0;
    bool passed = false;
    for (int b = 0; b <= barIndex; ++b) {
        QVector<TNotationTempo> &tempos = barAt(b)->tempos;
        for (int i = 0; i < tempos.size();) {
            if (b < barIndex || tempos.at(i).offset <= offset) {
                quarter = tempos.at(i).quarterTempo;
                passed = true;
                tempos.removeAt(i);
            } else {
                tempos[i].offset -= offset;
                ++i;
            }
        }
    }
    // The play tempo counts beats of the first bar's meter: it is worked out again only when that or the
    // tempo changes, so that an extract in the same meter keeps its tempo exactly.
    if (quarter > 0 && (passed || start->effectiveTimeSigCode() != openingTimeSig))
        playTempo = notation::playTempoOf(quarter, start->effectiveTimeSigCode());
}

// From the start, keeps the first bar from beat n on (cutting n - 1 beats); from the end, keeps
// the last bar's first n beats. Returns false with no bars, with n below 1, or when a rest cannot
// be entered.
bool TNotationScore::trimBarBeats(int n, bool fromStart)
{
    if (barCount() == 0 || n < 1)
        return false;
    TNotationBar *b = fromStart ? barAt(0) : lastBar();
    const int barIndex = fromStart ? 0 : barCount() - 1;
    const int beatTicks = b->beatLength();
    // The beat count is used only when the first bar is not already an anacrusis.
    const int beats = beatTicks > 0 ? b->barLength() / beatTicks : 0;
    if (fromStart) {
        // Example: 4/4 with n = 3 cuts 2 * 2400 = 4800 ticks.
        const int cut = beatTicks * (n - 1);
        cutTempoBefore(0, cut);
        // Chords before the cut go; the last of each kind stays at the start unless one is there already.
        TNotationBarChord *keptJazz = nullptr;
        TNotationBarChord *keptFigured = nullptr;
        for (int i = b->chordCount() - 1; i >= 0; --i) {
            TNotationBarChord *c = b->chord(i);
            if (c->barOffset >= cut) {
                c->barOffset -= cut;
                continue;
            }
            b->takeChord(i);
            TNotationBarChord *&kept = c->isJazz ? keptJazz : keptFigured;
            // Of the chords before the cut, only the one with the largest offset of each kind is
            // kept; the others are deleted.
            if (!kept || c->barOffset > kept->barOffset) {
                delete kept;
                kept = c;
            } else {
                delete c;
            }
        }
        for (TNotationBarChord *kept : {keptJazz, keptFigured}) {
            if (!kept)
                continue;
            // A kept chord is dropped when one of its kind and row already sits at the new start.
            if (b->findChord(0, kept->isJazz, kept->row)) {
                delete kept;
                continue;
            }
            kept->barOffset = 0;
            b->chords->insert(0, kept);
        }
        for (int p = 0; p < partCount(); ++p) {
            TNotationMeasure *m = part(p)->measureOrNull(barIndex);
            if (!m)
                continue;
            for (int v = 0; v < m->voiceCount(); ++v) {
                TNotationVoice *voice = m->voiceAt(v);
                // Beat rests are entered over the n - 1 cut beats, splitting the events that
                // follow, and the same number of leading events is then deleted; at least one
                // event always remains.
                for (int k = 0; k < n - 1; ++k) {
                    TNotationEntryRequest request;
                    request.index = k;
                    request.rest = true;
                    request.duration = b->beatUnit();
                    request.fillDuration = b->beatUnit();
                    request.barLength = b->effectiveLength();
                    request.position = k * beatTicks;
                    request.options = editOptions() | eoSplitSubsequent;
                    if (!voice->enterNote(request))
                        return false;
                }
                voice->updateEventTimes();
                for (int k = 0; k < n - 1 && voice->eventCount() > 1; ++k)
                    voice->deleteEvent(0);
                voice->updateEventTimes();
            }
        }
        extractStartOffset += cut;
        // An existing anacrusis shrinks by the cut; otherwise the first bar becomes one. Example:
        // 4/4 with n = 3 leaves 2400 * (4 - 2) = 4800 ticks.
        anacrusisLength = anacrusisLength > 0 ? anacrusisLength - cut : beatTicks * (beats - (n - 1));
        b->irregularLength = anacrusisLength;
        // Compensation stays on only when the last bar is irregular and is not the first bar.
        anacrusisCompensating = lastBar()->irregularLength != 0 && barCount() > 1;
        return true;
    }
    const int cut = beatTicks * n;
    // Chords, tempo marks and events at or after the cut go; each voice keeps at least one event.
    for (int i = b->chordCount() - 1; i >= 0; --i)
        if (b->chord(i)->barOffset >= cut)
            b->deleteChord(i);
    while (!b->tempos.isEmpty() && b->tempos.last().offset >= cut)
        b->tempos.removeLast();
    for (int p = 0; p < partCount(); ++p) {
        TNotationMeasure *m = part(p)->measureOrNull(barIndex);
        if (!m)
            continue;
        for (int v = 0; v < m->voiceCount(); ++v) {
            TNotationVoice *voice = m->voiceAt(v);
            voice->updateEventTimes();
            while (voice->eventCount() > 1 && voice->event(voice->eventCount() - 1)->startTick() >= cut)
                voice->deleteEvent(voice->eventCount() - 1);
        }
    }
    anacrusisCompensating = anacrusisLength > 0;
    b->irregularLength = cut;
    return true;
}

// ---- loading --------------------------------------------------------------------------------------

QString TNotationScore::loadOrDefault(const QByteArray &bytes, TTaskResult *result)
{
    // The view's zoom relative to its base is kept across the load. Example: zoom 150 on base 100
    // (ratio 1.5) with a file saved at zoom 80 gives base 80 and zoom int(80 * 1.5 + 0.49) = 120.
    const int zoomBefore = m_zoom;
    const int baseBefore = baseZoom;
    const QString error = loadFromData(bytes);
    if (!error.isEmpty()) {
        // On failure the score is rebuilt as a single part from a fixed play string, and the error
        // is logged and reported to the result when one is given.
        reset();
        TNotationPart *p = addPart();
        p->addPlayString(QStringLiteral("L1C"), this, 0, sdEither, true);
        qCCritical(lcNotationPlayback).noquote() << "loadOrDefault:" << error;
        if (result)
            result->set(error, TTaskResult::etGeneralError);
    } else {
        const double ratio = baseBefore > 0 ? double(zoomBefore) / baseBefore : 1.0;
        const int loaded = m_zoom;
        baseZoom = loaded;
        int zoom = int(loaded / 100.0 * ratio * 100 + 0.49);
        // A computed zoom of 0 falls back to 100.
        if (zoom == 0)
            zoom = 100;
        fitToViewport = false;
        if (zoom != loaded) {
            m_zoom = zoom;
            refresh();
        }
    }
    // The mouse mode follows the play mode in both the success and the failure case.
    setMouseMode(playMode != 0 ? mmSelectToPlay : mmNothing);
    refresh();
    return error;
}

QString TNotationScore::loadCompressedMusicXmlData(const QByteArray &bytes, const TKey &key)
{
    // QBuffer takes a non-const byte array, so the const input is copied; the buffer lives only
    // for this call.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    return loadCompressedMusicXml(&buffer, key);
}
