// The panel types as lesson pages embed them: every type name makes its panel through the registry,
// each panel offers exactly its parameters as properties, takes them as page texts the way the lesson
// viewer gives them, and fits the size its form starts with.
#include "panelstestutil.h"

#include "records/catalogue/chordlist.h"
#include "runtime/panelregistry.h"
#include "support/testmain.h"
#include "uiwidgets/tlistwidget.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QGroupBox>
#include <QTest>

#include <memory>

namespace {

// One expected panel: the name the registry takes, the class name the made widget must report, a
// base class it must inherit, its form's starting size, and the properties its own class declares.
struct PanelType {
    const char *typeName;
    const char *className;
    const char *baseName;
    // The width must match exactly, while the height is only a lower bound (see the checks at the
    // end of everyTypeMakesItsPanelWithExactlyItsParameters).
    QSize formSize;
    QStringList properties; // "name:type" in declaration order
};

// Built once, on the first call, as a function-local static and returned by reference. Data rows
// can therefore carry a plain index into it. An entry with an empty property list must declare no
// properties of its own.
const QList<PanelType> &panelTypes()
{
    static const QList<PanelType> types = {
        {"absolute_pitch_info", "TAAbsPitInfoWidget", "QGroupBox", {470, 387}, {}},
        {"chord_info", "TMChoInfoWidget", "QGroupBox", {772, 351},
         {"chordNumbers:QString", "showVoiced:bool", "showJazzSymbols:bool", "onlyJazzSymbols:bool", "onlyChoRec:bool"}},
        {"harmony_chords_info", "TAChoProInfoWidget", "QGroupBox", {539, 255}, {}},
        {"choscarel_info", "TMChoScaRelInfoWidget", "QGroupBox", {552, 489}, {}},
        {"concept_info", "TMConInfoWidget", "QGroupBox", {484, 248}, {"conceptNumbers:QString"}},
        {"guitar_symbol_info", "TMGuiSymInfoWidget", "QGroupBox", {438, 356}, {}},
        {"inskey_info", "TMInsKeyInfoWidget", "QGroupBox", {540, 260}, {"insNumbers:QString", "showRange:bool"}},
        {"inskno_info", "TMInsKnoInfoWidget", "QGroupBox", {626, 263}, {"insNumbers:QString"}},
        {"insrec_info", "TMInsRecInfoWidget", "QFrame", {877, 506}, {"insNumbers:QString"}},
        {"polrhy_info", "TMPolRhyInfoWidget", "QFrame", {880, 612}, {}},
        {"scale_info", "TMScaInfoWidget", "QGroupBox", {862, 530}, {"scaleNumbers:QString"}},
        {"scale_home_info", "TMScaHomKeyInfoWidget", "QGroupBox", {426, 433}, {}},
        {"symbol_info", "TMSymInfoWidget", "QGroupBox", {816, 463}, {"symbolNumbers:QString"}},
        {"term_info", "TMTerInfoWidget", "QGroupBox", {538, 300}, {"termNumbers:QString"}},
    };
    return types;
}

// Returns the item texts of the TListWidget child with the given object name, in row order.
// findChild searches all descendants. If no such list exists the result is empty, so a comparison
// against expected texts fails instead of dereferencing null.
QStringList panelListTexts(QWidget *panel, const char *listName)
{
    QStringList out;
    if (auto *list = panel->findChild<TListWidget *>(QLatin1String(listName)))
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
    return out;
}

} // namespace

class PanelFrameTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before any test function in the class. If the catalogues fail to load, the whole
    // class fails with the loader's message.
    void initTestCase()
    {
        panelstest::useLocalDevices();
        QString error;
        QVERIFY2(panelstest::loadCatalogues(error), qPrintable(error));
    }

    // Gives one row per table entry, tagged with its type name (for example "chord_info"),
    // carrying the entry's index.
    void everyTypeMakesItsPanelWithExactlyItsParameters_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < panelTypes().size(); ++i)
            QTest::newRow(panelTypes().at(i).typeName) << i;
    }
    void everyTypeMakesItsPanelWithExactlyItsParameters()
    {
        QFETCH(int, index);
        const PanelType &type = panelTypes().at(index);
        QVERIFY(panelregistry::isRegistered(QLatin1String(type.typeName)));
        // The unique_ptr is the panel's only owner. This is why the next checks demand a panel
        // that exists and has no parent.
        std::unique_ptr<QWidget> panel(panelregistry::create(QLatin1String(type.typeName), 1));
        QVERIFY(panel);
        QVERIFY(!panel->parent());
        // metaObject() reports the most derived class, so a panel made from a base or sibling
        // class fails here.
        QCOMPARE(QLatin1String(panel->metaObject()->className()), QLatin1String(type.className));
        QVERIFY(panel->inherits(type.baseName));
        QStringList properties;
        const QMetaObject *meta = panel->metaObject();
        // Starting at propertyOffset skips every property inherited from QGroupBox, QFrame and
        // QWidget. Only the panel class's own properties are collected, in declaration order.
        for (int p = meta->propertyOffset(); p < meta->propertyCount(); ++p) {
            const QMetaProperty property = meta->property(p);
            // Every own property must be both readable and writable.
            QVERIFY(property.isReadable() && property.isWritable());
            // Each property becomes a "name:type" string such as "showVoiced:bool", the same form
            // as the table.
            properties << QStringLiteral("%1:%2").arg(QLatin1String(property.name()), QLatin1String(property.typeName()));
        }
        // The QStringList comparison is order-sensitive, so reordering the declarations fails as
        // surely as adding or dropping one.
        QCOMPARE(properties, type.properties);
        // The form's own size until a page gives it one (taller where the platform's controls need it).
        QCOMPARE(panel->width(), type.formSize.width());
        QVERIFY(panel->height() >= type.formSize.height());
    }

    // Lookups must be case-sensitive, and every name in the table must be listed by the registry.
    void typeNamesAreExact()
    {
        QStringList names;
        for (const PanelType &type : panelTypes()) {
            names << QLatin1String(type.typeName);
            // Upper-cases only the first letter, so "chord_info" becomes "Chord_info".
            const QString capitalised = QString::fromLatin1(type.typeName).replace(0, 1, QChar::fromLatin1(type.typeName[0]).toUpper());
            // A wrong-case name must give null.
            QVERIFY(!panelregistry::create(capitalised, 0));
        }
        // This only checks inclusion, so the registry may list more names than the table holds.
        for (const QString &name : names)
            QVERIFY(panelregistry::typeNames().contains(name));
    }

    // A page gives its panel the element's width and height: at its starting size every control a
    // layout places keeps its own minimum size inside its parent (a squeezed form pushes controls out).
    void eachPanelFitsItsFormSize_data() { everyTypeMakesItsPanelWithExactlyItsParameters_data(); }
    void eachPanelFitsItsFormSize()
    {
        QFETCH(int, index);
        const PanelType &type = panelTypes().at(index);
        // Made with no page size given, so size() is the form's own starting size.
        std::unique_ptr<QWidget> panel(panelregistry::create(QLatin1String(type.typeName), 0));
        const QSize start = panel->size();
        // Fixing the size stops the layout from growing or shrinking the panel when it is shown.
        // Children are therefore laid out in exactly the starting size, and the check after
        // showing confirms the size held.
        panel->setFixedSize(start);
        QVERIFY(panelstest::showAndSettle(panel.get()));
        QCOMPARE(panel->size(), start);
        int checked = 0;
        // findChildren is recursive. Each nested control is checked against its direct parent's
        // rectangle, not the panel's.
        for (QWidget *child : panel->findChildren<QWidget *>()) {
            // Hidden widgets are skipped, and so are Qt's internal helpers, whose object names
            // begin with "qt_".
            if (!child->isVisible() || child->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // What scroll areas hold scrolls; it is not laid out in the panel.
            bool scrolled = false;
            // Walks from the child's parent up to, but not including, the panel. A scroll area
            // anywhere on that path marks the child as scrolled content. The scroll area itself is
            // still checked.
            for (QWidget *up = child->parentWidget(); up && up != panel.get(); up = up->parentWidget())
                scrolled = scrolled || qobject_cast<QAbstractScrollArea *>(up);
            if (scrolled)
                continue;
            ++checked;
            // geometry() is in the parent's coordinates and rect() starts at 0,0, so the child
            // must lie wholly inside its parent. A failure prints, for example, "chordList at
            // 10,20 240x300 in 772x351".
            QVERIFY2(child->parentWidget()->rect().contains(child->geometry()),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                    .arg(child->objectName())
                                    .arg(child->x())
                                    .arg(child->y())
                                    .arg(child->width())
                                    .arg(child->height())
                                    + QStringLiteral(" in %1x%2").arg(child->parentWidget()->width()).arg(child->parentWidget()->height())));
        }
        // At least three controls must have been checked, so a panel whose children are all hidden
        // or scrolled cannot pass with nothing tested.
        QVERIFY(checked > 2);
    }

    // The list widths the forms fix, as laid out in the form's size.
    void listWidths_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        // Each row gives the panel, its list's object name and an inclusive width range. Rows
        // whose minimum equals their maximum, such as harmony at 130, demand that exact width.
        QTest::newRow("chord") << "chord_info" << "chordList" << 240 << 100000;
        QTest::newRow("harmony") << "harmony_chords_info" << "chordList" << 130 << 130;
        QTest::newRow("chord-scale") << "choscarel_info" << "chordList" << 280 << 100000;
        QTest::newRow("concept") << "concept_info" << "conceptList" << 200 << 200;
        QTest::newRow("instrument key") << "inskey_info" << "instrumentList" << 240 << 100000;
        QTest::newRow("knowledge") << "inskno_info" << "instrumentList" << 160 << 100000;
        QTest::newRow("recognition") << "insrec_info" << "instrumentList" << 190 << 100000;
        QTest::newRow("scale") << "scale_info" << "scaleList" << 190 << 100000;
        QTest::newRow("home key") << "scale_home_info" << "scaleList" << 200 << 100000;
        QTest::newRow("symbol") << "symbol_info" << "symbolList" << 320 << 100000;
        QTest::newRow("term") << "term_info" << "termList" << 200 << 200;
    }
    // Shows the panel fixed at its starting size, as eachPanelFitsItsFormSize does, then checks
    // the named list's width. A failure prints the width the list got.
    void listWidths()
    {
        QFETCH(QString, typeName);
        QFETCH(QString, list);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        std::unique_ptr<QWidget> panel(panelregistry::create(typeName, 0));
        panel->setFixedSize(panel->size());
        QVERIFY(panelstest::showAndSettle(panel.get()));
        auto *widget = panel->findChild<TListWidget *>(list);
        QVERIFY(widget);
        QVERIFY2(widget->width() >= minimum && widget->width() <= maximum, qPrintable(QString::number(widget->width())));
    }

    // Parameters come as page texts: names in any letter case, booleans by Qt's text rule, and the
    // last attribute applied first.
    void parametersArriveAsPageTexts()
    {
        std::unique_ptr<QWidget> panel(panelregistry::create(QStringLiteral("chord_info"), 0));
        // An upper-case attribute name still reaches onlyChoRec, and "False" reads as false.
        panelstest::applyParameters(panel.get(), {{"ONLYCHOREC", "False"}});
        QCOMPARE(panel->property("onlyChoRec").toBool(), false);
        // Each text is applied in turn and must leave showVoiced true.
        for (const char *truth : {"true", "yes", "1"}) {
            panelstest::applyParameters(panel.get(), {{"showvoiced", truth}});
            QVERIFY2(panel->property("showVoiced").toBool(), truth);
        }
        // Upper case and the empty text both read as false.
        for (const char *falsehood : {"false", "FALSE", "0", ""}) {
            panelstest::applyParameters(panel.get(), {{"showVoiced", falsehood}});
            QVERIFY2(!panel->property("showVoiced").toBool(), falsehood);
        }
        // An attribute without a property is ignored.
        panelstest::applyParameters(panel.get(), {{"noSuchThing", "1"}});

        // Written after chordNumbers, showJazzSymbols is applied first and the refill uses jazz names.
        const TChordData *data = TChordList::instance();
        const TChord *named = nullptr;
        // Keeps the last chord in the catalogue whose display form 3, which the jazz panel shows,
        // differs from form 2, which the other panel shows. Without such a chord the order of
        // application cannot be told apart.
        for (const TChord *chord : data->chords)
            if (!chord->jazzName.isEmpty() && chord->displayName(3) != chord->displayName(2))
                named = chord;
        if (!named)
            QSKIP("no supplied chord has a jazz name of its own");
        const QString number = QString::number(named->CHORD_NUM);
        std::unique_ptr<QWidget> jazz(panelregistry::create(QStringLiteral("chord_info"), 0));
        // showJazzSymbols, written last, is applied first. chordNumbers then fills the list with
        // the one chord in form 3.
        panelstest::applyParameters(jazz.get(), {{"chordNumbers", number}, {"showJazzSymbols", "true"}});
        QCOMPARE(panelListTexts(jazz.get(), "chordList"), QStringList{named->displayName(3)});
        std::unique_ptr<QWidget> classical(panelregistry::create(QStringLiteral("chord_info"), 0));
        // Written the other way round, chordNumbers fills the list first. Turning showJazzSymbols
        // on afterwards leaves the entry in form 2.
        panelstest::applyParameters(classical.get(), {{"showJazzSymbols", "true"}, {"chordNumbers", number}});
        QCOMPARE(panelListTexts(classical.get(), "chordList"), QStringList{named->displayName(2)});
    }

    // A quoted value with a blank reaches the panel cut at the blank, opening quote kept: no number.
    void numberListTextsOfBrokenAttributes()
    {
        std::unique_ptr<QWidget> panel(panelregistry::create(QStringLiteral("scale_info"), 0));
        // With no numbers set, the list holds every scale. This is the baseline for the checks
        // below.
        const QStringList everyScale = panelListTexts(panel.get(), "scaleList");
        // A value cut at a blank, with its opening quote kept, leaves the property empty and the
        // list full.
        panelstest::applyParameters(panel.get(), {{"scaleNumbers", "\"1,"}});
        QCOMPARE(panel->property("scaleNumbers").toString(), QString());
        QCOMPARE(panelListTexts(panel.get(), "scaleList"), everyScale);
        // As the expected values show, a comma-separated piece is kept only if it reads as a
        // number. "'1,2" splits into "'1" and "2'", so nothing is kept, while "'1,2,3'" keeps just
        // "2".
        panelstest::applyParameters(panel.get(), {{"scaleNumbers", "'1,2'"}});
        QCOMPARE(panel->property("scaleNumbers").toString(), QString());
        panelstest::applyParameters(panel.get(), {{"scaleNumbers", "'1,2,3'"}});
        QCOMPARE(panel->property("scaleNumbers").toString(), QStringLiteral("2"));
        // An empty value brings the full list back.
        panelstest::applyParameters(panel.get(), {{"scaleNumbers", ""}});
        QCOMPARE(panelListTexts(panel.get(), "scaleList"), everyScale);
    }
};

VELNOR_TEST_CLASS(PanelFrameTest);
#include "tst_panelframe.moc"
