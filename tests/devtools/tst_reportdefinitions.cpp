// The supplied report definitions through the report loader: the folder of definition files fills
// every English row of g_report_xml, byte for byte the files, and exactly what the database build
// stored.
#include "devtools/medialoaders.h"

#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Reads every en_US row of G_REPORT_XML into a map keyed by report file name. A failing query
// yields a single "error" entry instead of an empty map, so the key comparisons in the test fail
// and show the database message.
QMap<QString, QByteArray> storedDefinitions(const QSqlDatabase &db)
{
    QMap<QString, QByteArray> stored;
    QSqlQuery query(db);
    if (!query.exec("select REPORT_FILENAME, REPORT_XML from G_REPORT_XML where LANGUAGE_CODE = 'en_US'"))
        return {{"error", query.lastError().text().toUtf8()}};
    while (query.next())
        stored.insert(query.value(0).toString(), query.value(1).toByteArray());
    return stored;
}

} // namespace

class ReportDefinitionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Records what the build stored, blanks REPORT_XML in every row, reloads the folder, and then
    // requires each reloaded definition to equal both its .xml file and the value the build
    // stored.
    void loaderStoresWhatTheBuildStored()
    {
        TestDatabase fixture;
        QSqlDatabase db = fixture.open();
        QVERIFY2(db.isOpen(), qPrintable(fixture.error()));
        const QMap<QString, QByteArray> built = storedDefinitions(db);
        QVERIFY(!built.isEmpty());
        QSqlQuery clear(db);
        QVERIFY(clear.exec("update G_REPORT_XML set REPORT_XML = null"));

        const QString folder = QStringLiteral(VELNOR_SOURCE_DIR "/resources/database/reports/");
        // An empty list from the loader means it reported no problem for any file.
        QCOMPARE(loadReportXml(db, folder, QStringLiteral("en_US")), QStringList());
        const QMap<QString, QByteArray> loaded = storedDefinitions(db);
        // Equal key lists mean the loader filled exactly the reports the build had stored, with
        // none missing and none extra.
        QCOMPARE(loaded.keys(), built.keys());
        for (auto it = loaded.cbegin(); it != loaded.cend(); ++it) {
            QFile file(folder + it.key() + ".xml");
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QByteArray bytes = file.readAll();
            QCOMPARE(it.value(), bytes);
            // The stored value is compared with the file bytes, not with the loaded value, so a
            // mismatch names the report.
            QVERIFY2(built.value(it.key()) == bytes, qPrintable(it.key() + " differs from the built database"));
        }
        db = QSqlDatabase();
    }
};

VELNOR_TEST_CLASS(ReportDefinitionsTest);
#include "tst_reportdefinitions.moc"
