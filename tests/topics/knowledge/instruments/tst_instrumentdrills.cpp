// The instrument topics' drills on the supplied content: the catalogue numbers the drills rely on, every
// supplied level checked and drawn from (every question type it allows, bounded by steps) with each
// question checked against music facts computed or written out here (the transposition's written notes in
// the instrument's written compass, and no wrong choice right for another key of an instrument named
// without its key), the level checks, and the levels that leave nothing to draw ending with an error text.
#include "instrumenttestutil.h"

#include "support/testdatabase.h"
#include "generators/generatorfixture.h"
#include "support/testmain.h"

#include "core/random.h"
#include "theory/notename.h"
#include "topicsframework/cataloguenumbers.h"
#include "topics/knowledge/instrumentkeys/inskeydrill.h"
#include "topics/knowledge/instrumentknowledge/insknodrill.h"
#include "topics/knowledge/instrumentranges/insrandrill.h"
#include "topics/knowledge/instrumentrecognition/insrecdrill.h"
#include "topics/knowledge/instrumenttransposition/instradrill.h"
#include "soundmidi/notelistcompare.h"
#include "soundmidi/playstring.h"

#include <QHash>
#include <QSet>

using namespace instrumenttest;

namespace {

const int kDraws = 300;

TInstrument *instrumentNamed(const QString &name)
{
    for (TInstrument *i : TInstrumentData::instance().instruments)
        if (i->name == name)
            return i;
    return nullptr;
}

TInstrument *instrumentNumbered(int number)
{
    return TInstrumentData::instance().instruments.findInstrument(number);
}

// The key texts as the drill offers them, from the note names written out here.
QString keyText(const char *name)
{
    TNoteName n = TNoteNameClass::nnNone;
    noteNameFromText(QString::fromLatin1(name), n);
    return TNoteDesc::name(n);
}

} // namespace

class TestInstrumentDrills : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    QSqlDatabase db;
    // The melody generator's content (note sets, rhythm fragments) as the program loads it at start-up.
    std::unique_ptr<velnor::test::GeneratorContent> generators;

    struct Run {
        std::unique_ptr<TTopicLevel> level;
        std::unique_ptr<TDrill> drill;
    };
    bool open(Run &run, int topic, int levelNumber)
    {
        TTaskResult result;
        run.level = readLevel(db, levelNumber, topic, result);
        if (!run.level)
            return false;
        run.drill.reset(registeredTopic(topic)->createDrill(nullptr));
        run.drill->useTopicLevel(run.level.get(), {});
        return true;
    }
    // A drill on a level made here (not stored).
    void openCustom(Run &run, int topic, TTopicLevel *level)
    {
        run.level.reset(level);
        run.drill.reset(registeredTopic(topic)->createDrill(nullptr));
        run.drill->useTopicLevel(level, {});
    }
    static void setInstruments(TLevelInstrument &list, const QList<int> &numbers)
    {
        TInstrumentData::instance().instrumentsByNumbers(list, numbers);
    }

private slots:
    void cleanupTestCase() { generators.reset(); }
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        TTaskResult result;
        VERIFY_OK(result, TInstrumentData::instance().load(result, db));
        generators.reset(new velnor::test::GeneratorContent);
        QVERIFY2(generators->ok(), qPrintable(generators->error));
    }

    // The catalogue numbers named in code, and the rules of the knowledge content the drill relies on.
    void catalogueAssumptions()
    {
        const TInstrumentData &data = TInstrumentData::instance();
        QSqlQuery q(db);
        QVERIFY(q.exec(QString("select count(*) from G_SYLLABUS where SYLLABUS_NUM = %1").arg(cataloguenumbers::fallbackSyllabus)));
        QVERIFY(q.next() && q.value(0).toInt() == 1);
        const TInstrument *piano = instrumentNumbered(cataloguenumbers::pianoInstrument);
        QVERIFY(piano && piano->name == "Piano");
        QCOMPARE(data.keyRange(cataloguenumbers::pianoKeyRange)->INSTRUMENT_NUM, cataloguenumbers::pianoInstrument);
        // The nine questions in their order, by what each asks.
        const QList<QStringList> asks{{"family"}, {"sound", "produced"}, {"clef"}, {"shape"}, {"pitch"},
                                      {"held"}, {"made of"}, {"how many strings"}, {"strings", "tuned"}};
        QCOMPARE(data.questions.size(), 9);
        for (int t = 0; t < 9; ++t)
            for (const QString &word : asks.at(t))
                QVERIFY2(data.questions.at(t).text.contains(word, Qt::CaseInsensitive), qPrintable(data.questions.at(t).text));
        // The family answers 3 and 4 are percussion and keyboards, and instrument 27 is both: the celesta.
        const QStringList families = data.questions.at(0).answers;
        QCOMPARE(families.value(3), QString("Percussion"));
        QCOMPARE(families.value(4), QString("Keyboards"));
        const TInstrument *both = instrumentNumbered(cataloguenumbers::keyboardPercussionInstrument);
        QVERIFY(both);
        QCOMPARE(both->name, QString("Celesta"));
        QVERIFY(both->knowledgeAnswers[0] == 3 || both->knowledgeAnswers[0] == 4);
        // The bowed strings are group 8, first; nothing else is.
        QSet<QString> bowed;
        for (const TInstrument *i : data.instruments)
            if (!i->groups.isEmpty() && i->groups.first() == cataloguenumbers::bowedStringsGroup)
                bowed << i->name;
        QCOMPARE(bowed, (QSet<QString>{"Violin", "Viola", "Cello", "Double Bass"}));
        // A bowed string is never "struck": the answer the drill removes for them is not theirs.
        QVERIFY(data.questions.at(1).answers.value(4).contains("striking"));
        for (const TInstrument *i : data.instruments)
            if (bowed.contains(i->name))
                QVERIFY(i->knowledgeAnswers[1] != 4);
        // Every instrument's answer lies inside its question's list.
        for (const TInstrument *i : data.instruments)
            for (int t = 0; t < 9; ++t)
                QVERIFY(i->knowledgeAnswers[t] < data.questions.at(t).answers.size());
    }

    // Each supplied level passes its check and draws questions of every type it allows, each one right.
    void suppliedLevels_data()
    {
        QTest::addColumn<int>("topic");
        for (int topic : {142, 143, 144, 145, 151})
            for (int number : instrumenttest::suppliedLevels(db, topic))
                QTest::newRow(qPrintable(QString("%1-%2").arg(topic).arg(number))) << topic;
    }

    void suppliedLevels()
    {
        QFETCH(int, topic);
        const int number = QString::fromLatin1(QTest::currentDataTag()).section('-', 1).toInt();
        Run run;
        QVERIFY(open(run, topic, number));
        QCOMPARE(run.level->check(), QString());
        QSet<int> typesSeen;
        QSet<int> typesAllowed;
        if (auto *l = qobject_cast<TMInsKeyLevel *>(run.level.get())) {
            if (l->question1) typesAllowed << 0;
            if (l->question2) typesAllowed << 1;
        } else if (auto *l = qobject_cast<TMInsKnoLevel *>(run.level.get())) {
            for (int t = 0; t < 9; ++t)
                if (l->questionTypes[t])
                    typesAllowed << t;
        } else if (auto *l = qobject_cast<TMInsRanLevel *>(run.level.get())) {
            if (l->rangeComfortable) typesAllowed << 0;
            if (l->rangePro) typesAllowed << 1;
        } else if (auto *l = qobject_cast<TMInsTraLevel *>(run.level.get())) {
            for (int t = 0; t < 4; ++t)
                if (l->questionTypes[t])
                    typesAllowed << t;
        } else {
            typesAllowed << 0;
        }
        for (int draw = 0; draw < kDraws; ++draw) {
            const QString error = run.drill->generateQuestion();
            QVERIFY2(error.isEmpty(), qPrintable(error));
            if (auto *d = qobject_cast<TMInsKeyDrill *>(run.drill.get()))
                typesSeen << checkKeyQuestion(d);
            else if (auto *d = qobject_cast<TMInsKnoDrill *>(run.drill.get()))
                typesSeen << checkKnowledgeQuestion(d);
            else if (auto *d = qobject_cast<TMInsRanDrill *>(run.drill.get()))
                typesSeen << checkRangeQuestion(d);
            else if (auto *d = qobject_cast<TMInsTraDrill *>(run.drill.get()))
                typesSeen << checkTranspositionQuestion(d, static_cast<TMInsTraLevel *>(run.level.get()));
            else
                typesSeen << checkRecognitionQuestion(static_cast<TMInsRecDrill *>(run.drill.get()));
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(typesSeen, typesAllowed);
    }

    // The further keys an instrument is built in (beyond its key ranges) are read by the instrument keys
    // question alone: every other instrument topic's supplied levels draw the same questions, seed for
    // seed, from the catalogue without them.
    void builtKeysChangeNoOtherTopic()
    {
        auto questions = [this](QStringList &drawn) {
            for (int topic : {142, 143, 145, 151})
                for (int number : instrumenttest::suppliedLevels(db, topic)) {
                    Run run;
                    QVERIFY(open(run, topic, number));
                    seedRandom(velnor::test::testSeed() + unsigned(number));
                    for (int draw = 0; draw < 100; ++draw) {
                        QCOMPARE(run.drill->generateQuestion(), QString());
                        drawn << QStringLiteral("%1 %2: %3 | %4")
                                     .arg(number)
                                     .arg(draw)
                                     .arg(run.drill->questionDescription, run.drill->drillInfo());
                    }
                }
        };
        TTaskResult result;
        QStringList with;
        questions(with);
        const QStringList rows = velnor::test::rows(
            db, QStringLiteral("select INSTRUMENT_NUM, KEY_ACCIDENTALS, KEY_SHARPS from C_INSTRUMENT_BUILT_KEY"));
        QCOMPARE(rows.size(), 4);
        VERIFY_RUN(db, QStringLiteral("delete from C_INSTRUMENT_BUILT_KEY"));
        VERIFY_OK(result, TInstrumentData::instance().load(result, db));
        QVERIFY(instrumentNamed("Clarinet")->builtKeys.isEmpty());
        QStringList without;
        questions(without);
        for (const QString &row : rows)
            VERIFY_RUN(db, QStringLiteral("insert into C_INSTRUMENT_BUILT_KEY values (%1)").arg(QString(row).replace('|', ',')));
        VERIFY_OK(result, TInstrumentData::instance().load(result, db));
        QCOMPARE(instrumentNamed("Clarinet")->builtKeys.size(), 3);
        QCOMPARE(with.size(), without.size());
        for (int i = 0; i < with.size(); ++i)
            QCOMPARE(with.at(i), without.at(i));
    }

    // The piccolo sounds an octave above its written notes: over many melodies in every key, neither its
    // written part nor its concert part (treble clef, the staff positions counted here by letter) needs
    // more than five ledger lines, and the written part stays in the piccolo's written range.
    void piccoloPartsStayReadable()
    {
        auto *level = new TMInsTraLevel;
        for (bool &type : level->questionTypes)
            type = true;
        level->melody = true;
        level->melodyBars = 2;
        for (int i = 0; i < 8; ++i)
            level->keySignatures.sharps[i] = level->keySignatures.flats[i] = true;
        setInstruments(level->instruments, {6});
        Run run;
        openCustom(run, 143, level);
        auto *d = static_cast<TMInsTraDrill *>(run.drill.get());
        // Steps from the middle line of the treble staff (B above middle C, note number 71), and the
        // ledger lines beyond the staff.
        auto ledgerLines = [](const TMidiPlayNoteList &notes) {
            TMidiPlayNote b;
            b.setNoteNumber(71, true);
            const TPitch middleLine = b.pitch();
            int most = 0;
            for (const TMidiPlayNote &n : notes)
                if (!n.isRest())
                    most = qMax(most, (qAbs((n.octave - middleLine.octave) * 7 + (int(n.noteName) / 5 - int(middleLine.noteName) / 5)) - 4) / 2);
            return most;
        };
        seedRandom(velnor::test::testSeed());
        for (int draw = 0; draw < 2000; ++draw) {
            QCOMPARE(d->generateQuestion(), QString());
            const QString played = notesToPlayString(d->concertNotes, false) + " / " + notesToPlayString(d->writtenNotes, false);
            QCOMPARE(d->writtenClef, int(TClefTypeClass::ctTreble));
            QVERIFY2(ledgerLines(d->concertNotes) <= 5 && ledgerLines(d->writtenNotes) <= 5, qPrintable(played));
            for (const TMidiPlayNote &n : d->writtenNotes)
                QVERIFY2(n.isRest() || (n.noteNum >= 62 && n.noteNum <= 93), qPrintable(played));
        }
    }

    // Every supplied transposition level, 500 seeded questions: each written note lies in the written range
    // of the instrument (its full compass, written out here), the concert example is the written part moved
    // by the key's distance, and while the window names the instrument without its key no wrong choice is
    // the right answer for another key of it.
    void suppliedTranspositionLevelsWriteForTheInstrument_data()
    {
        QTest::addColumn<int>("level");
        for (int number : instrumenttest::suppliedLevels(db, 143))
            QTest::addRow("%d", number) << number;
    }

    void suppliedTranspositionLevelsWriteForTheInstrument()
    {
        QFETCH(int, level);
        // Written compass of each transposing instrument, lowest and highest written note.
        static const QHash<QString, QPair<QString, QString>> written{
            {"Piccolo", {"D4", "C7"}},         {"Double Bass", {"E2", "G5"}},     {"Clarinet", {"E3", "C7"}},
            {"Alto Saxophone", {"Bb3", "F#6"}}, {"Tenor Saxophone", {"Bb3", "F#6"}}, {"Trumpet", {"F#3", "D6"}},
            {"French Horn", {"F#2", "C6"}},    {"Classical Guitar", {"E3", "B5"}}, {"Cor Anglais", {"B3", "G6"}},
            {"Bass Clarinet", {"Eb3", "G6"}},  {"Soprano Saxophone", {"Bb3", "F#6"}},
            {"Baritone Saxophone", {"Bb3", "F#6"}}};
        // Semitones each key of an instrument sounds below its written notes (negative: above).
        static const QHash<QString, QHash<QString, int>> below{
            {"Piccolo", {{"C", -12}}},       {"Double Bass", {{"C", 12}}},     {"Clarinet", {{"Bb", 2}, {"A", 3}}},
            {"Alto Saxophone", {{"Eb", 9}}}, {"Tenor Saxophone", {{"Bb", 14}}}, {"Trumpet", {{"Bb", 2}, {"C", 0}, {"D", -2}}},
            {"French Horn", {{"F", 7}}},     {"Classical Guitar", {{"C", 12}}}, {"Cor Anglais", {{"F", 7}}},
            {"Bass Clarinet", {{"Bb", 14}}}, {"Soprano Saxophone", {{"Bb", 2}}}, {"Baritone Saxophone", {{"Eb", 21}}}};
        auto moved = [](const TMidiPlayNoteList &notes, int semitones) {
            QList<int> out;
            for (const TMidiPlayNote &n : notes)
                out << (n.isRest() ? -1 : n.pitch().noteNumber() + semitones);
            return out;
        };
        // The same notes apart from whole octaves (a student hears the same tune).
        auto alike = [&](const TMidiPlayNoteList &notes, const QList<int> &other) {
            const QList<int> mine = moved(notes, 0);
            if (mine.size() != other.size())
                return false;
            for (int i = 0; i < mine.size(); ++i)
                if ((mine.at(i) < 0) != (other.at(i) < 0) || (mine.at(i) - other.at(i)) % 12 != 0
                    || mine.at(i) - other.at(i) != mine.first() - other.first())
                    return false;
            return true;
        };
        Run run;
        QVERIFY(open(run, 143, level));
        auto *d = static_cast<TMInsTraDrill *>(run.drill.get());
        seedRandom(velnor::test::testSeed() + unsigned(level));
        int unnamedChoices = 0;
        for (int q = 0; q < 500; ++q) {
            QCOMPARE(d->generateQuestion(), QString());
            const QString name = d->instrument->name;
            const QString key = noteNameText(d->keyRange->key.tonic());
            QVERIFY2(written.contains(name) && below.value(name).contains(key), qPrintable(name + ' ' + key));
            const int low = semitonesOf(written.value(name).first);
            const int high = semitonesOf(written.value(name).second);
            const QString where = QStringLiteral("%1 in %2: written %3").arg(name, key, notesToPlayString(d->writtenNotes, false));
            for (int i = 0; i < d->writtenNotes.size(); ++i) {
                const TMidiPlayNote &w = d->writtenNotes.at(i);
                if (w.isRest())
                    continue;
                const int n = w.pitch().noteNumber();
                QVERIFY2(n >= low && n <= high, qPrintable(where));
                // The written key's distance, leaving whole octaves to the catalogue's own check.
                const int distance = n - d->concertNotes.at(i).pitch().noteNumber();
                QVERIFY2((distance - below.value(name).value(key)) % 12 == 0, qPrintable(where));
            }
            if (!d->isChoice() || d->showKeyInName)
                continue;
            ++unnamedChoices;
            const QHash<QString, int> keys = below.value(name);
            for (auto k = keys.begin(); k != keys.end(); ++k) {
                if (k.key() == key)
                    continue;
                const QList<int> otherRight = d->answerIsWritten() ? moved(d->concertNotes, k.value())
                                                                   : moved(d->writtenNotes, -k.value());
                for (int c = 0; c < TMInsTraDrill::choiceCount; ++c)
                    QVERIFY2(c == d->correctAnswer || !alike(d->answerChoices[c], otherRight),
                             qPrintable(QStringLiteral("%1: answer %2 is right for the %3 in %4")
                                            .arg(where).arg(c + 1).arg(name, k.key())));
            }
        }
        qInfo("level %d: %d choices named without the key", level, unnamedChoices);
    }

    // The level checks, each rule with a level that breaks only it.
    void levelChecks_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QList<int>>("instruments");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("message");
        QTest::newRow("keys no type") << 144 << QList<int>{8, 12} << "" << "You must select at least one question type!";
        QTest::newRow("keys one instrument") << 144 << QList<int>{8} << "1" << "You must select at least 2 instruments!";
        QTest::newRow("keys no common key") << 144 << QList<int>{22, 23} << "1"
            << "You have chosen the first question type (common key), but you haven't chosen any instruments that have 'common' keys.";
        QTest::newRow("keys no other keys") << 144 << QList<int>{10, 13} << "2"
            << "You have chosen the second question type (other keys), but you haven't chosen any instruments that are found in more than one key.";
        QTest::newRow("keys valid") << 144 << QList<int>{8, 13} << "12" << "";
        QTest::newRow("knowledge no type") << 151 << QList<int>{1, 5} << "" << "You must select at least one question type!";
        QTest::newRow("knowledge one instrument") << 151 << QList<int>{1} << "1" << "You must select at least 2 instruments!";
        QTest::newRow("knowledge strings without strings") << 151 << QList<int>{5, 12} << "9"
            << "You have selected string-related questions, but have not chosen any string instruments!";
        QTest::newRow("knowledge material without strings") << 151 << QList<int>{5, 12} << "7" << "";
        QTest::newRow("ranges no kind") << 142 << QList<int>{1, 5} << "" << "You must select at least one range type!";
        QTest::newRow("ranges one instrument") << 142 << QList<int>{1} << "P" << "You must select at least 2 instruments!";
        QTest::newRow("transposition no type") << 143 << QList<int>{8} << "" << "You must select at least one question type!";
        QTest::newRow("transposition no instrument") << 143 << QList<int>{} << "3" << "You must select at least one instrument!";
        QTest::newRow("transposition valid") << 143 << QList<int>{8} << "4" << "";
        QTest::newRow("recognition one instrument") << 145 << QList<int>{1} << "" << "You must select at least 2 instruments!";
        QTest::newRow("recognition valid") << 145 << QList<int>{1, 5} << "" << "";
    }

    void levelChecks()
    {
        QFETCH(int, topic);
        QFETCH(QList<int>, instruments);
        QFETCH(QString, flags);
        QFETCH(QString, message);
        std::unique_ptr<TTopicLevel> level(registeredTopic(topic)->createLevel());
        if (auto *l = qobject_cast<TMInsKeyLevel *>(level.get())) {
            l->question1 = flags.contains('1');
            l->question2 = flags.contains('2');
            setInstruments(l->instruments, instruments);
        } else if (auto *l = qobject_cast<TMInsKnoLevel *>(level.get())) {
            for (int t = 0; t < 9; ++t)
                l->questionTypes[t] = flags.contains(QString::number(t + 1));
            setInstruments(l->instruments, instruments);
        } else if (auto *l = qobject_cast<TMInsRanLevel *>(level.get())) {
            l->rangeComfortable = flags.contains('C');
            l->rangePro = flags.contains('P');
            setInstruments(l->instruments, instruments);
        } else if (auto *l = qobject_cast<TMInsRecLevel *>(level.get())) {
            setInstruments(l->instruments, instruments);
        } else if (auto *l = qobject_cast<TMInsTraLevel *>(level.get())) {
            for (int t = 0; t < 4; ++t)
                l->questionTypes[t] = flags.contains(QString::number(t + 1));
            setInstruments(l->instruments, instruments);
        }
        QCOMPARE(level->check(), message);
    }

    // Levels that leave nothing to draw end with an error text at once instead of looping or failing
    // at random.
    void nothingToDraw_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QList<int>>("instruments");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("error");
        // The snare drum answers neither the clef nor the string questions; the bass drum answers none.
        QTest::newRow("knowledge unanswered types") << 151 << QList<int>{22, 23} << "39"
            << "TMInsKnoDrill.generateQuestion: No instrument answers the selected question types.";
        QTest::newRow("knowledge no knowledge") << 151 << QList<int>{24, 25} << "1"
            << "TMInsKnoDrill.generateQuestion: Available list is empty";
        QTest::newRow("keys none with two keys") << 144 << QList<int>{10, 13} << "2"
            << "TMInsKeyDrill.generateQuestion: Available multiple list is empty";
        QTest::newRow("transposition only instruments in C") << 143 << QList<int>{1, 5} << "1"
            << "TMInsTraDrill.generateQuestion: Available list is empty.";
        QTest::newRow("recognition no samples") << 145 << QList<int>{2, 4} << ""
            << "TMInsRecDrill.generateQuestion: Available list is empty";
        QTest::newRow("ranges no ranges") << 142 << QList<int>{22, 23} << "C"
            << "TMInsRanDrill.generateQuestion: Available list is empty";
    }

    void nothingToDraw()
    {
        QFETCH(int, topic);
        QFETCH(QList<int>, instruments);
        QFETCH(QString, flags);
        QFETCH(QString, error);
        Run run;
        TTopicLevel *level = registeredTopic(topic)->createLevel();
        if (auto *l = qobject_cast<TMInsKeyLevel *>(level)) {
            l->question1 = flags.contains('1');
            l->question2 = flags.contains('2');
            setInstruments(l->instruments, instruments);
        } else if (auto *l = qobject_cast<TMInsKnoLevel *>(level)) {
            for (int t = 0; t < 9; ++t)
                l->questionTypes[t] = flags.contains(QString::number(t + 1));
            setInstruments(l->instruments, instruments);
        } else if (auto *l = qobject_cast<TMInsRanLevel *>(level)) {
            l->rangeComfortable = flags.contains('C');
            setInstruments(l->instruments, instruments);
        } else if (auto *l = qobject_cast<TMInsRecLevel *>(level)) {
            setInstruments(l->instruments, instruments);
        } else if (auto *l = qobject_cast<TMInsTraLevel *>(level)) {
            l->questionTypes[0] = true;
            setInstruments(l->instruments, instruments);
        }
        openCustom(run, topic, level);
        QCOMPARE(run.drill->generateQuestion(), error);
    }

    // An instrument whose keys are not all offered (a key outside C D Eb F G A Bb, or two ranges in one
    // key) is never drawn for the other-keys question, so a level with a drawable instrument never fails.
    void keysOnlyDrawAnswerable()
    {
        TInstrument odd;
        odd.INSTRUMENT_NUM = 9001;
        odd.name = QStringLiteral("Test Horn");
        auto *inDb = new TInstrumentKeyRange;
        auto *inBb = new TInstrumentKeyRange;
        inDb->key = TKey::fromTonic(TTonalityClass::tonMajor, TNoteNameClass::nnDfl);
        inDb->COMMON = true;
        inBb->key = TKey::fromTonic(TTonalityClass::tonMajor, TNoteNameClass::nnBfl);
        odd.keyRanges << inDb << inBb;
        QVERIFY(!TMInsKeyDrill::canAsk(&odd, 0));
        QVERIFY(!TMInsKeyDrill::canAsk(&odd, 1));
        inDb->key = inBb->key;
        QVERIFY(!TMInsKeyDrill::canAsk(&odd, 1));
        auto *level = new TMInsKeyLevel;
        level->question1 = false;
        level->question2 = true;
        level->instruments.items << &odd << instrumentNamed("Clarinet");
        Run run;
        openCustom(run, 144, level);
        auto *d = static_cast<TMInsKeyDrill *>(run.drill.get());
        for (int draw = 0; draw < 100; ++draw) {
            QCOMPARE(d->generateQuestion(), QString());
            QCOMPARE(d->instrument->name, QString("Clarinet"));
        }
        level->instruments.items.removeLast();
        QCOMPARE(d->generateQuestion(), QString("TMInsKeyDrill.generateQuestion: Available multiple list is empty"));
    }

    // The answer texts: an instrument in Bb (common) and A answered D; no answer; the celesta's family.
    void answerTexts()
    {
        {
            auto *level = new TMInsKeyLevel;
            level->question1 = false;
            level->question2 = true;
            level->instruments.items << instrumentNamed("Clarinet") << instrumentNamed("Clarinet");
            Run run;
            openCustom(run, 144, level);
            auto *d = static_cast<TMInsKeyDrill *>(run.drill.get());
            QCOMPARE(d->generateQuestion(), QString());
            // The keys it is built in but A (Eb, D, C and the given Bb) are not offered: F, G and A are.
            QCOMPARE(d->keyChoices[d->correctAnswer].text, keyText("A"));
            QCOMPARE(d->correctAnswer, 2);
            QCOMPARE(d->keyChoices[3].noteName, TNoteNameClass::nnNone);
            QCOMPARE(d->isAnswerCorrect(), QString("Answer not selected."));
            d->chosenAnswer = 0;
            QCOMPARE(d->keyChoices[0].text, keyText("F"));
            QCOMPARE(d->isAnswerCorrect(), QString("The Clarinet is also in the key of %1.<br><br>You chose %2.")
                                               .arg(keyText("A"), keyText("F")));
            d->chosenAnswer = d->correctAnswer;
            QCOMPARE(d->isAnswerCorrect(), QString());
        }
        {
            auto *level = new TMInsKnoLevel;
            level->questionTypes[0] = true;
            level->instruments.items << instrumentNumbered(cataloguenumbers::keyboardPercussionInstrument);
            Run run;
            openCustom(run, 151, level);
            auto *d = static_cast<TMInsKnoDrill *>(run.drill.get());
            QCOMPARE(d->generateQuestion(), QString());
            for (int choice : {3, 4}) {
                d->chosenAnswer = choice;
                QCOMPARE(d->isAnswerCorrect(), QString());
            }
            d->chosenAnswer = 0;
            QCOMPARE(d->isAnswerCorrect(), QString("The correct answer is Keyboards or Percussion.  You chose Strings."));
            QCOMPARE(d->drillInfo(), QString("correct answer = Keyboards or Percussion"));
            // The assessor agrees, away from the drill.
            TMInsKnoAssessor assessor;
            TDrill::Question question;
            QVERIFY(d->prepareAssessment(question, &assessor));
            TDrillUserAnswer answer;
            TDrillFeedback feedback;
            TTaskResult result;
            answer.choice = 4;
            QVERIFY(assessor.assess(answer, feedback, result) && feedback.correct);
            answer.choice = 1;
            QVERIFY(assessor.assess(answer, feedback, result) && !feedback.correct);
            QVERIFY(feedback.message.endsWith("Your answer was <i>'Woodwind'</i>."));
            answer.choice = 99;
            QVERIFY(!assessor.assess(answer, feedback, result));
        }
    }

private:
    // Returns the question type; fails the test on a wrong question.
    int checkKeyQuestion(TMInsKeyDrill *d)
    {
        const QStringList order{keyText("C"), keyText("D"), keyText("Eb"), keyText("F"), keyText("G"), keyText("A"), keyText("Bb")};
        QStringList offered;
        for (const auto &c : d->keyChoices)
            if (c.noteName != TNoteNameClass::nnNone)
                offered << c.text;
        // In the fixed order, none missing in type 0.
        int last = -1;
        for (const QString &t : offered) {
            const int at = order.indexOf(t);
            [&] { QVERIFY2(at > last, qPrintable(offered.join(','))); }();
            last = at;
        }
        const InstrumentKeys *facts = nullptr;
        for (const InstrumentKeys &k : instrumentKeys())
            if (d->instrument->name == QLatin1String(k.name))
                facts = &k;
        [&] {
            QVERIFY2(facts, qPrintable(d->instrument->name));
            const QString correct = d->keyChoices[d->correctAnswer].text;
            if (d->questionType == 0) {
                QCOMPARE(offered, order);
                QCOMPARE(correct, keyText(facts->common));
            } else {
                QStringList others;
                for (const QString &o : facts->others)
                    others << keyText(qPrintable(o));
                QVERIFY2(others.contains(correct), qPrintable(correct));
                QVERIFY(d->questionText.contains(keyText(facts->common)));
                QVERIFY(!offered.contains(keyText(facts->common)));
                // Every key offered but the answer is one the instrument is not commonly built in.
                for (const QString &built : facts->built)
                    if (keyText(qPrintable(built)) != correct)
                        QVERIFY2(!offered.contains(keyText(qPrintable(built))),
                                 qPrintable(QStringLiteral("%1: %2 offered as wrong among %3")
                                                .arg(d->instrument->name, built, offered.join(','))));
            }
        }();
        return d->questionType;
    }

    int checkKnowledgeQuestion(TMInsKnoDrill *d)
    {
        [&] {
            QVERIFY(d->answerTexts.size() >= 2 && d->answerTexts.size() <= TMInsKnoDrill::maxAnswers);
            QVERIFY(d->correctIndex >= 0 && d->correctIndex < d->answerTexts.size());
            const QStringList all = TInstrumentData::instance().questions.at(d->questionType).answers;
            QCOMPARE(d->answerTexts.value(d->correctIndex), all.value(d->instrument->knowledgeAnswers[d->questionType]));
            for (const Fact &f : instrumentFacts())
                if (d->instrument->name == QLatin1String(f.instrument) && d->questionType == f.type)
                    QVERIFY2(d->correctText().contains(QLatin1String(f.answer), Qt::CaseInsensitive),
                             qPrintable(QString("%1: %2").arg(d->instrument->name, d->correctText())));
            if (d->questionType == TMInsKnoDrill::SoundProduction && TMInsKnoDrill::isBowedString(d->instrument))
                QCOMPARE(d->answerTexts.size(), all.size() - 1);
        }();
        return d->questionType;
    }

    int checkRangeQuestion(TMInsRanDrill *d)
    {
        [&] {
            const TInstrumentKeyRange *k = d->keyRange;
            const QString start = d->professional ? k->RANGE_PRO_START : k->RANGE_REG_START;
            const QString finish = d->professional ? k->RANGE_PRO_FINISH : k->RANGE_REG_FINISH;
            QString keyName = noteNameText(k->key.tonic());
            const int down = soundsBelowWritten(keyName, k->OCTAVE);
            QVERIFY2(down > -50, qPrintable(keyName));
            const TPitchRange &truth = d->ranges[d->trueBar];
            QCOMPARE(truth.low.noteNumber(), semitonesOf(start) - down);
            QCOMPARE(truth.high.noteNumber(), semitonesOf(finish) - down);
            for (int bar = 0; bar < 4; ++bar) {
                if (bar == d->trueBar)
                    continue;
                const TPitchRange &r = d->ranges[bar];
                QVERIFY(r.isValid());
                const int lowMove = r.low.noteNumber() - truth.low.noteNumber();
                const int highMove = r.high.noteNumber() - truth.high.noteNumber();
                const QSet<int> moves{0, 5, 7, 12, -5, -7, -12};
                QVERIFY(moves.contains(lowMove) && moves.contains(highMove));
                QVERIFY(lowMove == 0 || highMove == 0 || lowMove == highMove);
                for (int other = 0; other < 4; ++other)
                    if (other != bar)
                        QVERIFY(!TMInsRanDrill::sameRange(r, d->ranges[other]));
            }
            QVERIFY(d->questionText.contains(d->instrument->name));
        }();
        return d->professional ? 1 : 0;
    }

    // Written notes lie above the concert notes by the distance the instrument's key and octaves give,
    // worked out here from the key's name; the three choices sound apart; the right one is the written or
    // the concert part as the type asks.
    int checkTranspositionQuestion(TMInsTraDrill *d, const TMInsTraLevel *level)
    {
        [&] {
            const TInstrumentKeyRange *k = d->keyRange;
            QVERIFY(k);
            if (!level->keyExtended && d->instrument->commonKeyRange())
                QCOMPARE(k, d->instrument->commonKeyRange());
            const int up = soundsBelowWritten(noteNameText(k->key.tonic()), k->OCTAVE);
            QVERIFY2(up > -50, qPrintable(noteNameText(k->key.tonic())));
            // A key range in C without octaves (the trumpet in C, a less common key) sounds as written.
            if (!level->keyExtended)
                QVERIFY(up != 0);
            QCOMPARE(d->writtenNotes.size(), d->concertNotes.size());
            QVERIFY(!d->concertNotes.isEmpty());
            for (int i = 0; i < d->concertNotes.size(); ++i) {
                const TMidiPlayNote &c = d->concertNotes.at(i);
                if (c.isRest())
                    continue;
                QCOMPARE(d->writtenNotes.at(i).pitch().noteNumber() - c.pitch().noteNumber(), up);
            }
            if (!d->melody) {
                QCOMPARE(d->concertNotes.size(), 1);
                QCOMPARE(d->concertNotes.first().duration, 1);
                QCOMPARE(d->melodyNoteSet, -1);
            } else {
                // The melody lies on a note set of its own tonality, every note in the concert key's
                // scale (major, or harmonic minor with its raised seventh).
                const TMel_NoteSet *set = melodyNoteSets().find(d->melodyNoteSet);
                QVERIFY(set);
                const bool major = d->concertKey.keyTonality == TTonalityClass::tonMajor;
                QCOMPARE(set->tonality, int(d->concertKey.keyTonality));
                QCOMPARE(set->text, melodyNoteSets().find(TMInsTraDrill::majorNoteSet)->text);
                static const QSet<int> majorSteps{0, 2, 4, 5, 7, 9, 11}, minorSteps{0, 2, 3, 5, 7, 8, 11};
                const int tonic = d->concertKey.tonicPitchClass();
                for (const TMidiPlayNote &c : d->concertNotes)
                    if (!c.isRest())
                        QVERIFY2((major ? majorSteps : minorSteps).contains((c.pitch().noteNumber() - tonic + 120) % 12),
                                 qPrintable(d->concertKey.name() + QLatin1Char(' ') + notesToPlayString(d->concertNotes, false)));
            }
            // The written key is the concert key moved up by the same distance.
            QCOMPARE((d->writtenKey.tonicPitchClass() - d->concertKey.tonicPitchClass() - up % 12 + 24) % 12, 0);
            const TMidiPlayNoteList &right = d->answerChoices[d->correctAnswer];
            QVERIFY(notesEqual(right, d->answerIsWritten() ? d->writtenNotes : d->concertNotes, true));
            if (d->isChoice())
                for (int a = 0; a < 3; ++a)
                    for (int b = a + 1; b < 3; ++b)
                        QVERIFY(!notesEqual(d->answerChoices[a], d->answerChoices[b], true));
        }();
        return d->questionType;
    }

    int checkRecognitionQuestion(TMInsRecDrill *d)
    {
        [&] {
            const TInstrumentList &c = d->instrumentChoices;
            QVERIFY(c.count() >= 2 && c.count() <= 6);
            QSet<int> seen;
            for (int i = 0; i < c.count(); ++i) {
                QVERIFY(c.at(i)->NUMBER_WAVE_FILES > 0);
                QVERIFY(!seen.contains(c.at(i)->INSTRUMENT_NUM));
                seen << c.at(i)->INSTRUMENT_NUM;
                if (i > 0)
                    QVERIFY(c.at(i - 1)->name.compare(c.at(i)->name, Qt::CaseInsensitive) <= 0);
            }
            QCOMPARE(c.at(d->correctIndex), d->correctInstrument);
            QVERIFY(d->sampleNumber >= 1 && d->sampleNumber <= d->correctInstrument->NUMBER_WAVE_FILES);
            QCOMPARE(d->resultText, QString("The instrument was %1.").arg(d->correctInstrument->name));
        }();
        return 0;
    }
};

VELNOR_TEST_CLASS(TestInstrumentDrills);
#include "tst_instrumentdrills.moc"
