#pragma once
// Packed short MIDI messages: the status byte in bits 0-7, the first data byte in bits 8-15 and the
// second in bits 16-23. Channels are numbered 1-16 here and packed as 0-15, so channel 0 wraps to the
// sixteenth; data bytes are masked to 7 bits.
#include <QtGlobal>

quint32 midiPack(int status, int data1, int data2);
quint32 midiPackKind(int kind, int channel, int data1, int data2);
quint32 midiNoteOn(int channel, int key, int velocity);
quint32 midiNoteOff(int channel, int key, int velocity);
quint32 midiControlChange(int channel, int controller, int value);
// Program 1-128.
quint32 midiProgramChange(int channel, int program);
// Value 0-16383 (8192 centre).
quint32 midiPitchBend(int channel, int value);
quint32 midiAllNotesOff(int channel);
quint32 midiSongSelect(int song);

void midiUnpack(quint32 message, quint8 &status, quint8 &data1, quint8 &data2);
// A note-off, or a note-on with velocity 0.
bool midiIsNoteOff(quint32 message);
bool midiIsNoteOff(quint8 status, quint8 velocity);
