// The rules of four-part writing, one small progression per case (a passing and a failing voicing per
// rule), each rule on its own, with its switch off, and all together; the generator's rules and the
// rule checker written apart from it agree on random voicings.
#include "tests/support/testmain.h"
#include "tests/generators/harmony/progressionchecker.h"

#include "core/random.h"
#include "generators/harmony/hargenerator.h"

#include <QtTest/QTest>

#include <memory>

namespace harrules_test {

// Chords of C major and C harmonic minor that the fixtures name.
struct FixtureChords {
    // The fixture chords are all built here, before the V-family relations are wired. The
    // relations are reached through the name hash and through byNumber, so they are set only after
    // the chords they point at exist. The chord numbers given to add are fixture data that the
    // relations below refer to; for example, 30 is V7 and 13 is V.
    FixtureChords()
    {
        add("I", 1, 1, 0, false, 1);
        add("I6", 2, 1, 1, false, 1);
        add("IV", 10, 4, 0, false, 3);
        add("V", 13, 5, 0, false, 2);
        add("V6", 14, 5, 1, false, 2);
        add("vi", 16, 6, 0, false, 4);
        add("ii7", 22, 2, 0, true, 3);
        add("V7", 30, 5, 0, true, 2);
        add("V65", 31, 5, 1, true, 2);
        add("V42", 33, 5, 3, true, 2);
        // V and V7 are listed against each other in both directions. The row "7 no-repeat pair" (V
        // then V7) depends on this pairing.
        chords["V"]->noRepeatAfter << 30;
        chords["V7"]->noRepeatAfter << 13;
        // V7, V65 and V42 share root chord number 30 and both allowDim5 flags. The rows "17 same
        // root chord" (V65 V7) and "14 diminished fifth in the tenor of one chord" (V7 V7) depend
        // on these shared values.
        for (int n : {30, 31, 33}) {
            THar_DBChord *c = byNumber(n);
            c->rootChordNum = 30;
            c->allowDim5Major = c->allowDim5Minor = true;
        }
        // The inversions I6 and V6 point back to the root-position numbers of I (1) and V (13),
        // which add had set to their own numbers.
        byNumber(2)->rootChordNum = 1;
        byNumber(14)->rootChordNum = 13;
    }
    // Every field is derived from the root degree, the inversion and whether the chord has a
    // seventh. Each chord is stored both in the owning list and under its name, so each name can
    // be added only once.
    THar_DBChord *add(const QString &name, int number, int root, int inversion, bool seventh, int group)
    {
        auto *c = new THar_DBChord;
        c->chordNum = number;
        c->rootChordNum = number;
        c->root = TScaDeg(root, 0);
        c->inversion = inversion;
        c->isSeventh = seventh;
        c->groups[0] = group;
        // The chord tones are stacked in thirds as scale degrees 1 to 7, wrapping past 7. For root
        // 5 they are 5, 7, 2, 4 (G B D F). For root 1 they are 1, 3, 5, 7, where the fourth entry
        // is only read for sevenths.
        const int tones[4] = {root, (root + 1) % 7 + 1, (root + 3) % 7 + 1, (root + 5) % 7 + 1};
        // The inversion indexes the stacked tones. For example, V42 has inversion 3, so its bass
        // is tones[3] = 4, the seventh.
        c->bass = TScaDeg(tones[inversion], 0);
        if (seventh) {
            c->seventh = TScaDeg(tones[3], 0);
            // The step neighbours of the seventh wrap around the scale. For V7, whose seventh is
            // 4, they are 3 and 5; a seventh on 1 would get 7 below it and 2 above.
            c->seventhStepBelow = TScaDeg(tones[3] == 1 ? 7 : tones[3] - 1, 0);
            c->seventhStepAbove = TScaDeg(tones[3] == 7 ? 1 : tones[3] + 1, 0);
        }
        list.append(c);
        chords.insert(name, c);
        return c;
    }
    THar_DBChord *byNumber(int n) const { return list.find(n); }

    THar_DBChordList list{true};
    QHash<QString, THar_DBChord *> chords;
};

// These tables map a pitch class, counted in semitones above C, to its scale degree, with 0 for
// pitch classes outside the scale. For example, 64 % 12 = 4 gives degree 3 in major. The minor
// table is harmonic minor: 3, 8 and 11 give degrees 3, 6 and 7.
const int majorDegree[12] = {1, 0, 2, 0, 3, 4, 0, 5, 0, 6, 0, 7};
const int minorDegree[12] = {1, 0, 2, 3, 0, 4, 0, 5, 6, 0, 0, 7};

// "48 55 64 72" bass to soprano; a token "56/6-" gives the degree (and a sign for the accidental),
// a trailing "*" marks the note as placed by a sequence. Degrees otherwise follow the pitch class.
void setVoices(THar_ProgChord &slot, const QString &text, bool minor)
{
    // Only the first four tokens are read, and any voice without a token keeps its previous
    // values.
    const QStringList tokens = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int v = 0; v < 4 && v < tokens.size(); ++v) {
        QString t = tokens.at(v);
        THar_VoiceNote &n = slot.voices[size_t(v)];
        // The sequence mark is removed before the pitch is parsed, so "67*" yields pitch 67.
        n.fromSequence = t.endsWith(QLatin1Char('*'));
        if (n.fromSequence)
            t.chop(1);
        const int slash = t.indexOf(QLatin1Char('/'));
        // For example, "56/6-" yields pitch 56, degree 6 (one digit only) and accidental -1.
        // "57/6" yields degree 6 with accidental 0.
        n.pitch = t.left(slash < 0 ? t.size() : slash).toInt();
        if (slash >= 0) {
            const QString d = t.mid(slash + 1);
            n.scaleDegree = d.left(1).toInt();
            n.accidental = d.endsWith(QLatin1Char('-')) ? -1 : d.endsWith(QLatin1Char('+')) ? 1 : 0;
        } else {
            // Without an explicit degree the table decides, and a non-scale pitch gets degree 0.
            n.scaleDegree = (minor ? minorDegree : majorDegree)[n.pitch % 12];
            n.accidental = 0;
        }
    }
}

// A progression of fixture slots, oldest first.
struct Progression {
    // Slot i takes chord name i. When the name list is shorter, empty, or names no fixture chord,
    // the slot gets a private chord numbered 900 + i. Such chords are distinct per slot, so no two
    // of them share a chord or root number.
    Progression(const FixtureChords &fixture, const QString &voicings, const QString &chordNames, bool minor)
    {
        const QStringList texts = voicings.split(QLatin1Char('|'));
        const QStringList names = chordNames.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < texts.size(); ++i) {
            auto *slot = new THar_ProgChord;
            setVoices(*slot, texts.at(i), minor);
            const QString name = names.value(i);
            if (!name.isEmpty() && fixture.chords.contains(name)) {
                slot->dbChord = fixture.chords.value(name);
            } else {
                // A chord of its own, in no group.
                auto *c = new THar_DBChord;
                c->chordNum = 900 + i;
                c->rootChordNum = c->chordNum;
                own.append(c);
                slot->dbChord = c;
            }
            // The slot's group is copied from the chord's first group entry, so fixture slots
            // carry groups 1 to 4.
            slot->group = slot->dbChord->groups[0];
            slotList.append(slot);
        }
    }
    THar_ProgChord *current() const { return slotList.last(); }
    // Index k = 0 is the slot just before the current one, and k = 4 is five slots back. With
    // three slots the indices are 1, 0, -1, -2 and -3, so entries reaching before the first slot
    // depend on how value treats out-of-range indices.
    THar_History history() const
    {
        THar_History h{};
        for (int k = 0; k < 5; ++k)
            h[size_t(k)] = slotList.value(slotList.count() - 2 - k);
        return h;
    }
    // Only the newest slot is checked, against up to five earlier slots. The result is the
    // reported rule code, and the tests treat 0 as no fault.
    int check(const THar_VLParams &params, int tonality) const
    {
        return current()->checkVoiceLeading(history(), params, tonality);
    }

    TGenPointerList<THar_ProgChord> slotList{true};
    THar_DBChordList own{true};
};

// Every rule is switched off, then at most one is switched on. Passing -1 leaves all rules off.
THar_VLParams onlyRule(int code)
{
    THar_VLParams params;
    params.ruleEnabled.fill(false);
    if (code >= 0)
        params.ruleEnabled[size_t(code)] = true;
    return params;
}

} // namespace harrules_test

using namespace harrules_test;

class TestHarmonyRules : public QObject
{
    Q_OBJECT

    FixtureChords fixture;

private slots:
    void eachRule_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("voicings");
        QTest::addColumn<QString>("chords");
        QTest::addColumn<bool>("minor");
        QTest::addColumn<bool>("fails");

        // Bass 48 rises to 53 while soprano 67 falls to 60. The interval is 19 semitones before
        // and 7 after, both fifths, reached in contrary motion.
        QTest::newRow("3 bass-soprano fifths in contrary motion") << 3 << "48 55 64 67|53 57 65 60" << "" << false << true;
        QTest::newRow("3 tenor-alto fifths in contrary motion") << 3 << "48 55 62 72|48 50 69 71" << "" << false << false;
        // Tenor 55 to 57 and soprano 67 to 69 both rise two semitones while staying 12 apart.
        QTest::newRow("3 parallel octaves") << 3 << "48 55 64 67|48 57 65 69" << "" << false << true;
        // A free voice beside a sequence's line keeps the rule; two lines of one sequence are the
        // data's own (checked apart).
        QTest::newRow("3 octaves beside a sequence line") << 3 << "48 55 64 67*|48 57 65 69*" << "" << false << true;
        // The rule still fires when only the current slot's notes are marked as coming from a
        // sequence. It is silenced only when both slots' lines are marked, as in the next row.
        QTest::newRow("3 octaves into a sequence's first chord") << 3 << "48 55 64 67|48 57* 65 69*" << "" << false << true;
        QTest::newRow("3 octaves between two sequence lines") << 3 << "48 55* 64 67*|48 57* 65 69*" << "" << false << false;
        QTest::newRow("3 first slot") << 3 << "48 55 64 67" << "" << false << false;

        // The bass rises 48 to 57 and the soprano rises 64 to 72 across all six slots, giving five
        // similar motions in a row.
        QTest::newRow("4 outer voices in parallel six slots")
            << 4 << "48 60 62 64|50 60 62 65|52 60 62 67|53 60 62 69|55 60 62 71|57 60 62 72" << "" << false << true;
        QTest::newRow("4 soprano turns")
            << 4 << "48 60 62 64|50 60 62 65|52 60 62 67|53 60 62 69|55 60 62 71|57 60 62 69" << "" << false << false;

        QTest::newRow("5 tenor on the bass") << 5 << "55 55 64 72" << "" << false << true;
        QTest::newRow("5 alto on the soprano") << 5 << "48 55 72 72" << "" << false << true;
        QTest::newRow("5 alto on the tenor") << 5 << "48 60 60 72" << "" << false << false;
        // Two slots with the alto below the tenor pass, but three in a row fail.
        QTest::newRow("5 alto below tenor twice") << 5 << "48 55 64 72|48 60 57 72|48 60 57 72" << "" << false << false;
        QTest::newRow("5 alto below tenor three times") << 5 << "48 60 57 72|48 60 57 72|48 60 57 72" << "" << false << true;

        QTest::newRow("6 tenor above the previous alto") << 6 << "48 55 64 72|48 65 67 72" << "" << false << true;
        QTest::newRow("6 tenor reaches the previous alto") << 6 << "48 55 64 72|48 64 67 72" << "" << false << false;
        QTest::newRow("6 soprano below the previous alto") << 6 << "48 55 64 72|48 55 60 62" << "" << false << true;

        // From V to I, bass 43 rises to 48 and soprano 67 leaps to 72, landing 24 semitones apart.
        // When the soprano instead steps 71 to 72, the row passes.
        QTest::newRow("7 hidden octave, soprano leaps") << 7 << "43 55 62 67|48 55 64 72" << "V I" << false << true;
        QTest::newRow("7 hidden octave, soprano steps") << 7 << "43 55 62 71|48 55 64 72" << "V I" << false << false;
        QTest::newRow("7 repeated chord") << 7 << "43 55 62 67|48 55 64 72" << "I I" << false << false;
        QTest::newRow("7 no-repeat pair") << 7 << "43 55 62 67|43 53 59 67" << "V V7" << false << false;

        // The soprano rises 71, 74, 77, which is 3 then 3 semitones. The next row's 3 then 4
        // passes, and the row after it, 9 then 7, fails.
        QTest::newRow("8 two minor thirds up") << 8 << "48 52 55 71|48 52 55 74|48 52 55 77" << "" << false << true;
        QTest::newRow("8 minor then major third") << 8 << "48 52 55 62|48 52 55 65|48 52 55 69" << "" << false << false;
        QTest::newRow("8 fifth after a sixth") << 8 << "48 52 55 60|48 52 55 69|48 52 55 76" << "" << false << true;

        // The soprano leaps 4 semitones four times. Ending with the 2-semitone step 76 to 74
        // passes.
        QTest::newRow("9 four leaps") << 9 << "48 52 55 72|48 52 55 76|48 52 55 72|48 52 55 76|48 52 55 72" << "" << false << true;
        QTest::newRow("9 three leaps and a step") << 9 << "48 52 55 72|48 52 55 76|48 52 55 72|48 52 55 76|48 52 55 74" << "" << false << false;
        QTest::newRow("10 three leaps up") << 10 << "48 52 55 60|48 52 55 64|48 52 55 67|48 52 55 72" << "" << false << true;
        QTest::newRow("10 three leaps turning") << 10 << "48 52 55 60|48 52 55 64|48 52 55 67|48 52 55 64" << "" << false << false;

        QTest::newRow("11 soprano swings over four slots") << 11 << "48 52 55 72|48 52 55 71|48 52 55 72|48 52 55 71" << "" << false << true;
        // Holding one pitch across four slots fails rule 11 just as a swing does.
        QTest::newRow("11 soprano holds over four slots") << 11 << "48 52 55 76|48 52 55 76|48 52 55 76|48 52 55 76" << "" << false << true;
        QTest::newRow("11 bass swings over six slots")
            << 11 << "48 52 55 72|43 53 57 74|48 55 59 76|43 57 60 77|48 55 59 76|43 53 57 74" << "" << false << true;
        // The same bass swing is cut to five slots and no longer fails.
        QTest::newRow("11 bass swings over five slots") << 11 << "43 53 57 74|48 55 59 76|43 57 60 77|48 55 59 76|43 53 57 74" << "" << false << false;

        QTest::newRow("12 soprano four steps up") << 12 << "48 52 55 60|48 52 55 62|48 52 55 64|48 52 55 65|48 52 55 67" << "" << false << true;
        // The soprano rises by step three times after a step down; only four rising steps fail.
        QTest::newRow("12 soprano three steps up") << 12 << "48 52 55 62|48 52 55 60|48 52 55 62|48 52 55 64|48 52 55 65" << "" << false << false;
        QTest::newRow("12 bass five steps up")
            << 12 << "48 60 64 72|50 60 64 72|52 60 64 72|53 60 64 72|55 60 64 72|57 60 64 72" << "" << false << true;

        QTest::newRow("13 soprano holds three slots") << 13 << "48 52 55 74|48 52 55 76|48 52 55 76|48 52 55 76" << "" << false << true;
        QTest::newRow("13 lower voices hold three slots") << 13 << "48 52 55 74|50 53 57 76|50 53 57 74|50 53 57 76" << "" << false << false;
        QTest::newRow("13 tenor holds four slots") << 13 << "48 52 55 74|48 52 57 76|48 52 59 74|48 52 60 76" << "" << false << true;

        // These rows use harmonic minor. Soprano 68 to 71 is A flat to B, 3 semitones. Alto 59 to
        // 63 fails rising but passes falling.
        QTest::newRow("14 augmented second") << 14 << "48 55 63 68|48 55 63 71" << "" << true << true;
        QTest::newRow("14 diminished fourth up") << 14 << "48 55 59 67|48 55 63 67" << "" << true << true;
        QTest::newRow("14 diminished fourth down") << 14 << "48 55 63 67|48 55 59 67" << "" << true << false;
        QTest::newRow("14 augmented fourth") << 14 << "48 55 65 72|48 55 71 72" << "" << false << true;
        QTest::newRow("14 diminished fifth in the bass") << 14 << "47 55 62 67|53 55 62 67" << "" << false << true;
        // Tenor 59 to 65 is B to F. It passes within V7 V7 but fails from V to V7, although V's
        // no-repeat list holds V7.
        QTest::newRow("14 diminished fifth in the tenor of one chord") << 14 << "43 59 62 67|43 65 62 67" << "V7 V7" << false << false;
        QTest::newRow("14 diminished fifth between two chords") << 14 << "43 59 62 67|43 65 62 67" << "V V7" << false << true;
        // Soprano leaps of 10 and 14 semitones fail, but a leap of 12 passes.
        QTest::newRow("14 minor seventh") << 14 << "48 55 64 62|48 55 64 72" << "" << false << true;
        QTest::newRow("14 ninth") << 14 << "48 55 64 60|48 55 64 74" << "" << false << true;
        QTest::newRow("14 octave") << 14 << "48 55 64 60|48 55 64 72" << "" << false << false;

        QTest::newRow("15 leading note to the tonic") << 15 << "43 55 62 71|48 55 64 72" << "V I" << false << false;
        QTest::newRow("15 leading note falls") << 15 << "43 55 62 71|48 55 64 67" << "V I" << false << true;
        // The leading note 71 may stay put from V to V7, since both chords are in group 2.
        QTest::newRow("15 leading note kept in the group") << 15 << "43 55 62 71|43 53 62 71" << "V V7" << false << false;

        QTest::newRow("16 seventh falls") << 16 << "43 59 65 67|48 60 64 67" << "V7 I" << false << false;
        QTest::newRow("16 seventh rises") << 16 << "43 59 65 67|48 60 67 72" << "V7 I" << false << true;
        // The V42 seventh is the bass 53. Falling to 52 passes, but moving to 48 fails.
        QTest::newRow("16 seventh in the bass falls") << 16 << "53 59 62 67|52 60 60 67" << "V42 I6" << false << false;
        QTest::newRow("16 seventh in the bass held") << 16 << "53 59 62 67|48 60 64 67" << "V42 I" << false << true;

        // The alto's seventh 65 of V7 is held from IV, approached from 64 by step, or leapt to
        // from 60. Only the leap fails.
        QTest::newRow("17 seventh prepared") << 17 << "53 60 65 69|55 59 65 74" << "IV V7" << false << false;
        QTest::newRow("17 seventh by step") << 17 << "48 55 64 72|55 59 65 74" << "I V7" << false << false;
        QTest::newRow("17 seventh by leap") << 17 << "48 55 60 72|55 59 65 74" << "I V7" << false << true;
        // V65 and V7 share root chord number 30, so the leap into the seventh passes.
        QTest::newRow("17 same root chord") << 17 << "47 55 62 67|55 59 65 74" << "V65 V7" << false << false;
        QTest::newRow("18 seventh by leap") << 18 << "48 55 60 72|55 59 65 74" << "I V7" << false << true;

        // The tenor's flattened sixth 56 is followed by 57 in the alto. Moving 56 to 57 in one
        // voice passes, and so does the same relation when the first note is marked as coming from
        // a sequence.
        QTest::newRow("19 false relation") << 19 << "48 56/6- 64 72|48 55 57 72" << "" << false << true;
        QTest::newRow("19 chromatic line in one voice") << 19 << "48 56/6- 64 72|48 57/6 65 72" << "" << false << false;
        QTest::newRow("19 from a sequence") << 19 << "48 56/6-* 64 72|48 55 57 72" << "" << false << false;

        // The soprano leaps 64 to 72 and then goes on to 74. A step back to 71 passes, a fourth
        // down to 67 fails, and holding 72 passes.
        QTest::newRow("20 leap then on") << 20 << "48 55 60 64|48 55 60 72|48 55 60 74" << "" << false << true;
        QTest::newRow("20 leap then back by step") << 20 << "48 55 60 64|48 55 60 72|48 55 60 71" << "" << false << false;
        QTest::newRow("20 leap then back by a fourth") << 20 << "48 55 60 64|48 55 60 72|48 55 60 67" << "" << false << true;
        QTest::newRow("20 leap then held") << 20 << "48 55 60 64|48 55 60 72|48 55 60 72" << "" << false << false;
        // The alto leap fails rule 20 but passes rule 21, while the soprano leap fails both.
        QTest::newRow("20 alto leap then on") << 20 << "48 55 57 72|48 55 64 72|48 55 65 72" << "" << false << true;
        QTest::newRow("21 alto leap then on") << 21 << "48 55 57 72|48 55 64 72|48 55 65 72" << "" << false << false;
        QTest::newRow("21 soprano leap then on") << 21 << "48 55 60 64|48 55 60 72|48 55 60 74" << "" << false << true;

        // Bass 48, 50, 52 and soprano 72, 74, 76 move up together twice. The row passes once the
        // soprano turns back to 72.
        QTest::newRow("22 outer voices up twice") << 22 << "48 55 64 72|50 55 64 74|52 55 64 76" << "" << false << true;
        QTest::newRow("22 outer voices apart") << 22 << "48 55 64 72|50 55 64 74|52 55 64 72" << "" << false << false;

        QTest::newRow("23 same voicing") << 23 << "48 55 64 72|48 55 64 72" << "I I" << false << true;
        QTest::newRow("23 another voicing") << 23 << "48 55 64 72|48 52 60 67" << "I I" << false << false;
    }
    void eachRule()
    {
        QFETCH(int, rule);
        QFETCH(QString, voicings);
        QFETCH(QString, chords);
        QFETCH(bool, minor);
        QFETCH(bool, fails);
        const int tonality = minor ? TTonalityClass::tonHarmonicMinor : TTonalityClass::tonMajor;
        const Progression p(fixture, voicings, chords, minor);
        // The single enabled rule must report its own code exactly when the row fails, and 0
        // otherwise.
        QCOMPARE(p.check(onlyRule(rule), tonality), fails ? rule : 0);
        // The switch turns the rule off.
        QCOMPARE(p.check(onlyRule(-1), tonality), 0);
        // The checker written from the rule table says the same.
        const std::vector<velnor::test::CheckedSlot> slotList = velnor::test::checkedSlots(p.slotList);
        const velnor::test::RuleChecker checker(slotList, tonality, 2);
        // The independent checker judges the newest slot, index size - 1, so both implementations
        // answer the same question.
        QCOMPARE(checker.breaks(int(slotList.size()) - 1, rule), fails);
    }

    // Rule 18 is the test of rule 17 under its own code: with 17 on it never fails.
    void seventhPreparedTwice()
    {
        const Progression p(fixture, "48 55 60 72|55 59 65 74", "I V7", false);
        THar_VLParams both = onlyRule(17);
        both.ruleEnabled[18] = true;
        // With both 17 and 18 enabled, the lower code 17 is reported.
        QCOMPARE(p.check(both, TTonalityClass::tonMajor), 17);
        QCOMPARE(p.check(onlyRule(18), TTonalityClass::tonMajor), 18);
    }

    // With every rule on, the first failing rule in code order is reported.
    void firstFailureWins_data()
    {
        QTest::addColumn<QString>("voicings");
        QTest::addColumn<int>("code");
        // Three held slots break only rule 13. Four held slots also break rule 11, which comes
        // first in code order.
        QTest::newRow("soprano held three slots") << "48 52 55 74|48 52 55 76|48 52 55 76|48 52 55 76" << 13;
        QTest::newRow("soprano held four slots") << "48 52 55 76|48 52 55 76|48 52 55 76|48 52 55 76" << 11;
        QTest::newRow("first slot") << "48 55 64 72" << 0;
        // With tenor 48 below bass 55, the first slot already fails rule 5.
        QTest::newRow("first slot crossed") << "55 48 64 72" << 5;
    }
    void firstFailureWins()
    {
        QFETCH(QString, voicings);
        QFETCH(int, code);
        const Progression p(fixture, voicings, "", false);
        // A default-constructed THar_VLParams has every rule switched on.
        QCOMPARE(p.check(THar_VLParams(), TTonalityClass::tonMajor), code);
    }

    // The diminished-fifth lines go to the log whenever it is enabled.
    void diminishedFifthLines_data()
    {
        QTest::addColumn<QString>("voicings");
        QTest::addColumn<QString>("chords");
        QTest::addColumn<int>("tonality");
        QTest::addColumn<QString>("line");
        // The tonality is passed as a raw number here, unlike the named constants used elsewhere.
        QTest::newRow("bass") << "47 55 62 67|53 55 62 67" << "" << 1 << "      Dim 5th disallowed in voice 0";
        QTest::newRow("tenor, other chords") << "43 59 62 67|43 65 62 67" << "V V7" << 1
                                              << "      Dim 5th disallowed in non-repeating chord";
        QTest::newRow("tenor, one chord") << "43 59 62 67|43 65 62 67" << "V7 V7" << 1 << "      Dim 5th allowed in voice 1";
        QTest::newRow("tenor, modal key") << "43 59 62 67|43 65 62 67" << "V7 V7" << 6
                                           << "      Dim 5th disallowed in this tonality";
    }
    void diminishedFifthLines()
    {
        QFETCH(QString, voicings);
        QFETCH(QString, chords);
        QFETCH(int, tonality);
        QFETCH(QString, line);
        const Progression p(fixture, voicings, chords, false);
        THar_ProgressLog log;
        THar_VLParams params = onlyRule(14);
        params.log = &log;
        // A freshly constructed log records nothing until it is enabled. Enabling it then yields
        // exactly one line for the single rule 14 check.
        p.check(params, tonality);
        QVERIFY(log.lines.isEmpty());
        log.enabled = true;
        p.check(params, tonality);
        QCOMPARE(log.lines, QStringList() << line);
    }

    // Random voicings of random chords: the generator's rules and the separate checker agree rule by
    // rule.
    void checkerAgreesOnRandomVoicings()
    {
        // Seeding from the test seed makes each run draw the same 3000 progressions.
        seedRandom(velnor::test::testSeed());
        const QStringList names = fixture.chords.keys();
        for (int round = 0; round < 3000; ++round) {
            const int length = 1 + randomInt(7);
            const bool minor = randomBool();
            QStringList voicings, chords;
            int previous[4] = {48, 55, 64, 72};
            for (int i = 0; i < length; ++i) {
                QStringList pitches;
                for (int v = 0; v < 4; ++v) {
                    // Each voice moves by at most 7 semitones and is clamped to its own band:
                    // 36–60 for the bass up to 60–84 for the soprano. Each band starts 8 above the
                    // previous one, so the voices overlap and can cross.
                    previous[v] = qBound(36 + 8 * v, previous[v] + randomBetween(-7, 7), 60 + 8 * v);
                    const int degree = (minor ? minorDegree : majorDegree)[previous[v] % 12];
                    QString token = QString::number(previous[v]);
                    if (degree == 0)
                        token += QStringLiteral("/%1+").arg((minor ? minorDegree : majorDegree)[(previous[v] + 11) % 12]);
                    if (randomPercent(5))
                        token += QLatin1Char('*');
                    pitches << token;
                }
                voicings << pitches.join(QLatin1Char(' '));
                // Chord names are drawn from all fixture chords independently of the pitches, so
                // chords and voicings rarely match.
                chords << names.at(randomInt(names.size()));
            }
            const Progression p(fixture, voicings.join(QLatin1Char('|')), chords.join(QLatin1Char(' ')), minor);
            const int tonality = minor ? TTonalityClass::tonHarmonicMinor : TTonalityClass::tonMajor;
            const std::vector<velnor::test::CheckedSlot> slotList = velnor::test::checkedSlots(p.slotList);
            const velnor::test::RuleChecker checker(slotList, tonality, 2);
            // Rules 3 to 23 are each tested alone. On any disagreement the message gives the rule,
            // voicings and chords needed to replay the case.
            for (int rule = 3; rule <= 23; ++rule)
                QVERIFY2((p.check(onlyRule(rule), tonality) == rule) == checker.breaks(length - 1, rule),
                         qPrintable(QStringLiteral("rule %1: %2 (%3)").arg(rule).arg(voicings.join('|'), chords.join(' '))));
        }
    }
};

VELNOR_TEST_CLASS(TestHarmonyRules);

#include "tst_harrules.moc"
