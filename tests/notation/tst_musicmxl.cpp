// Compressed MusicXML: archives written here with the zip library, one fault each (not a zip, no
// container.xml, wrong structure, no full-path, other media type, a root file that is not there, a member
// that inflates beyond the cap), and good archives read through the container's first root file only.
#include "support/testmain.h"

#include "musicxmltestsupport.h"

#include "notation/musicmxlreader.h"
#include "notation/notationscore.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <quazip.h>
#include <quazipfile.h>

namespace {

using Members = QList<QPair<QString, QByteArray>>;

// Builds the archive in memory with its members in the given order. If the archive or any member
// fails to open, the result is an empty array, and archives() rejects that through its non-empty
// check.
QByteArray zipOf(const Members &members)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    for (const auto &m : members) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(m.first)))
            return QByteArray();
        file.write(m.second);
        file.close();
    }
    // Closing writes the central directory into bytes, so the array is a whole archive only after
    // this call.
    zip.close();
    return bytes;
}

// The archive with the uncompressed size that the local and the central header give the member changed.
QByteArray withDeclaredSize(QByteArray zip, const QByteArray &member, quint32 size)
{
    // These are offsets from the start of each header, as the zip format lays them out. The local
    // file header keeps the uncompressed size at 22, the name length at 26 and the name at 30. The
    // central directory header keeps them at 24, 28 and 46.
    const struct {
        const char *signature;
        int sizeOffset;
        int nameLengthOffset;
        int nameOffset;
    } headers[] = {{"PK\x03\x04", 22, 26, 30}, {"PK\x01\x02", 24, 28, 46}};
    for (const auto &h : headers) {
        int at = 0;
        // Every occurrence of the signature is examined. at then moves 4 bytes past it, so the
        // search continues after the match whether or not the name matched.
        while ((at = zip.indexOf(QByteArray(h.signature, 4), at)) >= 0) {
            // The name length is two bytes, little-endian: the low byte, then the high byte
            // shifted by 8.
            const int nameLength = quint8(zip.at(at + h.nameLengthOffset)) | quint8(zip.at(at + h.nameLengthOffset + 1)) << 8;
            // Only a header whose name equals member gets its four size bytes overwritten, low
            // byte first. For example, size 300 writes 44, 1, 0, 0.
            if (zip.mid(at + h.nameOffset, nameLength) == member)
                for (int k = 0; k < 4; ++k)
                    zip[at + h.sizeOffset + k] = char((size >> (8 * k)) & 0xFF);
            at += 4;
        }
    }
    return zip;
}

// Wraps the given rootfile elements in container and rootfiles. A null or empty string gives a
// rootfiles element with no child.
QByteArray container(const QString &rootfiles)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<container><rootfiles>%1</rootfiles></container>")
        .arg(rootfiles)
        .toUtf8();
}

// A null path or media type leaves that attribute out altogether. This lets rows build a rootfile
// without full-path or without media-type.
QByteArray rootfile(const QString &path,
                    const QString &mediaType = QStringLiteral("application/vnd.recordare.musicxml+xml"))
{
    QString attributes;
    if (!path.isNull())
        attributes += QStringLiteral(" full-path=\"%1\"").arg(path);
    if (!mediaType.isNull())
        attributes += QStringLiteral(" media-type=\"%1\"").arg(mediaType);
    return QStringLiteral("<rootfile%1/>").arg(attributes).toUtf8();
}

// One part with a whole-note C4 after the first attributes. Every good archive in the table holds
// this score.
QByteArray scoreXml()
{
    return musicxmltest::partwise({musicxmltest::firstAttributes() + musicxmltest::xmlNote("C4", 4, "whole")});
}

} // namespace

class TestMusicMxl : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the archive bytes and one expected text. That text is either the score's
    // description, starting with "[", or the start of the expected error message.
    void archives_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        const QByteArray good = scoreXml();
        QTest::newRow("valid") << zipOf({{"META-INF/container.xml", container(rootfile("score.xml"))},
                                         {"score.xml", good}})
                               << "[0 0 5] 1C5";
        QTest::newRow("no media type") << zipOf({{"META-INF/container.xml", container(rootfile("a/b.xml", QString()))},
                                                 {"a/b.xml", good}})
                                       << "[0 0 5] 1C5";
        // The bytes begin with the local header signature, so they look like a zip archive, but
        // they cannot be opened as one.
        QTest::newRow("not a zip") << QByteArray("PK\x03\x04 this is no archive at all")
                                   << "Unable to open compressed MusicXml. Zip error";
        QTest::newRow("no container.xml") << zipOf({{"score.xml", good}})
                                          << "Unable to find or open compressed MusicXml file container.xml. Zip error";
        QTest::newRow("wrong top element")
            << zipOf({{"META-INF/container.xml", QByteArray("<package><rootfiles/></package>")}, {"score.xml", good}})
            << "container.xml invalid structure, name is 'package'.";
        QTest::newRow("no rootfile") << zipOf({{"META-INF/container.xml", container(QString())}, {"score.xml", good}})
                                     << "container.xml invalid structure, name is 'rootfiles'.";
        QTest::newRow("no full-path") << zipOf({{"META-INF/container.xml", container(rootfile(QString()))}})
                                      << "container.xml first rootfile full-path is missing or empty.";
        // The container names a PDF first and good MusicXML second. Only the first root file is
        // considered, so the read fails even though score.xml is present.
        QTest::newRow("other media type")
            << zipOf({{"META-INF/container.xml",
                       container(rootfile("score.pdf", "application/pdf") + rootfile("score.xml"))},
                      {"score.xml", good}})
            << "container.xml first rootfile 'score.pdf' unexpected media-type 'application/pdf'.";
        QTest::newRow("root file missing") << zipOf({{"META-INF/container.xml", container(rootfile("score.xml"))}})
                                           << "Unable to find or open compressed MusicXml file score.xml. Zip error";
        QTest::newRow("root file not MusicXML")
            << zipOf({{"META-INF/container.xml", container(rootfile("score.xml"))}, {"score.xml", "<notation/>"}})
            << "Missing top-level element 'score-partwise'.";
        // The relative path is looked up as a member name. No member has that name, so the read
        // fails the same way as a missing root file.
        QTest::newRow("path outside the archive")
            << zipOf({{"META-INF/container.xml", container(rootfile("../../etc/passwd"))}, {"score.xml", good}})
            << "Unable to find or open compressed MusicXml file ../../etc/passwd. Zip error";
    }
    void archives()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // Guards against zipOf having failed and returned an empty array.
        QVERIFY(!bytes.isEmpty());
        TNotationScore score;
        // A part is added before reading, so the failure rows can show that a failed read leaves
        // the score with no parts.
        score.addPart(-1);
        QBuffer buffer(&bytes);
        TMusicMxlReader reader(&buffer);
        reader.key = TKey(TTonalityClass::tonNone, 0, true);
        const QString error = reader.read(&score);
        // The score ends up multi-justified whether the read succeeds or fails.
        QCOMPARE(score.justified, int(TNotationScore::jMulti));
        if (expected.startsWith(QLatin1Char('['))) {
            QCOMPARE(error, QString());
            QCOMPARE(musicxmltest::describe(score), expected);
        } else {
            // Only the message part given by xmlErrorMessage is compared, and only its start,
            // because zip errors carry more text after "Zip error".
            QVERIFY2(musicxmltest::xmlErrorMessage(error).startsWith(expected), qPrintable(error));
            // When the root file is found but holds no score-partwise, the part count is not
            // checked.
            if (!expected.startsWith(QLatin1String("Missing top-level")))
                QCOMPARE(score.partCount(), 0);
        }
    }

    // Bytes that begin as a zip archive go to the compressed reader, from data and from a file.
    void detection()
    {
        const QByteArray bytes =
            zipOf({{"META-INF/container.xml", container(rootfile("s.musicxml"))}, {"s.musicxml", scoreXml()}});
        TNotationScore score;
        QString top;
        // Loading from data reports the top-level element of the inflated root file through top.
        QCOMPARE(score.loadFromData(bytes, &top), QString());
        QCOMPARE(top, QStringLiteral("score-partwise"));
        QCOMPARE(score.partCount(), 1);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.mxl"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        TNotationScore fromFile;
        // Loading from a file takes the key as an argument rather than through the reader's key
        // field.
        QCOMPARE(fromFile.loadCompressedMusicXmlFile(path, TKey(TTonalityClass::tonNone, 0, true)), QString());
        QCOMPARE(musicxmltest::describe(fromFile), musicxmltest::describe(score));
    }

    // Members are read by the size the archive gives them: one that holds more or less than that is damaged
    // and refused, whatever the cap would allow.
    void membersReadByTheirSize_data()
    {
        QTest::addColumn<int>("declared");
        QTest::addColumn<bool>("read");
        // The true length of score.xml. The rows declare it exactly, 10 bytes short, 10 bytes
        // long, or 64 MiB.
        const int actual = scoreXml().size();
        QTest::newRow("as declared") << actual << true;
        QTest::newRow("declared shorter") << actual - 10 << false;
        QTest::newRow("declared longer") << actual + 10 << false;
        // 64 MiB differs from the member's real size, so this row is refused on the mismatch even
        // though it does not exceed the cap.
        QTest::newRow("declared as the cap") << 64 * 1024 * 1024 << false;
    }
    void membersReadByTheirSize()
    {
        QFETCH(int, declared);
        QFETCH(bool, read);
        const QByteArray bytes =
            withDeclaredSize(zipOf({{"META-INF/container.xml", container(rootfile("score.xml"))}, {"score.xml", scoreXml()}}),
                             "score.xml", quint32(declared));
        TNotationScore score;
        QBuffer buffer;
        buffer.setData(bytes);
        TMusicMxlReader reader(&buffer);
        reader.key = TKey(TTonalityClass::tonNone, 0, true);
        const QString error = reader.read(&score);
        if (read) {
            QCOMPARE(error, QString());
            QCOMPARE(score.partCount(), 1);
        } else {
            QVERIFY2(error.startsWith(QStringLiteral("Unable to find or open compressed MusicXml file score.xml.")),
                     qPrintable(error));
        }
    }

    // A member that would inflate beyond the cap is refused before it is read whole.
    void inflationCap()
    {
        // 65 MiB of spaces, one MiB more than the declared-cap row. Spaces deflate so well that
        // the archive stays under 1 MiB, which the check below confirms.
        const QByteArray huge(65 * 1024 * 1024, ' ');
        const QByteArray bytes =
            zipOf({{"META-INF/container.xml", container(rootfile("score.xml"))}, {"score.xml", huge}});
        QVERIFY(bytes.size() < 1024 * 1024);
        TNotationScore score;
        QBuffer buffer;
        buffer.setData(bytes);
        TMusicMxlReader reader(&buffer);
        const QString error = reader.read(&score);
        // The message names the member whose size is refused.
        QVERIFY2(error.startsWith(QStringLiteral("Compressed MusicXml file score.xml is larger than")),
                 qPrintable(error));
    }
};

VELNOR_TEST_CLASS(TestMusicMxl);
#include "tst_musicmxl.moc"
