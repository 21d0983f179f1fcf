// Rhythm tapping without a window: the level's check and storage, questions checked against onsets
// computed here from the note values, and the judging of taps stamped on a clock the test moves.
#include "tappingtestutil.h"

#include "core/programsettings.h"
#include "records/catalogue/midiinstrument.h"
#include "soundmidi/smf.h"
#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topics/rhythm/tapping/rhytapdrill.h"
#include "topics/rhythm/tapping/rhytaptopic.h"

#include <QSet>
#include <QTest>

using namespace tappingtest;
using velnor::test::TestDatabase;

namespace rhytaplevel {

// Questions are drawn at random, so each level is tried this many times.
constexpr int questionsPerLevel = 40;

// Appends a new entry to the level and returns it so callers can change fields. Every entry gets
// two bars and accuracy 3 unless the caller changes them.
TLevelRhythmTimeSig *addEntry(TMRhyTapLevel &level, int timeSig, const QList<TDuration> &notes, bool percussive = true,
                              bool melodic = false)
{
    auto *entry = new TLevelRhythmTimeSig;
    entry->timeSig = timeSig;
    entry->notes = notes;
    entry->playPercussive = percussive;
    entry->playMelodic = melodic;
    entry->minBars = entry->maxBars = 2;
    entry->accuracy = 3;
    level.rhythm.timeSigs << entry;
    return entry;
}

// Gives beats per bar and, through beatType, the note value of a beat. For example, 6/8 gives 6
// with beatType 8. Any other signature gives 0 for both, which checkQuestion reports.
int beatsOf(int timeSig, int &beatType)
{
    switch (timeSig) {
    case TTimeSigClass::ts24: beatType = 4; return 2;
    case TTimeSigClass::ts34: beatType = 4; return 3;
    case TTimeSigClass::ts44: beatType = 4; return 4;
    case TTimeSigClass::ts68: beatType = 8; return 6;
    default: beatType = 0; return 0;
    }
}

// Collects the note-on ticks of one track in event order. The key comes from bits 8 to 14 of the
// message, its first data byte. The channel comes from the low four bits plus one, so 10 means a
// low nibble of 9.
QList<int> noteOnTicks(const TSMF &file, int track, QList<int> *keys = nullptr, QList<int> *channels = nullptr)
{
    QList<int> out;
    for (const TMidiEvent &e : file.events()) {
        if (e.type != TMidiEventClass::meNoteOn || e.track != track)
            continue;
        out << e.tick;
        if (keys)
            *keys << int((e.message >> 8) & 0x7F);
        if (channels)
            *channels << int(e.message & 0x0F) + 1;
    }
    return out;
}

// Checks one generated question against the theory of its note values; empty when it holds.
QString checkQuestion(const TMRhyTapDrill &drill)
{
    int beatType = 0;
    // beats and beatType are both set here, and both are used by every check below.
    const int beats = beatsOf(drill.timeSig, beatType);
    if (beats == 0)
        return QStringLiteral("unexpected time signature %1").arg(int(drill.timeSig));
    const int bar = barTicks(beats, beatType);
    // The notes must fill exactly barCount bars, with no part bar.
    if (totalTicks(drill.notes) != drill.barCount * bar)
        return QStringLiteral("%1 ticks for %2 bars").arg(totalTicks(drill.notes)).arg(drill.barCount);
    // Only melodic questions may hold rests.
    for (const TMidiPlayNote &n : drill.notes)
        if (n.isRest() && !drill.melodic)
            return QStringLiteral("a rest in a percussive rhythm of a level without rest values");
    const QList<int> expected = onsets(drill.notes);
    if (times(drill.tapping.expectedTaps) != expected)
        return QStringLiteral("expected taps differ from the onsets");
    // The question sequence: the rhythm one count-in bar later, a metronome under every bar.
    QList<int> keys;
    QList<int> channels;
    // Track 1 holds the rhythm. Its notes are shifted back by one bar to undo the count-in before
    // they are compared with the onsets.
    QList<int> rhythm = noteOnTicks(drill.questionSequence, 1, &keys, &channels);
    for (int &t : rhythm)
        t -= bar;
    if (rhythm != expected)
        return QStringLiteral("sequence notes are not the rhythm one bar later");
    // Track 10 must click once per beat in every bar. For signatures with eighth-note beats, one
    // click per three beats is also allowed, so two bars of 6/8 give 12 or 4 clicks.
    if (noteOnTicks(drill.questionSequence, 10).size() != drill.barCount * beats
        && noteOnTicks(drill.questionSequence, 10).size() != drill.barCount * (beatType == 8 ? beats / 3 : beats))
        return QStringLiteral("metronome clicks do not fill every bar");
    // Track 11 must have at least one note, and its last note must start inside the first bar.
    if (noteOnTicks(drill.questionSequence, 11).isEmpty() || noteOnTicks(drill.questionSequence, 11).last() >= bar)
        return QStringLiteral("no count-in bar");
    if (drill.melodic) {
        if (drill.staffLines != 5 || (drill.clef != TClefTypeClass::ctTreble && drill.clef != TClefTypeClass::ctBass))
            return QStringLiteral("melodic rhythm not on a five-line staff");
    } else {
        // Percussive rhythms sit on a one-line percussion staff at note 60. Their sequence notes
        // must all be key 39 on channel 10.
        if (drill.staffLines != 1 || drill.clef != TClefTypeClass::ctPercussion)
            return QStringLiteral("percussive rhythm not on one line");
        for (const TMidiPlayNote &n : drill.notes)
            if (n.isSounding() && n.noteNum != 60)
                return QStringLiteral("percussive note at %1, not 60").arg(n.noteNum);
        for (int i = 0; i < keys.size(); ++i)
            if (keys.at(i) != 39 || channels.at(i) != 10)
                return QStringLiteral("sequence plays key %1 on channel %2").arg(keys.at(i)).arg(channels.at(i));
    }
    // The tapping must expect exactly the length of the sequence and use the question's bar length
    // and tempo.
    if (drill.tapping.expectedTicks != drill.questionSequence.endTick())
        return QStringLiteral("expected length is not the sequence's end");
    if (drill.tapping.ticksPerBar != bar || drill.tapping.tempo != drill.tempo)
        return QStringLiteral("tapping set-up differs from the question");
    return QString();
}

} // namespace rhytaplevel
using namespace rhytaplevel;

class RhythmTappingLevelTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    // Held for the whole test case, so the settings scope lasts through every test.
    std::unique_ptr<velnor::test::SettingsScope> settings;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        settings = std::make_unique<velnor::test::SettingsScope>();
        // Tap sounds come from the drum catalogue's samples.
        const QString error = loadCatalogues(db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void registered()
    {
        TRegisteredTopic *t = topic(rhythmtapping::topicNumber);
        QVERIFY(t);
        QCOMPARE(t->code, QString("M_RHYTAP"));
        std::unique_ptr<TTopicLevel> level(t->createLevel());
        QVERIFY(qobject_cast<TMRhyTapLevel *>(level.get()));
        std::unique_ptr<TDrill> drill(t->createDrill(nullptr));
        QVERIFY(qobject_cast<TMRhyTapDrill *>(drill.get()));
        // The flag values are compared as raw numbers.
        QCOMPARE(t->primaryFlags(), 3);
        QCOMPARE(t->secondaryFlags(), 2);
        QCOMPARE(drill->drillInfo(), QString());
    }

    void check_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        // Each row pairs a setup name with the check message it must give. An empty message means
        // the level passes.
        QTest::newRow("new level") << "none" << "You must select at least one time signature!";
        QTest::newRow("only rests") << "rests"
                                    << "You haven't selected any NOTES for the time signature of 4/4.  You have only "
                                       "chosen rests!";
        QTest::newRow("neither percussive nor melodic")
            << "silent" << "You must select either percussive or melodic rhythms for the time signature of 4/4.";
        QTest::newRow("quarters and halves") << "good" << "";
    }

    void check()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        TMRhyTapLevel level;
        // The "none" row matches no branch, so its level has no entries at all.
        if (setup == "rests")
            addEntry(level, TTimeSigClass::ts44, {TDuration(4, 0, true), TDuration(2, 0, true)});
        else if (setup == "silent")
            addEntry(level, TTimeSigClass::ts44, {TDuration(4), TDuration(2)}, false, false);
        else if (setup == "good")
            addEntry(level, TTimeSigClass::ts44, {TDuration(4), TDuration(2)});
        QCOMPARE(level.check(), message);
    }

    void roundTrip()
    {
        // The level's rows in G_LEVEL and M_RHYTAP are inserted before the write.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1012601, 3, 126, 90, 'Round trip')");
        VERIFY_RUN(db, "insert into M_RHYTAP (LEVEL_DEF_NUM) values (1012601)");
        TMRhyTapLevel level;
        level.levelDefNum = 1012601;
        TLevelRhythmTimeSig *a = addEntry(level, TTimeSigClass::ts34, {TDuration(4), TDuration(8), TDuration(2, 1)});
        a->minBars = 2;
        a->maxBars = 4;
        a->minTempo = 60;
        a->maxTempo = 72;
        a->accuracy = 5;
        a->syncopated = true;
        TLevelRhythmTimeSig *b = addEntry(level, TTimeSigClass::ts68, {TDuration(4, 1), TDuration(8)}, true, true);
        b->accuracy = 1;
        level.rowModified = level.subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level.write(result, db, QStringLiteral("M_RHYTAP")));

        auto read = readLevel<TMRhyTapLevel>(result, db, 1012601, rhythmtapping::topicNumber, QStringLiteral("M_RHYTAP"));
        QVERIFY2(read, qPrintable(result.fullText()));
        QCOMPARE(read->rhythm.timeSigs.size(), 2);
        // The entries are looked up by time signature, so the stored order does not matter.
        const int i34 = read->rhythm.indexOfTimeSig(TTimeSigClass::ts34);
        const int i68 = read->rhythm.indexOfTimeSig(TTimeSigClass::ts68);
        QVERIFY(i34 >= 0 && i68 >= 0);
        const TLevelRhythmTimeSig *ra = read->rhythm.timeSigs.at(i34);
        QCOMPARE(ra->minBars, 2);
        QCOMPARE(ra->maxBars, 4);
        QCOMPARE(ra->minTempo, 60);
        QCOMPARE(ra->maxTempo, 72);
        QCOMPARE(ra->accuracy, 5);
        QVERIFY(ra->syncopated);
        QVERIFY(ra->playPercussive && !ra->playMelodic);
        // Comparing sets ignores both the order and any repeats of note values.
        auto valueSet = [](const QList<TDuration> &notes) {
            QSet<QString> out;
            for (const TDuration &d : notes)
                out << QStringLiteral("%1/%2/%3").arg(d.duration).arg(d.dotted).arg(d.rest);
            return out;
        };
        QCOMPARE(valueSet(ra->notes), valueSet(a->notes));
        const TLevelRhythmTimeSig *rb = read->rhythm.timeSigs.at(i68);
        QCOMPARE(rb->accuracy, 1);
        QVERIFY(rb->playPercussive && rb->playMelodic);
        QCOMPARE(valueSet(rb->notes), valueSet(b->notes));
    }

    void generationErrors()
    {
        std::unique_ptr<TDrill> bare(topic(rhythmtapping::topicNumber)->createDrill(nullptr));
        // A drill with no level reports that in the error text and generates nothing.
        QCOMPARE(bare->generateQuestion(), QString("TMRhyTapDrill.generateQuestion: No current level."));
        TMRhyTapLevel level;
        auto drill = drillOn<TMRhyTapDrill>(rhythmtapping::topicNumber, &level);
        QCOMPARE(drill->generateQuestion(), QString("TMRhyTapTopic.generateQuestion: No time sigs to choose from."));
        // Only rests: nothing to generate from, an error text rather than a loop.
        addEntry(level, TTimeSigClass::ts44, {TDuration(4, 0, true)});
        // A level offering only rests must give an error instead of generating a question.
        QVERIFY(!drill->generateQuestion().isEmpty());
        // An unknown accuracy is refused by the tapping set-up.
        level.rhythm.clear();
        addEntry(level, TTimeSigClass::ts44, {TDuration(4), TDuration(2)})->accuracy = 9;
        QCOMPARE(drill->generateQuestion(), QString("Unknown tapping accuracy."));
    }

    void percussiveQuestions()
    {
        TMRhyTapLevel level;
        // Rest values are offered by the level but never generated for tapping.
        addEntry(level, TTimeSigClass::ts44, {TDuration(4), TDuration(8), TDuration(2), TDuration(4, 0, true)});
        auto drill = drillOn<TMRhyTapDrill>(rhythmtapping::topicNumber, &level);
        for (int i = 0; i < questionsPerLevel; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QCOMPARE(checkQuestion(*drill), QString());
            QVERIFY(!drill->melodic);
            // With the default accuracy of 3, the allowance is 96 ticks. This is the tolerance the
            // judging rows below rely on.
            QCOMPARE(drill->tapping.allowedErrorTicks, 96);
            QCOMPARE(drill->tapping.drumNumberLeft, 39);
            QVERIFY(!drill->tapping.bothHands);
        }
    }

    void melodicQuestions()
    {
        TMRhyTapLevel level;
        addEntry(level, TTimeSigClass::ts34, {TDuration(4), TDuration(8), TDuration(2)}, false, true);
        auto drill = drillOn<TMRhyTapDrill>(rhythmtapping::topicNumber, &level);
        for (int i = 0; i < questionsPerLevel; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QVERIFY(drill->melodic);
            QCOMPARE(checkQuestion(*drill), QString());
        }
    }

    void accuracyHalfTheShortestNote()
    {
        TMRhyTapLevel level;
        addEntry(level, TTimeSigClass::ts24, {TDuration(16)})->accuracy = 5;
        auto drill = drillOn<TMRhyTapDrill>(rhythmtapping::topicNumber, &level);
        QCOMPARE(drill->generateQuestion(), QString());
        // A sixteenth note lasts 64 ticks, and accuracy 5 allows half of that: 64 / 2 = 32.
        QCOMPARE(drill->tapping.shortestNoteTicks, 64);
        QCOMPARE(drill->tapping.allowedErrorTicks, 32);
    }

    void judging_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("allOnTime");
        QTest::newRow("on time") << "exact" << "" << true;
        QTest::newRow("slightly off, within the tolerance") << "near" << "" << true;
        QTest::newRow("one tap late") << "late" << "Incorrect." << false;
        QTest::newRow("one tap missing") << "missing" << "Incorrect." << false;
        QTest::newRow("an extra tap") << "extra" << "Incorrect." << false;
        // Rows pair a way of tapping with the expected message, and say whether every tap should
        // count as correct.
        QTest::newRow("no taps") << "none" << "No taps were recorded." << false;
    }

    void judging()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        QFETCH(bool, allOnTime);
        TMRhyTapLevel level;
        addEntry(level, TTimeSigClass::ts44, {TDuration(4), TDuration(8), TDuration(2)});
        auto drill = drillOn<TMRhyTapDrill>(rhythmtapping::topicNumber, &level);
        HandClock clock;
        drill->tapping.setPlayer(&clock);
        QCOMPARE(drill->generateQuestion(), QString());
        const QList<int> expected = onsets(drill->notes);
        // The student starts after the count-in bar, a little late on the metronome's clock.
        const int start = 1024 * 3 + 7;
        drill->tapping.clearTaps();
        for (int i = 0; i < expected.size(); ++i) {
            int at = start + expected.at(i);
            if (how == "none")
                break;
            if (how == "near")
                at += (i % 2 ? 1 : -1) * 60;
            if (how == "late" && i == expected.size() - 1)
                at += 200;
            if (how == "missing" && i == 1)
                continue;
            clock.tick = at;
            drill->tapping.addTap(TTapEnums::tkLeft);
        }
        if (how == "extra") {
            // The extra tap comes 300 ticks after the last onset.
            clock.tick = start + expected.last() + 300;
            drill->tapping.addTap(TTapEnums::tkLeft);
        }
        QCOMPARE(drill->isAnswerCorrect(), message);
        // The expected count is always the number of onsets, however the taps went.
        QCOMPARE(drill->answerComplexExpected, expected.size());
        if (allOnTime) {
            QCOMPARE(drill->answerComplexCorrect, expected.size());
            QCOMPARE(drill->answerComplexIncorrect, 0);
        } else {
            QVERIFY(drill->answerComplexIncorrect > 0);
        }
    }

    void finishedAfterAPauseOrTheExpectedLength()
    {
        TMRhyTapLevel level;
        addEntry(level, TTimeSigClass::ts44, {TDuration(4)});
        auto drill = drillOn<TMRhyTapDrill>(rhythmtapping::topicNumber, &level);
        HandClock clock;
        drill->tapping.setPlayer(&clock);
        QCOMPARE(drill->generateQuestion(), QString());
        // A far-off tick with no taps recorded must not count as finished.
        clock.tick = 100000;
        // Without a tap tapping never ends by itself.
        QVERIFY(!drill->tapping.isFinished());
        clock.tick = 4096;
        drill->tapping.addTap(TTapEnums::tkLeft);
        clock.tick = 4096 + 256;
        drill->tapping.addTap(TTapEnums::tkLeft);
        QVERIFY(!drill->tapping.isFinished());
        // The stop delay: the longest note plus 512 ticks, at least a bar.
        clock.tick = 4096 + 256 + std::max(256 + 512 + 512, 1024) + 1;
        QVERIFY(drill->tapping.isFinished());
    }

    void suppliedLevels()
    {
        const QList<int> numbers = tappingtest::suppliedLevels(db, rhythmtapping::topicNumber);
        // Every supplied level must pass its check and generate 40 questions that hold.
        QVERIFY(numbers.size() >= 6);
        QSet<int> timeSigs;
        bool melodic = false;
        for (int number : numbers) {
            TTaskResult result;
            auto level = readLevel<TMRhyTapLevel>(result, db, number, rhythmtapping::topicNumber, QStringLiteral("M_RHYTAP"));
            QVERIFY2(level, qPrintable(result.fullText()));
            QVERIFY2(level->check().isEmpty(), qPrintable(QString::number(number) + ": " + level->check()));
            auto drill = drillOn<TMRhyTapDrill>(rhythmtapping::topicNumber, level.get());
            for (int i = 0; i < questionsPerLevel; ++i) {
                const QString error = drill->generateQuestion();
                QVERIFY2(error.isEmpty(), qPrintable(QString::number(number) + ": " + error));
                const QString wrong = checkQuestion(*drill);
                QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(number) + ": " + wrong));
                timeSigs << int(drill->timeSig);
                melodic |= drill->melodic;
            }
        }
        // Across all levels, the drawn questions must cover exactly these four signatures and
        // include at least one melodic question.
        QCOMPARE(timeSigs, QSet<int>({TTimeSigClass::ts24, TTimeSigClass::ts34, TTimeSigClass::ts44, TTimeSigClass::ts68}));
        QVERIFY(melodic);
    }
};

VELNOR_TEST_CLASS(RhythmTappingLevelTest);
#include "tst_rhythmtappinglevel.moc"
