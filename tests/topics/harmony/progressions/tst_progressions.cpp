// The chord-progression topics on the initial database: every supplied level passes its check and, over
// many seeds, makes progressions whose chords are the key's chords as theory builds them (worked out here),
// in the voices' ranges, without the faults of four-part writing (the checker of the test support, and the
// resolution of leading notes and sevenths here); the drill window takes right and wrong answers through
// the chord pad and the score, clears what the student chooses, and builds the result page; a level goes
// through the database with its sub-tables; the editor saves a supplied level unchanged and an edit that a
// reload shows.
#include "../harmonytheory.h"

#include "core/random.h"
#include "database/topiclevelbatch.h"
#include "instruments/chordpads/choprobuttons.h"
#include "instruments/chordpads/chordgridnotation.h"
#include "instruments/chordpads/chordpadhooks.h"
#include "instruments/chordpads/chordwidgets.h"
#include "leveledit/panes/tleveleditorharmony.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "notationview/notepalette.h"
#include "records/curriculum/level.h"
#include "runtime/question/resultpage.h"
#include "support/dbtestutil.h"
#include "writevoice.h"
#include "support/modalanswerer.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "support/voiceleadingcheck.h"
#include "generators/harmonydata.h"
#include "theory/timesig.h"
#include "topicsframework/topicmanager.h"
#include "topics/harmony/progressions/choprodrill.h"
#include "topics/harmony/progressions/choprodrillform.h"
#include "topics/harmony/progressions/choproeditor.h"
#include "topics/harmony/progressions/choprolevel.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace harmonytest;
using velnor::test::TestDatabase;

namespace {

// Turns a list into a set so comparisons ignore order; duplicates collapse to one.
template <class T>
QSet<T> asSet(const QList<T> &list)
{
    return QSet<T>(list.begin(), list.end());
}

// A set's numbers, sorted.
QString describe(const QSet<int> &set)
{
    // Sorted so that equal sets print alike: {13, 1, 5} gives "1 5 13".
    QList<int> sorted(set.begin(), set.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList numbers;
    for (int n : sorted)
        numbers << QString::number(n);
    return numbers.join(' ');
}

// "1: chords 1 13 | vocabularies .. | finals .. | internals .." per tonality, sorted.
QString describe(const QMap<int, QList<QSet<int>>> &lists)
{
    QStringList out;
    // A QMap iterates in ascending key order, so the text is stable; sets are joined with " | "
    // and tonalities with "; ", and an empty set leaves nothing between two bars, as in "1: 1 13 |
    // 2 |  | 9".
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        QStringList parts;
        for (const QSet<int> &set : it.value())
            parts << describe(set);
        out << QStringLiteral("%1: %2").arg(it.key()).arg(parts.join(QStringLiteral(" | ")));
    }
    return out.join(QStringLiteral("; "));
}

// Everything wrong with a generated progression, judged by theory worked out here.
QStringList progressionProblems(const TChoProDrill &drill)
{
    // Each chord slot is checked on its own: chord present and known, voices in range and in the
    // chord, the bass of the inversion, root and third present, and the leading note not doubled.
    // The whole progression then goes to the voice-leading checker and the resolution check, and
    // an empty list means nothing was found.
    QStringList out;
    const QMap<int, ChordShape> shapes = chordShapes();
    // Any tonality other than tonMajor is worked out as minor.
    const bool major = drill.key.keyTonality == TTonalityClass::tonMajor;
    const int signature = drill.key.keySignature.signedCount();
    // Degrees 1 and 7 of the key give the tonic and leading-note pitch classes used by the
    // doubling and resolution checks.
    const int tonicPc = degreeInKey(signature, major, 1, 0).pitchClass;
    const int leadingPc = degreeInKey(signature, major, 7, 0).pitchClass;
    // Comfortable ranges of the four voices, with a tone of room at either end.
    static const int low[4] = {38, 46, 53, 58};
    static const int high[4] = {64, 69, 76, 81};
    std::vector<velnor::test::FourPartChord> pitches;
    std::vector<std::array<int, 4>> plain;
    QList<int> roots;
    QList<int> sevenths;
    for (int i = 0; i < drill.chords.size(); ++i) {
        const THar_ProgChord *slot = drill.chords.at(i);
        const QString where = QStringLiteral("chord %1: ").arg(i + 1);
        // A slot without a chord, or with a chord missing from chordShapes, is reported and
        // skipped, so it adds nothing to the lists checked below.
        if (!slot->dbChord) {
            out << where + QStringLiteral("no chord");
            continue;
        }
        const int number = slot->dbChord->chordNum;
        if (!shapes.contains(number)) {
            out << where + QStringLiteral("chord %1 is not known to the test").arg(number);
            continue;
        }
        const ChordShape shape = shapes.value(number);
        // The root-position copy lists tones as root, third, fifth and, for a seventh chord,
        // seventh at index 3; the inverted shape's first tone is the one the bass must sound.
        ChordShape rootPosition = shape;
        rootPosition.inversion = 0;
        const QList<KeyNote> tones = chordTones(rootPosition, signature, major);
        const QList<KeyNote> fromBass = chordTones(shape, signature, major);
        std::array<int, 4> p{};
        int leadingNotes = 0;
        for (int v = 0; v < 4; ++v) {
            p[size_t(v)] = slot->voices[size_t(v)].pitch;
            if (p[size_t(v)] < low[v] || p[size_t(v)] > high[v])
                out << where + QStringLiteral("voice %1 at %2 is out of range").arg(v).arg(p[size_t(v)]);
            bool tone = false;
            // positiveMod keeps the pitch class within 0 to 11 for any note number.
            for (const KeyNote &k : tones)
                tone = tone || positiveMod(p[size_t(v)], 12) == k.pitchClass;
            if (!tone)
                out << where + QStringLiteral("voice %1 at %2 is no tone of chord %3").arg(v).arg(p[size_t(v)]).arg(number);
            // Counts the voices on the leading-note pitch class; more than one is reported as a
            // doubled leading note.
            leadingNotes += positiveMod(p[size_t(v)], 12) == leadingPc ? 1 : 0;
        }
        if (positiveMod(p[0], 12) != fromBass.first().pitchClass)
            out << where + QStringLiteral("the bass is not the inversion's bass of chord %1").arg(number);
        // Root and third always sound; a seventh chord keeps its seventh.
        for (int k : {0, 1}) {
            // k 0 and 1 index the root and third in root-position order.
            bool present = false;
            for (int v = 0; v < 4; ++v)
                present = present || positiveMod(p[size_t(v)], 12) == tones.at(k).pitchClass;
            if (!present)
                out << where + QStringLiteral("tone %1 of chord %2 is missing").arg(k).arg(number);
        }
        if (leadingNotes > 1)
            out << where + QStringLiteral("the leading note is doubled");
        pitches.push_back({p[0], p[1], p[2], p[3]});
        plain.push_back(p);
        roots << shape.root;
        // -1 stands for a chord without a seventh; the list stays aligned with roots and plain,
        // one entry per checked chord.
        sevenths << (shape.seventh ? tones.at(3).pitchClass : -1);
    }
    velnor::test::VoiceLeadingOptions options;
    options.tenorAltoCrossing = true;
    const QList<velnor::test::VoiceLeadingFault> faults = velnor::test::voiceLeadingFaults(pitches, options);
    if (!faults.isEmpty())
        out << velnor::test::voiceLeadingReport(faults);
    // Chord indices come back 0-based and are printed 1-based to match the per-chord reports
    // above.
    for (const ResolutionFault &f : resolutionFaults(plain, roots, sevenths, leadingPc, tonicPc))
        out << QStringLiteral("chord %1, voice %2: %3").arg(f.chord + 1).arg(f.voice).arg(f.text);
    return out;
}

} // namespace

// Fixture for the chord progression tests, sharing the database, the topic manager, the drill
// owner and the kept levels in the same way as the layout test.
class ChordProgressionTest : public QObject
{
    Q_OBJECT

    TestDatabase m_db;
    QSqlDatabase db;
    TTopicManager manager;
    QObject owner;
    // Levels read for drills are kept here for the whole run, after useTopicLevel has been given
    // their pointer.
    std::vector<std::unique_ptr<TTopicLevel>> m_levels;

    QList<int> suppliedLevels(int topic) { return velnor::test::suppliedLevels(db, topic); }

    static QString tableOf(int topic) { return topic == 157 ? QStringLiteral("M_CHOPRO") : QStringLiteral("M_ADVCHOPRO"); }

    // Reads the general level by number, then the topic's row and sub-tables through a one-level
    // batch; on failure it writes the result's text to *error and returns nullptr, and otherwise
    // hands the caller ownership.
    std::unique_ptr<TChoProLevel> readLevel(int topic, int number, QString *error)
    {
        TLevel level;
        TTaskResult result;
        if (!level.readByNumber(result, db, number, false)) {
            *error = result.fullText();
            return nullptr;
        }
        std::unique_ptr<TChoProLevel> topicLevel(static_cast<TChoProLevel *>(manager.createLevel(topic)));
        topicLevel->setLevel(level);
        TTopicLevelBatch batch(db);
        batch.addLevel(number, topic, tableOf(topic));
        if (!batch.load(result, false) || !topicLevel->read(result, batch, tableOf(topic), TPitchRange())) {
            *error = result.fullText();
            return nullptr;
        }
        return topicLevel;
    }

    // Unlike readLevel, this keeps the level in m_levels and parents the drill to owner, so the
    // caller owns neither.
    TChoProDrill *drillOn(int topic, int number, QString *error)
    {
        auto level = readLevel(topic, number, error);
        if (!level)
            return nullptr;
        auto *drill = qobject_cast<TChoProDrill *>(manager.createDrill(topic, &owner));
        if (!drill) {
            *error = QStringLiteral("no chord progression drill");
            return nullptr;
        }
        drill->database = db;
        drill->useTopicLevel(level.get(), {});
        m_levels.push_back(std::move(level));
        return drill;
    }

    static void grab(QWidget *widget, const char *name)
    {
        // As the runner shows it: at the size the window asks for.
        widget->resize(widget->sizeHint().expandedTo(widget->size()));
        // The window was resized to the larger of its size hint and its current size in each
        // dimension, so one already larger keeps its size; events are then processed so the layout
        // settles before the picture.
        QCoreApplication::processEvents();
        // The directory comes from the VELNOR_PROGRESSION_GRAB_DIR macro at compile time.
        widget->grab().save(QStringLiteral(VELNOR_PROGRESSION_GRAB_DIR "/") + QLatin1String(name));
    }

    // Clicks the pad's button of the chord (the pad's own control), or asks the window as the pad would.
    static void clickChord(TChoProDrillForm *form, int chordNum)
    {
        // When the pad shows a button for the chord, clicking it goes through the pad's own
        // signals; otherwise chordClicked is called as the pad would call it.
        const TChoProButtons::ChordEntry &entry = form->chordButtons->entry(chordNum);
        if (entry.button && entry.button->isVisibleTo(form->chordButtons))
            entry.button->click();
        else
            form->chordClicked(chordNum);
    }

private slots:
    // Every test relies on these loads in this order, as in the layout test: database, topics,
    // time signatures and tonalities, harmony data, then the chord pad hooks.
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        VERIFY_OK(result, manager.load(result, db, 2));
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db) && TTonalityData::instance().load(result, db));
        QStringList messages;
        loadHarmonyData(THarData::instance(), db, messages);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        installChordPadHooks();
    }

    void topicsAreRegistered()
    {
        // For both topics the level, drill, form and editor must be of the progression classes,
        // and only topic 158 may make an advanced drill.
        for (int topic : {157, 158}) {
            std::unique_ptr<TTopicLevel> level(manager.createLevel(topic));
            QVERIFY(qobject_cast<TChoProLevel *>(level.get()));
            TDrill *drill = manager.createDrill(topic, &owner);
            QVERIFY(qobject_cast<TChoProDrill *>(drill));
            QCOMPARE(static_cast<TChoProDrill *>(drill)->advanced, topic == 158);
            QWidget parent;
            QVERIFY(qobject_cast<TChoProDrillForm *>(manager.createDrillForm(drill, &parent)));
            std::unique_ptr<TLevelEditor> editor(manager.createLevelEditor(topic, nullptr));
            QVERIFY(qobject_cast<TMChoProLevelEditor *>(editor.get()));
            // A custom level names chords with every voice hidden, and does not check its elements.
            auto *custom = static_cast<TChoProLevel *>(manager.customLevel(topic));
            QVERIFY(custom);
            QVERIFY(!custom->checkElements);
            for (int v = 0; v < 4; ++v)
                QVERIFY(custom->elements[v].hide && !custom->elements[v].enter && !custom->elements[v].show);
            QVERIFY(custom->elements[4].enter);
        }
    }

    void levelCheck_data()
    {
        // Each row sets one question flag, checkElements and five element letters, and names the
        // first message check() returns.
        QTest::addColumn<bool>("question");
        QTest::addColumn<bool>("checkElements");
        QTest::addColumn<QString>("elements");
        QTest::addColumn<QString>("message");
        // Elements as letters per element, bass to chords: E enter, S show, H hide, - none.
        QTest::newRow("no question type") << false << true << "SSSSE" << "You must select at least one question type!";
        // With no element set, the first missing choice reported is the bass's.
        QTest::newRow("new level") << true << true << "-----" << "You must select Enter, Show or Hide for Bass voice.";
        QTest::newRow("chords unset") << true << true << "SSSS-" << "You must select Enter, Show or Hide for Chord Names.";
        QTest::newRow("nothing entered") << true << true << "SSSSH"
                                         << "You must select Enter for at least one voice or Chord Names.";
        // With checkElements false the element rules are skipped, so check() goes on to the
        // tonalities, which a bare level lacks.
        QTest::newRow("read levels skip elements") << true << false << "-----" << "You must select at least one tonality!";
        QTest::newRow("elements fine") << true << true << "ESSSE" << "You must select at least one tonality!";
    }

    void levelCheck()
    {
        QFETCH(bool, question);
        QFETCH(bool, checkElements);
        QFETCH(QString, elements);
        QFETCH(QString, message);
        TChoProLevel level;
        level.topicNum = 157;
        level.questions[0] = question;
        level.checkElements = checkElements;
        // Each letter sets at most one of enter, show and hide; '-' leaves all three false.
        for (int e = 0; e < 5; ++e) {
            level.elements[e].enter = elements.at(e) == QLatin1Char('E');
            level.elements[e].show = elements.at(e) == QLatin1Char('S');
            level.elements[e].hide = elements.at(e) == QLatin1Char('H');
        }
        QCOMPARE(level.check(), message);
    }

    // Instructions and playback from the element settings; show and hide together vary per question.
    void elementModesAndInstructions_data()
    {
        QTest::addColumn<QString>("elements");
        QTest::addColumn<bool>("playback");
        QTest::addColumn<QString>("instructions");
        QTest::newRow("chords only") << "SSSSE" << false << "Enter the chord symbols.";
        QTest::newRow("bass and soprano with chords")
            << "ESSEE" << true << "Enter the notes for the Soprano and Bass parts.\n\nYou also need to enter the chord symbols.";
        QTest::newRow("alto") << "SSESS" << true << "Enter the notes for the Alto part.\n\n";
        QTest::newRow("three voices") << "EEESH" << true << "Enter the notes for the Alto, Tenor and Bass parts.\n\n";
        QTest::newRow("nothing to enter") << "SSSSS" << false << "TChoProDrill.generateQuestion: No voices or chords to enter";
    }

    // Level 154101 is read and its elements are overwritten from the row; answerPlayback is set
    // true so the expected playback shows what the drill makes of it: on where a voice is entered,
    // off where only chords are.
    void elementModesAndInstructions()
    {
        QFETCH(QString, elements);
        QFETCH(bool, playback);
        QFETCH(QString, instructions);
        QString error;
        TChoProDrill *drill = drillOn(157, 154101, &error);
        QVERIFY2(drill, qPrintable(error));
        auto *level = static_cast<TChoProLevel *>(drill->currentLevel());
        level->answerPlayback = true;
        for (int e = 0; e < 5; ++e) {
            level->elements[e].enter = elements.at(e) == QLatin1Char('E');
            level->elements[e].show = elements.at(e) == QLatin1Char('S');
            level->elements[e].hide = elements.at(e) == QLatin1Char('H');
        }
        const QString result = drill->generateQuestion();
        // The row whose instructions are an error text expects generateQuestion to return exactly
        // that text, and the test ends there.
        if (instructions.startsWith(QLatin1String("TChoProDrill"))) {
            QCOMPARE(result, instructions);
            return;
        }
        QVERIFY2(result.isEmpty(), qPrintable(result));
        QCOMPARE(drill->instructions, instructions);
        QCOMPARE(drill->answerPlayback, playback);
        // Show and hide together: both modes come up over questions of one level.
        level->elements[2] = TChoProElementSetting{false, true, true};
        // The setting order is enter, show, hide, so the alto is shown or hidden and never
        // entered; chords stay entered, so every question has something to enter.
        level->elements[4].enter = true;
        QSet<int> altoModes;
        // Up to 40 questions are made, stopping once both modes have come up; not seeing both
        // within 40 fails the comparison.
        for (int i = 0; i < 40 && altoModes.size() < 2; ++i) {
            QVERIFY(drill->generateQuestion().isEmpty());
            altoModes.insert(drill->elementModes[2]);
        }
        QCOMPARE(altoModes, (QSet<int>{TChoProDrill::Show, TChoProDrill::Hide}));
    }

    // Every supplied level checks, uses chords and cadences the harmony data holds, and over many seeds
    // writes progressions that keep the rules; a failed generation is an error text, counted.
    void suppliedLevelsMakeSoundProgressions_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("level");
        for (int topic : {157, 158}) {
            const QList<int> levels = suppliedLevels(topic);
            // Fewer than three levels for a topic fails the data function before any row runs.
            QVERIFY2(levels.size() >= 3, "the supplied syllabus has chord progression levels");
            for (int level : levels)
                QTest::addRow("%d", level) << topic << level;
        }
    }

    void suppliedLevelsMakeSoundProgressions()
    {
        QFETCH(int, topic);
        QFETCH(int, level);
        QString error;
        TChoProDrill *drill = drillOn(topic, level, &error);
        QVERIFY2(drill, qPrintable(error));
        auto *l = static_cast<TChoProLevel *>(drill->currentLevel());
        QVERIFY2(l->check().isEmpty(), qPrintable(l->check()));
        const THarData &data = THarData::instance();
        // For every tonality of the level: each chord exists and supports it, each vocabulary
        // exists and all its chords are among the level's, and every cadence number names a known
        // sequence.
        for (const TLevelHarmonyTonality *entry : l->harmony.tonalities) {
            for (int chord : entry->chords)
                QVERIFY2(data.chord(chord) && data.chord(chord)->supportsTonality(entry->tonality),
                         qPrintable(QString("chord %1").arg(chord)));
            for (int vocab : entry->vocabs) {
                const THar_Vocab *v = data.vocabs.find(vocab);
                QVERIFY2(v, qPrintable(QString("vocabulary %1").arg(vocab)));
                // The pad offers the level's chords: every chord of the vocabulary is among them.
                for (const THar_DBChord *c : v->chords)
                    QVERIFY2(entry->chords.contains(c->chordNum),
                             qPrintable(QString("chord %1 of vocabulary %2").arg(c->chordNum).arg(vocab)));
            }
            for (int s : entry->finalCadences + entry->internalCadences)
                QVERIFY2(data.sequences.find(s), qPrintable(QString("sequence %1").arg(s)));
        }
        int made = 0;
        QStringList failures;
        for (int i = 0; i < 24; ++i) {
            // Seeds are spread by 7919 per question: question 3 of a level uses testSeed() + level
            // + 23757.
            seedRandom(velnor::test::testSeed() + unsigned(level) + unsigned(i) * 7919u);
            const QString problem = drill->generateQuestion();
            if (!problem.isEmpty()) {
                // The only failure allowed is the unable-to-generate text, at most eleven lines
                // long; its second line, the reason, is kept for the report.
                QVERIFY2(problem.startsWith(QLatin1String("TChoProDrill.generateQuestion: Unable to generate progression")),
                         qPrintable(problem));
                QVERIFY(problem.count(QLatin1Char('\n')) <= 10);
                failures << problem.section(QLatin1Char('\n'), 1, 1);
                continue;
            }
            ++made;
            // The chosen key's tonality must be one the level lists.
            QVERIFY(l->harmony.indexOfTonality(int(drill->key.keyTonality)) >= 0);
            const QStringList problems = progressionProblems(*drill);
            QVERIFY2(problems.isEmpty(), qPrintable(QString("%1 in %2:\n%3")
                                                        .arg(drill->drillInfo(), drill->key.name(), problems.join('\n'))));
            // The progression's chords are the level's (the advanced topic adds its key's whole vocabulary).
            const QList<int> pad = drill->padChords();
            for (const THar_ProgChord *slot : drill->chords)
                QVERIFY2(pad.contains(slot->dbChord->chordNum), qPrintable(QString::number(slot->dbChord->chordNum)));
            // Only a level measured in bars must make exactly its number of bars.
            if (l->harmony.lengthInBars)
                QCOMPARE(drill->generator.bars.count(), l->harmony.numberBars);
            // The question sequence starts with the key figure, then the four voices.
            QVERIFY(!drill->keyFigure.isEmpty());
            QVERIFY(drill->questionSequence.eventCount() > 0);
        }
        qInfo("level %d: %d of 24 progressions made", level, made);
        // Failures are counted and reported, never hidden; the short levels do not fail.
        if (!failures.isEmpty())
            qInfo("%s", qPrintable(failures.join('\n')));
        // At least 20 of the 24 seeds must make a progression, and a level of four bars or fewer
        // must make all 24.
        QVERIFY2(made >= 20, qPrintable(failures.join('\n')));
        if (l->harmony.numberBars <= 4)
            QCOMPARE(made, 24);
    }

    // Judging: chords by number (the minor key's equivalent chord accepted), voices note by note.
    void judging()
    {
        QString error;
        // Level 154106, with the chords set to entry alone; the level also enters one voice, so
        // voicesToEnter is 1.
        TChoProDrill *drill = drillOn(157, 154106, &error);
        QVERIFY2(drill, qPrintable(error));
        auto *level = static_cast<TChoProLevel *>(drill->currentLevel());
        level->elements[4] = TChoProElementSetting{true, false, false};
        QVERIFY(drill->generateQuestion().isEmpty());
        const int n = drill->chordCount();
        QVERIFY(drill->chordsToEnter);
        QCOMPARE(drill->voicesToEnter, 1);
        // The answer is built from the progression itself: its chord numbers and each voice's
        // generated notes.
        drill->chordAnswers.clear();
        for (const THar_ProgChord *slot : drill->chords)
            drill->chordAnswers << slot->dbChord->chordNum;
        drill->voiceTracks.clear();
        for (int v = 0; v < 4; ++v) {
            TMidiPlayNoteList notes;
            drill->generator.voiceNotes(notes, v);
            drill->voiceTracks << notes;
        }
        drill->checkAnswer();
        QVERIFY2(drill->correct, qPrintable(drill->answerMessage));
        // For 8 chords the expected count is 2 × 7 + 1 = 15.
        QCOMPARE(drill->answerComplexExpected, 2 * (n - 1) + 1);
        QCOMPARE(drill->answerComplexIncorrect, 0);

        // One chord wrong and one soprano note spelt otherwise at the same pitch: two errors.
        drill->chordAnswers[n - 1] = drill->chordAnswers.at(n - 1) == 1 ? 13 : 1;
        // With the last chord swapped above for one that always differs (13 for 1, 1 for any
        // other), the soprano's second note is respelled with the next letter up at the same note
        // number.
        TMidiPlayNote &note = drill->voiceTracks[3][1];
        // With the natural table, note 62 as letter 1 in octave 5 becomes letter 2 with alteration
        // 62 − (60 + 4) = −2.
        const int letter = letterOf(note.noteName);
        static const int natural[7] = {0, 2, 4, 5, 7, 9, 11};
        const int upLetter = (letter + 1) % 7;
        // Letter 6 wraps to letter 0 of the next octave: 71 as letter 6 in octave 5 becomes letter
        // 0 in octave 6 with alteration 71 − 72 = −1.
        const int upOctave = note.octave + (letter == 6 ? 1 : 0);
        const int upAlter = note.noteNum - (12 * upOctave + natural[upLetter]);
        const int number = note.noteNum;
        // Alterations run from −2 upward; the name index takes five spellings per letter with the
        // alteration offset by 2, so letter 2 with −2 is index 10.
        QVERIFY(upAlter >= -2);
        note.setNote(TNoteName(upLetter * 5 + upAlter + 2), upOctave);
        // The note number must be unchanged, so only the spelling differs.
        QCOMPARE(note.noteNum, number);
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        // The plain verdict carries no message of its own.
        QVERIFY(drill->answerMessage.isEmpty());
        QCOMPARE(drill->isAnswerCorrect(), QStringLiteral("Incorrect."));
        QCOMPARE(drill->answerComplexIncorrect, 2);
        // errorCounts[4] counts chords and errorCounts[3] the soprano; the respelled note counts
        // as an error even though its pitch is right.
        QCOMPARE(drill->errorCounts[4], 1);
        QCOMPARE(drill->errorCounts[3], 1);
        QCOMPARE(drill->answerComplexCorrect, drill->answerComplexExpected - 2);
        // Answers beyond the progression are errors.
        drill->chordAnswers[n - 1] = drill->chords.last()->dbChord->chordNum;
        drill->voiceTracks[3][1].setNoteNumber(number, true);
        // The answers are put right again, so only the chord appended after the last one is wrong,
        // and it alone is counted.
        drill->chordAnswers << 1;
        QCOMPARE(drill->generator.countChordErrors(drill->chordAnswers), 1);
    }

    // The window naming chords: the pad fills the frames in turn, the result page shows the progression.
    void windowChordNaming()
    {
        // Level 154100 names chords only, so there is no palette and there are no replay or
        // play-answer buttons.
        QString error;
        TChoProDrill *drill = drillOn(157, 154100, &error);
        QVERIFY2(drill, qPrintable(error));
        QVERIFY(drill->generateQuestion().isEmpty());
        QWidget parent;
        std::unique_ptr<TChoProDrillForm> form(qobject_cast<TChoProDrillForm *>(manager.createDrillForm(drill, nullptr)));
        QVERIFY(form);
        form->show();
        form->showDrill();
        QCOMPARE(form->instructions->text(), QStringLiteral("<b>Enter the chord symbols.</b> Tonality: Major"));
        QVERIFY(form->chordButtons->isVisible());
        QVERIFY(!form->notePalette->isVisible());
        QVERIFY(!form->drillButtons->button(TDrillButtonBox::Replay)->isVisible());
        QVERIFY(!form->drillButtons->button(TDrillButtonBox::PlayAnswer)->isVisible());
        const int n = drill->chordCount();
        QCOMPARE(form->progression->cells().size(), n);
        // The first chord is given: the second frame is the first to fill.
        QCOMPARE(form->progression->selectedIndex(), 1);
        QCOMPARE(form->isAnswerComplete(), QStringLiteral("You haven't clicked in enough chords!"));

        // Each pad click fills the selected cell and moves the selection on.
        for (int i = 1; i < n; ++i)
            clickChord(form.get(), drill->chords.at(i)->dbChord->chordNum);
        // The last frame filled: nothing selected, a further click fills nothing.
        QCOMPARE(form->progression->selectedIndex(), -1);
        // With no cell selected, a chord click fills nothing and leaves no pad button checked.
        form->chordClicked(1);
        QCOMPARE(form->chordButtons->checkedChord(), -1);
        QVERIFY(form->isAnswerComplete().isEmpty());
        drill->checkAnswer();
        QVERIFY2(drill->correct, qPrintable(drill->answerMessage));
        // With the first chord given, n chords leave n − 1 to judge.
        QCOMPARE(drill->answerComplexExpected, n - 1);
        auto *page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        QVERIFY(page);
        QVERIFY(page->minimumWidth() >= 800);

        // Clicking a frame selects it; the pad's clear button empties it.
        const int last = n - 1;
        QTest::mouseClick(form->progression->cells().at(last), Qt::LeftButton);
        QCOMPARE(form->progression->selectedIndex(), last);
        // The pad's clear, sent as chord -1, leaves the selected cell at -1.
        form->chordClicked(-1);
        QCOMPARE(form->progression->chordNumberAt(last), -1);
        QCOMPARE(form->isAnswerComplete(), QStringLiteral("You haven't clicked in enough chords!"));
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        QCOMPARE(drill->errorCounts[4], 1);
        grab(form.get(), "progression_chords.png");
        page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        page->resize(900, 700);
        grab(page, "progression_chords_result.png");

        // The pad's "Clear All" empties every open frame; the given first chord stays.
        clickChord(form.get(), drill->chords.at(1)->dbChord->chordNum);
        // Cell 1 is selected by a click and filled, so Clear All has something to empty.
        QTest::mouseClick(form->progression->cells().at(1), Qt::LeftButton);
        clickChord(form.get(), drill->chords.at(1)->dbChord->chordNum);
        QVERIFY(form->progression->chordNumberAt(1) > 0);
        // After Clear All the open cell reads 0, unlike the -1 a single clear leaves.
        emit form->chordButtons->clearAll();
        QCOMPARE(form->progression->chordNumberAt(1), 0);
        QCOMPARE(form->progression->chordNumberAt(0), drill->chords.first()->dbChord->chordNum);

        // Only one element entered: ClearAnswer clears it at once; the first chord stays.
        for (int i = 1; i < n; ++i) {
            // Each open cell is selected by a click and then filled before the clear.
            QTest::mouseClick(form->progression->cells().at(i), Qt::LeftButton);
            clickChord(form.get(), drill->chords.at(i)->dbChord->chordNum);
        }
        QVERIFY(form->isAnswerComplete().isEmpty());
        // With one element to enter, clearAnswer empties it without the dialog that clearDialog
        // meets.
        form->clearAnswer();
        for (int i = 1; i < n; ++i)
            QCOMPARE(form->progression->chordNumberAt(i), 0);
        QCOMPARE(form->progression->chordNumberAt(0), drill->chords.first()->dbChord->chordNum);
    }

    // The window writing a voice: the palette is attached, a written voice is judged note by note, and a
    // wrong one gives the two-score result page.
    void windowVoiceWriting()
    {
        QString error;
        // Level 154105 enters the bass together with the chords, so the window shows the note
        // palette attached to the score.
        TChoProDrill *drill = drillOn(157, 154105, &error);
        QVERIFY2(drill, qPrintable(error));
        QVERIFY(drill->generateQuestion().isEmpty());
        QWidget parent;
        std::unique_ptr<TChoProDrillForm> form(qobject_cast<TChoProDrillForm *>(manager.createDrillForm(drill, nullptr)));
        form->show();
        form->showDrill();
        QVERIFY(form->notePalette->isVisible());
        QCOMPARE(form->progression->notePalette(), static_cast<INotePalette *>(form->notePalette));
        QVERIFY(form->instructions->text().startsWith(QStringLiteral("<b>Enter the notes for the Bass part.")));
        const int n = drill->chordCount();
        // Only the given first note: incomplete.
        QCOMPARE(form->isAnswerComplete(),
                 QStringLiteral("You haven't clicked in enough chords!\nYou have only clicked in 1 out of %1 notes for voice Bass.").arg(n));

        TMidiPlayNoteList bass;
        drill->generator.voiceNotes(bass, 0);
        writeVoice(form.get(), 0, bass);
        for (int i = 0; i < n; ++i)
            clickChord(form.get(), drill->chords.at(i)->dbChord->chordNum);
        QVERIFY2(form->isAnswerComplete().isEmpty(), qPrintable(form->isAnswerComplete()));
        drill->checkAnswer();
        QVERIFY2(drill->correct, qPrintable(drill->answerMessage));
        // For 8 chords the expected count is 2 × 8 − 1 = 15.
        QCOMPARE(drill->answerComplexExpected, 2 * n - 1);
        QVERIFY(drill->createResultForm(&parent));

        TMidiPlayNoteList wrong = bass;
        // Lowering the last bass note by one semitone gives exactly one bass error.
        wrong[n - 1].setNoteNumber(wrong.at(n - 1).noteNum - 1, true);
        writeVoice(form.get(), 0, wrong);
        // storeAnswer carries the rewritten voice into the drill before checkAnswer judges it.
        form->storeAnswer();
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        QCOMPARE(drill->errorCounts[0], 1);
        QVERIFY(drill->answerSequence.eventCount() > 0);
        grab(form.get(), "progression_voice.png");
        auto *page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        // A wrong voice gives the page its lower second score.
        QVERIFY(!page->scoreTwoBottom()->isHidden());
        page->resize(900, 820);
        grab(page, "progression_voice_result.png");
    }

    // The clear dialog: boxes of elements not entered are disabled; cancelling clears nothing; the
    // checked elements are cleared.
    void clearDialog()
    {
        QString error;
        // Level 154107 enters the tenor and the alto.
        TChoProDrill *drill = drillOn(157, 154107, &error);
        QVERIFY2(drill, qPrintable(error));
        QVERIFY(drill->generateQuestion().isEmpty());
        std::unique_ptr<TChoProDrillForm> form(qobject_cast<TChoProDrillForm *>(manager.createDrillForm(drill, nullptr)));
        form->show();
        form->showDrill();
        TMidiPlayNoteList tenor, alto;
        drill->generator.voiceNotes(tenor, 1);
        drill->generator.voiceNotes(alto, 2);
        writeVoice(form.get(), 1, tenor);
        writeVoice(form.get(), 2, alto);
        form->storeAnswer();
        // Right notes are written in both voices, so after storeAnswer each track counts as many
        // notes above 0 as there are chords.
        QCOMPARE(countNotesAbove(drill->voiceTracks.at(1), 0), drill->chordCount());
        QCOMPARE(countNotesAbove(drill->voiceTracks.at(2), 0), drill->chordCount());

        bool seen = false;
        // The answerer sees every widget shown while clearAnswer runs and ignores anything that is
        // not the clear dialog; seen holds only when just the alto and tenor boxes are enabled,
        // the alto is checked and the bass is not, and the dialog is then cancelled.
        velnor::test::MessageBoxAnswerer cancel([&seen](QWidget *w) {
            auto *dialog = qobject_cast<TfrmChoProClear *>(w);
            if (!dialog)
                return;
            seen = dialog->clearAlto->isEnabled() && dialog->clearTenor->isEnabled() && !dialog->clearSoprano->isEnabled()
                   && !dialog->clearBass->isEnabled() && !dialog->clearChords->isEnabled()
                   && dialog->clearAlto->isChecked() && !dialog->clearBass->isChecked();
            dialog->buttonBox->button(QDialogButtonBox::Cancel)->click();
        });
        form->clearAnswer();
        QVERIFY(cancel.answered());
        QVERIFY(seen);
        form->storeAnswer();
        // Cancelling leaves the tenor whole.
        QCOMPARE(countNotesAbove(drill->voiceTracks.at(1), 0), drill->chordCount());

        velnor::test::MessageBoxAnswerer altoOnly([](QWidget *w) {
            auto *dialog = qobject_cast<TfrmChoProClear *>(w);
            if (!dialog)
                return;
            // Unchecking the tenor before OK clears the alto alone.
            dialog->clearTenor->setChecked(false);
            dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        form->clearAnswer();
        QVERIFY(altoOnly.answered());
        form->storeAnswer();
        QCOMPARE(countNotesAbove(drill->voiceTracks.at(1), 0), drill->chordCount());
        // The given first note stays.
        QCOMPARE(countNotesAbove(drill->voiceTracks.at(2), 0), 1);
        grab(form.get(), "progression_inner_voices.png");
    }

    void levelRoundTrip()
    {
        // The level's general row and an empty topic row are inserted first under 1000961, so
        // write has rows to store into and readLevel has rows to find.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1000961, 15, 158, 99, 'Round trip')");
        VERIFY_RUN(db, "insert into M_ADVCHOPRO (LEVEL_DEF_NUM) values (1000961)");
        TChoProLevel level;
        level.topicNum = 158;
        level.levelDefNum = 1000961;
        level.questions[1] = true;
        level.answerPlayback = true;
        level.displayFirstNote = true;
        level.elements[0] = TChoProElementSetting{true, false, false};
        level.elements[3] = TChoProElementSetting{false, true, true};
        level.harmony.lengthInBars = false;
        level.harmony.numberChords = 20;
        level.harmony.numberCadences = 2;
        level.harmony.timeSig = TTimeSigClass::ts34;
        level.harmony.tempo = 72;
        level.harmony.startingPitch.value = 2;
        TLevelHarmonyTonality *major = level.harmony.findOrCreateTonality(1);
        major->chords = {34, 35};
        major->finalCadences = {1, 2};
        major->internalCadences = {9};
        major->appliedChords[0] = {5};
        // Both flags are set so that write stores the topic row and the sub-tables.
        level.rowModified = level.subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level.write(result, db, QStringLiteral("M_ADVCHOPRO")));
        // With each column 0 or 1, 5 can only be 1 + 2 × 0 + 4 × 1: major on, minor off, any final
        // cadence on.
        QCOMPARE(velnor::test::count(db, "select MAJOR + 2 * MINOR + 4 * CADENCE_FINAL_USEANY from M_ADVCHOPRO "
                                         "where LEVEL_DEF_NUM = 1000961"),
                 5);

        auto read = readLevel(158, 1000961, &error_);
        QVERIFY2(read, qPrintable(error_));
        // A level read from the database does not check its elements.
        QVERIFY(!read->checkElements);
        QVERIFY(read->questions[0] && read->questions[1] && !read->questions[2]);
        QVERIFY(read->answerPlayback && read->displayFirstNote && !read->displayFirstChord);
        QVERIFY(read->elements[0].enter && !read->elements[0].show);
        QVERIFY(read->elements[3].show && read->elements[3].hide && !read->elements[3].enter);
        QVERIFY(!read->harmony.lengthInBars);
        QCOMPARE(read->harmony.numberChords, 20);
        QCOMPARE(read->harmony.numberCadences, 2);
        QCOMPARE(read->harmony.timeSig, int(TTimeSigClass::ts34));
        QCOMPARE(read->harmony.tempo, 72);
        QCOMPARE(read->harmony.startingPitch.value, 2);
        const TLevelHarmonyTonality *entry = read->harmony.tonalities.value(0);
        QVERIFY(entry);
        // Chords and final cadences are compared as sets since their order may change; the
        // one-element lists are compared as lists.
        QCOMPARE(asSet(entry->chords), (QSet<int>{34, 35}));
        QCOMPARE(asSet(entry->finalCadences), (QSet<int>{1, 2}));
        QCOMPARE(entry->internalCadences, QList<int>{9});
        QCOMPARE(entry->appliedChords[0], QList<int>{5});
    }

    // Of its topic's chromatic chords the advanced editor offers only those a progression can hold:
    // on a level listing every chord of the topic's list, each offered chord turns up in the
    // progressions of its mode and none of the others ever does.
    void advancedEditorOffersWhatProgressionsHold()
    {
        // Level 154200 is shown in the advanced editor.
        auto level = readLevel(158, 154200, &error_);
        QVERIFY2(level, qPrintable(error_));
        std::unique_ptr<TDrill> shown(manager.createDrill(158, nullptr));
        shown->useTopicLevel(level.get(), {});
        std::unique_ptr<TMChoProLevelEditor> editor(qobject_cast<TMChoProLevelEditor *>(manager.createLevelEditor(158, nullptr)));
        editor->setLevel(shown.get());
        editor->levelToControls();
        QMap<int, QSet<int>> offered, withheld; // by tonality
        // Each chord of offeredChords(true) is sorted, for major and harmonic minor where it
        // supports them, into offered when its box exists and is enabled, and into withheld
        // otherwise.
        for (int n : TMChoProLevelEditor::offeredChords(true)) {
            const THar_DBChord *chord = THarData::instance().chord(n);
            QVERIFY2(chord, qPrintable(QString::number(n)));
            const QAbstractButton *box = editor->levelEditorHarmony->chordBox(n);
            for (int tonality : {int(TTonalityClass::tonMajor), int(TTonalityClass::tonHarmonicMinor)})
                if (chord->supportsTonality(tonality))
                    ((box && box->isEnabled()) ? offered : withheld)[tonality] << n;
        }
        // Both tonalities must offer chords and some chord must be withheld, or the check below
        // proves nothing.
        QVERIFY(!offered.value(TTonalityClass::tonMajor).isEmpty() && !offered.value(TTonalityClass::tonHarmonicMinor).isEmpty());
        QVERIFY(!withheld.isEmpty());

        // The level must have exactly two tonalities, and each is given every listed chord of its
        // tonality, offered and withheld alike.
        QCOMPARE(level->harmony.tonalities.size(), 2);
        for (TLevelHarmonyTonality *entry : level->harmony.tonalities)
            entry->chords = (offered.value(entry->tonality) + withheld.value(entry->tonality)).values();
        auto *drill = qobject_cast<TChoProDrill *>(manager.createDrill(158, &owner));
        drill->database = db;
        drill->useTopicLevel(level.get(), {});
        QMap<int, QSet<int>> heard;
        // 80 seeded questions are made; failed generations are skipped.
        for (int i = 0; i < 80; ++i) {
            seedRandom(velnor::test::testSeed() + unsigned(i) * 104729u);
            if (!drill->generateQuestion().isEmpty())
                continue;
            for (const THar_ProgChord *slot : drill->chords)
                heard[int(drill->key.keyTonality)] << slot->dbChord->chordNum;
        }
        // Every offered chord must sound at least once in its tonality (QSet::contains of a set
        // tests for a subset), and no withheld chord may ever sound.
        for (auto t = offered.cbegin(); t != offered.cend(); ++t) {
            QVERIFY2(heard.value(t.key()).contains(t.value()),
                     qPrintable(QStringLiteral("tonality %1: offered %2, heard %3").arg(t.key()).arg(describe(t.value()), describe(heard.value(t.key())))));
            QVERIFY2(!heard.value(t.key()).intersects(withheld.value(t.key())),
                     qPrintable(QStringLiteral("tonality %1 sounds a chord not offered").arg(t.key())));
        }
    }

    // The editor: supplied levels come back unchanged; its length ranges follow topic and time
    // signature; the cadence list follows the length; an edit is what a reload shows. A level saved
    // from it names the chords under four shown voices, unless it asks for written voices, which it
    // keeps (the page has no controls for them).
    void editor()
    {
        // Every supplied level of both topics goes through the editor and back: its sets, element
        // codes, bars, cadences and time signature must come out as they went in.
        for (int topic : {157, 158})
            for (int number : suppliedLevels(topic)) {
                auto level = readLevel(topic, number, &error_);
                QVERIFY2(level, qPrintable(error_));
                // A level that enters only the chord names; after the editor its four voices must
                // be shown and not entered.
                const bool namingOnly = level->elements[4].enter && !level->elements[0].enter && !level->elements[1].enter
                                        && !level->elements[2].enter && !level->elements[3].enter;
                QMap<int, QList<QSet<int>>> before;
                for (const TLevelHarmonyTonality *e : level->harmony.tonalities)
                    before.insert(e->tonality, {asSet(e->chords), asSet(e->vocabs), asSet(e->finalCadences),
                                                asSet(e->internalCadences)});
                // Each element is coded as one number, with enter 1, show 2 and hide 4, so show
                // together with hide gives 6.
                QList<int> elementsBefore;
                for (const TChoProElementSetting &e : level->elements)
                    elementsBefore << int(e.enter) + 2 * int(e.show) + 4 * int(e.hide);
                const int bars = level->harmony.numberBars, cadences = level->harmony.numberCadences;
                const int timeSig = level->harmony.timeSig;
                std::unique_ptr<TDrill> drill(manager.createDrill(topic, nullptr));
                drill->useTopicLevel(level.get(), {});
                std::unique_ptr<TMChoProLevelEditor> editor(
                    qobject_cast<TMChoProLevelEditor *>(manager.createLevelEditor(topic, nullptr)));
                editor->setLevel(drill.get());
                editor->levelToControls();
                // The editor opens on its first page; the cadence combo's index is one less than
                // the number of cadences.
                QCOMPARE(editor->currentIndex(), 0);
                QCOMPARE(editor->numberBar->value(), bars);
                QCOMPARE(editor->numberCadences->currentIndex(), cadences - 1);
                editor->controlsToLevel();
                QMap<int, QList<QSet<int>>> after;
                for (const TLevelHarmonyTonality *e : level->harmony.tonalities)
                    after.insert(e->tonality, {asSet(e->chords), asSet(e->vocabs), asSet(e->finalCadences),
                                               asSet(e->internalCadences)});
                QVERIFY2(after == before, qPrintable(QStringLiteral("level %1: %2 against %3")
                                                         .arg(number)
                                                         .arg(describe(after), describe(before))));
                QCOMPARE(level->harmony.numberBars, bars);
                QCOMPARE(level->harmony.numberCadences, cadences);
                QCOMPARE(level->harmony.timeSig, timeSig);
                if (namingOnly) {
                    QVERIFY(level->elements[4].enter);
                    for (int v = 0; v < 4; ++v)
                        QVERIFY(level->elements[v].show && !level->elements[v].enter);
                } else {
                    QList<int> elementsAfter;
                    for (const TChoProElementSetting &e : level->elements)
                        elementsAfter << int(e.enter) + 2 * int(e.show) + 4 * int(e.hide);
                    QCOMPARE(elementsAfter, elementsBefore);
                }
                QVERIFY2(level->check().isEmpty(), qPrintable(level->check()));
            }

        // Ranges by topic and time signature.
        int low = 0, high = 0;
        // Expected: 7 with true gives 5 to 8 bars, 6 with false gives 2 to 16, and
        // chordRange(true) gives 16 to 32 chords.
        TMChoProLevelEditor::barRange(7, true, low, high);
        QVERIFY(low == 5 && high == 8);
        TMChoProLevelEditor::barRange(6, false, low, high);
        QVERIFY(low == 2 && high == 16);
        TMChoProLevelEditor::chordRange(true, low, high);
        QVERIFY(low == 16 && high == 32);

        // An edit: eight bars with four cadences, down to five bars keeps two; chords leave one.
        auto level = readLevel(157, 154104, &error_);
        QVERIFY2(level, qPrintable(error_));
        std::unique_ptr<TDrill> drill(manager.createDrill(157, nullptr));
        drill->useTopicLevel(level.get(), {});
        std::unique_ptr<TMChoProLevelEditor> editor(qobject_cast<TMChoProLevelEditor *>(manager.createLevelEditor(157, nullptr)));
        editor->setLevel(drill.get());
        editor->levelToControls();
        // Level 154104 has eight bars and four cadence entries; after four cadences are chosen,
        // five bars leave two entries and the choice falls to the last of them.
        QCOMPARE(editor->numberBar->value(), 8);
        QCOMPARE(editor->numberCadences->count(), 4);
        editor->numberCadences->setCurrentIndex(3);
        editor->numberBar->setValue(5);
        QCOMPARE(editor->numberCadences->count(), 2);
        QCOMPARE(editor->numberCadences->currentIndex(), 1);
        // Counting by chords leaves one cadence entry and disables the combo.
        editor->lengthChord->click();
        QCOMPARE(editor->numberCadences->count(), 1);
        QVERIFY(!editor->numberCadences->isEnabled());
        editor->lengthBar->click();
        editor->numberCadences->setCurrentIndex(1);
        // In 3/4 the bar maximum becomes 8.
        editor->time34->click();
        QCOMPARE(editor->numberBar->maximum(), 8);
        editor->displayFirstChord->setChecked(true);
        editor->controlsToLevel();
        // Both flags are set so that write stores the row and the sub-tables.
        level->rowModified = level->subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level->write(result, db, QStringLiteral("M_CHOPRO")));
        auto again = readLevel(157, 154104, &error_);
        QVERIFY2(again, qPrintable(error_));
        QCOMPARE(again->harmony.numberBars, 5);
        QCOMPARE(again->harmony.numberCadences, 2);
        QCOMPARE(again->harmony.timeSig, int(TTimeSigClass::ts34));
        QVERIFY(again->displayFirstChord);
        // Tempo 60 and starting pitch 0 are expected after the reload; the edit set neither.
        QCOMPARE(again->harmony.tempo, 60);
        QCOMPARE(again->harmony.startingPitch.value, 0);
    }

private:
    // Out-parameter for readLevel in the tests that read levels directly.
    QString error_;
};

VELNOR_TEST_CLASS(ChordProgressionTest);

#include "tst_progressions.moc"
