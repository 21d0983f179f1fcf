// The jazz chord pad on the supplied chord catalogue.
#include "instruments/chordpads/chordwidgets.h"
#include "instruments/chordpads/jazchoprobuttons.h"
#include "padfixture.h"

#include "records/catalogue/chord.h"
#include "support/testmain.h"
#include "ui/widgets/tselectscaledegree.h"

#include <QPushButton>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using velnor::test::PadContent;

namespace {

// The (jazz tonality, extension) pairs of the core quality buttons.
const QList<QPair<int, int>> corePairs{{1, 0}, {1, 8}, {2, 0}, {2, 8}, {1, 1}, {1, 3}, {3, 0}, {2, 4}, {1, 5},
                                       {1, 7}, {2, 1}, {2, 5}, {1, 9}, {1, 12}, {3, 1}, {2, 13}, {1, 6}, {5, 0},
                                       {2, 2}, {2, 6}, {1, 10}, {1, 14}, {4, 0}, {1, 11}, {5, 1}};
const QList<int> numberedButtons{39, 3, 2, 55, 54, 46, 15, 40, 41, 21, 52, 31, 6, 50};

QSet<int> expectedCore()
{
    QSet<int> out;
    for (const auto &p : corePairs)
        if (TChord *c = TChordList::instance()->chords.findJazzChord(p.first, p.second))
            out.insert(c->CHORD_NUM);
    return out;
}

QSet<int> expectedOnButtons()
{
    QSet<int> out = expectedCore();
    for (int n : numberedButtons)
        if (TChordList::instance()->chords.findChord(n))
            out.insert(n);
    return out;
}

QSet<int> visibleIds(TJazChoProButtons &pad)
{
    QSet<int> out;
    for (QAbstractButton *b : pad.chordButtons().buttons())
        if (!b->isHidden())
            out.insert(pad.chordButtons().id(b));
    return out;
}

int firstComboChord(TJazChoProButtons &pad, int *group)
{
    for (int g = 1; g <= 4; ++g)
        if (pad.combo(g)->count() > 0) {
            *group = g;
            return pad.combo(g)->valueAt(0, 0);
        }
    return 0;
}

} // namespace

class TestJazChoProButtons : public QObject
{
    Q_OBJECT
private:
    QScopedPointer<PadContent> m_content;

private slots:
    void initTestCase()
    {
        m_content.reset(new PadContent);
        QVERIFY2(m_content->error.isEmpty(), qPrintable(m_content->error));
        QVERIFY(!expectedCore().isEmpty());
    }
    void cleanupTestCase() { m_content.reset(); }

    void buttonsFindTheirChords()
    {
        TJazChoProButtons pad;
        QCOMPARE(pad.coreChords(), expectedCore());
        QSet<int> ids;
        for (QAbstractButton *b : pad.chordButtons().buttons())
            ids.insert(pad.chordButtons().id(b));
        QCOMPARE(ids, expectedOnButtons());
        QCOMPARE(pad.findChildren<TChordButton *>().size(), 39);
        QVERIFY(pad.findChild<QPushButton *>(QStringLiteral("btnClearChord"))->isHidden());
        QCOMPARE(pad.slashPad()->title(), QStringLiteral("Inversions / Slash Chords"));
        QCOMPARE(pad.tonicPad()->title(), QStringLiteral("Tonic Note"));
    }

    void coreOrAll()
    {
        TJazChoProButtons pad;
        pad.setChordSymbols({}, false);
        QCOMPARE(visibleIds(pad), expectedCore());
        for (int g = 1; g <= 4; ++g) {
            QVERIFY(pad.combo(g)->isHidden());
            QCOMPARE(pad.combo(g)->count(), 0);
            QVERIFY(!pad.combo(g)->isEnabled());
        }

        pad.setChordSymbols({}, true);
        QCOMPARE(visibleIds(pad), expectedOnButtons());
        QSet<int> listed;
        for (int g = 1; g <= 4; ++g) {
            QVERIFY(!pad.combo(g)->isHidden());
            QCOMPARE(pad.combo(g)->isEnabled(), pad.combo(g)->count() > 0);
            for (int i = 0; i < pad.combo(g)->count(); ++i)
                listed.insert(pad.combo(g)->valueAt(i, 0));
        }
        QSet<int> expected;
        for (const TChord *c : TChordList::instance()->chords)
            if (!expectedOnButtons().contains(c->CHORD_NUM) && c->hasSymbols() && c->JAZZ_UI_GROUP >= 1
                && c->JAZZ_UI_GROUP <= 4)
                expected.insert(c->CHORD_NUM);
        QCOMPARE(listed, expected);
    }

    void suffixLabels_data()
    {
        QTest::addColumn<QString>("mapped");
        QTest::addColumn<QString>("label");
        QTest::newRow("leading toggle pair dropped") << "!7!alt" << "7alt";
        QTest::newRow("inner toggles kept") << "Maj!7" << "Maj!7";
    }

    void suffixLabels()
    {
        QFETCH(QString, mapped);
        QFETCH(QString, label);
        TJazChoProButtons pad;
        const int id = *expectedCore().begin();
        pad.setChordSymbols({{id, mapped}}, false);
        QCOMPARE(qobject_cast<TChordButton *>(pad.chordButtons().button(id))->chord(), label);
    }

    void plainMajorKeepsItsLabel()
    {
        TJazChoProButtons pad;
        pad.setChordSymbols({}, false);
        TChord *major = TChordList::instance()->chords.findJazzChord(1, 0);
        QVERIFY(major);
        TJazzChord plain;
        plain.chord = major;
        QVERIFY(plain.suffixText({}).isEmpty());
        QCOMPARE(qobject_cast<TChordButton *>(pad.chordButtons().button(major->CHORD_NUM))->chord(), QStringLiteral("Maj"));
    }

    void chosenChordSurvivesRelabelling()
    {
        TJazChoProButtons pad;
        pad.setChordSymbols({}, true);
        const int onButton = *expectedCore().begin();
        pad.setChord(onButton);
        QCOMPARE(pad.chordNum(), onButton);
        pad.setChordSymbols({}, false);
        QCOMPARE(pad.chordNum(), onButton);

        pad.setChordSymbols({}, true);
        int group = 0;
        const int inCombo = firstComboChord(pad, &group);
        if (inCombo == 0)
            QSKIP("The catalogue lists no chord in the combos.");
        pad.setChord(inCombo);
        QCOMPARE(pad.chordNum(), inCombo);
        QCOMPARE(pad.chordButtons().checkedId(), -1);
        pad.setChordSymbols({}, true);
        QCOMPARE(pad.chordNum(), inCombo);
        // No longer listed: nothing chosen.
        pad.setChordSymbols({}, false);
        QCOMPARE(pad.chordNum(), 0);
    }

    void userChoicesSignalOnce()
    {
        TJazChoProButtons pad;
        pad.setChordSymbols({}, true);
        QSignalSpy spy(&pad, &TJazChoProButtons::detailsChanged);
        int group = 0;
        const int inCombo = firstComboChord(pad, &group);
        const int onButton = *expectedCore().begin();
        pad.chordButtons().button(onButton)->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(pad.chordNum(), onButton);
        if (inCombo) {
            pad.combo(group)->setCurrentIndex(0);
            QCOMPARE(spy.count(), 2);
            QCOMPARE(pad.chordButtons().checkedId(), -1);
            QCOMPARE(pad.chordNum(), inCombo);
            pad.chordButtons().button(onButton)->click();
            QCOMPARE(spy.count(), 3);
            QCOMPARE(pad.combo(group)->currentIndex(), -1);
        }
    }

    void clearAndClearAll()
    {
        TJazChoProButtons pad;
        pad.setChordSymbols({}, true);
        pad.setClearButtonsVisible(true);
        TJazzChord chord;
        chord.chord = TChordList::instance()->chords.findChord(*expectedCore().begin());
        chord.root = TScaDeg(5, 0);
        chord.slash = TScaDeg(3, 0);
        QSignalSpy details(&pad, &TJazChoProButtons::detailsChanged);
        QSignalSpy clearAll(&pad, &TJazChoProButtons::clearAll);
        pad.setJazzChord(&chord, TKey::defaultMajor());
        QCOMPARE(details.count(), 0);
        pad.findChild<QPushButton *>(QStringLiteral("btnClearAll"))->click();
        QCOMPARE(clearAll.count(), 1);
        QCOMPARE(details.count(), 0);
        QCOMPARE(pad.chordNum(), chord.chord->CHORD_NUM);
        pad.findChild<QPushButton *>(QStringLiteral("btnClearChord"))->click();
        QCOMPARE(details.count(), 1);
        QCOMPARE(pad.chordNum(), 0);
        QCOMPARE(pad.tonicPad()->degree(), 0);
        QCOMPARE(pad.slashPad()->degree(), 0);
    }

    void jazzChordRoundTrip_data()
    {
        QTest::addColumn<int>("rootDegree");
        QTest::addColumn<int>("rootAccidental");
        QTest::addColumn<int>("slashDegree");
        QTest::newRow("dominant over the third") << 5 << 0 << 7;
        QTest::newRow("flat six") << 6 << -1 << 0;
        QTest::newRow("tonic") << 1 << 0 << 0;
    }

    void jazzChordRoundTrip()
    {
        QFETCH(int, rootDegree);
        QFETCH(int, rootAccidental);
        QFETCH(int, slashDegree);
        TJazChoProButtons pad;
        pad.setChordSymbols({}, true);
        const TKey key(TTonalityClass::tonMajor, 3, false); // E flat major
        TJazzChord in;
        in.chord = TChordList::instance()->chords.findChord(*expectedCore().begin());
        in.root = TScaDeg(rootDegree, rootAccidental);
        in.slash = TScaDeg(slashDegree, 0);
        pad.setJazzChord(&in, key);
        TJazzChord out;
        pad.getJazzChord(out, key);
        QCOMPARE(out.chord, in.chord);
        QCOMPARE(out.root, in.root);
        QCOMPARE(out.slash, in.slash);

        pad.setJazzChord(nullptr, key);
        pad.getJazzChord(out, key);
        QVERIFY(!out.chord);
        QCOMPARE(out.root, TScaDeg(0, 0));
    }

    void rootAloneSignals()
    {
        TJazChoProButtons pad;
        QSignalSpy spy(&pad, &TJazChoProButtons::detailsChanged);
        pad.tonicPad()->letterButton(3)->click();
        QCOMPARE(spy.count(), 1);
        pad.slashPad()->accidentalButton(0)->click();
        QCOMPARE(spy.count(), 2);
    }
};

VELNOR_TEST_CLASS(TestJazChoProButtons);
#include "tst_jazchoprobuttons.moc"
