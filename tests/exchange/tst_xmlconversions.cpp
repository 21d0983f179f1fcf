// What the import does with rows beyond copying them: files of older database versions converted,
// entry drills with their older columns, older tests, catalogue rows matched by name and content,
// names changed when taken, repeats, and the questions about an existing syllabus or course.
#include "exchange/exchangeformat.h"
#include "exchange/xmlimport.h"
#include "exchangetestutil.h"
#include "importtestutil.h"
#include "records/catalogue/chordlist.h"
#include "soundmidi/playstring.h"
#include "support/dbtestutil.h"
#include "support/testmain.h"

#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace exchangetest;
using velnor::test::count;
using velnor::test::scalar;

namespace {

// Outcome of one import. message is empty on success and holds the error or cancel text otherwise;
// importer stays alive so tests can read its key maps, importedNumber and rowsPerTable; questions
// holds each question title in the order asked.
struct Run
{
    QString message;
    std::unique_ptr<TXmlImport> importer;
    QStringList questions;
};

// Writes xml to a temporary file, imports it under root and answers questions from answers. When
// the file cannot be written, the importer stays null and only message is set, a case level()
// allows for.
Run runImport(const QSqlDatabase &db, const QByteArray &xml, const QString &root, const Answers &answers = Answers())
{
    Run run;
    // The directory and its file are removed when runImport returns, after ImportFile has finished
    // with them.
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("file.xml"));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size()) {
        run.message = QStringLiteral("test: cannot write the file");
        return run;
    }
    file.close();
    run.importer = std::make_unique<TXmlImport>(db, nullptr);
    QStringList *questions = &run.questions;
    // Every question title is recorded. A title found in answers gets that answer and any other
    // gets the importer's own default, so {{"Replace existing syllabus?", false}} declines only
    // that question.
    run.importer->answerQuestion = [questions, answers](const QString &title, const QString &, bool defaultYes) {
        questions->append(title);
        return answers.value(title, defaultYes);
    };
    run.message = run.importer->ImportFile(fileName, root);
    return run;
}

// Collects a level's interval rows as GROUP_NUM/INTERVAL_NUM strings, such as 2/13. A set is used
// so the checks ignore row order; a failed query gives an empty set.
QSet<QString> intervalRows(const QSqlDatabase &db, int level)
{
    QSet<QString> rows;
    QSqlQuery query(db);
    query.exec(QStringLiteral("select GROUP_NUM, INTERVAL_NUM from L_INTERVAL where LEVEL_DEF_NUM = %1").arg(level));
    while (query.next())
        rows.insert(query.value(0).toString() + QLatin1Char('/') + query.value(1).toString());
    return rows;
}

// Maps a file's level number to the number the import gave it: 0 when there is no importer or when
// the number is not in the map.
int level(const Run &run, int fileLevel)
{
    return run.importer ? run.importer->keyMap(QStringLiteral("LEVEL_DEF_NUM")).value(fileLevel) : 0;
}

// A minimal course file: syllabus 15 with level 150001, and course 1000860 with one drill entry on
// that level. %1 is the course name, %2 holds extra course attributes and %3 the drill's
// attributes, so each test varies only the part it checks.
QString courseWithDrill(const QString &drillAttributes, const QString &name = QStringLiteral("Drills"),
                        const QString &courseAttributes = QString())
{
    return QStringLiteral("<VelnorCourse DBVersion=\"114\">\n"
                          " <G_SYLLABUS SYLLABUS_NUM=\"15\" SYLLABUS_NAME=\"Default\">\n"
                          "  <G_LEVEL LEVEL_DEF_NUM=\"150001\" SYLLABUS_NUM=\"15\" TOPIC_NUM=\"112\"/>\n"
                          " </G_SYLLABUS>\n"
                          " <G_COURSE COURSE_NUM=\"1000860\" COURSE_NAME=\"%1\" COURSE_TYPE=\"0\" %2>\n"
                          "  <G_COURSE_ENTRY COURSE_NUM=\"1000860\" ENTRY_NUM=\"1\" ENTRY_TYPE=\"0\"/>\n"
                          "  <G_COURSE_ENTRY_DRILL COURSE_NUM=\"1000860\" ENTRY_NUM=\"1\" LEVEL_DEF_NUM=\"150001\" %3/>\n"
                          " </G_COURSE>\n"
                          "</VelnorCourse>\n")
        .arg(name, courseAttributes, drillAttributes);
}

} // namespace

class XmlConversionsTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<ExchangeDatabase> m_data;

    QSqlDatabase db() const { return m_data->db; }

private slots:
    // Adds to the shared database the conversion tables from conversiontables.sql and three topics
    // that older files use, 9001 to 9003, whose DATABASE_NAME values match the drill tables those
    // files carry.
    void initTestCase()
    {
        m_data = std::make_unique<ExchangeDatabase>();
        QVERIFY2(m_data->ok(), qPrintable(m_data->error()));
        QString error = runFixtureScript(db(), QStringLiteral("conversiontables.sql"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Ear-training topics of older files.
        VERIFY_RUN(db(), "insert into G_TOPICS (TOPIC_NUM, TOPIC_NAME, DATABASE_NAME) values (9001, 'Interval comparison', 'A_INTCOM')");
        VERIFY_RUN(db(), "insert into G_TOPICS (TOPIC_NUM, TOPIC_NAME, DATABASE_NAME) values (9002, 'Interval recognition', 'A_INTREC')");
        VERIFY_RUN(db(), "insert into G_TOPICS (TOPIC_NUM, TOPIC_NAME, DATABASE_NAME) values (9003, 'Pulse tapping', 'A_PULTAP')");
        // Links topic 9003 to L_RHYTHM_TIME and topic 131 to L_SYMBOL; the pulse level in
        // version49 and the symbol level in symbolNumbers carry rows of these tables.
        for (const auto &link : QList<QPair<int, QString>>{{9003, "L_RHYTHM_TIME"}, {131, "L_SYMBOL"}}) {
            error = linkTopicTable(db(), link.first, link.second, 400);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
    }
    void cleanupTestCase() { m_data.reset(); }

    // A file of DBVersion 49: drill settings on the syllabus, tuplet flags, pulse-tapping accuracy,
    // key-signature columns, chords without contexts, relations nested in home-key rows.
    void version49()
    {
        QString keyColumns;
        // Builds eight key-signature pairs. KEY_SHARP_i alternates 0 and 1 (i = 3 gives
        // KEY_SHARP_3="1"), and KEY_FLAT_i is always 0. The same text fills both %1 places below.
        for (int i = 0; i <= 7; ++i)
            keyColumns += QStringLiteral(" KEY_SHARP_%1=\"%2\" KEY_FLAT_%1=\"0\"").arg(i).arg(i % 2);
        // Counted before the import, so the check afterwards shows that the file's relation on
        // chord 1 left the supplied relations as they were.
        const int suppliedRelations = count(db(), "select count(*) from C_CHORDSCALE_RELATION where SCALE_NUM = 5 and CHORD_NUM < 1000000");
        // Level 1000807 differs from 1000802 in its time signature of 5, which changes the
        // fragment its triplet quavers take. Level 1000803 carries both an A_PULTAP and an
        // L_RHYTHM_TIME row, so the accuracy has a rhythm row to move into.
        const QString xml = QStringLiteral(
            "<VelnorSyllabus DBVersion=\"49\">\n"
            " <C_CHORD CHORD_NUM=\"1000800\" CHORD_NAME=\"Old school chord\" NOTES_MP=\"O5CE-G\" CHOSCAREL_ONLY=\"1\"/>\n"
            " <G_SYLLABUS SYLLABUS_NUM=\"1000801\" SYLLABUS_NAME=\"Forty-nine\" RHYTHM_US=\"1\" RHYTHM_UK=\"0\" INSTRUMENT_NUMBER=\"41\" "
            "RANDOM_INSTRUMENT=\"0\" DRUM_NUMBER=\"35\" METRONOME_START=\"1\" METRONOME_BEAT=\"0\" SOLFEGE=\"1\" SOLFEGE_FIXED=\"0\" "
            "CREATED_BY=\"0\">\n"
            "  <G_SYLLABUS_SOLFEGE SYLLABUS_NUM=\"1000801\" SYLLABLES_MOVABLE=\"1\" BASE1=\"do\"/>\n"
            "  <G_LEVEL LEVEL_DEF_NUM=\"1000802\" SYLLABUS_NUM=\"1000801\" TOPIC_NUM=\"122\" LEVEL_NAME=\"Rhythm\" USER_NUM=\"0\">\n"
            "   <L_RHYTHM_TIME LEVEL_DEF_NUM=\"1000802\" TIME_SIG_NUM=\"4\" NUMBER_BAR=\"3\" TEMPO=\"100\" TRIPLET_QUAVER=\"1\" "
            "TRIPLET_CROTCHET=\"0\" TRIPLET_MINIM=\"0\" DUPLET_QUAVER=\"1\" DUPLET_SEMIQUAVER=\"0\"/>\n"
            "  </G_LEVEL>\n"
            "  <G_LEVEL LEVEL_DEF_NUM=\"1000807\" SYLLABUS_NUM=\"1000801\" TOPIC_NUM=\"122\" LEVEL_NAME=\"Rhythm in 5\" USER_NUM=\"0\">\n"
            "   <L_RHYTHM_TIME LEVEL_DEF_NUM=\"1000807\" TIME_SIG_NUM=\"5\" NUMBER_BAR=\"2\" TEMPO=\"90\" TRIPLET_QUAVER=\"1\"/>\n"
            "  </G_LEVEL>\n"
            "  <G_LEVEL LEVEL_DEF_NUM=\"1000803\" SYLLABUS_NUM=\"1000801\" TOPIC_NUM=\"9003\" LEVEL_NAME=\"Pulse\">\n"
            "   <A_PULTAP LEVEL_DEF_NUM=\"1000803\" TEMPO=\"80\" ACCURACY=\"3\"/>\n"
            "   <L_RHYTHM_TIME LEVEL_DEF_NUM=\"1000803\" TIME_SIG_NUM=\"5\"/>\n"
            "  </G_LEVEL>\n"
            "  <G_LEVEL LEVEL_DEF_NUM=\"1000804\" SYLLABUS_NUM=\"1000801\" TOPIC_NUM=\"124\" LEVEL_NAME=\"Chords\">\n"
            "   <M_CHO LEVEL_DEF_NUM=\"1000804\" SHOW_KEY_SIGNATURE=\"1\"%1/>\n"
            "   <L_CHORD LEVEL_DEF_NUM=\"1000804\" CHORD_NUM=\"1000800\"/>\n"
            "  </G_LEVEL>\n"
            "  <G_LEVEL LEVEL_DEF_NUM=\"1000805\" SYLLABUS_NUM=\"1000801\" TOPIC_NUM=\"134\" LEVEL_NAME=\"Jazz\">\n"
            "   <M_JAZCHOSYM LEVEL_DEF_NUM=\"1000805\" QUESTION_3=\"1\" SHOW_KEY_SIGNATURE=\"1\"%1/>\n"
            "  </G_LEVEL>\n"
            "  <G_LEVEL LEVEL_DEF_NUM=\"1000806\" SYLLABUS_NUM=\"1000801\" TOPIC_NUM=\"117\" LEVEL_NAME=\"Home keys\">\n"
            "   <M_SCAHOMKEY LEVEL_DEF_NUM=\"1000806\">\n"
            "    <M_SCAHOMKEY_L LEVEL_DEF_NUM=\"1000806\" SCALE_NUM=\"5\">\n"
            "     <C_CHORDSCALE_RELATION CHORD_NUM=\"1\" SCALE_NUM=\"5\"/>\n"
            "     <C_CHORDSCALE_RELATION CHORD_NUM=\"1000800\" SCALE_NUM=\"5\"/>\n"
            "    </M_SCAHOMKEY_L>\n"
            "   </M_SCAHOMKEY>\n"
            "  </G_LEVEL>\n"
            " </G_SYLLABUS>\n"
            "</VelnorSyllabus>\n")
                                .arg(keyColumns);
        // No answers are passed, so any question asked gets its default.
        const Run run = runImport(db(), xml.toUtf8(), exchange::kSyllabusRoot);
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        const TXmlImport &importer = *run.importer;
        // The number of the new syllabus row.
        const int number = importer.importedNumber;

        // The drill settings became the syllabus's drill options, its solfege rows theirs.
        const int options = scalar(db(), QStringLiteral("select DRILL_OPTIONS_NUM from G_SYLLABUS where SYLLABUS_NUM = %1").arg(number)).toInt();
        // Numbers from 1000000 up are the database's own rows; the relation counts in this test
        // treat those below as the supplied ones.
        QVERIFY(options >= 1000000);
        // The columns are joined with '/' so that one comparison covers four values from the
        // file's syllabus row: RHYTHM_US 1, INSTRUMENT_NUMBER 41, DRUM_NUMBER 35 and
        // METRONOME_START 1.
        QCOMPARE(scalar(db(), QStringLiteral("select RHYTHM_US || '/' || INSTRUMENT_NUMBER || '/' || DRUM_NUMBER || '/' || METRONOME_START "
                                             "from G_DRILL_OPTIONS where DRILL_OPTIONS_NUM = %1")
                                  .arg(options))
                     .toString(),
                 QStringLiteral("1/41/35/1"));
        // The solfege row with SYLLABLES_MOVABLE 1 moved to G_DRILL_SOLFEGE under the new drill
        // options and kept its BASE1.
        QCOMPARE(scalar(db(), QStringLiteral("select BASE1 from G_DRILL_SOLFEGE where DRILL_OPTIONS_NUM = %1 and SYLLABLES_MOVABLE = 1")
                                  .arg(options))
                     .toString(),
                 QStringLiteral("do"));
        // A CREATED_BY of 0 in the file is stored as NULL.
        QVERIFY(scalar(db(), QStringLiteral("select CREATED_BY from G_SYLLABUS where SYLLABUS_NUM = %1").arg(number)).isNull());

        // Tuplet flags became fragments after the document; the ranges take the single values.
        const int rhythm = level(run, 1000802);
        // With NUMBER_BAR 3 and TEMPO 100 in the file, the two maxima come out as 3 and 100.
        QCOMPARE(scalar(db(), QStringLiteral("select NUMBER_BAR_MAX || '/' || TEMPO_MAX from L_RHYTHM_TIME where LEVEL_DEF_NUM = %1")
                                  .arg(rhythm))
                     .toString(),
                 QStringLiteral("3/100"));
        QSqlQuery fragments(db());
        QVERIFY(fragments.exec(QStringLiteral("select TIME_SIG_NUM, RHYTHM_NUM from L_RHYTHM_FRAGMENT where LEVEL_DEF_NUM = %1 "
                                              "order by RHYTHM_NUM")
                                   .arg(rhythm)));
        QStringList found;
        while (fragments.next())
            found.append(fragments.value(0).toString() + QLatin1Char('/') + fragments.value(1).toString());
        // Level 1000802 sets TRIPLET_QUAVER and DUPLET_QUAVER, giving two fragments under time
        // signature 4: 165 for the triplet quavers, as the next check confirms, and 57 for the
        // duplet quavers. The flags set to 0 add none.
        QCOMPARE(found, QStringList({"4/57", "4/165"}));
        // Triplet quavers take fragment 165 below time signature 5 and 67 from 5 on.
        QCOMPARE(scalar(db(), QStringLiteral("select list(TIME_SIG_NUM || '/' || RHYTHM_NUM) from L_RHYTHM_FRAGMENT "
                                             "where LEVEL_DEF_NUM = %1")
                                  .arg(level(run, 1000807)))
                     .toString(),
                 QStringLiteral("5/67"));
        // The pulse-tapping accuracy went to the level's rhythm settings.
        const int pulse = level(run, 1000803);
        // count() here reads the single integer the query returns, in this case ACCURACY 3.
        QCOMPARE(count(db(), QStringLiteral("select ACCURACY from L_RHYTHM_TIME where LEVEL_DEF_NUM = %1").arg(pulse)), 3);
        // TEMPO 80 stays on the A_PULTAP row.
        QCOMPARE(count(db(), QStringLiteral("select TEMPO from A_PULTAP where LEVEL_DEF_NUM = %1").arg(pulse)), 80);
        // Key-signature columns dropped, the rest kept.
        QCOMPARE(count(db(), QStringLiteral("select SHOW_KEY_SIGNATURE from M_CHO where LEVEL_DEF_NUM = %1").arg(level(run, 1000804))), 1);
        // The eight KEY_SHARP/KEY_FLAT pairs do not stop the import, and SHOW_KEY_SIGNATURE and
        // QUESTION_3 arrive with their value of 1.
        QCOMPARE(count(db(), QStringLiteral("select QUESTION_3 from M_JAZCHOSYM where LEVEL_DEF_NUM = %1").arg(level(run, 1000805))), 1);

        // The older chord: contexts 1 and 8 made for it, and a voicing in root position.
        const int chord = importer.keyMap(QStringLiteral("CHORD_NUM")).value(1000800);
        // The tonic of a major key and of a minor key, as this database numbers them.
        const int major = count(db(), "select CHORD_CONTEXT_NUM from C_CHORD_CONTEXT where SCADEG = 1 and ACCIDENTAL = 0 and TONALITY = 1");
        // The two tonic contexts are looked up by scale degree, accidental and tonality rather
        // than by fixed numbers, and they must differ so that the default-context check cannot
        // pass with both defaults on the same row.
        const int minor = count(db(), "select CHORD_CONTEXT_NUM from C_CHORD_CONTEXT where SCADEG = 1 and ACCIDENTAL = 0 and TONALITY = 2");
        QVERIFY(major > 0 && minor > 0 && major != minor);
        // The chord's defaults are the two tonic contexts found above, major first and minor
        // second.
        QCOMPARE(scalar(db(), QStringLiteral("select DEFAULT_CONTEXT_MAJOR || '/' || DEFAULT_CONTEXT_MINOR from C_CHORD where CHORD_NUM = %1")
                                  .arg(chord))
                     .toString(),
                 QStringLiteral("%1/%2").arg(major).arg(minor));
        // Both contexts are linked to the chord as standard ones (NON_STANDARD 0), one row each.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from C_CHORD_CONTEXT_L where CHORD_NUM = %1 and NON_STANDARD = 0 "
                                            "and CHORD_CONTEXT_NUM in (%2, %3)")
                                 .arg(chord)
                                 .arg(major)
                                 .arg(minor)),
                 2);
        // The level's chord row points to the chord's new number, not to 1000800.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from L_CHORD where LEVEL_DEF_NUM = %1 and CHORD_NUM = %2")
                                 .arg(level(run, 1000804))
                                 .arg(chord)),
                 1);
        TMidiPlayNoteList bass;
        TMidiPlayNoteList treble;
        // The bass and treble play strings of the voicing made for the chord are parsed into notes
        // so that pitch and octave can be checked.
        parsePlayString(bass, scalar(db(), QStringLiteral("select NOTES_MP_B from C_CHORD_VOICING where CHORD_NUM = %1").arg(chord)).toString(),
                        false);
        parsePlayString(treble, scalar(db(), QStringLiteral("select NOTES_MP_T from C_CHORD_VOICING where CHORD_NUM = %1").arg(chord)).toString(),
                        false);
        // C minor over C: the root an octave below middle-C's octave, E flat and G above.
        QCOMPARE(bass.size(), 1);
        QCOMPARE(bass.at(0).noteName, TNoteNameClass::nnC);
        QCOMPARE(bass.at(0).octave, 4);
        QCOMPARE(treble.size(), 2);
        QCOMPARE(treble.at(0).noteName, TNoteNameClass::nnEfl);
        QCOMPARE(treble.at(0).octave, 5);
        QCOMPARE(treble.at(1).noteName, TNoteNameClass::nnG);
        QCOMPARE(treble.at(1).octave, 5);
        // noteNum orders the whole pitch, so this confirms that the bass lies below the treble and
        // not only in a lower octave number.
        QVERIFY(bass.at(0).noteNum < treble.at(0).noteNum);
        // As the chord catalogue reads it back, the chord passes the checks the chord editor makes.
        {
            // Reloads the catalogue from the database and runs the chord's own validate, which
            // returns an empty text when the chord passes.
            TChordData catalogue;
            TTaskResult result;
            QVERIFY2(catalogue.load(result, db()), qPrintable(result.fullText()));
            const TChord *loaded = catalogue.chords.findChord(chord);
            QVERIFY(loaded);
            QCOMPARE(loaded->validate(db()), QString());
        }

        // Relations of two supplied rows stay the program's; the school chord's relation is added.
        QCOMPARE(count(db(), "select count(*) from C_CHORDSCALE_RELATION where SCALE_NUM = 5 and CHORD_NUM < 1000000"), suppliedRelations);
        // The file's relation of chord 1 with scale 5 leaves the supplied count unchanged, while
        // the school chord gets exactly one relation to scale 5.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from C_CHORDSCALE_RELATION where SCALE_NUM = 5 and CHORD_NUM = %1").arg(chord)), 1);
        // The home-key level ends up with exactly one row for scale 5.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from M_SCAHOMKEY_L where LEVEL_DEF_NUM = %1 and SCALE_NUM = 5")
                                 .arg(level(run, 1000806))),
                 1);
    }

    // Interval columns of DBVersion 52 and lower become interval rows; a newer file is not converted.
    void intervalColumns_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("expected");
        QTest::newRow("52 converted") << 52 << QString();
        // The 53 row puts the older columns in a newer file, so the import fails, naming
        // INT_MELODY of A_INTCOM.
        QTest::newRow("53 as it stands") << 53 << "Unknown column 'INT_MELODY' of table 'A_INTCOM'";
    }
    // Imports three levels whose older interval columns must turn into L_INTERVAL rows, then
    // checks each level's rows as a set.
    void intervalColumns()
    {
        QFETCH(int, version);
        QFETCH(QString, expected);
        QString zeros;
        // Sets the remaining A_INTCOM interval columns to 0. MIN2 and TRI are set to 1 in the row
        // itself, so only those two become intervals, numbered 13 and 147.
        for (const char *column : {"MAJ2", "MIN3", "MAJ3", "PERF4", "PERF5", "MIN6", "MAJ6", "MIN7", "MAJ7", "OCT"})
            zeros += QStringLiteral(" %1=\"0\"").arg(QLatin1String(column));
        QString recognition;
        // Every A_INTREC interval column is 0 and only UNISON is set, so the single row expected
        // for that level carries its interval number, 4.
        for (const char *column : {"MIN2", "MAJ2", "MIN3", "MAJ3", "PERF4", "TRI", "PERF5", "MIN6", "MAJ6", "MIN7", "MAJ7", "OCT", "MIN9",
                                   "MAJ9", "MIN10", "MAJ10", "PERF11", "TRI2", "PERF12", "MIN13", "MAJ13", "MIN14", "MAJ14", "OCT2"})
            recognition += QStringLiteral(" %1=\"0\"").arg(QLatin1String(column));
        const QString xml = QStringLiteral(
            "<VelnorSyllabus DBVersion=\"%1\">\n"
            " <G_SYLLABUS SYLLABUS_NUM=\"1000810\" SYLLABUS_NAME=\"Intervals %1\">\n"
            "  <G_LEVEL LEVEL_DEF_NUM=\"1000811\" SYLLABUS_NUM=\"1000810\" TOPIC_NUM=\"9001\" LEVEL_NAME=\"Compare\">\n"
            "   <A_INTCOM LEVEL_DEF_NUM=\"1000811\" QUESTIONS=\"12\" INT_MELODY=\"1\" INT_UP=\"0\" INT_DOWN=\"1\" INT_CHORD=\"1\" "
            "MIN2=\"1\" TRI=\"1\"%2/>\n"
            "  </G_LEVEL>\n"
            "  <G_LEVEL LEVEL_DEF_NUM=\"1000812\" SYLLABUS_NUM=\"1000810\" TOPIC_NUM=\"9002\" LEVEL_NAME=\"Recognise\">\n"
            "   <A_INTREC LEVEL_DEF_NUM=\"1000812\" INT_MELODY=\"0\" INT_UP=\"0\" INT_DOWN=\"0\" INT_CHORD=\"1\" UNISON=\"1\"%3/>\n"
            "  </G_LEVEL>\n"
            "  <G_LEVEL LEVEL_DEF_NUM=\"1000813\" SYLLABUS_NUM=\"1000810\" TOPIC_NUM=\"114\" LEVEL_NAME=\"Intervals\">\n"
            "   <M_INT LEVEL_DEF_NUM=\"1000813\" START_RANDOM=\"0\" START_TONIC=\"1\" INT_RND_ASC_0=\"1\" INT_MAJ_ASC_5=\"1\"/>\n"
            "  </G_LEVEL>\n"
            " </G_SYLLABUS>\n"
            "</VelnorSyllabus>\n")
                                .arg(version)
                                .arg(zeros, recognition);
        const Run run = runImport(db(), xml.toUtf8(), exchange::kSyllabusRoot);
        // For an expected error it is enough that the text appears in the message; nothing else is
        // checked for that row.
        if (!expected.isEmpty()) {
            QVERIFY2(run.message.contains(expected), qPrintable(run.message));
            return;
        }
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        // Melody down (group 2) and chord (group 3) of a minor second and a tritone.
        QCOMPARE(intervalRows(db(), level(run, 1000811)), QSet<QString>({"2/13", "2/147", "3/13", "3/147"}));
        // QUESTIONS 12 is kept alongside the converted columns.
        QCOMPARE(count(db(), QStringLiteral("select QUESTIONS from A_INTCOM where LEVEL_DEF_NUM = %1").arg(level(run, 1000811))), 12);
        // INT_CHORD is the only grouping flag set to 1 on this level, so its one row is in group
        // 3.
        QCOMPARE(intervalRows(db(), level(run, 1000812)), QSet<QString>({"3/4"}));
        // The interval table spells the tritone; random starts were off, so their columns only go.
        QCOMPARE(intervalRows(db(), level(run, 1000813)), QSet<QString>({"6/34", "6/43"}));
    }

    // Up to DBVersion 65 a level's rows sit inside it; from 66 they follow the levels.
    void levelNesting_data()
    {
        // The failures for a wrong layout come from InputLevel. A row placed ahead of its level
        // fails in FixupReference, because its LEVEL_DEF_NUM is looked up before the level has a
        // new number.
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("nested");
        QTest::addColumn<bool>("rowFirst");
        QTest::addColumn<QString>("expected");
        QTest::newRow("65 nested") << 65 << true << false << QString();
        QTest::newRow("66 after the levels") << 66 << false << false << QString();
        QTest::newRow("66 nested") << 66 << true << false << "InputLevel: Node 'G_LEVEL' has unexpected sub-nodes";
        QTest::newRow("65 after the levels") << 65 << false << false
                                             << "InputLevel: Invalid syllabus sub-node 'L_SCALE', expected G_LEVEL";
        QTest::newRow("66 row before its level")
            << 66 << false << true << "FixupReference: Old key for node 'L_SCALE' field 'LEVEL_DEF_NUM' value 1000821 not found";
    }
    void levelNesting()
    {
        QFETCH(int, version);
        QFETCH(bool, nested);
        QFETCH(bool, rowFirst);
        QFETCH(QString, expected);
        const QString row = QStringLiteral("<L_SCALE LEVEL_DEF_NUM=\"1000821\" SCALE_NUM=\"5\"/>");
        const QString levelOpen = QStringLiteral("<G_LEVEL LEVEL_DEF_NUM=\"1000821\" SYLLABUS_NUM=\"1000820\" TOPIC_NUM=\"112\" "
                                                 "LEVEL_NAME=\"Nested\"");
        // Three layouts: the row inside the level, the row before the level, or the row after it.
        // rowFirst matters only when nested is false.
        QString body;
        if (nested)
            body = levelOpen + QStringLiteral(">") + row + QStringLiteral("</G_LEVEL>");
        else if (rowFirst)
            body = row + levelOpen + QStringLiteral("/>");
        else
            body = levelOpen + QStringLiteral("/>") + row;
        // The data tag in the syllabus name keeps each row's syllabus apart from those that
        // earlier rows left in the shared database.
        const QString xml = QStringLiteral("<VelnorSyllabus DBVersion=\"%1\"><G_SYLLABUS SYLLABUS_NUM=\"1000820\" "
                                           "SYLLABUS_NAME=\"Nesting %2\">%3</G_SYLLABUS></VelnorSyllabus>")
                                .arg(version)
                                .arg(QTest::currentDataTag(), body);
        // A failed import must leave the database as it found it, so a snapshot taken before is
        // compared with one taken after.
        const QString before = tableSnapshot(db());
        const Run run = runImport(db(), xml.toUtf8(), exchange::kSyllabusRoot);
        if (!expected.isEmpty()) {
            QVERIFY2(run.message.contains(expected), qPrintable(run.message));
            QCOMPARE(snapshotDifference(before, tableSnapshot(db())), QString());
            return;
        }
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        // The L_SCALE row arrives on the level's new number, whichever layout was accepted.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from L_SCALE where LEVEL_DEF_NUM = %1 and SCALE_NUM = 5").arg(level(run, 1000821))),
                 1);
    }

    // The older entry-drill columns are converted only on rows that carry them.
    void entryDrills_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("expected"); // PLAYS/PLAYS_2/USE_ASSESSMENT_PERCENTAGES
        // Each row traces one conversion. REPLAYS 2 gives PLAYS 3, and REPLAYS_2 0 gives PLAYS_2 1
        // (one more each); a negative REPLAYS stays -1. DRILL_TYPE 1 or 2 turns
        // USE_ASSESSMENT_PERCENTAGES on and 0 leaves it off. Without the older columns, PLAYS is 1
        // and PLAYS_2 is 0. The current columns and the older FIXED_LEVEL_DEF_NUM pass through as
        // given.
        QTest::newRow("replays") << "REPLAYS=\"2\" REPLAYS_2=\"0\"" << "3/1/0";
        QTest::newRow("negative replays") << "REPLAYS=\"-1\"" << "-1/0/0";
        QTest::newRow("drill type 2") << "DRILL_TYPE=\"2\"" << "1/0/1";
        QTest::newRow("drill type 1") << "DRILL_TYPE=\"1\"" << "1/0/1";
        QTest::newRow("drill type 0") << "DRILL_TYPE=\"0\"" << "1/0/0";
        QTest::newRow("current columns") << "PLAYS=\"4\" PLAYS_2=\"2\" USE_ASSESSMENT_PERCENTAGES=\"1\"" << "4/2/1";
        QTest::newRow("fixed level of older files") << "FIXED_LEVEL_DEF_NUM=\"150001\" PLAYS=\"3\"" << "3/0/0";
    }
    void entryDrills()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, expected);
        // Each row names its course after its data tag, so no course left by an earlier row raises
        // the replace question.
        const Run run = runImport(db(), courseWithDrill(attributes, QStringLiteral("Drills ") + QTest::currentDataTag()).toUtf8(),
                                  exchange::kCourseRoot);
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        // importedNumber is the new course, which holds the one drill entry.
        QCOMPARE(scalar(db(), QStringLiteral("select PLAYS || '/' || PLAYS_2 || '/' || USE_ASSESSMENT_PERCENTAGES from "
                                             "G_COURSE_ENTRY_DRILL where COURSE_NUM = %1")
                                  .arg(run.importer->importedNumber))
                     .toString(),
                 expected);
    }

    // Empty attributes: NULL where the column takes it, else the empty text or the column's default;
    // an edition of 0 stays 0.
    void emptyValues()
    {
        // The course row sets APP_NUM to 0, an empty COURSE_DESC, LESSON_TOPIC_NUM to 0 and an
        // empty TIME_LIMIT; the drill has an empty PLAYS.
        const Run run = runImport(db(), courseWithDrill(QStringLiteral("PLAYS=\"\""), QStringLiteral("Empty values"),
                                                        QStringLiteral("APP_NUM=\"0\" COURSE_DESC=\"\" LESSON_TOPIC_NUM=\"0\" "
                                                                       "TIME_LIMIT=\"\""))
                                                .toUtf8(),
                                  exchange::kCourseRoot);
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        const int course = run.importer->importedNumber;
        QSqlQuery row(db());
        QVERIFY(row.exec(QStringLiteral("select APP_NUM, COURSE_DESC, LESSON_TOPIC_NUM, TIME_LIMIT from G_COURSE where COURSE_NUM = %1").arg(course)));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toInt(), 0);
        // COURSE_DESC must be an empty text, not NULL.
        QVERIFY(!row.isNull(1));
        QCOMPARE(row.value(1).toString(), QString());
        // A LESSON_TOPIC_NUM of 0 is stored as NULL, unlike APP_NUM, which keeps its 0.
        QVERIFY(row.isNull(2));
        // The empty TIME_LIMIT reads back as 0.
        QCOMPARE(row.value(3).toInt(), 0);
        // The empty PLAYS takes the column's default, 1.
        QCOMPARE(count(db(), QStringLiteral("select PLAYS from G_COURSE_ENTRY_DRILL where COURSE_NUM = %1").arg(course)), 1);
    }

    // 248 is renumbered to 265 but 2480 is not, so the match is on the whole value and not on its
    // leading digits.
    void symbolNumbers_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("stored");
        QTest::newRow("248 became 265") << "248" << 265;
        QTest::newRow("2480 stays") << "2480" << 2480;
    }
    void symbolNumbers()
    {
        QFETCH(QString, symbol);
        QFETCH(int, stored);
        // The replace turns syllabusFile's level 1000902 of topic 157 into level 1000831 of topic
        // 131, the level the L_SYMBOL row names and a topic linked to L_SYMBOL. The search text
        // must match the helper's output exactly, because replace changes nothing when it finds no
        // match.
        const QByteArray xml = syllabusFile(QStringLiteral("<L_SYMBOL LEVEL_DEF_NUM=\"1000831\" SYMBOL_NUM=\"%1\"/>").arg(symbol))
                                   .replace("LEVEL_DEF_NUM=\"1000902\" SYLLABUS_NUM=\"1000900\" TOPIC_NUM=\"157\"",
                                            "LEVEL_DEF_NUM=\"1000831\" SYLLABUS_NUM=\"1000900\" TOPIC_NUM=\"131\"");
        const Run run = runImport(db(), xml, exchange::kSyllabusRoot);
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        QCOMPARE(count(db(), QStringLiteral("select SYMBOL_NUM from L_SYMBOL where LEVEL_DEF_NUM = %1").arg(level(run, 1000831))), stored);
    }

    // A test of the older test tables becomes a test with entries, entry drills and classes.
    void olderTest()
    {
        // Entry 1 has a level, QUESTIONS and replays; entry 2 has level 0; entry 3 names a level
        // that exists in neither the file nor the database; entry 4 has a known level but no
        // QUESTIONS. One G_TESTCLASS row names class 1.
        const QString xml = QStringLiteral(
            "<VelnorTest DBVersion=\"60\">\n"
            " <G_TEST TEST_NUM=\"1000870\" TEST_NAME=\"Test B\" APP_NUM=\"2\" CAN_DELETE=\"0\" RESUME=\"1\" RETAKE=\"3\" TIME_LIMIT=\"600\" "
            "TELLANSWER=\"0\" TEMPO_CHANGE=\"1\">\n"
            "  <G_TESTENTRIES TEST_NUM=\"1000870\" ENTRY_NUM=\"1\" LEVEL_DEF_NUM=\"150001\" QUESTIONS=\"10\" REPLAYS=\"1\" REPLAYS2=\"0\"/>\n"
            "  <G_TESTENTRIES TEST_NUM=\"1000870\" ENTRY_NUM=\"2\" LEVEL_DEF_NUM=\"0\"/>\n"
            "  <G_TESTENTRIES TEST_NUM=\"1000870\" ENTRY_NUM=\"3\" LEVEL_DEF_NUM=\"1000999\" QUESTIONS=\"5\"/>\n"
            "  <G_TESTENTRIES TEST_NUM=\"1000870\" ENTRY_NUM=\"4\" LEVEL_DEF_NUM=\"150001\"/>\n"
            "  <G_TESTCLASS TEST_NUM=\"1000870\" CLASS_NUM=\"1\"/>\n"
            " </G_TEST>\n"
            "</VelnorTest>\n");
        const Run run = runImport(db(), xml.toUtf8(), exchange::kTestRoot);
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        // No question is asked for an older test.
        QVERIFY(run.questions.isEmpty());
        const int test = run.importer->importedNumber;
        // TEST_NUM maps to the new course's number, so references to the test follow it.
        QCOMPARE(run.importer->keyMap(QStringLiteral("TEST_NUM")).value(1000870), test);
        // The test became a course of COURSE_TYPE 1. Its name gains " <Imported>" while
        // COURSE_DESC keeps the plain name, and CAN_DELETE, RETAKE, TIME_LIMIT, TELLANSWER and
        // TEMPO_CHANGE go to their course columns.
        QCOMPARE(scalar(db(), QStringLiteral("select COURSE_NAME || '|' || COURSE_DESC || '|' || COURSE_TYPE || '|' || CAN_DELETE || '|' || "
                                             "RETAKE || '|' || TIME_LIMIT || '|' || TEST_TELLANSWER || '|' || TEST_TEMPO_CHANGE "
                                             "from G_COURSE where COURSE_NUM = %1")
                                  .arg(test))
                     .toString(),
                 QStringLiteral("Test B <Imported>|Test B|1|0|3|600|0|1"));
        // Built from the database, so the expected entry titles follow whatever names topic and
        // level 150001 have.
        const QString levelTitle = scalar(db(), "select T.TOPIC_NAME || ': ' || L.LEVEL_NAME from G_LEVEL L, G_TOPICS T "
                                                "where L.LEVEL_DEF_NUM = 150001 and T.TOPIC_NUM = L.TOPIC_NUM")
                                       .toString();
        QSqlQuery entries(db());
        QVERIFY(entries.exec(QStringLiteral("select ENTRY_NUM, ENTRY_TITLE, ENTRY_TYPE, DISPLAY_DESC from G_COURSE_ENTRY where COURSE_NUM = %1 "
                                            "order by ENTRY_NUM")
                                 .arg(test)));
        QStringList found;
        while (entries.next())
            found.append(QStringList({entries.value(0).toString(), entries.value(1).toString(), entries.value(2).toString(),
                                      entries.value(3).toString()})
                             .join(QLatin1Char('|')));
        // A level that is neither in the file nor in the database makes a display entry.
        QCOMPARE(found, QStringList({"1|" + levelTitle + ", 10|0|", "2|Entry 2|3|Entry 2", "3|Entry 3|3|Entry 3",
                                     "4|" + levelTitle + ", |0|"}));
        // REPLAYS 1 and REPLAYS2 0 become PLAYS 2 and PLAYS_2 1, one more each; LEVEL_DEF_NUM and
        // QUESTIONS are kept as they were.
        QCOMPARE(scalar(db(), QStringLiteral("select LEVEL_DEF_NUM || '/' || QUESTIONS || '/' || PLAYS || '/' || PLAYS_2 from "
                                             "G_COURSE_ENTRY_DRILL where COURSE_NUM = %1 and ENTRY_NUM = 1")
                                  .arg(test))
                     .toString(),
                 QStringLiteral("150001/10/2/1"));
        // Only entries 1 and 4, the two on a known level, get drill rows. Entry 1's title ends in
        // ", 10" from its QUESTIONS and entry 4's in ", ".
        QCOMPARE(count(db(), QStringLiteral("select count(*) from G_COURSE_ENTRY_DRILL where COURSE_NUM = %1").arg(test)), 2);
        // The G_TESTCLASS row became a course class link to class 1.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from G_COURSE_CLASS where COURSE_NUM = %1 and CLASS_NUM = 1").arg(test)), 1);
    }

    // Catalogue rows match a stored row of the same name and content; another row of a taken name
    // comes in beside it (a chord or scale under a changed name, a term or concept as it is).
    void catalogueMatching_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("map");
        QTest::addColumn<int>("matched"); // 0: a new row
        QTest::addColumn<QString>("stored"); // select giving the new row's name
        // A match needs both name and content to agree. "SCHOOL SEVENTH" in capitals still maps to
        // SeventhChord, and "allegro" to AllegroTerm. For a new row, stored is a query whose %1
        // takes the new number.
        QTest::newRow("school chord, same notes") << "<C_CHORD CHORD_NUM=\"1000840\" CHORD_NAME=\"SCHOOL SEVENTH\" NOTES_MP=\"C E G Bb\"/>"
                                                  << "CHORD_NUM" << int(SeventhChord) << QString();
        QTest::newRow("supplied chord, same notes") << "<C_CHORD CHORD_NUM=\"1000841\" CHORD_NAME=\"Minor\" NOTES_MP=\"O5CE-G\"/>"
                                                    << "CHORD_NUM" << 1 << QString();
        QTest::newRow("chord of a taken name, other notes")
            << "<C_CHORD CHORD_NUM=\"1000842\" CHORD_NAME=\"School seventh\" NOTES_MP=\"O5CEGB\"/>" << "CHORD_NUM" << 0
            << "select CHORD_NAME from C_CHORD where CHORD_NUM = %1";
        QTest::newRow("scale of a supplied name, other notes")
            << "<C_SCALE SCALE_NUM=\"1000843\" SCALE_NAME=\"Bebop dominant\" NOTES_MP=\"O5CDEFGAB-B\"/>" << "SCALE_NUM" << 0
            << "select SCALE_NAME from C_SCALE where SCALE_NUM = %1";
        QTest::newRow("term, same answers")
            << "<C_TERM TERM_NUM=\"1000844\" QUESTION=\"allegro\" ANSWER_1=\"Fast\" RATING_1=\"1\" LANGID=\"3\"/>" << "TERM_NUM"
            << int(AllegroTerm) << QString();
        QTest::newRow("term, other answers")
            << "<C_TERM TERM_NUM=\"1000845\" QUESTION=\"Allegro\" ANSWER_1=\"Cheerful\" RATING_1=\"1\" LANGID=\"3\"/>" << "TERM_NUM" << 0
            << "select QUESTION from C_TERM where TERM_NUM = %1";
        QTest::newRow("concept, other answers")
            << "<C_CONCEPT CONCEPT_NUM=\"1000846\" QUESTION=\"What is a cadence?\" ANSWER_1=\"A chord\" RATING_1=\"1\"/>" << "CONCEPT_NUM"
            << 0 << "select QUESTION from C_CONCEPT where CONCEPT_NUM = %1";
    }
    // Imports one catalogue row beside the helper's syllabus and checks where its file number was
    // mapped.
    void catalogueMatching()
    {
        QFETCH(QString, row);
        QFETCH(QString, map);
        QFETCH(int, matched);
        QFETCH(QString, stored);
        // Each row renames the helper's syllabus after its data tag and declines the replace
        // question, so the syllabi of earlier rows stay separate.
        const Run run = runImport(db(), syllabusFile(QString(), row + QLatin1Char('\n'))
                                            .replace("\"Hostile\"", "\"Matching " + QByteArray(QTest::currentDataTag()) + "\""),
                                  exchange::kSyllabusRoot, {{QStringLiteral("Replace existing syllabus?"), false}});
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        // Reads the first file number in that table's map and the number it maps to; the row under
        // test is taken to be that first key.
        const int fileNumber = run.importer->keyMap(map).keys().value(0);
        const int number = run.importer->keyMap(map).value(fileNumber);
        // A match must give exactly the stored row's number.
        if (matched > 0) {
            QCOMPARE(number, matched);
            return;
        }
        // A new row gets a number of its own: 1000000 or above, and none of the stored rows it
        // could have matched.
        QVERIFY(number >= 1000000 && number != SeventhChord && number != AllegroTerm && number != CadenceConcept);
        const QString name = scalar(db(), stored.arg(number)).toString();
        // A new chord or scale of a taken name ends in " <Imported>", while a term or concept
        // keeps its text.
        if (map == QLatin1String("CHORD_NUM") || map == QLatin1String("SCALE_NUM"))
            QVERIFY2(name.endsWith(QLatin1String(" <Imported>")), qPrintable(name));
        else
            QVERIFY2(!name.contains(QLatin1String("<Imported")), qPrintable(name));
    }

    // A taken name gets " <Imported>", then " <Imported 2>" ...; the name is cut to fit.
    void changedNames_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList() << "Scales free" << "Scales free";
        // The taken list holds "scales <imported 2>" in lower case, yet the result is " <Imported
        // 3>", so taken names are compared without regard to case.
        QTest::newRow("third copy") << QStringList({"Scales", "Scales <Imported>", "scales <imported 2>"}) << "Scales"
                                    << "Scales <Imported 3>";
        const QString longName = QString(75, QLatin1Char('n'));
        QTest::newRow("long name") << QStringList() << longName << longName.left(70);
        const QString fullName = QString(100, QLatin1Char('f'));
        // Cut to 70, the name is already taken, so " <Imported>" follows the 70 characters, 81 in
        // all. A free 75-character name is only cut to 70.
        QTest::newRow("taken long name") << QStringList({fullName.left(70)}) << fullName << fullName.left(70) + QStringLiteral(" <Imported>");
    }
    void changedNames()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Uses a fresh database for each row, so the names inserted here reach no other row or
        // test.
        ExchangeDatabase data;
        QVERIFY2(data.ok(), qPrintable(data.error()));
        // Taken names get syllabus numbers from 1000880 on, one per name.
        for (int i = 0; i < taken.size(); ++i)
            VERIFY_RUN(data.db, QStringLiteral("insert into G_SYLLABUS (SYLLABUS_NUM, SYLLABUS_NAME) values (%1, '%2')").arg(1000880 + i).arg(taken.at(i)));
        // The replace question is declined, so a taken name leads to a changed name instead of a
        // replacement.
        const Run run = runImport(data.db, syllabusFile(QString()).replace("\"Hostile\"", "\"" + name.toUtf8() + "\""),
                                  exchange::kSyllabusRoot, {{QStringLiteral("Replace existing syllabus?"), false}});
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        QCOMPARE(scalar(data.db, QStringLiteral("select SYLLABUS_NAME from G_SYLLABUS where SYLLABUS_NUM = %1").arg(run.importer->importedNumber))
                     .toString(),
                 expected);
    }

    // A changed chord name still fits its column of 60 characters.
    void changedChordNameFits()
    {
        // A stored 60-character chord name, and a file chord of that name with other notes.
        const QString name = QString(60, QLatin1Char('c'));
        VERIFY_RUN(db(), QStringLiteral("insert into C_CHORD (CHORD_NUM, CHORD_NAME, NOTES_MP) values (1000855, '%1', 'O5CEG')").arg(name));
        const QString row = QStringLiteral(" <C_CHORD CHORD_NUM=\"1000856\" CHORD_NAME=\"%1\" NOTES_MP=\"O5CE-G\"/>\n").arg(name);
        const Run run = runImport(db(), syllabusFile(QString(), row).replace("\"Hostile\"", "\"Long chord\""), exchange::kSyllabusRoot);
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        const int chord = run.importer->keyMap(QStringLiteral("CHORD_NUM")).value(1000856);
        // The new name keeps 49 characters, so that 49 plus the 11 of " <Imported>" comes to
        // exactly 60.
        QCOMPARE(scalar(db(), QStringLiteral("select CHORD_NAME from C_CHORD where CHORD_NUM = %1").arg(chord)).toString(),
                 name.left(49) + QStringLiteral(" <Imported>"));
    }

    // The same row twice is imported once.
    void repeatsImportedOnce()
    {
        const QString chord = QStringLiteral(" <C_CHORD CHORD_NUM=\"1000850\" CHORD_NAME=\"Twice\" NOTES_MP=\"O5CEG\"/>\n");
        const QString options = QStringLiteral(" <G_DRILL_OPTIONS DRILL_OPTIONS_NUM=\"1000900\" INSTRUMENT_NUMBER=\"3\"/>\n");
        // The chord row appears twice with the drill options between them, and the level row for
        // scale 5 appears twice.
        const QByteArray xml =
            syllabusFile(QStringLiteral("  <L_SCALE LEVEL_DEF_NUM=\"1000901\" SCALE_NUM=\"5\"/>\n  <L_SCALE LEVEL_DEF_NUM=\"1000901\" SCALE_NUM=\"5\"/>\n"),
                         chord + options + chord)
                .replace("\"Hostile\"", "\"Repeats\"");
        const Run run = runImport(db(), xml, exchange::kSyllabusRoot);
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        // rowsPerTable counts the rows written per table: one each, with the repeats skipped.
        QCOMPARE(run.importer->rowsPerTable.value(QStringLiteral("C_CHORD")), 1);
        QCOMPARE(run.importer->rowsPerTable.value(QStringLiteral("G_DRILL_OPTIONS")), 1);
        QCOMPARE(run.importer->rowsPerTable.value(QStringLiteral("L_SCALE")), 1);
        QCOMPARE(count(db(), "select count(*) from C_CHORD where CHORD_NAME = 'Twice'"), 1);
    }

    // An existing course of the same name: replace it, keep both, or, when the file is locked and
    // the existing one is the original, import a copy or nothing.
    void existingCourse_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QString>("outcome");
        // questions lists every title asked, in order. "Assign Default Class" is not among the
        // answers, so it gets the importer's default, and the copies then carry class 1.
        QTest::newRow("kept beside") << false << false << QStringList({"Replace existing course?", "Assign Default Class"}) << "copy";
        QTest::newRow("replaced") << false << true << QStringList({"Replace existing course?"}) << "replaced";
        QTest::newRow("locked, declined") << true << false << QStringList({"Import locked course?"}) << "cancelled";
        QTest::newRow("locked, copy") << true << true << QStringList({"Import locked course?", "Assign Default Class"}) << "copy";
    }
    void existingCourse()
    {
        QFETCH(bool, locked);
        QFETCH(bool, answer);
        QFETCH(QStringList, questions);
        QFETCH(QString, outcome);
        // Uses a fresh database for each row, because replacing removes course 1000400 and moves
        // its rows.
        ExchangeDatabase data;
        QVERIFY2(data.ok(), qPrintable(data.error()));
        // A run of the existing course, with results of entry 1 (the new version has it) and 4 (it has not).
        VERIFY_RUN(data.db, "insert into G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM) values (1000890, 1000600, 1000400)");
        VERIFY_RUN(data.db, "insert into G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM) "
                            "values (1000890, 1, 1, 1)");
        VERIFY_RUN(data.db, "insert into G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM) "
                            "values (1000890, 1, 4, 1)");
        // The old course's class link, which a replace moves to the new course.
        VERIFY_RUN(data.db, "insert into G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) values (1000400, 1000500)");
        const QString before = tableSnapshot(data.db);
        // The file's course is named "course a"; locked adds LOCK_WHEN_IMPORTED.
        const QString file = courseWithDrill(QStringLiteral("PLAYS=\"2\""), QStringLiteral("course a"),
                                             locked ? QStringLiteral("LOCK_WHEN_IMPORTED=\"1\"") : QString());
        // Both questions get the row's answer; which one is asked depends on locked.
        const Answers answers{{QStringLiteral("Replace existing course?"), answer}, {QStringLiteral("Import locked course?"), answer}};
        const Run run = runImport(data.db, file.toUtf8(), exchange::kCourseRoot, answers);
        QCOMPARE(run.questions, questions);
        if (outcome == QLatin1String("cancelled")) {
            // A declined locked import returns this text and changes no table.
            QCOMPARE(run.message, QStringLiteral("Import cancelled!"));
            QCOMPARE(snapshotDifference(before, tableSnapshot(data.db)), QString());
            return;
        }
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        const int course = run.importer->importedNumber;
        // IMPORTED is 1 only for a locked file.
        QCOMPARE(scalar(data.db, QStringLiteral("select IMPORTED from G_COURSE where COURSE_NUM = %1").arg(course)).toInt(), locked ? 1 : 0);
        if (outcome == QLatin1String("copy")) {
            // A copy leaves the old course in place, and the new one takes the changed name.
            QCOMPARE(count(data.db, "select count(*) from G_COURSE where COURSE_NUM = 1000400"), 1);
            QCOMPARE(scalar(data.db, QStringLiteral("select COURSE_NAME from G_COURSE where COURSE_NUM = %1").arg(course)).toString(),
                     QStringLiteral("course a <Imported>"));
            QCOMPARE(count(data.db, QStringLiteral("select count(*) from G_COURSE_CLASS where COURSE_NUM = %1 and CLASS_NUM = 1").arg(course)), 1);
            return;
        }
        // Replaced: the run and the result of entry 1 moved, that of entry 4 is lost, the class link
        // moved, the course of the test entry names the new version, and it takes the old name.
        QCOMPARE(count(data.db, "select count(*) from G_COURSE where COURSE_NUM = 1000400"), 0);
        QCOMPARE(scalar(data.db, QStringLiteral("select COURSE_NAME from G_COURSE where COURSE_NUM = %1").arg(course)).toString(),
                 QStringLiteral("course a"));
        // count() reads COURSE_NUM here: the run now belongs to the new course.
        QCOMPARE(count(data.db, QStringLiteral("select COURSE_NUM from G_COURSE_USER where COURSE_USER_NUM = 1000890")), course);
        // Exactly one result is left, and the next line shows it is entry 1's.
        QCOMPARE(count(data.db, "select count(*) from G_COURSE_RESULT where COURSE_USER_NUM = 1000890"), 1);
        QCOMPARE(count(data.db, "select ENTRY_NUM from G_COURSE_RESULT where COURSE_USER_NUM = 1000890"), 1);
        QCOMPARE(count(data.db, QStringLiteral("select count(*) from G_COURSE_CLASS where COURSE_NUM = %1 and CLASS_NUM = 1000500").arg(course)),
                 1);
    }

    // An existing syllabus replaced: results and entries move to the levels paired by topic and name.
    void existingSyllabusReplaced()
    {
        // Uses a fresh database, because the replace removes syllabus 1000100 and rewrites rows
        // that point to it.
        ExchangeDatabase data;
        QVERIFY2(data.ok(), qPrintable(data.error()));
        // Statistics for levels 1000300 and 1000301 and a progress row on 1000300 give the replace
        // something to move or drop.
        VERIFY_RUN(data.db, "insert into G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED) values (1000300, 1000600, '2024-05-01', 7)");
        VERIFY_RUN(data.db, "insert into G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED) values (1000301, 1000600, '2024-05-01', 3)");
        VERIFY_RUN(data.db, "insert into G_PROGRESS (USER_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_DEF_NUM) values (1000600, 1000100, 112, 1000300)");
        // The file has two topic-112 levels whose names differ only in case, and a topic-124
        // level.
        const QString xml = QStringLiteral(
            "<VelnorSyllabus DBVersion=\"114\">\n"
            " <G_SYLLABUS SYLLABUS_NUM=\"1000890\" SYLLABUS_NAME=\"year 7 THEORY\">\n"
            "  <G_LEVEL LEVEL_DEF_NUM=\"1000891\" SYLLABUS_NUM=\"1000890\" TOPIC_NUM=\"112\" LEVEL_SEQ_NUM=\"1\" LEVEL_NAME=\"SCALES 1\"/>\n"
            "  <G_LEVEL LEVEL_DEF_NUM=\"1000892\" SYLLABUS_NUM=\"1000890\" TOPIC_NUM=\"112\" LEVEL_SEQ_NUM=\"2\" LEVEL_NAME=\"Scales 1\"/>\n"
            "  <G_LEVEL LEVEL_DEF_NUM=\"1000893\" SYLLABUS_NUM=\"1000890\" TOPIC_NUM=\"124\" LEVEL_SEQ_NUM=\"1\" LEVEL_NAME=\"New chords\"/>\n"
            " </G_SYLLABUS>\n"
            "</VelnorSyllabus>\n");
        // The replace question is answered yes and is the only question asked.
        const Run run = runImport(data.db, xml.toUtf8(), exchange::kSyllabusRoot, {{QStringLiteral("Replace existing syllabus?"), true}});
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        QCOMPARE(run.questions, QStringList({QStringLiteral("Replace existing syllabus?")}));
        const int syllabus = run.importer->importedNumber;
        const int scales = level(run, 1000891);
        // The old syllabus row is gone, and the new one keeps the file's name as written.
        QCOMPARE(count(data.db, "select count(*) from G_SYLLABUS where SYLLABUS_NUM = 1000100"), 0);
        QCOMPARE(scalar(data.db, QStringLiteral("select SYLLABUS_NAME from G_SYLLABUS where SYLLABUS_NUM = %1").arg(syllabus)).toString(),
                 QStringLiteral("year 7 THEORY"));
        // The first file level of the same topic and name takes the old level's place.
        QCOMPARE(count(data.db, QStringLiteral("select PRAC_ATTEMPTED from G_STATS where LEVEL_DEF_NUM = %1").arg(scales)), 7);
        // The 7 attempts of level 1000300 moved to file level 1000891, while the statistics of
        // 1000301 are gone.
        QCOMPARE(count(data.db, "select count(*) from G_STATS where LEVEL_DEF_NUM = 1000301"), 0);
        // The progress row now names the new syllabus and level 1000891.
        QCOMPARE(count(data.db, QStringLiteral("select LEVEL_DEF_NUM from G_PROGRESS where USER_NUM = 1000600 and SYLLABUS_NUM = %1").arg(syllabus)),
                 scales);
        // Course 1000400's entry 1 now uses level 1000891.
        QCOMPARE(count(data.db, "select LEVEL_DEF_NUM from G_COURSE_ENTRY_DRILL where COURSE_NUM = 1000400 and ENTRY_NUM = 1"), scales);
        // Entry 2's level is cleared to NULL rather than left pointing at a removed level.
        QVERIFY(scalar(data.db, "select LEVEL_DEF_NUM from G_COURSE_ENTRY_DRILL where COURSE_NUM = 1000400 and ENTRY_NUM = 2").isNull());
        // Class 1000500 now names the new syllabus as its default and has a syllabus link to it.
        QCOMPARE(count(data.db, QStringLiteral("select SYLLABUS_NUM from G_CLASS where CLASS_NUM = 1000500")), syllabus);
        QCOMPARE(count(data.db, QStringLiteral("select count(*) from G_CLASS_SYLLABUS where CLASS_NUM = 1000500 and SYLLABUS_NUM = %1").arg(syllabus)),
                 1);
    }
};

VELNOR_TEST_CLASS(XmlConversionsTest);
#include "tst_xmlconversions.moc"
