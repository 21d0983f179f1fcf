// versions.xml reading.
#include "database/versionsfile.h"

#include "support/testmain.h"

#include <QTest>

// Each slot runs against versions documents parsed by loadVersionsDocument; most of them share the
// fixture built once in initTestCase.
class VersionsFileTest : public QObject
{
    Q_OBJECT
    QDomDocument m_doc;

private slots:
    // Runs once before the other slots and fills m_doc, which contentRange, contentUrls, programs
    // and helpers then only read.
    void initTestCase()
    {
        // The fixture holds deliberate edge cases: program 2 with an empty update address, program
        // 4 with no children, db_version 113 given twice, entries lacking content or
        // content_upg_max, a non-numeric content, a zero-padded version, and a content_version
        // with an empty url.
        const QByteArray xml = R"(<?xml version="1.0"?>
<program_info>
  <program id="2">
    <current_version>5.1.0.0</current_version>
    <release_date>2026-12-01</release_date>
    <url_update_linux></url_update_linux>
    <url_download>https://example.invalid/download</url_download>
    <whats_new_url>https://example.invalid/new</whats_new_url>
  </program>
  <program id="3">
    <url_update_linux>https://example.invalid/update3</url_update_linux>
    <url_download>https://example.invalid/download3</url_download>
  </program>
  <program id="4"/>
  <db_version version="113" content="3" content_upg_max="7"/>
  <db_version version="114" content="8"/>
  <db_version version="115" content_upg_max="9"/>
  <db_version version="116" content="x" content_upg_max="9"/>
  <db_version version="0105" content="1"/>
  <db_version version="113" content="99" content_upg_max="99"/>
  <content_version content="5" sha256="ABCDEF"><url_mac>https://example.invalid/c5.rcc</url_mac></content_version>
  <content_version content="6"><url_mac></url_mac></content_version>
  <other/>
</program_info>)";
        // If parsing fails here, every later slot reading m_doc would test an empty document.
        QVERIFY(loadVersionsDocument(m_doc, xml));
    }

    void rootName()
    {
        QDomDocument doc;
        // The root name is matched case-sensitively, so a differently cased root is refused even
        // though it is well-formed XML.
        QVERIFY(!loadVersionsDocument(doc, "<Program_Info/>"));
        // An unclosed root is not well-formed, so parsing itself fails.
        QVERIFY(!loadVersionsDocument(doc, "<program_info>"));
        QVERIFY(loadVersionsDocument(doc, "<program_info/>"));
        QVERIFY(isProgramInfo(doc));
    }

    // The two outputs start at -5, so each row also shows that dbVersionContentRange writes 0 to
    // both outputs whenever a value is missing or the lookup fails.
    void contentRange_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("content");
        QTest::addColumn<int>("maximum");
        // Version 113 appears twice; only the first element's content 3 and maximum 7 are
        // returned.
        QTest::newRow("range, first entry wins") << 113 << true << 3 << 7;
        QTest::newRow("no maximum") << 114 << true << 8 << 0;
        // A missing content attribute fails the lookup even though content_upg_max is present.
        QTest::newRow("no content") << 115 << false << 0 << 0;
        QTest::newRow("content not a number") << 116 << false << 0 << 0;
        // Version 105 does not match version="0105", so the attribute is compared with the
        // number's text, not parsed.
        QTest::newRow("compared as text") << 105 << false << 0 << 0;
        QTest::newRow("missing") << 999 << false << 0 << 0;
    }
    void contentRange()
    {
        QFETCH(int, version);
        QFETCH(bool, found);
        QFETCH(int, content);
        QFETCH(int, maximum);
        int c = -5, m = -5;
        QCOMPARE(dbVersionContentRange(m_doc, version, c, m), found);
        QCOMPARE(c, content);
        QCOMPARE(m, maximum);
    }

    void contentUrls()
    {
        QCOMPARE(contentVersionUrl(m_doc, 5), QString("https://example.invalid/c5.rcc"));
        // An element that is present but empty yields the same empty string as a missing version,
        // like 7.
        QCOMPARE(contentVersionUrl(m_doc, 6), QString());
        QCOMPARE(contentVersionUrl(m_doc, 7), QString());
        QCOMPARE(contentVersionSha256(m_doc, 5), QString("abcdef"));
        QCOMPARE(contentVersionSha256(m_doc, 6), QString());
    }

    void programs()
    {
        // Every output starts as "keep", so the test can tell which outputs a call writes.
        QString current = "keep", date = "keep", update = "keep", news = "keep";
        QVERIFY(programVersionInfo(m_doc, 2, current, date, update, news));
        QCOMPARE(current, QString("5.1.0.0"));
        QCOMPARE(date, QString("2026-12-01"));
        // Program 2 has an empty url_update_linux, so the update output takes url_download
        // instead.
        QCOMPARE(update, QString("https://example.invalid/download")); // empty update address: the download
        QCOMPARE(news, QString("https://example.invalid/new"));
        QVERIFY(programVersionInfo(m_doc, 3, current, date, update, news));
        QCOMPARE(update, QString("https://example.invalid/update3"));
        // Program 4 has no child elements, yet the call still succeeds and clears every output.
        QVERIFY(programVersionInfo(m_doc, 4, current, date, update, news));
        QCOMPARE(update, QString());
        QCOMPARE(current, QString());
        current = date = update = news = "keep";
        // An unknown id returns false and leaves all four outputs exactly as they were.
        QVERIFY(!programVersionInfo(m_doc, 9, current, date, update, news));
        QCOMPARE(current + date + update + news, QString("keepkeepkeepkeep"));
    }

    void helpers()
    {
        const QDomElement root = m_doc.documentElement();
        // The integer 114 matches version="114", whereas the string "114 " on the next line does
        // not, so attribute text is not trimmed.
        QVERIFY(!findElementByAttribute(root, "db_version", "version", 114).isNull());
        QVERIFY(findElementByAttribute(root, "db_version", "version", "114 ").isNull());
        int value = 42;
        // A null element makes intAttribute return false and leaves the target value (42)
        // untouched.
        QVERIFY(!intAttribute(QDomElement(), "content", value));
        QCOMPARE(value, 42);
        QVERIFY(intAttribute(findElementByAttribute(root, "db_version", "version", 114), "content", value));
        QCOMPARE(value, 8);
        QVERIFY(versionsFileUrl().endsWith("/versions.xml"));
        QVERIFY(versionsFileUrl().startsWith("https://"));
    }

    // Runs against the versions.xml shipped in resources, which QFINDTESTDATA locates relative to
    // the test source.
    void shippedFile()
    {
        // The shipped file has an entry for every database version from 101 up to 114.
        QFile file(QFINDTESTDATA("../../resources/database/versions.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument doc;
        QVERIFY(loadVersionsDocument(doc, file.readAll()));
        for (int v = 101; v <= 114; ++v) {
            int c = 0, m = 0;
            // The version number is the failure message, so a failing run names the first database
            // version without a usable entry.
            QVERIFY2(dbVersionContentRange(doc, v, c, m), qPrintable(QString::number(v)));
        }
        QString current, date, update, news;
        // Program id 2 must also be present in the shipped file.
        QVERIFY(programVersionInfo(doc, 2, current, date, update, news));
    }
};
VELNOR_TEST_CLASS(VersionsFileTest);

#include "tst_versionsfile.moc"
