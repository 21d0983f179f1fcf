// The chord-progression generator over many seeds and every supplied vocabulary, key and tonality:
// every progression it reports is checked by the rule checker written apart from it (four voices in
// range, constructions, spacing, marks, the rules of four-part writing), by the voice-leading
// checker of the test support that knows nothing of the generator (parallel octaves and fifths,
// crossings, spacing), ends with a final cadence and names its chords; every generation it reports
// as failed is counted.
#include "tests/support/midicsv.h"
#include "tests/support/testmain.h"
#include "tests/support/voiceleadingcheck.h"
#include "tests/generators/generatorfixture.h"
#include "tests/generators/harmony/progressionchecker.h"

#include "core/random.h"
#include "soundmidi/smf.h"
#include "generators/harmony/hargenerator.h"

#include <QtTest/QTest>

#include <memory>

namespace harmonyproperties_test {

using velnor::test::CheckedNote;
using velnor::test::CheckedSlot;
using velnor::test::RuleChecker;

struct Request {
    const THar_Vocab *vocab = nullptr;
    int tonality = 1;
    int signature = 0; // signed accidentals
    TTimeSig timeSig = TTimeSigClass::ts44;
    bool lengthInBars = true;
    int length = 4;
    int cadences = 1;
    bool advanced = false;
    QList<int> advancedChords;
};

QString describe(const Request &r)
{
    return QStringLiteral("vocab %1, %2 key %3, time %4, %5 %6, %7 cadences%8")
        .arg(r.vocab ? r.vocab->vocabNum : 0)
        .arg(r.tonality == 1 ? "major" : "minor")
        .arg(r.signature)
        .arg(int(r.timeSig))
        .arg(r.length)
        .arg(r.lengthInBars ? "bars" : "chords")
        .arg(r.cadences)
        .arg(r.advanced ? ", advanced" : "");
}

QList<int> numbersOf(const THar_SequenceList &list)
{
    QList<int> numbers;
    for (const THar_Sequence *s : list)
        numbers << s->sequenceNum;
    return numbers;
}

// The generator set up as the harmony level block does for a level with these settings: every cadence
// that suits the vocabulary is allowed, final ones at the end.
void setUp(THar_Generator &g, const Request &r)
{
    g.reset();
    THar_GeneratorParams p;
    p.advanced = r.advanced;
    p.aural = true;
    p.cadenceCount = r.cadences;
    p.lengthInBars = r.lengthInBars;
    p.length = r.length;
    p.timeSig = r.timeSig;
    p.useVoiceLeading = true;
    g.setParameters(p);
    g.setKey(TKey(TTonality(r.tonality), std::abs(r.signature), r.signature >= 0));
    g.setVocab(r.vocab, r.advancedChords);
    THar_SequenceList finals(false), internals(false);
    THarData::instance().sequences.splitCadencesForVocab(r.vocab, finals, internals);
    g.setCadences(numbersOf(internals), numbersOf(finals));
}

// Everything wrong with a progression the generator reported as made.
QStringList problems(const THar_Generator &g, const Request &r)
{
    QStringList out;
    const TKey key = g.getKey();
    const int tonality = int(key.keyTonality);
    const std::vector<CheckedSlot> slotList = velnor::test::checkedSlots(g);
    const QList<THar_ProgChord *> chords = g.newChordList();
    if (slotList.empty())
        return QStringList() << QStringLiteral("no slotList");
    if (r.lengthInBars && g.bars.count() != r.length)
        out << QStringLiteral("%1 bars for a length of %2").arg(g.bars.count()).arg(r.length);
    if (!r.lengthInBars && int(slotList.size()) != r.length)
        out << QStringLiteral("%1 chords for a length of %2").arg(slotList.size()).arg(r.length);

    const std::array<TPitchRange, 4> nice = THar_VLParams::defaultNiceRanges();
    const std::array<TPitchRange, 4> full = THar_VLParams::defaultMaxRanges();
    for (int i = 0; i < int(slotList.size()); ++i) {
        const CheckedSlot &s = slotList[size_t(i)];
        const QString where = QStringLiteral("slot %1: ").arg(i + 1);
        if (!s.chord) {
            out << where + QStringLiteral("no chord");
            continue;
        }
        if (!g.allChords.find(s.chord->chordNum))
            out << where + QStringLiteral("chord %1 is not in the chord list").arg(s.chord->chordNum);
        // Voices: degrees spelt at their pitches, within the comfortable or the full range.
        for (int v = 0; v < 4; ++v) {
            const CheckedNote &n = s.v[v];
            const int low = qMin(nice[size_t(v)].low.noteNumber(), full[size_t(v)].low.noteNumber());
            const int high = qMax(nice[size_t(v)].high.noteNumber(), full[size_t(v)].high.noteNumber());
            if (!n.degree.isValid())
                out << where + QStringLiteral("voice %1 has no degree").arg(v);
            else if (((noteNumber(key.noteName(n.degree), 5) - n.pitch) % 12 + 12) % 12 != 0)
                out << where + QStringLiteral("voice %1 pitch %2 is not degree %3").arg(v).arg(n.pitch).arg(n.degree.text());
            if (n.pitch < low || n.pitch > high)
                out << where + QStringLiteral("voice %1 pitch %2 outside %3..%4").arg(v).arg(n.pitch).arg(low).arg(high);
        }
        if (s.v[1].pitch - s.v[0].pitch > 19 || s.v[2].pitch - s.v[1].pitch > 12 || s.v[3].pitch - s.v[2].pitch > 12)
            out << where + QStringLiteral("spacing");
        // The four degrees are one valid construction of the chord, with the chord's bass in the bass.
        if (!(s.v[0].degree == s.chord->bass))
            out << where + QStringLiteral("bass is not the chord's bass degree");
        bool construction = false;
        for (const THar_DBConstruction *c : s.chord->constructions) {
            QList<TScaDeg> rest{s.v[0].degree, s.v[1].degree, s.v[2].degree, s.v[3].degree};
            bool same = c->valid;
            for (const TScaDeg &d : c->notes)
                same = same && rest.removeOne(d);
            construction = construction || (same && rest.isEmpty());
        }
        if (!construction)
            out << where + QStringLiteral("voicing is no construction of chord %1").arg(s.chord->chordNum);
        for (const auto &mark : s.marks)
            if (!(s.v[mark.first].degree == mark.second))
                out << where + QStringLiteral("voice %1 does not sing its mark %2").arg(mark.first).arg(mark.second.text());
        // Naming: the slot's text is the chord's name; a sequence's first slot adds its number.
        const THar_ProgChord *slot = chords.at(i);
        const QString name = s.chord->symbol(false, g.params.chordNaming, tonality);
        if (slot->chordText(g.params.chordNaming, tonality, false) != name)
            out << where + QStringLiteral("named %1, not %2").arg(slot->chordText(g.params.chordNaming, tonality, false), name);
        QString prefixed = name;
        if (slot->sequenceFirst && slot->sequence)
            prefixed = QStringLiteral("%1:%2(%3)  ")
                           .arg(slot->fixed ? "Cad" : "Seq")
                           .arg(slot->sequence->sequenceNum)
                           .arg(slot->sequence->chords.count())
                       + name;
        if (slot->chordText(g.params.chordNaming, tonality, true) != prefixed)
            out << where + QStringLiteral("traced as %1").arg(slot->chordText(g.params.chordNaming, tonality, true));
    }
    if (!out.isEmpty())
        return out;

    // The rules every four-part progression keeps, whatever made it: the alto may dip below the
    // tenor (as the level allows), nothing else crosses; the generator's spacing limits.
    std::vector<velnor::test::FourPartChord> pitches;
    for (const CheckedSlot &slot : slotList)
        pitches.push_back({slot.v[0].pitch, slot.v[1].pitch, slot.v[2].pitch, slot.v[3].pitch});
    velnor::test::VoiceLeadingOptions options;
    options.tenorAltoCrossing = true;
    options.maxBassTenor = g.vlParams.maxBassTenor;
    options.maxTenorAlto = g.vlParams.maxTenorAlto;
    options.maxAltoSoprano = g.vlParams.maxAltoSop;
    const QList<velnor::test::VoiceLeadingFault> faults = velnor::test::voiceLeadingFaults(pitches, options);
    if (!faults.isEmpty())
        out << velnor::test::voiceLeadingReport(faults).split(QLatin1Char('\n'));

    const RuleChecker rules(slotList, tonality, g.vlParams.maxAltoBelowTenor);
    for (int i = 0; i < int(slotList.size()); ++i)
        if (const int code = rules.firstBroken(i))
            out << QStringLiteral("slot %1 breaks rule %2 (%3)").arg(i + 1).arg(code).arg(reasonName(code));

    // The first chord opens the progression unless a sequence does.
    const THar_ProgChord *first = chords.first();
    if (!first->sequence && !QList<int>({1, 2, 13, 14}).contains(first->dbChord->chordNum))
        out << QStringLiteral("opening chord %1").arg(first->dbChord->chordNum);

    // Cadences: the last phrase ends with a final cadence on the last slots, fixed; every phrase end
    // has one and there are as many as asked for.
    const THar_PlacedPhrase *last = g.phrases.last();
    const THar_Sequence *final = last ? last->cadence : nullptr;
    if (!final || final->cadence < 1 || final->cadence > 3 || !g.finalCadences.items.contains(const_cast<THar_Sequence *>(final))) {
        out << QStringLiteral("no final cadence");
    } else {
        const int n = final->chords.count();
        for (int k = 0; k < n; ++k) {
            const THar_ProgChord *slot = chords.at(chords.size() - n + k);
            if (slot->dbChord != final->chords.at(k) || !slot->fixed || slot->sequence != final
                || slot->sequenceFirst != (k == 0) || slot->sequenceLast != (k == n - 1))
                out << QStringLiteral("final cadence %1 not in the last slotList").arg(final->sequenceNum);
        }
    }
    int cadences = 0;
    for (const THar_PlacedPhrase *p : g.phrases) {
        if (p->cadence) {
            ++cadences;
            if (p->cadence->cadence < 1 || p->cadence->cadence > 5)
                out << QStringLiteral("cadence %1 of type %2").arg(p->cadence->sequenceNum).arg(p->cadence->cadence);
        }
        if (p->isPhraseEnd(true) && !p->cadence)
            out << QStringLiteral("phrase %1 ends without a cadence").arg(p->number);
    }
    if (cadences != r.cadences)
        out << QStringLiteral("%1 cadences for %2").arg(cadences).arg(r.cadences);
    if (r.advanced && !g.hasAdvancedChord())
        out << QStringLiteral("no advanced chord");
    return out;
}

} // namespace harmonyproperties_test

using namespace harmonyproperties_test;

class TestHarmonyGeneratorProperties : public QObject
{
    Q_OBJECT

    std::unique_ptr<velnor::test::GeneratorContent> content;

    // Generates and checks; failures of the search are counted in `failed`, wrong results fail the test.
    void run(const Request &r, unsigned seed, int &made, int &failed, QStringList &failures)
    {
        seedRandom(seed);
        THar_Generator g;
        setUp(g, r);
        THar_ProgressLog log;
        log.enabled = true;
        if (!g.generate(log)) {
            ++failed;
            failures << describe(r) + QStringLiteral(", seed %1: ").arg(seed) + log.lines.mid(log.lines.size() - 3).join(" / ");
            return;
        }
        ++made;
        const QStringList wrong = problems(g, r);
        if (!wrong.isEmpty())
            QFAIL(qPrintable(describe(r) + QStringLiteral(", seed %1:\n  ").arg(seed) + wrong.join("\n  ") + "\n  "
                             + g.chordsText()));
    }

private slots:
    void initTestCase()
    {
        content.reset(new velnor::test::GeneratorContent);
        if (!content->ok())
            QSKIP(qPrintable(content->error));
        QVERIFY2(content->harmonyMessages.isEmpty(), qPrintable(content->harmonyMessages.join('\n')));
    }
    void cleanupTestCase() { content.reset(); }

    // Every vocabulary in every key signature of its tonality at the level block's default settings
    // (4/4, four bars, one cadence): every generation succeeds.
    void defaultLevelEveryVocabularyAndKey()
    {
        int made = 0, failed = 0, turn = 0;
        QStringList failures;
        for (const THar_Vocab *vocab : THarData::instance().vocabs)
            for (int tonality = 1; tonality <= 2; ++tonality) {
                if (!vocab->fitsTonality(tonality))
                    continue;
                for (int signature = -7; signature <= 7; ++signature) {
                    Request r;
                    r.vocab = vocab;
                    r.tonality = tonality;
                    r.signature = signature;
                    run(r, velnor::test::testSeed() + unsigned(++turn), made, failed, failures);
                }
            }
        qInfo("%d progressions made, %d generations failed", made, failed);
        QVERIFY2(failed == 0, qPrintable(failures.join('\n')));
    }

    // Every vocabulary in every key with lengths in bars and chords, meters and cadence counts taken
    // in turn. Long progressions of few chords can run out of tries: failures are counted and listed,
    // and stay a small share; every vocabulary makes progressions.
    void variedLevels()
    {
        const TTimeSig meters[3] = {TTimeSigClass::ts24, TTimeSigClass::ts34, TTimeSigClass::ts44};
        const int barLengths[4] = {2, 3, 6, 8};
        int made = 0, failed = 0, turn = 0;
        QStringList failures;
        for (const THar_Vocab *vocab : THarData::instance().vocabs) {
            const int madeBefore = made;
            for (int tonality = 1; tonality <= 2; ++tonality) {
                if (!vocab->fitsTonality(tonality))
                    continue;
                for (int signature = -7; signature <= 7; ++signature) {
                    ++turn;
                    Request r;
                    r.vocab = vocab;
                    r.tonality = tonality;
                    r.signature = signature;
                    r.timeSig = meters[turn % 3];
                    r.lengthInBars = turn % 4 != 3;
                    r.length = r.lengthInBars ? barLengths[turn % 4] : 4 + 4 * (turn % 3);
                    r.cadences = 1 + turn % THar_Generator::maxCadences(r.length, r.lengthInBars);
                    run(r, velnor::test::testSeed() + 7919u * unsigned(turn), made, failed, failures);
                }
            }
            QVERIFY2(made > madeBefore, qPrintable(QStringLiteral("vocab %1 made nothing").arg(vocab->vocabNum)));
        }
        qInfo("%d progressions made, %d generations failed", made, failed);
        for (const QString &f : failures)
            qInfo("  %s", qPrintable(f));
        QVERIFY2(failed * 20 <= made + failed, qPrintable(failures.join('\n')));
    }

    // Many seeds of every vocabulary at the default level: the voice-leading checker finds no
    // parallel octaves or fifths, also where a stored sequence's lines meet the chords around them.
    void manySeedsEveryVocabulary()
    {
        int made = 0, failed = 0, turn = 0, withLines = 0;
        QStringList failures;
        for (const THar_Vocab *vocab : THarData::instance().vocabs)
            for (int tonality = 1; tonality <= 2; ++tonality) {
                if (!vocab->fitsTonality(tonality))
                    continue;
                for (int i = 0; i < 24; ++i) {
                    Request r;
                    r.vocab = vocab;
                    r.tonality = tonality;
                    r.signature = (turn % 15) - 7;
                    r.cadences = 1 + turn % 2;
                    const unsigned seed = velnor::test::testSeed() + 104729u * unsigned(++turn);
                    seedRandom(seed);
                    THar_Generator g;
                    setUp(g, r);
                    THar_ProgressLog log;
                    if (!g.generate(log)) {
                        ++failed;
                        failures << describe(r);
                        continue;
                    }
                    ++made;
                    for (const CheckedSlot &slot : velnor::test::checkedSlots(g))
                        if (!slot.marks.isEmpty()) {
                            ++withLines;
                            break;
                        }
                    const QStringList wrong = problems(g, r);
                    if (!wrong.isEmpty())
                        QFAIL(qPrintable(describe(r) + QStringLiteral(", seed %1:\n  ").arg(seed) + wrong.join("\n  ")
                                         + "\n  " + g.chordsText()));
                }
            }
        qInfo("%d progressions made (%d with sequence lines), %d generations failed", made, withLines, failed);
        QVERIFY(withLines > made / 4);
        QVERIFY2(failed * 20 <= made + failed, qPrintable(failures.join('\n')));
    }

    // A progression's MIDI file as another program reads it: the time signature and the default
    // tempo, one track per voice with every note of the voice, every note ended.
    void progressionFile()
    {
        if (velnor::test::midiCsvProgram().isEmpty())
            QSKIP("midicsv is not installed");
        for (TTimeSig meter : {TTimeSigClass::ts44, TTimeSigClass::ts34}) {
            Request r;
            r.vocab = THarData::instance().vocabs.find(10005);
            QVERIFY(r.vocab);
            r.timeSig = meter;
            seedRandom(velnor::test::testSeed());
            THar_Generator g;
            setUp(g, r);
            THar_ProgressLog log;
            QVERIFY(g.generate(log));
            TSMF smf;
            g.toSMF(smf);
            QList<velnor::test::MidiCsvRow> rows;
            QString error;
            QVERIFY2(velnor::test::midiCsvRows(smf.toBytes(), rows, error), qPrintable(error));
            const QStringList unmatched = velnor::test::unmatchedNotes(rows);
            QVERIFY2(unmatched.isEmpty(), qPrintable(unmatched.join('\n')));
            const QList<velnor::test::MidiCsvRow> tempos = velnor::test::rowsOfType(rows, "Tempo");
            QCOMPARE(tempos.size(), 1);
            // 90 crotchets a minute.
            QCOMPARE(tempos.first().value(0), 666667);
            const QList<velnor::test::MidiCsvRow> meters = velnor::test::rowsOfType(rows, "Time_signature");
            QCOMPARE(meters.size(), 1);
            QCOMPARE(meters.first().value(0), meter == TTimeSigClass::ts44 ? 4 : 3);
            QCOMPARE(velnor::test::rowsOfType(rows, "Start_track").size(), 5);
            for (int voice = 0; voice < 4; ++voice) {
                TMidiPlayNoteList notes;
                g.voiceNotes(notes, voice);
                int sounding = 0;
                for (const TMidiPlayNote &n : notes)
                    sounding += n.isSounding() ? 1 : 0;
                int written = 0;
                for (const velnor::test::MidiCsvRow &row : velnor::test::rowsOfType(rows, "Note_on_c"))
                    written += row.track == voice + 2 && row.value(2) > 0 ? 1 : 0;
                QCOMPARE(written, sounding);
            }
        }
    }

    // The comfortable range of every voice lies inside its full range.
    void rangesAgree()
    {
        const std::array<TPitchRange, 4> nice = THar_VLParams::defaultNiceRanges();
        const std::array<TPitchRange, 4> full = THar_VLParams::defaultMaxRanges();
        for (int v = 0; v < 4; ++v) {
            QVERIFY2(full[size_t(v)].low.noteNumber() <= nice[size_t(v)].low.noteNumber(), qPrintable(QString::number(v)));
            QVERIFY2(nice[size_t(v)].high.noteNumber() <= full[size_t(v)].high.noteNumber(), qPrintable(QString::number(v)));
        }
        // The soprano from middle C to the G an octave and a fifth above.
        QCOMPARE(full[3].low.noteNumber(), 60);
        QCOMPARE(full[3].high.noteNumber(), 79);
    }

    // The advanced levels: the default vocabularies with their advanced chords; every progression
    // holds one.
    void advancedLevels()
    {
        int made = 0, failed = 0, turn = 0;
        QStringList failures;
        for (int number : {10038, 20038}) {
            const THar_Vocab *vocab = THarData::instance().vocabs.find(number);
            QVERIFY(vocab);
            QList<int> advanced;
            for (const THar_DBChord *c : vocab->chords)
                if (c->advanced)
                    advanced << c->chordNum;
            QVERIFY(!advanced.isEmpty());
            for (int signature = -7; signature <= 7; ++signature)
                for (int bars : {2, 4}) {
                    Request r;
                    r.vocab = vocab;
                    r.tonality = vocab->major ? 1 : 2;
                    r.signature = signature;
                    r.length = bars;
                    r.advanced = true;
                    r.advancedChords = advanced;
                    run(r, velnor::test::testSeed() + unsigned(++turn), made, failed, failures);
                }
        }
        qInfo("%d progressions made, %d generations failed", made, failed);
        QVERIFY2(failed == 0, qPrintable(failures.join('\n')));
    }
};

VELNOR_TEST_CLASS(TestHarmonyGeneratorProperties);

#include "tst_harmonyproperties.moc"
