/*
 * Grades an answer's notes against the expected ones and writes the result into a
 * TMidiPlayComparePitch record. It can compare by position (by number or by spelling), by position
 * with the whole answer shifted by the first pair's octave distance, or as an unordered chord.
 * Each check returns true only when every graded expected note is exact and the answer has no
 * extra notes. The record's skipFirst and byNoteNumber flags are read, so set them before the
 * call.
 */
#include "soundmidi/notelistcompare.h"

#include <QCoreApplication>

namespace notelistcompare_detail {
int pitchClass(int number)
{
    // The second fold keeps negative numbers in 0..11 too: -1 gives (-1 + 12) % 12 = 11.
    return (number % 12 + 12) % 12;
}
} // namespace notelistcompare_detail

using namespace notelistcompare_detail;

bool TMidiPlayComparePitch::onlySpellingWrong() const
{
    return extraNotes == 0 && spellingWrong > 0 && exact + spellingWrong == total;
}

bool TMidiPlayComparePitch::onlyOctaveWrong() const
{
    return extraNotes == 0 && octaveWrong > 0 && exact + octaveWrong == total;
}

QString TMidiPlayComparePitch::octaveText() const
{
    const char *context = "TMidiPlayComparePitch";
    if (octaveOffset == -1)
        return QCoreApplication::translate(context, "1 octave too low.");
    if (octaveOffset < -1)
        return QCoreApplication::translate(context, "%1 octaves too low.").arg(-octaveOffset);
    if (octaveOffset == 1)
        return QCoreApplication::translate(context, "1 octave too high.");
    if (octaveOffset > 1)
        return QCoreApplication::translate(context, "%1 octaves too high.").arg(octaveOffset);
    return QString();
}

bool comparePitches(const TMidiPlayNoteList &expected, const TMidiPlayNoteList &answer, TMidiPlayComparePitch &r)
{
    r.total = expected.size();
    if (answer.size() > r.total)
        r.extraNotes = answer.size() - r.total;
    // With skipFirst the first expected note is not graded, and total drops by one after the loop.
    // An expected note with no answer note at its position counts as wrong.
    for (int i = r.skipFirst ? 1 : 0; i < r.total; ++i) {
        if (i >= answer.size()) {
            ++r.wrong;
            continue;
        }
        const TMidiPlayNote &e = expected.at(i);
        const TMidiPlayNote &a = answer.at(i);
        if (r.byNoteNumber) {
            if (a.noteNum == e.noteNum) {
                ++r.exact;
            } else if (a.noteNum > 0 && pitchClass(a.noteNum) == pitchClass(e.noteNum)) {
                ++r.octaveWrong;
                // Only the first displaced pair sets the offset, measured in whole twelves:
                // expected 60 and answer 48 give 4 - 5 = -1.
                if (r.octaveOffset == 0)
                    r.octaveOffset = a.noteNum / 12 - e.noteNum / 12;
            } else {
                ++r.wrong;
            }
        } else if (a.pitch() == e.pitch()) {
            ++r.exact;
        } else if (a.noteNum == e.noteNum) {
            ++r.spellingWrong;
        } else {
            ++r.wrong;
        }
    }
    if (r.skipFirst && r.total > 0)
        --r.total;
    return r.exact == r.total && r.extraNotes == 0;
}

bool comparePitchesAnyOctave(const TMidiPlayNoteList &expected, const TMidiPlayNoteList &answer,
                             TMidiPlayComparePitch &r)
{
    r.total = expected.size();
    r.octaveOffset = 0;
    int pairs = 0;
    if (answer.size() > expected.size()) {
        r.extraNotes = answer.size() - expected.size();
        pairs = expected.size();
    } else {
        r.wrong += expected.size() - answer.size();
        pairs = answer.size();
    }
    if (pairs > 0)
        r.octaveOffset = answer.first().octave - expected.first().octave;
    for (int i = 0; i < pairs; ++i) {
        const TMidiPlayNote &e = expected.at(i);
        const TMidiPlayNote &a = answer.at(i);
        if (a.noteName == e.noteName) {
            if (e.octave + r.octaveOffset == a.octave)
                ++r.exact;
            else
                ++r.wrong;
        } else if (pitchClass(a.noteNum) == pitchClass(e.noteNum)) {
            ++r.spellingWrong;
        } else {
            ++r.wrong;
        }
    }
    return r.exact == r.total && r.extraNotes == 0;
}

bool compareChordPitches(const TMidiPlayNoteList &expected, const TMidiPlayNoteList &answer, TMidiPlayComparePitch &r)
{
    // wrong and spellingWrong keep whatever they already held, and notes left unmatched are never
    // added to wrong.
    r.exact = r.octaveWrong = r.octaveOffset = r.extraNotes = 0;
    auto numbers = [&](const TMidiPlayNoteList &list) {
        QList<int> out;
        bool first = true;
        for (const TMidiPlayNote &note : list) {
            // Rests and markers are dropped before skipFirst acts, so skipFirst removes the first
            // sounding note.
            if (!note.isSounding())
                continue;
            if (first && r.skipFirst) {
                first = false;
                continue;
            }
            first = false;
            out << note.noteNum;
        }
        return out;
    };
    QList<int> want = numbers(expected);
    QList<int> got = numbers(answer);
    r.total = want.size();
    if (got.size() > want.size())
        r.extraNotes = got.size() - want.size();
    // Looping backwards lets removeAt drop the current entry without shifting entries still to be
    // visited. Removing the matched answer note stops it from matching a second, equal expected
    // note.
    for (int i = want.size() - 1; i >= 0; --i) {
        const int at = got.indexOf(want.at(i));
        if (at >= 0) {
            ++r.exact;
            got.removeAt(at);
            want.removeAt(i);
        }
    }
    // Example: want 60 64 67 against got 60 76 67 leaves 64 and 76 here, giving one octave error
    // with offset 76/12 - 64/12 = 1.
    for (int i = want.size() - 1; i >= 0; --i) {
        for (int j = got.size() - 1; j >= 0; --j) {
            if (pitchClass(got.at(j)) == pitchClass(want.at(i))) {
                ++r.octaveWrong;
                if (r.octaveOffset == 0)
                    r.octaveOffset = got.at(j) / 12 - want.at(i) / 12;
                got.removeAt(j);
                want.removeAt(i);
                break;
            }
        }
    }
    return r.extraNotes == 0 && r.exact == r.total;
}

bool notesEqual(const TMidiPlayNoteList &a, const TMidiPlayNoteList &b, bool byNumber)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).compare(b.at(i), byNumber) != 0)
            return false;
    return true;
}
