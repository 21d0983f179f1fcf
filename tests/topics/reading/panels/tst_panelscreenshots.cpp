// Every panel type made as a lesson page makes it, at its form's size, shown and grabbed into the test's
// build folder for a look (run this class under xvfb-run to see them drawn by a real window system).
#include "panelstestutil.h"

#include "core/taskresult.h"
#include "notation/notationfonts.h"
#include "runtime/panelregistry.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "uiwidgets/tlistwidget.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <memory>

// Each data row makes one panel, optionally sets a single property, shows it at its fixed starting
// size and saves a PNG named after the row's tag.
class PanelScreenshots : public QObject
{
    Q_OBJECT
private slots:
    // Fonts are loaded after the catalogues. A missing music font skips every row, with the
    // loader's text as the reason.
    void initTestCase()
    {
        panelstest::useLocalDevices();
        QString error;
        QVERIFY2(panelstest::loadCatalogues(error), qPrintable(error));
        TTaskResult fonts;
        if (!notation::loadMusicFonts(fonts))
            QSKIP(qPrintable(QStringLiteral("The music font is missing: ") + fonts.fullText()));
    }

    // An empty parameter leaves the panel as made. chord_info and inskey_info appear twice with
    // different settings, and their distinct tags keep the image files apart.
    void grabEveryPanel_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("value");
        QTest::newRow("absolute pitch") << "absolute_pitch_info" << "" << "";
        QTest::newRow("chord") << "chord_info" << "showVoiced" << "true";
        QTest::newRow("chord jazz") << "chord_info" << "showJazzSymbols" << "true";
        QTest::newRow("harmony chords") << "harmony_chords_info" << "" << "";
        QTest::newRow("chord-scale") << "choscarel_info" << "" << "";
        QTest::newRow("concept") << "concept_info" << "conceptNumbers" << "1,2,6,7";
        QTest::newRow("guitar symbol") << "guitar_symbol_info" << "" << "";
        QTest::newRow("instrument key") << "inskey_info" << "insNumbers" << "10";
        QTest::newRow("instrument range") << "inskey_info" << "showRange" << "true";
        QTest::newRow("instrument knowledge") << "inskno_info" << "" << "";
        QTest::newRow("instrument recognition") << "insrec_info" << "" << "";
        QTest::newRow("polyrhythm") << "polrhy_info" << "" << "";
        QTest::newRow("scale") << "scale_info" << "scaleNumbers" << "4,1,2";
        QTest::newRow("scale home key") << "scale_home_info" << "" << "";
        QTest::newRow("symbol") << "symbol_info" << "" << "";
        QTest::newRow("term") << "term_info" << "" << "";
    }
    void grabEveryPanel()
    {
        QFETCH(QString, typeName);
        QFETCH(QString, parameter);
        QFETCH(QString, value);
        std::unique_ptr<QWidget> panel(panelregistry::create(typeName, 1));
        QVERIFY(panel);
        // setProperty returns true only for a property the class declares, so a misspelt parameter
        // fails the row instead of adding a dynamic property. The QString value is converted to
        // the property's type.
        if (!parameter.isEmpty())
            QVERIFY(panel->setProperty(qPrintable(parameter), value));
        panel->setFixedSize(panel->size());
        QVERIFY(panelstest::showAndSettle(panel.get()));
        // Settles once more after showing, before the grab.
        velnor::test::settle();
        // Blanks in the tag become dashes, so the "chord jazz" row writes "panel-chord-jazz.png".
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        const QString path = QDir(QStringLiteral(VELNOR_PANEL_GRAB_DIR)).filePath(QStringLiteral("panel-%1.png").arg(name));
        // grab() renders the panel into a pixmap. Both the save and a non-empty file on disk are
        // required.
        QVERIFY(panel->grab().save(path));
        QVERIFY(QFileInfo(path).size() > 0);
    }
};

VELNOR_TEST_CLASS(PanelScreenshots);
#include "tst_panelscreenshots.moc"
