// Scores kept as database blobs: the own format written into a BLOB column of the initial database and read
// back unchanged, and the catalogue of polyrhythms checking its notation through the score loader.
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "core/taskresult.h"
#include "database/sqlquery.h"
#include "notation/notationjson.h"
#include "notation/notationscore.h"
#include "records/catalogue/polrhypattern.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest/QTest>

#include <memory>

using namespace notationtest;

namespace {

// A two-handed pattern of a part per hand; parts as asked.
QByteArray patternData(int parts)
{
    // Builds a score in memory, lays it out with refresh and serialises it with toData; these
    // bytes are what insertPattern stores and what blobsRoundTrip compares byte for byte after
    // reading them back.
    TNotationScore score;
    // In 3/4 the first part's three quarters and every later part's two dotted quarters each fill
    // one bar exactly, so two parts give a three-against-two pattern.
    score.defaultTimeSig = TTimeSigClass::ts34;
    // The key of percussion parts (no accidentals, sharps), which a load takes from the first part.
    score.defaultKeySigKind = kkSharps;
    // Each part is made percussion and named from one ("Hand 1", "Hand 2", ...), so the round trip
    // can check the second part's name.
    for (int p = 0; p < parts; ++p) {
        TNotationPart *part = score.addPart();
        part->makePercussion();
        part->partName = QStringLiteral("Hand %1").arg(p + 1);
        for (int b = 0; b < 2; ++b)
            fillVoice(*part->addMeasure(-1)->voice(0),
                      p == 0 ? QStringLiteral("4C5 4C5 4C5") : QStringLiteral("4.C5 4.C5"));
    }
    // Layout runs before serialising so that toData sees a refreshed score.
    score.refresh();
    return score.toData();
}

// Returns true when the insert succeeds; on failure it returns false and leaves the driver's error
// text in error for the QVERIFY2 message.
bool insertPattern(const QSqlDatabase &db, int number, const QByteArray &data, QString &error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into C_POLRHY_PATTERN (PATTERN_NUM, PATTERN_NAME, NOTATION_XML, SORT_KEY) "
                             "values (:NUM, :NAME, :DATA, :SORT)"));
    q.bindValue(QStringLiteral(":NUM"), number);
    q.bindValue(QStringLiteral(":NAME"), QStringLiteral("Pattern %1").arg(number));
    q.bindValue(QStringLiteral(":DATA"), data);
    // The sort key is the number padded to three digits with zeros, so pattern 3 sorts as "K003"
    // and pattern 12 as "K012".
    q.bindValue(QStringLiteral(":SORT"), QStringLiteral("K%1").arg(number, 3, 10, QLatin1Char('0')));
    if (q.exec())
        return true;
    error = q.lastError().text();
    return false;
}

} // namespace

class TestNotationBlob : public QObject
{
    Q_OBJECT
private slots:
    // Each test gets a fresh fixture and an empty pattern table, so it sees only the patterns it
    // inserts itself.
    void init()
    {
        m_fixture.reset(new velnor::test::TestDatabase);
        VERIFY_OPEN(*m_fixture, m_db);
        VERIFY_RUN(m_db, "delete from C_POLRHY_PATTERN");
    }
    // The notation check and the pattern list belong to a shared instance, so both are reset here;
    // otherwise they would carry over into the next test.
    void cleanup()
    {
        TPolRhyPatternList::setNotationCheck(nullptr);
        TPolRhyPatternList::instance().clear();
        // The connection handle is dropped before the fixture that opened it is destroyed.
        m_db = QSqlDatabase();
        m_fixture.reset();
    }

    // The bytes must come out of the BLOB column unchanged, load without error, keep both parts
    // and names, and serialise to the same bytes again.
    void blobsRoundTrip()
    {
        const QByteArray data = patternData(2);
        QString error;
        QVERIFY2(insertPattern(m_db, 3, data, error), qPrintable(error));
        QSqlQuery q(m_db);
        QVERIFY(q.exec(QStringLiteral("select NOTATION_XML from C_POLRHY_PATTERN where PATTERN_NUM = 3")));
        QVERIFY(q.next());
        const QByteArray back = q.value(0).toByteArray();
        QCOMPARE(back, data);
        TNotationScore score;
        QCOMPARE(score.loadFromData(back), QString());
        QCOMPARE(score.partCount(), 2);
        QCOMPARE(score.part(1)->partName, QStringLiteral("Hand 2"));
        QCOMPARE(score.toData(), data);
    }

    void polyrhythmsCheckTheirNotation()
    {
        // As the program installs it at start-up.
        TPolRhyPatternList::setNotationCheck(notation::checkNotationData);
        QString error;
        // Two parts each, so both patterns pass the check and the load yields two entries.
        QVERIFY2(insertPattern(m_db, 1, patternData(2), error), qPrintable(error));
        QVERIFY2(insertPattern(m_db, 2, patternData(2), error), qPrintable(error));
        TTaskResult r;
        TPolRhyPatternList &list = TPolRhyPatternList::instance();
        VERIFY_OK(r, list.load(m_db, r));
        QCOMPARE(list.size(), 2);

        // Three parts, then a damaged document: refused, with the loader's located reason.
        QVERIFY2(insertPattern(m_db, 3, patternData(3), error), qPrintable(error));
        r.clear();
        // One bad pattern fails the whole load, and the message names that pattern's number.
        QVERIFY(!list.load(m_db, r));
        QCOMPARE(r.message, QStringLiteral("Polyrhythm notation must only have 2 parts.  Pattern number = 3."));
        VERIFY_RUN(m_db, "delete from C_POLRHY_PATTERN where PATTERN_NUM = 3");
        // Renaming the measure element damages the document so that parsing fails; the details
        // then carry the loader's "Line" location.
        QByteArray xml = TNotationScore::ownFormatPayload(patternData(2));
        xml.replace("<measure", "<measur");
        QVERIFY2(insertPattern(m_db, 4, xml, error), qPrintable(error));
        r.clear();
        QVERIFY(!list.load(m_db, r));
        QCOMPARE(r.message, QStringLiteral("Unable to load polyrhythm notation for pattern number = 4."));
        QVERIFY2(r.details.contains(QStringLiteral("\nLine ")), qPrintable(r.details));
    }

    // Each supplied pattern "a against b" plays a evenly spaced notes in the right hand (upper part) and b
    // in the left hand across one whole bar of its time signature.
    void suppliedPatternsPlayTheirNames()
    {
        // Reads the patterns of a database opened here on its own rather than the table that init
        // empties; at least six are required.
        velnor::test::TestDatabase supplied;
        QSqlDatabase db;
        VERIFY_OPEN(supplied, db);
        TPolRhyPatternList::setNotationCheck(notation::checkNotationData);
        TTaskResult r;
        TPolRhyPatternList &list = TPolRhyPatternList::instance();
        VERIFY_OK(r, list.load(db, r));
        QVERIFY(list.size() >= 6);
        // Single digits only: "3 against 2" captures 3 for the upper part and 2 for the lower one.
        const QRegularExpression name(QStringLiteral("^(\\d) against (\\d)$"));
        for (int i = 0; i < list.size(); ++i) {
            const TPolRhyPattern *pattern = list.at(i);
            const QRegularExpressionMatch match = name.match(pattern->storedName);
            QVERIFY2(match.hasMatch(), qPrintable(pattern->storedName));
            TNotationScore score;
            QCOMPARE(score.loadFromData(pattern->notationData), QString());
            QCOMPARE(score.partCount(), 2);
            const int bar = score.part(0)->measure(0)->barLength();
            // Both bar lengths go into one string, so a failure shows both values at once.
            const QString bars = QStringLiteral("%1 %2").arg(bar).arg(score.part(1)->measure(0)->barLength());
            QCOMPARE(bars, QStringLiteral("%1 %1").arg(bar));
            for (int p = 0; p < 2; ++p) {
                const int count = match.captured(p + 1).toInt();
                QCOMPARE(score.part(p)->measureCount(), 1);
                const TNotationVoice &voice = *score.part(p)->measure(0)->voice(0);
                QStringList expected;
                // Onsets are evenly spaced: with a 3/4 bar of 7200, "3 against 2" expects "0 2400
                // 4800" in the upper part and "0 3600" in the lower.
                for (int n = 0; n < count; ++n)
                    expected << QString::number(n * bar / count);
                QCOMPARE(timesText(voice) + QStringLiteral(" | ") + pattern->storedName, expected.join(QLatin1Char(' ')) + QStringLiteral(" | ") + pattern->storedName);
                // The last event runs to the bar's end: 7200 / 2 = 3600 for the lower part of "3
                // against 2".
                QCOMPARE(voice.event(count - 1)->length(), bar / count);
                QVERIFY(pattern->defaultTempoMin > 0 && pattern->defaultTempoMin <= pattern->defaultTempoMax);
            }
        }
        // The handle is released before the local fixture goes out of scope.
        db = QSqlDatabase();
    }

    // Every notation the initial database supplies goes through the JSON pair and back unchanged.
    void suppliedNotationsThroughJson()
    {
        // Writes each score through TNotationJsonWriter to JSON text, parses the text back with
        // TNotationJsonReader, and requires the same XML as the original.
        velnor::test::TestDatabase supplied;
        QSqlDatabase db;
        VERIFY_OPEN(supplied, db);
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select PATTERN_NUM, NOTATION_XML from C_POLRHY_PATTERN order by PATTERN_NUM")));
        int count = 0;
        while (q.next()) {
            const QString what = QStringLiteral("pattern %1").arg(q.value(0).toInt());
            TNotationScore score;
            QCOMPARE(score.loadFromData(q.value(1).toByteArray()), QString());
            TNotationJsonWriter writer;
            score.writeNotation(&writer);
            const QByteArray json = QJsonDocument(writer.rootObject()).toJson();
            TNotationJsonReader reader(QJsonDocument::fromJson(json).object());
            TNotationScore back;
            const QString error = back.readNotation(&reader);
            QVERIFY2(error.isEmpty(), qPrintable(what + QStringLiteral(": ") + error));
            QVERIFY2(back.toXml() == score.toXml(), qPrintable(what + QStringLiteral("\n") + QString::fromUtf8(json)));
            QCOMPARE(back.partCount(), 2);
            ++count;
        }
        QVERIFY(count >= 6);
        // The query is released before the database handle that it uses.
        q = QSqlQuery();
        db = QSqlDatabase();
    }

private:
    std::unique_ptr<velnor::test::TestDatabase> m_fixture;
    QSqlDatabase m_db;
};

VELNOR_TEST_CLASS(TestNotationBlob);
#include "tst_notationblob.moc"
