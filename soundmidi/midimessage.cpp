/*
 * Packs and unpacks the short MIDI messages laid out in the header. The kind helpers put the
 * message type in the high nibble of the status byte and the channel index in the low nibble.
 */
#include "soundmidi/midimessage.h"

namespace {
quint32 channelIndex(int channel)
{
    return quint32(channel - 1) & 0x0F;
}
} // namespace

quint32 midiPack(int status, int data1, int data2)
{
    // The status is used as given and not masked; only the data bytes are cut to 7 bits.
    return quint32(status) | (quint32(data1) & 0x7F) << 8 | (quint32(data2) & 0x7F) << 16;
}

quint32 midiPackKind(int kind, int channel, int data1, int data2)
{
    return (quint32(kind) & 0xF0) | channelIndex(channel) | (quint32(data1) & 0x7F) << 8
           | (quint32(data2) & 0x7F) << 16;
}

quint32 midiNoteOn(int channel, int key, int velocity)
{
    return midiPackKind(0x90, channel, key, velocity);
}

quint32 midiNoteOff(int channel, int key, int velocity)
{
    return midiPackKind(0x80, channel, key, velocity);
}

quint32 midiControlChange(int channel, int controller, int value)
{
    return midiPackKind(0xB0, channel, controller, value);
}

quint32 midiProgramChange(int channel, int program)
{
    // Program 1 is stored as 0.
    return midiPackKind(0xC0, channel, program - 1, 0);
}

quint32 midiPitchBend(int channel, int value)
{
    // The low 7 bits go first, then the high 7 bits: 8192 packs as data1 0 and data2 64.
    return midiPackKind(0xE0, channel, value & 0x7F, (value >> 7) & 0x7F);
}

quint32 midiAllNotesOff(int channel)
{
    // Controller 123 on the given channel.
    return midiPackKind(0xB0, channel, 123, 0);
}

quint32 midiSongSelect(int song)
{
    // Song select has no channel; its status byte is fixed.
    return 0xF3 | (quint32(song) & 0x7F) << 8;
}

void midiUnpack(quint32 message, quint8 &status, quint8 &data1, quint8 &data2)
{
    status = quint8(message & 0xFF);
    data1 = quint8((message >> 8) & 0x7F);
    data2 = quint8((message >> 16) & 0x7F);
}

bool midiIsNoteOff(quint8 status, quint8 velocity)
{
    const quint8 kind = status & 0xF0;
    return kind == 0x80 || (kind == 0x90 && velocity == 0);
}

bool midiIsNoteOff(quint32 message)
{
    // The velocity is read as the full byte in bits 16-23.
    return midiIsNoteOff(quint8(message & 0xFF), quint8((message >> 16) & 0xFF));
}
