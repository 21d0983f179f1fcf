/*
 * Wraps the TSMF event list. The constructor fixes tempo and key, program, volume and note add
 * events per track, and bytes sorts and serializes them, then splices a time-signature event into
 * the first track chunk and patches that chunk's length.
 */
#include "midibuilder.h"

#include <stdexcept>

namespace media {

MidiBuilder::MidiBuilder(int beatCount, int beatType, int quarterTempo, const TKey &key)
    : m_beatCount(beatCount), m_beatType(beatType)
{
    m_smf.setTempo(quarterTempo);
    m_smf.setKey(key);
}

void MidiBuilder::program(int track, int channel, int program)
{
    m_smf.addProgramChange(0, track, channel, program);
}

void MidiBuilder::volume(int track, int channel, int value)
{
    m_smf.addVolume(track, channel, value);
}

void MidiBuilder::note(int track, int channel, int key, int tick, int length, int velocity)
{
    if (track < 1 || key < 0 || key > 127 || length <= 0)
        throw std::runtime_error("invalid note");
    TMidiPlayNote played;
    played.channel = channel;
    played.noteNum = key;
    played.velocity = velocity;
    // Each note becomes an on/off pair at tick and tick + length, appended unsorted.
    m_smf.appendEvent(TMidiEvent::makeNoteOn(tick, track, played, 0));
    m_smf.appendEvent(TMidiEvent::makeNoteOff(tick + length, track, played, 0));
}

QByteArray MidiBuilder::bytes()
{
    m_smf.sortEvents();
    bool ok = false;
    QByteArray file = m_smf.toBytes(&ok);
    // A 14-byte header precedes the first track chunk, whose tag sits at 14, its big-endian length
    // at 18 to 21 and its events from 22.
    if (!ok || file.size() < 22 || file.mid(14, 4) != "MTrk")
        throw std::runtime_error("the event list could not be written as a MIDI file");
    // The writer takes its meter from the time-signature table of the database this tool feeds, so
    // the meter event goes into the tempo track here: FF 58 04 nn dd cc bb at delta 0.
    int power = 0;
    // The smallest power of two reaching beatType, e.g. 4 gives 2 and 8 gives 3.
    while ((1 << power) < m_beatType)
        ++power;
    const char meter[] = {0, char(0xFF), 0x58, 4, char(m_beatCount), char(power), 24, 8};
    file.insert(22, meter, int(sizeof meter));
    // The chunk length grows by the 8 inserted bytes and is written back big-endian.
    quint32 length = (quint32(quint8(file[18])) << 24) | (quint32(quint8(file[19])) << 16)
                     | (quint32(quint8(file[20])) << 8) | quint32(quint8(file[21]));
    length += sizeof meter;
    file[18] = char(length >> 24);
    file[19] = char(length >> 16);
    file[20] = char(length >> 8);
    file[21] = char(length);
    return file;
}

} // namespace media
