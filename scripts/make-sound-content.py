#!/usr/bin/env python3
"""Writes the supplied sound content into resources/sound:

- c10am001.mid: a four-bar progression i - iv - V - i in A minor for General MIDI piano, in four
  tracks (0 tempo and metre, 1 soprano, 2 alto and tenor, 3 bass), the bass alone on track 3 so
  that its emphasis can be changed on its own.
- right1..3.ogg, wrong1..3.ogg: short answer sounds (a rising major figure for right, a falling
  dissonant one for wrong), synthesised with sox and encoded with oggenc.

Run it again after changing it; the outputs are committed.
"""
import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "sound")
DIVISION = 480
BAR = 4 * DIVISION


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def track(events):
    """events: (tick, bytes) pairs; written in tick order with an end of track."""
    body = b""
    now = 0
    for tick, data in sorted(events, key=lambda e: e[0]):
        body += vlq(tick - now) + data
        now = tick
    body += vlq(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def notes(channel, bars, velocity):
    """bars: per bar a list of MIDI keys held for the whole bar."""
    events = [(0, bytes([0xC0 | channel, 0]))]
    for index, keys in enumerate(bars):
        start = index * BAR
        for key in keys:
            events.append((start, bytes([0x90 | channel, key, velocity])))
            events.append((start + BAR - 10, bytes([0x80 | channel, key, 0])))
    return events


def progression():
    # Keys: A2 45, C4 60, D3 50, D4 62, E2 40, E3 52, E4 64, F4 65, G#4 68, A4 69, B3 59.
    soprano = [[69], [69], [68], [69]]           # A4 A4 G#4 A4
    inner = [[64, 60], [65, 62], [64, 59], [64, 60]]  # alto E4 F4 E4 E4, tenor C4 D4 B3 C4
    bass = [[45], [50], [40], [45]]              # A2 D3 E2 A2
    conductor = [
        (0, b"\xff\x51\x03" + (600000).to_bytes(3, "big")),   # 100 beats per minute
        (0, b"\xff\x58\x04\x04\x02\x18\x08"),                  # 4/4
        (0, b"\xff\x59\x02\x00\x01"),                          # A minor
    ]
    chunks = [track(conductor), track(notes(0, soprano, 90)), track(notes(0, inner, 80)),
              track(notes(1, bass, 80))]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), DIVISION)
    return header + b"".join(chunks)


def answer_sound(name, tones, seconds):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, name + ".wav")
        parts = []
        for frequency in tones:
            part = os.path.join(tmp, "%d.wav" % len(parts))
            subprocess.run(["sox", "-n", "-r", "44100", "-c", "1", part, "synth", str(seconds), "sine",
                            str(frequency), "fade", "0.005", str(seconds), "0.06", "vol", "0.5"], check=True)
            parts.append(part)
        subprocess.run(["sox"] + parts + ["-b", "16", "-e", "signed-integer", wav], check=True)
        subprocess.run(["oggenc", "-Q", "-q", "3", "-o", os.path.join(OUT, name + ".ogg"), wav], check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "c10am001.mid"), "wb") as f:
        f.write(progression())
    # Right: rising major figures (C E G, F A C, G B D); wrong: falling minor seconds, low.
    answer_sound("right1", [523.25, 659.26, 783.99], 0.12)
    answer_sound("right2", [698.46, 880.00, 1046.50], 0.12)
    answer_sound("right3", [783.99, 987.77, 1174.66], 0.12)
    answer_sound("wrong1", [233.08, 220.00], 0.2)
    answer_sound("wrong2", [207.65, 196.00], 0.2)
    answer_sound("wrong3", [185.00, 174.61], 0.2)


if __name__ == "__main__":
    main()
