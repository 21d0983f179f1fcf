// The supplied lessons as the program ships them: the lesson sets of the initial database (one for
// every topic of the music-theory edition) name lessons that exist, every lesson names a page of the
// packed lesson pack whose title is the lesson's name, the pages' own style sheets and pictures are in
// the pack, and the theory the pages state in their tables is right, worked out again from letter
// names and semitones. The checks themselves are shown to catch wrong rows.
#include "lessontheory.h"
#include "records/curriculum/lesson.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QResource>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Every page name in these tests is relative to this resource folder.
const QString pagesFolder = QStringLiteral(":/lessons/en-US/html/");

// QDirIterator does not descend here, so only .html files directly in the folder count. Sorting
// lets the list be compared with the sorted lesson file names.
QStringList packedPages()
{
    QStringList pages;
    QDirIterator it(pagesFolder, {QStringLiteral("*.html")}, QDir::Files);
    while (it.hasNext())
        pages << it.next().mid(pagesFolder.size());
    pages.sort();
    return pages;
}

QByteArray pageBytes(const QString &name)
{
    QFile file(pagesFolder + name);
    // A missing page gives empty bytes, and every element looked up in it is then empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds the first bare element of that name, non-greedy and across lines, and collapses its
// whitespace. "<title>\n  Minor  keys </title>" gives "Minor keys". A tag carrying attributes does
// not match, and a missing element gives an empty string.
QString elementText(const QString &page, const QString &element)
{
    const QRegularExpression re(QStringLiteral("<%1>(.*?)</%1>").arg(element),
                                QRegularExpression::DotMatchesEverythingOption);
    return re.match(page).captured(1).simplified();
}

// One lesson-set row, in the column order of the query in lessonSets.
struct LessonSet
{
    int number = 0;
    int topic = 0;
    int edition = 0;
    QString name;
};

} // namespace

class LessonContentTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    QString pack;

    // Lists the course rows of type 2 in course-number order. The tests below treat these as the
    // supplied lesson sets.
    QList<LessonSet> lessonSets()
    {
        QList<LessonSet> sets;
        QSqlQuery query(db);
        query.exec("select COURSE_NUM, LESSON_TOPIC_NUM, APP_NUM, COURSE_NAME from G_COURSE where COURSE_TYPE = 2 "
                   "order by COURSE_NUM");
        while (query.next())
            sets.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                         query.value(3).toString()});
        return sets;
    }

    // Maps topic number to topic name for the topics grouped under APP_NUM 2, the same edition
    // value every lesson set must carry.
    QHash<int, QString> editionTopics()
    {
        QHash<int, QString> topics;
        QSqlQuery query(db);
        query.exec("select T.TOPIC_NUM, T.TOPIC_NAME from G_TOPIC_GROUPS G join G_TOPICS T on T.TOPIC_NUM = G.TOPIC_NUM "
                   "where G.APP_NUM = 2");
        while (query.next())
            topics.insert(query.value(0).toInt(), query.value(1).toString());
        return topics;
    }

private slots:
    // Runs once for the whole class. It mounts the lesson pack from the share folder so its pages
    // can be read under the resource folder.
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        pack = QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")) + QStringLiteral("/lessons/lessons-en-US.rcc");
        QVERIFY2(QResource::registerResource(pack), qPrintable("the lesson pack is missing: " + pack));
        // An empty pack would let every page loop below pass without checking anything, so it
        // fails here instead.
        QVERIFY(!packedPages().isEmpty());
    }
    // Unmounts with the same path that was registered.
    void cleanupTestCase() { QResource::unregisterResource(pack); }

    // Every topic of the edition has one supplied lesson set, in the supplied range, named after it.
    void everyTopicHasItsLessonSet()
    {
        const QHash<int, QString> topics = editionTopics();
        QVERIFY(!topics.isEmpty());
        // Records which set claimed each topic, so that a second set for the same topic is caught.
        QHash<int, int> setOfTopic;
        for (const LessonSet &set : lessonSets()) {
            const QString what = QStringLiteral("lesson set %1: ").arg(set.number);
            QVERIFY2(topics.contains(set.topic), qPrintable(what + "names no topic of the edition"));
            QVERIFY2(!setOfTopic.contains(set.topic), qPrintable(what + "a second set for its topic"));
            setOfTopic.insert(set.topic, set.number);
            QCOMPARE(set.edition, 2);
            // Supplied sets must use numbers from 1 up to 899999.
            QVERIFY2(set.number > 0 && set.number < 900000, qPrintable(what + "outside the supplied numbers"));
            QCOMPARE(set.name, topics.value(set.topic));
        }
        // This checks the other direction: every topic of the edition needs a set.
        for (auto it = topics.cbegin(); it != topics.cend(); ++it)
            QVERIFY2(setOfTopic.contains(it.key()), qPrintable(it.value() + " has no lessons"));
    }

    // A set's entries run 1, 2, 3 ... and are lessons of the lesson list, each once, titled as the lesson.
    void lessonSetsNameLessons()
    {
        TTaskResult result;
        TLessonList lessons;
        VERIFY_OK(result, lessons.load(result, db));
        for (const LessonSet &set : lessonSets()) {
            QSqlQuery query(db);
            QVERIFY(query.exec(QString("select ENTRY_NUM, ENTRY_TYPE, LESSON_NUM, ENTRY_TITLE from G_COURSE_ENTRY "
                                       "where COURSE_NUM = %1 order by ENTRY_NUM").arg(set.number)));
            // The entry number must equal a running count from 1, so a gap, a repeat or a start at
            // 0 fails at the first wrong row.
            int expected = 0;
            QSet<int> seen;
            while (query.next()) {
                const QString what = QStringLiteral("%1, entry %2: ").arg(set.name).arg(query.value(0).toInt());
                QCOMPARE(query.value(0).toInt(), ++expected);
                // Every entry of a supplied set must have entry type 1.
                QCOMPARE(query.value(1).toInt(), 1);
                const TLesson *lesson = lessons.find(query.value(2).toInt());
                QVERIFY2(lesson, qPrintable(what + "no such lesson"));
                QVERIFY2(!seen.contains(lesson->LESSON_NUM), qPrintable(what + "the lesson twice"));
                seen.insert(lesson->LESSON_NUM);
                QCOMPARE(query.value(3).toString(), lesson->LESSON_NAME);
            }
            // A set with no entries fails, because the running count never moved off 0.
            QVERIFY2(expected > 0, qPrintable(set.name + " has no entries"));
        }
    }

    // Every lesson names a page of the pack that carries its name, and every page of the pack is a
    // lesson that some lesson set shows.
    void lessonsNameTheirPages()
    {
        TTaskResult result;
        TLessonList lessons;
        VERIFY_OK(result, lessons.load(result, db));
        QVERIFY(lessons.count() > 0);
        // Lesson numbers used by any entry of any supplied set, gathered once for the membership
        // check below.
        QSet<int> inSets;
        QSqlQuery query(db);
        QVERIFY(query.exec("select distinct E.LESSON_NUM from G_COURSE_ENTRY E join G_COURSE C on C.COURSE_NUM = "
                           "E.COURSE_NUM where C.COURSE_TYPE = 2"));
        while (query.next())
            inSets.insert(query.value(0).toInt());
        QStringList named;
        for (int i = 0; i < lessons.count(); ++i) {
            const TLesson *lesson = lessons.at(i);
            const QString what = QStringLiteral("lesson %1 (%2): ").arg(lesson->LESSON_NUM).arg(lesson->LESSON_FILENAME);
            // The stored file name must already be in the form safeFileName returns.
            QCOMPARE(lesson->safeFileName(), lesson->LESSON_FILENAME);
            QVERIFY2(QFile::exists(pagesFolder + lesson->LESSON_FILENAME), qPrintable(what + "no page in the pack"));
            const QString page = QString::fromUtf8(pageBytes(lesson->LESSON_FILENAME));
            // A page's title and its first h1 must both equal the lesson name.
            QCOMPARE(elementText(page, "title"), lesson->LESSON_NAME);
            QCOMPARE(elementText(page, "h1"), lesson->LESSON_NAME);
            QVERIFY2(!lesson->LESSON_DESC.trimmed().isEmpty(), qPrintable(what + "no description"));
            QVERIFY2(!lesson->HIDDEN, qPrintable(what + "hidden"));
            QVERIFY2(inSets.contains(lesson->LESSON_NUM), qPrintable(what + "in no lesson set"));
            named << lesson->LESSON_FILENAME;
        }
        // Both lists are sorted before comparing, so the check fails both for a page with no
        // lesson and for a lesson with no page.
        named.sort();
        QCOMPARE(packedPages(), named);
    }

    // Pages are well-formed, so that the tables below read as written, and the style sheets and
    // pictures they name are in the pack.
    void pagesAndTheirResources()
    {
        // Captures the double-quoted href or src of each link and img tag.
        static const QRegularExpression reference(QStringLiteral("<(?:link|img)\\b[^>]*\\b(?:href|src)=\"([^\"]+)\""));
        for (const QString &name : packedPages()) {
            const QByteArray bytes = pageBytes(name);
            QList<lessontheory::Table> tables;
            QString error;
            // readTables fails on pages that are not well formed, and its error is shown with the
            // page name.
            QVERIFY2(lessontheory::readTables(bytes, tables, &error), qPrintable(name + ": " + error));
            auto it = reference.globalMatch(QString::fromUtf8(bytes));
            while (it.hasNext()) {
                const QString target = it.next().captured(1);
                // Each target is resolved against the page's own qrc URL. For a page "p.html" and
                // target "../css/s.css", the path is /lessons/en-US/css/s.css, which is then
                // checked as ":/lessons/en-US/css/s.css".
                const QString path = QUrl(QStringLiteral("qrc") + pagesFolder + name).resolved(QUrl(target)).path();
                QVERIFY2(QFile::exists(QLatin1Char(':') + path), qPrintable(name + ": " + target + " is not in the pack"));
            }
        }
    }

    void theTheoryInThePagesIsRight()
    {
        int checked = 0;
        for (const QString &name : packedPages()) {
            QList<lessontheory::Table> tables;
            QString error;
            QVERIFY2(lessontheory::readTables(pageBytes(name), tables, &error), qPrintable(error));
            for (const lessontheory::Table &table : tables) {
                // Only tables whose class starts with "check-" state theory to verify. The class
                // name picks the check.
                if (!table.className.startsWith(QLatin1String("check-")))
                    continue;
                const QStringList faults = lessontheory::check(table);
                QVERIFY2(faults.isEmpty(), qPrintable(name + ": " + faults.join("\n")));
                ++checked;
            }
        }
        // Guards against the filter matching no table at all, which would let the loop pass
        // without checking anything.
        QVERIFY2(checked > 0, "no page states checkable theory");
    }

    // Each check finds a wrong row and passes the right one beside it.
    void theChecksFindWrongRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<bool>("right");
        auto add = [](const char *name, const char *kind, const QStringList &row, bool right,
                      const QStringList &header = {}) {
            QTest::newRow(name) << QString(kind) << header << row << right;
        };
        add("interval", "check-intervals", {"C", "E♭", "minor 3rd", "3"}, true);
        // C to E♭ is three semitones over a third, a minor 3rd, so calling it major is wrong.
        // Likewise C to F♯ spans only four letter names, so it cannot be any fifth, though six
        // semitones fit.
        add("interval quality", "check-intervals", {"C", "E♭", "major 3rd", "3"}, false);
        add("interval by letters", "check-intervals", {"C", "F♯", "diminished 5th", "6"}, false);
        add("octave", "check-intervals", {"C", "C", "perfect octave", "12"}, true);
        add("inversion", "check-inversions", {"major 3rd", "C – E", "major 6th", "E – C"}, false);
        add("mode", "check-scales", {"D Dorian", "D E F G A B C D"}, true);
        add("major scale", "check-scales", {"G major", "G A B C D E F G"}, false);
        add("harmonic minor", "check-scales", {"A harmonic minor", "A B C D E F G A"}, false);
        add("altered scale", "check-scales", {"B altered", "B C D E♭ F G A B"}, true);
        const QStringList degreeHeader = {"Degree", "Name", "In C major", "In A harmonic minor"};
        add("degree", "check-degrees", {"7", "leading note", "B", "G♯"}, true, degreeHeader);
        add("degree name", "check-degrees", {"4", "dominant", "F", "D"}, false, degreeHeader);
        add("degree in minor", "check-degrees", {"7", "leading note", "B", "G"}, false, degreeHeader);
        add("syllable", "check-solfege", {"4", "fa", "B♭"}, true, {"Degree", "Syllable", "In F major"});
        add("syllable degree", "check-solfege", {"4", "sol", "B♭"}, false, {"Degree", "Syllable", "In F major"});
        add("triad", "check-triads", {"C diminished", "C E♭ G"}, false);
        add("seventh", "check-chordsymbols", {"Cm7♭5", "half-diminished seventh", "", "C E♭ G♭ B♭"}, true);
        add("seventh notes", "check-chordsymbols", {"G7", "dominant seventh", "", "G B D F♯"}, false);
        add("seventh name", "check-chordsymbols", {"Dm7", "major seventh", "", "D F A C"}, false);
        add("diminished seventh", "check-chordsymbols", {"B°7", "B D F A♭"}, true);
        add("inversion bass", "check-inversion-bass", {"C major", "first inversion", "G", "C/G"}, false);
        add("numeral", "check-diatonic", {"C major", "vii", "B D F", "diminished"}, false);
        add("minor mediant", "check-diatonic", {"A harmonic minor", "III", "C E G", "major"}, false);
        add("cadence", "check-cadences", {"plagal", "C major", "V – I", "G – C"}, false);
        add("interrupted cadence", "check-cadences", {"interrupted", "C major", "V – vi", "G – Em"}, false);
        add("minor cadence", "check-cadences", {"perfect", "A harmonic minor", "V – i", "E – Am"}, true);
        add("related keys", "check-related", {"G major", "E minor", "D major", "C major", "B minor", "A minor"}, true);
        add("related key", "check-related", {"F major", "D minor", "C major", "B♭ major", "A minor", "C minor"}, false);
        add("key signature", "check-keysigs", {"D major", "B minor", "F♯ C♯"}, true);
        add("order of flats", "check-keysigs", {"E♭ major", "C minor", "E♭ B♭ A♭"}, false);
        add("relative minor", "check-keysigs", {"A major", "F minor", "F♯ C♯ G♯"}, false);
        add("enharmonic", "check-enharmonic", {"E♯", "F♭"}, false);
        add("staff", "check-staff", {"bass", "lines", "E G B D F"}, false);
        add("ledger line", "check-staff", {"treble", "first ledger line below", "C"}, true);
        add("note value", "check-notevalues", {"[[duration=8]]", "4"}, false);
        add("dotted value", "check-valueequal", {"1 dotted [[duration=4]]", "2 [[duration=8 plural]]"}, false);
        add("tie", "check-valueequal", {"1 [[duration=2]] tied to 1 [[duration=4]]", "1 dotted [[duration=2]]"}, true);
        add("compound time", "check-meters", {"6/8", "simple duple", "2", "dotted [[duration=4]]"}, false);
        add("compound beat", "check-meters", {"9/8", "compound triple", "3", "[[duration=4]]"}, false);
        add("subdivision", "check-subdivision", {"[[duration=4]]", "[[duration=16 plural]]", "4", "1 & a"}, false);
        add("triplet", "check-subdivision", {"[[duration=4]]", "triplet [[duration=8 plural]]", "3", "1 trip let"}, true);
        add("polyrhythm", "check-polyrhythm", {"3:2", "6", "1 3 5", "1 3"}, false);
        add("guitar", "check-guitar", {"A minor", "x 0 2 2 2 0", "A E A C♯ E"}, false);
        add("ornament", "check-ornaments", {"turn", "C major", "E", "D E F E"}, false);
        add("transposition", "check-transposing", {"Clarinet", "A", "A", "major 3rd"}, false);
        add("chord scale", "check-chordscale", {"G7", "G Ionian", "G A B C D E F♯"}, false);
        // A class with no check behind it must report a fault rather than pass silently.
        add("unknown check", "check-nonsense", {"C"}, false);
    }
    void theChecksFindWrongRows()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, header);
        QFETCH(QStringList, row);
        QFETCH(bool, right);
        lessontheory::Table table;
        table.className = kind;
        // When given, the header row is put first and listed in headerRows as row 0. This is for
        // the checks whose columns depend on their titles.
        if (!header.isEmpty()) {
            table.rows << header;
            table.headerRows << 0;
        }
        table.rows << row;
        const QStringList faults = lessontheory::check(table);
        // A row expected to be right must yield no faults, and a wrong one at least one. The
        // faults print on failure.
        QVERIFY2(faults.isEmpty() == right, qPrintable(faults.join("\n")));
    }

    void aPageThatIsNotWellFormedIsRefused()
    {
        QList<lessontheory::Table> tables;
        QString error;
        // The unclosed <br> makes this page not well formed, so the reader refuses it and leaves
        // an error text.
        QVERIFY(!lessontheory::readTables("<html><body><p>One<br></p></body></html>", tables, &error));
        QVERIFY(!error.isEmpty());
    }
};

VELNOR_TEST_CLASS(LessonContentTest);
#include "tst_lessoncontent.moc"
