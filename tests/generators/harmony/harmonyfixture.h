#pragma once
// Small harmony data sets built in memory for the chord-progression generator's tests: chords with
// their constructions and group percentages, sequences with voice-leading lines, vocabularies and
// phrases, in C major unless a test sets another key.
#include "generators/harmony/hargenerator.h"
#include "generators/harmonydata.h"

#include <QString>
#include <QStringList>

namespace velnor::test {

class HarmonyFixture
{
public:
    // Chord `num` on `root` (1..7) in an inversion, in `group`; flags S standalone, Q sequence start,
    // I inside sequences only, A advanced; constructions as "1351:1" (degrees bass first, ranking).
    THar_DBChord *chord(int num, int root, int inversion, bool seventh, int group, const QString &flags,
                        const QStringList &constructions)
    {
        auto *c = new THar_DBChord;
        c->chordNum = num;
        c->rootChordNum = num;
        c->root = TScaDeg(root, 0);
        c->inversion = inversion;
        c->isSeventh = seventh;
        c->groups[0] = group;
        c->standalone = flags.contains(QLatin1Char('S'));
        c->sequenceStart = flags.contains(QLatin1Char('Q'));
        c->sequenceInternal = flags.contains(QLatin1Char('I'));
        c->advanced = flags.contains(QLatin1Char('A'));
        c->major = c->minor = true;
        const int tones[4] = {root, (root + 1) % 7 + 1, (root + 3) % 7 + 1, (root + 5) % 7 + 1};
        c->bass = TScaDeg(tones[inversion], 0);
        if (seventh) {
            c->seventh = TScaDeg(tones[3], 0);
            c->seventhStepBelow = TScaDeg(tones[3] == 1 ? 7 : tones[3] - 1, 0);
            c->seventhStepAbove = TScaDeg(tones[3] == 7 ? 1 : tones[3] + 1, 0);
        }
        int voicing = 0;
        for (const QString &text : constructions) {
            auto *k = new THar_DBConstruction;
            k->voicingNum = ++voicing;
            k->valid = true;
            k->ranking = text.section(QLatin1Char(':'), 1).toInt();
            const QString degrees = text.section(QLatin1Char(':'), 0, 0);
            for (int i = 0; i < 4 && i < degrees.size(); ++i)
                k->notes[i] = TScaDeg(degrees.at(i).digitValue(), 0);
            c->constructions.append(k);
        }
        if (group > 0)
            c->groupPercentages.append(evenPercentages(group));
        data.chords.append(c);
        data.chordMap.insert(num, c);
        return c;
    }

    // Every set of available groups shares its chances evenly.
    static THar_GroupPercentages *evenPercentages(int group)
    {
        auto *p = new THar_GroupPercentages;
        const int values[20] = {group, 50, 50, 50, 50, 33, 33, 34, 33, 33, 34, 25, 25, 25, 25, 20, 20, 20, 20, 20};
        for (int i = 0; i < 20; ++i)
            p->values[size_t(i)] = values[i];
        return p;
    }

    // A sequence over chords by number; lines as "position:voice:degrees".
    THar_Sequence *sequence(int num, int cadence, const QList<int> &chordNums, const QStringList &lines = QStringList(),
                            bool strong = true, bool weak = true)
    {
        auto *s = new THar_Sequence;
        s->sequenceNum = num;
        s->cadence = cadence;
        s->major = s->minor = true;
        s->startBeatStrong = strong;
        s->startBeatWeak = weak;
        for (int n : chordNums) {
            s->chords.append(data.chord(n));
            s->chordGroupIndexes << 0;
        }
        for (const QString &text : lines) {
            auto *line = new THar_VoiceLeading;
            line->position = text.section(QLatin1Char(':'), 0, 0).toInt();
            line->voice = text.section(QLatin1Char(':'), 1, 1).toInt();
            line->text = text.section(QLatin1Char(':'), 2);
            line->parse();
            line->setSequenceLength(chordNums.size());
            s->voiceLeadings.append(line);
        }
        s->voiceLeadings.updateExtents();
        data.sequences.append(s);
        return s;
    }

    THar_Vocab *vocab(int num, const QList<int> &chordNums, bool repeatPairs = false)
    {
        auto *v = new THar_Vocab;
        v->vocabNum = num;
        v->major = v->minor = true;
        v->allowRepeatPairs = repeatPairs;
        for (int n : chordNums)
            v->chords.append(data.chord(n));
        data.vocabs.append(v);
        return v;
    }

    // flags S start, O start only when aural, E phrase end, X exercise end, A standalone.
    THar_Phrase *phrase(int num, const QString &rhythm, const QString &flags, TTimeSig timeSig = TTimeSigClass::ts44)
    {
        auto *p = new THar_Phrase;
        p->phraseNum = num;
        p->rhythm = rhythm;
        p->timeSignature = timeSig;
        p->bars = THar_Phrase::barsOf(rhythm);
        p->chordCount = THar_Phrase::chordsOf(rhythm);
        p->standalone = flags.contains(QLatin1Char('A'));
        p->startExercise = p->standalone || flags.contains(QLatin1Char('S'));
        p->startExerciseOnlyAural = p->standalone || flags.contains(QLatin1Char('O'));
        p->endPhrase = p->endPhraseAural = p->standalone || flags.contains(QLatin1Char('E'));
        p->endExercise = p->standalone || flags.contains(QLatin1Char('X'));
        p->openStart = !rhythm.startsWith(QLatin1Char('|'));
        p->openEnd = !rhythm.endsWith(QLatin1Char('|'));
        data.phrases.append(p);
        return p;
    }

    // I, IV, V, V7 and vi of C major with the usual doublings, a tonic-dominant vocabulary and the
    // perfect cadence.
    void basicChords()
    {
        chord(1, 1, 0, false, 1, "SQ", {"1351:1", "1355:2", "1353:3"});
        chord(10, 4, 0, false, 3, "S", {"4614:1", "4611:2"});
        chord(13, 5, 0, false, 2, "SQ", {"5725:1", "5722:2"});
        chord(16, 6, 0, false, 4, "S", {"6136:1", "6131:1"});
        chord(30, 5, 0, true, 2, "SQ", {"5724:1", "5745:2"});
    }

    THarData data;
};

// Sets a generator up with a vocabulary of the fixture's data and its cadences.
inline void setUpGenerator(THar_Generator &g, const THarData &data, const THar_Vocab *vocab, const THar_GeneratorParams &params,
                           const QList<int> &internals, const QList<int> &finals, const TKey &key = TKey::defaultMajor())
{
    g.setHarmonyData(&data);
    g.setParameters(params);
    g.setKey(key);
    g.setVocab(vocab, QList<int>());
    g.setCadences(internals, finals);
}

} // namespace velnor::test
