// The chord-symbol button, combo box, delegate and frames.
#include "instruments/chordpads/chordsymboltext.h"
#include "instruments/chordpads/chordwidgets.h"
#include "instruments/chordpads/jazzchordframe.h"

#include "support/testmain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>

namespace {

// Measuring with no paint device gives the symbol size the widgets are compared against.
QSize measured(bool jazz, const QString &text)
{
    TChordSymbolText measure;
    return measure.draw(jazz, text, false, QRect(), false, Qt::black);
}

// The expected minimum width is the style's group-box size around the content, but never below the
// application's global strut width.
int groupBoxWidth(const QWidget *w, int contentWidth, int height)
{
    return qMax(w->style()->sizeFromContents(QStyle::CT_GroupBox, nullptr, QSize(contentWidth, height), w).width(),
                QApplication::globalStrut().width());
}

} // namespace

class TestChordWidgets : public QObject
{
    Q_OBJECT
private slots:
    // Frame heights are fixed, 32 for roman and 30 for jazz, whatever the text; even a four-line
    // roman symbol does not grow the frame.
    void frameHeights_data()
    {
        QTest::addColumn<bool>("jazz");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("height");
        QTest::newRow("roman empty") << false << QString() << 32;
        QTest::newRow("roman tall") << false << "V|9|7|5|3" << 32;
        QTest::newRow("jazz empty") << true << QString() << 30;
        QTest::newRow("jazz") << true << "C|Maj!7!|" << 30;
    }

    void frameHeights()
    {
        QFETCH(bool, jazz);
        QFETCH(QString, text);
        QFETCH(int, height);
        TChordFrame frame;
        frame.setJazz(jazz);
        frame.setChord(text);
        QCOMPARE(frame.minimumSizeHint().height(), height);
    }

    void frameWidths()
    {
        TChordFrame frame;
        // (-1, -1) is the measured size before any chord has been set.
        QCOMPARE(frame.measuredSize(), QSize(-1, -1));
        // A minimum chord width larger than the text's width sets the content width.
        frame.setMinimumChordWidth(50);
        QCOMPARE(frame.minimumSizeHint().width(), groupBoxWidth(&frame, 50, 32));

        frame.setMinimumChordWidth(0);
        frame.setChord(QStringLiteral("I"));
        const int narrow = measured(false, QStringLiteral("I")).width();
        // The "I" must be narrower than 20 pixels, or the selected case below could not show the
        // widening.
        QVERIFY(narrow < 20);
        QCOMPARE(frame.minimumSizeHint().width(), groupBoxWidth(&frame, narrow, 32));
        frame.setSelected(true);
        QCOMPARE(frame.property("selected").toBool(), true);
        // A selected frame gets a content width of at least 20, and deselecting returns it to the
        // measured width.
        QCOMPARE(frame.minimumSizeHint().width(), groupBoxWidth(&frame, 20, 32));
        frame.setSelected(false);
        QCOMPARE(frame.minimumSizeHint().width(), groupBoxWidth(&frame, narrow, 32));
    }

    // The jazz flag only affects the next setChord; changing it alone keeps the old measurement,
    // so the flag has to be set before the text.
    void jazzFlagAfterChordKeepsMeasurement()
    {
        TChordFrame frame;
        const QString text = QStringLiteral("V|7");
        frame.setChord(text);
        QCOMPARE(frame.measuredSize(), measured(false, text));
        frame.setJazz(true);
        QCOMPARE(frame.measuredSize(), measured(false, text));
        frame.setChord(text);
        QCOMPARE(frame.measuredSize(), measured(true, text));
    }

    void frameClicksAndDisabledFrameSwallowsThem()
    {
        TChordFrame frame;
        frame.resize(60, 32);
        frame.show();
        QSignalSpy spy(&frame, &TChordFrame::clicked);
        // A right click also emits clicked.
        QTest::mouseClick(&frame, Qt::RightButton);
        QCOMPARE(spy.count(), 1);
        // Once the frame is disabled, a left click no longer emits clicked.
        frame.setEnabled(false);
        QTest::mouseClick(&frame, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
    }

    // A highlight set once survives selecting and deselecting.
    void highlightIsSticky()
    {
        TChordFrame frame;
        QVERIFY(!frame.property("highlighted").toBool());
        frame.setHighlighted();
        frame.setSelected(true);
        frame.setSelected(false);
        QVERIFY(frame.property("highlighted").toBool());
    }

    void buttonSizeHintFitsSymbol()
    {
        TChordButton button;
        // Checkable and auto-exclusive buttons act like radio buttons, with one checked at a time
        // among their siblings.
        QVERIFY(button.isCheckable());
        QVERIFY(button.autoExclusive());
        button.setChord(QStringLiteral("viiø|4|3/V"));
        // The size hint must leave room for the whole symbol in both roman and jazz mode.
        QVERIFY(button.sizeHint().width() >= measured(false, button.chord()).width());
        button.setJazz(true);
        button.setChord(QStringLiteral("C|min!7(b5)!|"));
        QVERIFY(button.sizeHint().width() >= measured(true, button.chord()).width());
    }

    // setIsJazz on the combo reaches its item delegate, whose row size is the symbol's size plus 8
    // pixels of height.
    void delegateRowsGrowByEight()
    {
        TChordCombo combo;
        combo.setIsJazz(true);
        combo.addItem(QStringLiteral("Maj!7"), 5);
        combo.addItem(QStringLiteral("min!9(b5)"), 6);
        auto *delegate = qobject_cast<TChordDelegate *>(combo.view()->itemDelegate());
        QVERIFY(delegate);
        QVERIFY(delegate->jazz);
        QStyleOptionViewItem option;
        for (int row = 0; row < 2; ++row) {
            const QModelIndex index = combo.model()->index(row, 0);
            const QSize symbol = measured(true, index.data().toString());
            QCOMPARE(delegate->sizeHint(option, index), QSize(symbol.width(), symbol.height() + 8));
        }
    }

    // The jazz frame's height stays 30 with or without text, and setting the same chord again
    // leaves the text width unchanged.
    void jazzFrameMeasuresOnce()
    {
        TJazzChordFrame frame;
        QCOMPARE(frame.minimumSizeHint().height(), 30);
        frame.setChord(QStringLiteral("C|Maj!7!|"));
        const int width = frame.textWidth();
        QVERIFY(width >= measured(true, frame.chord()).width());
        frame.setChord(QStringLiteral("C|Maj!7!|"));
        QCOMPARE(frame.textWidth(), width);
        QVERIFY(frame.minimumSizeHint().width() >= width);
        QCOMPARE(frame.minimumSizeHint().height(), 30);
    }

    // Selecting gives a plain frame with a 2-pixel line; deselecting goes back to a sunken frame
    // with a 1-pixel line.
    void jazzFrameSelection()
    {
        TJazzChordFrame frame;
        frame.setSelected(true);
        QCOMPARE(frame.lineWidth(), 2);
        QCOMPARE(frame.frameShadow(), QFrame::Plain);
        QVERIFY(frame.isSelected());
        frame.setSelected(false);
        QCOMPARE(frame.lineWidth(), 1);
        QCOMPARE(frame.frameShadow(), QFrame::Sunken);
        // highlightFrame is a free function that sets the same "highlighted" property the other
        // frames use.
        highlightFrame(&frame);
        QVERIFY(frame.property("highlighted").toBool());
    }
};

VELNOR_TEST_CLASS(TestChordWidgets);
#include "tst_chordwidgets.moc"
