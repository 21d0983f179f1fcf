// The kit's helpers: path macros, text files, alignment, ids, rounding, lists, key lookup and
// packed pairs.
#include "reportkit/reportdatasourcerelation.h"
#include "reportkit/reportutils.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

class ReportUtilsTest : public QObject
{
    Q_OBJECT
private slots:
    // Clears both application properties that path expansion reads, so a root or report folder set
    // by one test never reaches the next; cleanup runs the same reset after each test.
    void init()
    {
        qApp->setProperty("REPORT_PATH", QVariant());
        qApp->setProperty("RKREPORT_ROOT_DIR", QVariant());
    }
    void cleanup() { init(); }

    void pathMacros_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QString home = QDir::homePath(), temp = QDir::tempPath(), current = QDir::currentPath();
        // Blanks around the name are trimmed before the macro is replaced.
        QTest::newRow("home with blanks") << "  {HOME}/r.xml " << home + "/r.xml";
        QTest::newRow("percent home") << "%HOME%/a" << home + "/a";
        QTest::newRow("temp both forms") << "%TEMP%/{TEMP}" << temp + "/" + temp;
        QTest::newRow("current") << "{CURR}/x" << current + "/x";
        // An http name is returned exactly as given, trailing blank and {HOME} included.
        QTest::newRow("web keeps all") << "http://h/{HOME} " << "http://h/{HOME} ";
        // Macros match only in capitals, so %temp% stays as written.
        QTest::newRow("lower-case macro") << "%temp%/x" << "%temp%/x";
        // With no root folder property set, {ROOT} expands to nothing and leaves the name
        // relative.
        QTest::newRow("reference stays relative") << "{ROOT}img/$P{logo}.png" << "img/$P{logo}.png";
        QTest::newRow("missing relative, no report folder") << "no/such/file.xml" << "no/such/file.xml";
        QTest::newRow("absolute") << "/no/such/file.xml" << "/no/such/file.xml";
    }
    // Each row is checked twice, and the returning form and the in-place form must agree.
    void pathMacros()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(expandedPath(path), expected);
        QString inPlace = path;
        expandPathMacros(inPlace);
        QCOMPARE(inPlace, expected);
    }

    void pathPropertiesAndEnvironment()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A variable name in braces is replaced by the environment value; once the variable is
        // unset, the same macro expands to nothing, as the /x row shows.
        qputenv("RKREPORT_DIR", "/reports");
        QCOMPARE(expandedPath("{RKREPORT_DIR}/a.xml"), QString("/reports/a.xml"));
        qunsetenv("RKREPORT_DIR");
        QCOMPARE(expandedPath("/x{RKREPORT_DIR}/a.xml"), QString("/x/a.xml"));
        qApp->setProperty("RKREPORT_ROOT_DIR", dir.path());
        QCOMPARE(expandedPath("{ROOT}/a.xml"), dir.path() + "/a.xml");
        // REPORT_PATH is put in front of a relative name only when that name does not exist from
        // the current folder; the steps below create such a file to show the other case.
        qApp->setProperty("REPORT_PATH", dir.path());
        QCOMPARE(expandedPath("missing.xml"), dir.path() + "/missing.xml");
        // An existing relative name stays relative.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QFile file("here.xml");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(expandedPath("here.xml"), QString("here.xml"));
        // Restores the working folder so that later relative names resolve as before.
        QDir::setCurrent(previous);
    }

    // The line reader of images and data: trimmed, macro-expanded names; every kept line ends in a line
    // feed, the last one too, and empty lines go.
    void readTextFileKeepsNonEmptyLines()
    {
        QTemporaryDir dir(QDir::tempPath() + "/rk-read-XXXXXX");
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("lines.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The lines are "a", "", "b" with a carriage return, "" and " c". The empty ones go, the
        // carriage return goes, the blank before c stays, and c, which had no line feed, gets one:
        // "a\nb\n c\n".
        file.write("a\n\nb\r\n\n c");
        file.close();
        QString text = "untouched";
        QVERIFY(readTextFile(dir.filePath("lines.txt"), text));
        QCOMPARE(text, QString("a\nb\n c\n"));
        const QString relative = QDir(QDir::tempPath()).relativeFilePath(dir.filePath("lines.txt"));
        text.clear();
        // Reaching the same file through {TEMP} and a relative path, with blanks round the whole
        // name, shows that the name is trimmed and expanded before opening.
        QVERIFY(readTextFile("  {TEMP}/" + relative + " ", text));
        QCOMPARE(text, QString("a\nb\n c\n"));
        text = "untouched";
        // A blank name and a missing file both fail and leave the output string untouched.
        QVERIFY(!readTextFile("   ", text));
        QVERIFY(!readTextFile(dir.filePath("missing.txt"), text));
        QCOMPARE(text, QString("untouched"));
    }

    void textFiles()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("t.txt");
        const QString text = QString::fromUtf8("Árvíztűrő\nline 2\n");
        QVERIFY(saveTextFile(name, text, "UTF-8"));
        QString back = "untouched";
        QVERIFY(loadTextFile(name, back));
        QCOMPARE(back, text);
        // Saving in another codec only needs to succeed here; the {ROOT} load below reads that one
        // character back.
        QVERIFY(saveTextFile(name, "x", "ISO-8859-1"));
        QString missing = "untouched";
        QVERIFY(!loadTextFile(dir.filePath("none.txt"), missing));
        QCOMPARE(missing, QString("untouched"));
        // Saving into a folder that does not exist fails.
        QVERIFY(!saveTextFile(dir.filePath("no/such/dir.txt"), "x", "UTF-8"));
        qApp->setProperty("RKREPORT_ROOT_DIR", dir.path());
        QVERIFY(loadTextFile("{ROOT}/t.txt", back));
        QCOMPARE(back, QString("x"));
    }

    void alignment()
    {
        // Indexes run 0 for top, 1 for centre and 2 for bottom (left, centre and right
        // horizontally). With top and bottom both set, top wins, and a flag with no bit on that
        // axis gives 0.
        QCOMPARE(verticalAlignmentIndex(Qt::AlignTop | Qt::AlignBottom), 0);
        QCOMPARE(verticalAlignmentIndex(Qt::AlignVCenter | Qt::AlignRight), 1);
        QCOMPARE(verticalAlignmentIndex(Qt::AlignBottom), 2);
        QCOMPARE(verticalAlignmentIndex(Qt::AlignLeft), 0);
        QCOMPARE(horizontalAlignmentIndex(Qt::AlignHCenter | Qt::AlignBottom), 1);
        QCOMPARE(horizontalAlignmentIndex(Qt::AlignRight), 2);
        QCOMPARE(horizontalAlignmentIndex(Qt::AlignJustify), 0);
        QCOMPARE(verticalAlignmentFlag(2), Qt::Alignment(Qt::AlignBottom));
        // Codes outside 0 to 2 fall back to top and left.
        QCOMPARE(verticalAlignmentFlag(7), Qt::Alignment(Qt::AlignTop));
        QCOMPARE(horizontalAlignmentFlag(1), Qt::Alignment(Qt::AlignHCenter));
        QCOMPARE(horizontalAlignmentFlag(-1), Qt::Alignment(Qt::AlignLeft));
        QCOMPARE(verticalAlignment(Qt::AlignRight | Qt::AlignBottom), Qt::Alignment(Qt::AlignBottom));
        QCOMPARE(horizontalAlignment(Qt::AlignRight | Qt::AlignBottom), Qt::Alignment(Qt::AlignRight));
        // No horizontal bit at all reads as left.
        QCOMPARE(horizontalAlignment(Qt::Alignment()), Qt::Alignment(Qt::AlignLeft));
    }

    void randomIds()
    {
        // A length of zero or less gives an empty id.
        QCOMPARE(randomId(0), QString());
        QCOMPARE(randomId(-3), QString());
        QSet<QString> seen;
        for (int i = 0; i < 50; ++i) {
            const QString id = randomId(8);
            QVERIFY(QRegularExpression("^[0-9A-Z]{8}$").match(id).hasMatch());
            seen.insert(id);
        }
        // All fifty eight-character ids of digits and capitals must differ; with 36 choices per
        // character, a repeat is too unlikely to make the test flaky.
        QCOMPARE(seen.size(), 50);
    }

    void numbersAndLists()
    {
        // Halves round upward: 2.25 to one place is 2.3, and -2.5 to none is -2, not -3. 2.675 is
        // held in binary slightly below itself, so either neighbour is accepted.
        QCOMPARE(roundTo(1, 2.25), 2.3);
        QCOMPARE(roundTo(0, -2.5), -2.0);
        QVERIFY(qAbs(roundTo(2, 2.675) - 2.67) < 1e-12 || qAbs(roundTo(2, 2.675) - 2.68) < 1e-12);
        // Population deviation: the mean is 5, the squared differences sum to 32, 32 / 8 = 4, and
        // its root is 2. Empty and single-value lists give 0.
        QCOMPARE(standardDeviation({2, 4, 4, 4, 5, 5, 7, 9}), 2.0);
        QCOMPARE(standardDeviation({}), 0.0);
        QCOMPARE(standardDeviation({3}), 0.0);
        QList<int> list{9};
        // The list is replaced, not appended to, so the 9 goes; the four fields give the three
        // numbers 4, 0 and 7.
        stringToIntList("4,,x,7", list);
        QCOMPARE(list, (QList<int>{4, 0, 7}));
        QCOMPARE(intListToString(list), QString("4,0,7"));
        QCOMPARE(intListToString({}), QString());
        // An empty string empties the list.
        stringToIntList("", list);
        QVERIFY(list.isEmpty());
    }

    void textLookups()
    {
        const QString text = "a=1\r\n\nb=2=3\nb=4";
        // Lines split on LF and CRLF. The first line holding the key wins and its value ends at
        // the next '=', so b gives 2, not 3 or 4. Keys are case-sensitive, and an absent key gives
        // an empty string.
        QCOMPARE(valueOfKey(text, "b"), QString("2"));
        QCOMPARE(valueOfKey(text, "a"), QString("1"));
        QCOMPARE(valueOfKey(text, "c"), QString());
        QCOMPARE(valueOfKey(text, "B"), QString());
        QCOMPARE(textBetween("x(abc)y", "(", ")"), QString("abc)"));
        QCOMPARE(textBetween("x)abc(y", "(", ")"), QString("y"));
        QCOMPARE(textBetween("xabc", "(", ")"), QString());
    }

    // A report's title as the base of a proposed file name: nothing a file name may not hold.
    void fileBaseNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Practise Results Overall" << "Practise Results Overall";
        // Each forbidden character becomes a blank and runs of blanks shrink to one, so "Results:
        // Class" keeps a single space. Blanks, control characters and leading dots are cut from
        // the ends, and a title made only of forbidden characters leaves nothing.
        QTest::newRow("separators and colon") << "Results: Class/Student\\Test" << "Results Class Student Test";
        QTest::newRow("wildcards, quotes, pipes") << "A*B?\"C\"<D>|E" << "A B C D E";
        QTest::newRow("control characters, blanks") << "  Tab\there\n " << "Tab here";
        QTest::newRow("leading dots") << ". .hidden" << "hidden";
        QTest::newRow("nothing left") << "/:*" << "";
    }
    void fileBaseNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(reportFileBaseName(title), expected);
        // An empty base proposes the kit's "report".
        QCOMPARE(proposedReportFile("/tmp", reportFileBaseName(title), "pdf"),
                 QString("/tmp/%1.pdf").arg(expected.isEmpty() ? QString("report") : expected));
    }

    void shortPairs()
    {
        // pack puts the first value in the low 16 bits and the second in the high ones: 2 * 65536
        // + 3 = 131075.
        QCOMPARE(RKReportShortPair::pack(3, 2), 131075);
        QCOMPARE(RKReportShortPair::low(131075), qint16(3));
        QCOMPARE(RKReportShortPair::high(131075), qint16(2));
        const RKReportShortPair pair(131075);
        QCOMPARE(pair.first(), qint16(3));
        QCOMPARE(pair.second(), qint16(2));
        QCOMPARE(pair.toInt(), 131075);
        // A negative low part borrows from the high part: 5 * 65536 - 1 = 327679 = 4 * 65536 +
        // 65535, so low reads -1 and high reads 4, not 5.
        const int packed = RKReportShortPair::pack(-1, 5);
        QCOMPARE(RKReportShortPair::low(packed), qint16(-1));
        QCOMPARE(RKReportShortPair::high(packed), qint16(4));
        RKReportShortPair set;
        set.setFirst(7);
        set.setSecond(-2);
        // The setters build the same packed form: 7 + (-2) * 65536.
        QCOMPARE(set.toInt(), 7 - 2 * 65536);
        // This is the same version string the definition tests put on their root elements.
        QCOMPARE(QString(kRKReportVersion), QString("2.19.0"));
    }
};
VELNOR_TEST_CLASS(ReportUtilsTest);

#include "tst_reportutils.moc"
