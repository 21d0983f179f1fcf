// The note palette in a drill window (the probe topic's, with the palette beside its drill buttons): for
// every button layout, what its buttons and keys choose is what a click on the staff enters; its state
// goes through its notation elements into another window; each layout is grabbed for a look.
#include "runtimetestutil.h"

#include "support/modalanswerer.h"
#include "support/testmain.h"

#include "database/resourcefiles.h"
#include "notation/notationbar.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationsystem.h"
#include "notation/notationvoice.h"
#include "notation/notationxml.h"
#include "notationview/inputtuplet.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "ui/stylesheetloader.h"

#include <QBuffer>
#include <QTest>
#include <QToolButton>

using namespace runtimetest;
using velnor::test::MessageBoxAnswerer;

namespace {

// Answers the next tuplet dialog with a ratio.
struct TupletAnswer {
    TupletAnswer(int left, int right)
        : answerer([left, right](QWidget *w) {
              if (auto *dialog = qobject_cast<TfrmInputTuplet *>(w)) {
                  dialog->setRatio(left, right);
                  dialog->close();
              }
          })
    {
    }
    MessageBoxAnswerer answerer;
};

// The probe's window with a palette and a staff to write on: two bars of whole rests under a key signature
// of seven sharps (or flats), so that a note entered without an accidental choice is a sharp (a flat).
struct PaletteWindow {
    PaletteWindow(int layout, int mask) : form(fixture.drill.get(), nullptr)
    {
        palette = form.addNotePalette(layout, TNotePaletteOptions(mask));
        form.resize(760, 420);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        writeStaff();
    }

    void writeStaff(bool flats = false)
    {
        TNotationScore *s = form.notation->score();
        s->reset();
        s->defaultKeySigCount = 7;
        s->defaultKeySigKind = flats ? kkFlats : kkSharps;
        TMidiPlayNoteList rests;
        for (int bar = 0; bar < 2; ++bar)
            rests.append(TMidiPlayNote(TNoteNameClass::nnC, 5, 1, true, 0));
        TNotationPart *part = s->addPart();
        part->addPlayNotes(rests, s, 0, sdEither, true);
        part->editable = true;
        form.notation->setMouseMode(mmEditingNotes, true);
        form.notation->refresh();
    }

    QWidget *canvas() const { return form.notation->canvasWidget(); }
    TNotationScore *score() const { return form.notation->score(); }

    // Clicks on the staff at the start of the first bar; whether a note was entered.
    bool enter()
    {
        TNotationScore *s = score();
        const TNotationBar *bar = s->barAt(0);
        const TNotationMeasure *m = bar->measure(0);
        const QPoint p(s->toPixels(bar->system->position.x + bar->position.x + bar->eventColumn(0)->position.x),
                       s->toPixels(bar->system->position.y + bar->position.y + m->position.y) + 6);
        QTest::mouseMove(canvas(), p);
        QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, p);
        return s->isModified();
    }

    // The first event of the voice slot in the first bar: "n4 d0 r0 a4 tie0 t0:0 v1".
    QString entered(int slot) const
    {
        const TNotationMeasure *m = score()->part(0)->measureAt(0);
        const TNotationVoice *v = m->voiceOrNull(slot);
        if (!v || v->eventCount() == 0)
            return QStringLiteral("nothing in voice %1").arg(slot + 1);
        const TNotationEvent *e = v->event(0);
        const bool note = !e->rest && e->noteCount() > 0;
        return QStringLiteral("n%1 d%2 r%3 a%4 tie%5 t%6:%7 v%8")
            .arg(e->duration)
            .arg(e->dotCount)
            .arg(int(e->rest))
            .arg(note ? e->note(0)->noteName % 5 + 1 : 0)
            .arg(note ? int(e->note(0)->tieKind != 0) : 0)
            .arg(e->hasTuplet() ? e->tupletLeft : 0)
            .arg(e->hasTuplet() ? e->tupletRight : 0)
            .arg(slot + 1);
    }

    DrillFixture fixture;
    probe::DrillForm form;
    TfrmNotePalette *palette = nullptr;
};

// One step: "flats" (the staff under seven flats), "select:N" (the host's selectDuration), "click:btnName",
// "key:<keypad key>" typed on the staff, "ctrl:<key>", "tuplet:L:R" (answers the dialog the next step opens).
void runSteps(PaletteWindow &w, const QStringList &steps)
{
    std::unique_ptr<TupletAnswer> answer;
    for (const QString &step : steps) {
        const QStringList parts = step.split(QLatin1Char(':'));
        const QString &kind = parts.at(0);
        if (kind == QLatin1String("flats")) {
            w.writeStaff(true);
        } else if (kind == QLatin1String("select")) {
            w.palette->selectDuration(parts.at(1).toInt());
        } else if (kind == QLatin1String("tuplet")) {
            answer.reset(new TupletAnswer(parts.at(1).toInt(), parts.at(2).toInt()));
        } else if (kind == QLatin1String("click")) {
            QToolButton *b = w.palette->button(parts.at(1).toLatin1().constData());
            QVERIFY2(b && b->isVisible(), qPrintable(step));
            QTest::mouseClick(b, Qt::LeftButton);
        } else {
            const QKeySequence sequence(parts.at(1));
            const int key = sequence.isEmpty() ? 0 : sequence[0];
            QTest::keyClick(w.canvas(), Qt::Key(key),
                            kind == QLatin1String("ctrl") ? Qt::ControlModifier : Qt::KeypadModifier);
        }
        if (answer && (kind == QLatin1String("click") || kind == QLatin1String("key") || kind == QLatin1String("ctrl"))) {
            QVERIFY2(answer->answerer.answered(), qPrintable(step));
            answer.reset();
        }
    }
}

const char *layoutName(int layout)
{
    static const char *names[] = {"V4Vertical", "V5Horizontal", "V5AccsAll", "V5AccsNoNatural", "V5AccsAllVoices"};
    return names[layout];
}

} // namespace

class TestDrillFormPalette : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        useLocalDevices();
        // The staff draws with the music font of the build's share folder.
        const QByteArray share = qgetenv("VELNOR_SHARE_DIR");
        if (!share.isEmpty())
            setResourceFolder(QString::fromLocal8Bit(share));
    }

    // What each layout shows can be chosen by click, and what has a key by key; the click on the staff
    // enters exactly that.
    void entersWhatIsChosen_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("entered");
        struct Way {
            const char *name;
            // Which layouts show the buttons: bit per layout.
            int layouts;
            const char *steps;
            const char *entered;
        };
        const int all = 0x1f;
        const int full = 0x3; // V4Vertical, V5Horizontal
        const int voices = 0x3 | 0x10;
        const int noNatural = all;
        const int natural = all & ~0x8;
        const Way ways[] = {
            {"quarter by click", full, "select:8 click:btnDur4", "n4 d0 r0 a4 tie0 t0:0 v1"},
            {"quarter by key", full, "select:8 key:4", "n4 d0 r0 a4 tie0 t0:0 v1"},
            {"half by click", full, "select:4 click:btnDur2", "n2 d0 r0 a4 tie0 t0:0 v1"},
            {"half by key", full, "select:4 key:5", "n2 d0 r0 a4 tie0 t0:0 v1"},
            {"eighth by key", full, "select:4 key:PgDown", "n8 d0 r0 a4 tie0 t0:0 v1"},
            {"whole by click", full, "select:4 click:btnDur1", "n1 d0 r0 a4 tie0 t0:0 v1"},
            {"rest by click", full, "select:4 click:btnRest", "n4 d0 r1 a0 tie0 t0:0 v1"},
            {"rest by key", full, "select:4 key:0", "n4 d0 r1 a0 tie0 t0:0 v1"},
            {"dot by click", full, "select:4 click:btnDot1", "n4 d1 r0 a4 tie0 t0:0 v1"},
            {"dot by key", full, "select:4 key:.", "n4 d1 r0 a4 tie0 t0:0 v1"},
            {"double dot by click", full, "select:4 click:btnDot2", "n4 d2 r0 a4 tie0 t0:0 v1"},
            {"tie by click", full, "select:4 click:btnTie", "n4 d0 r0 a4 tie1 t0:0 v1"},
            {"triplet by click", full, "select:8 tuplet:3:2 click:btnTuplet", "n8 d0 r0 a4 tie0 t3:2 v1"},
            {"quintuplet by key", full, "select:8 tuplet:3:2 click:btnTuplet tuplet:5:4 key:-",
             "n8 d0 r0 a4 tie0 t5:4 v1"},
            {"duplet by Ctrl+3", full, "select:4 tuplet:3:2 click:btnTuplet tuplet:2:3 ctrl:3",
             "n4 d0 r0 a4 tie0 t2:3 v1"},
            {"voice 2 by click", voices, "select:4 click:btnVoice2", "n4 d0 r0 a4 tie0 t0:0 v2"},
            {"double flat by click", noNatural, "select:4 click:btnDblFlat", "n4 d0 r0 a1 tie0 t0:0 v1"},
            {"double flat by key", noNatural, "select:4 key:*", "n4 d0 r0 a1 tie0 t0:0 v1"},
            {"flat by click", noNatural, "select:4 click:btnFlat", "n4 d0 r0 a2 tie0 t0:0 v1"},
            {"flat by key", noNatural, "select:4 key:9", "n4 d0 r0 a2 tie0 t0:0 v1"},
            {"natural by click", natural, "select:4 click:btnNatural", "n4 d0 r0 a3 tie0 t0:0 v1"},
            {"natural by key", natural, "select:4 key:7", "n4 d0 r0 a3 tie0 t0:0 v1"},
            {"sharp by click", noNatural, "flats select:4 click:btnSharp", "n4 d0 r0 a4 tie0 t0:0 v1"},
            {"sharp by key", noNatural, "flats select:4 key:8", "n4 d0 r0 a4 tie0 t0:0 v1"},
            {"sharp on and off", noNatural, "flats select:4 click:btnSharp click:btnSharp", "n4 d0 r0 a2 tie0 t0:0 v1"},
            {"double sharp by click", noNatural, "select:4 click:btnDblSharp", "n4 d0 r0 a5 tie0 t0:0 v1"},
            {"double sharp by key", noNatural, "select:4 key:/", "n4 d0 r0 a5 tie0 t0:0 v1"},
        };
        for (int layout = 0; layout <= 4; ++layout)
            for (const Way &way : ways)
                if (way.layouts & (1 << layout))
                    QTest::addRow("%s, %s", layoutName(layout), way.name)
                        << layout << QString::fromLatin1(way.steps).split(QLatin1Char(' '))
                        << QString::fromLatin1(way.entered);
    }
    void entersWhatIsChosen()
    {
        QFETCH(int, layout);
        QFETCH(QStringList, steps);
        QFETCH(QString, entered);
        PaletteWindow w(layout, TNotePaletteOptions::AllMask);
        runSteps(w, steps);
        QVERIFY(w.enter());
        const int slot = entered.endsWith(QLatin1String("v2")) ? 1 : 0;
        QCOMPARE(w.entered(slot), entered);
        // Tie and tuplet last for one note.
        QCOMPARE(w.palette->pressedOptions().mask & (TNotePaletteOptions::Tie | TNotePaletteOptions::Tuplet), 0);
        QVERIFY(!w.score()->prompt()->tied);
        QVERIFY(!w.score()->prompt()->hasTuplet());
    }

    // The palette's state written from one window and read into another gives the same buttons and the
    // same entered note.
    void stateMovesBetweenWindows()
    {
        PaletteWindow first(TfrmNotePalette::V5Horizontal, TNotePaletteOptions::AllButZoomMask);
        runSteps(first, {"select:4", "click:btnSharp", "click:btnVoice2", "tuplet:5:4", "click:btnTuplet"});
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            TNotationXmlWriter writer(&buffer);
            writer.startElement(QStringLiteral("palette"));
            first.palette->writeState(&writer);
        }
        buffer.close();
        QVERIFY(buffer.data().contains("<palette-pressed note-4=\"yes\" sharp=\"yes\" voice-2=\"yes\" tuplet=\"yes\" "
                                       "tuplet-left=\"5\" tuplet-right=\"4\"/>"));

        PaletteWindow second(TfrmNotePalette::V5AccsAllVoices, TNotePaletteOptions::DefaultMask);
        buffer.open(QIODevice::ReadOnly);
        TNotationXmlReader reader(&buffer);
        QCOMPARE(reader.readTopElement(QStringLiteral("palette")), QString());
        QCOMPARE(second.palette->readState(&reader), QString());
        QCOMPARE(second.palette->enabledOptions(), first.palette->enabledOptions());
        QCOMPARE(second.palette->pressedOptions(), first.palette->pressedOptions());
        second.palette->emitSelection();
        QVERIFY(first.enter());
        QVERIFY(second.enter());
        QCOMPARE(second.entered(1), QStringLiteral("n4 d0 r0 a4 tie0 t5:4 v2"));
        QCOMPARE(second.entered(1), first.entered(1));
    }

    // Keys reach the palette only while the staff takes input and the palette shows.
    void keysNeedAShownPalette()
    {
        PaletteWindow w(TfrmNotePalette::V5Horizontal, TNotePaletteOptions::AllMask);
        w.palette->selectDuration(4);
        w.palette->hide();
        QTest::keyClick(w.canvas(), Qt::Key_5, Qt::KeypadModifier);
        QVERIFY(!w.palette->pressedOptions().isSet(TNotePaletteOptions::Half));
        // Hidden, it also switches the prompt off: a click enters nothing.
        w.palette->emitSelection();
        QVERIFY(!w.enter());
        w.palette->show();
        QTest::keyClick(w.canvas(), Qt::Key_5, Qt::KeypadModifier);
        QVERIFY(w.palette->pressedOptions().isSet(TNotePaletteOptions::Half));
        QVERIFY(w.enter());
        QCOMPARE(w.entered(0), QStringLiteral("n2 d0 r0 a4 tie0 t0:0 v1"));
    }

    // Each layout with the options of a host that uses it, after a few choices, grabbed under the skin's
    // style sheet.
    void layoutsForALook_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("V4Vertical") << 0 << 0xfffff << QStringList{"select:4", "click:btnSharp", "click:btnDot1"};
        QTest::newRow("V5Horizontal") << 1 << 0xfff7f << QStringList{"select:8", "click:btnFlat", "click:btnTie"};
        QTest::newRow("V5AccsAll") << 2 << 0x5f08 << QStringList{"select:1", "click:btnNatural"};
        QTest::newRow("V5AccsNoNatural") << 3 << 0x5f08 << QStringList{"select:1", "click:btnDblSharp"};
        QTest::newRow("V5AccsAllVoices") << 4 << 0xfff7f << QStringList{"select:4", "click:btnVoice2", "click:btnFlat"};
    }
    void layoutsForALook()
    {
        QFETCH(int, layout);
        QFETCH(int, mask);
        QFETCH(QStringList, steps);
        TStylesheetLoader skin(2, TStylesheetLoader::styleFileFor(QString()));
        PaletteWindow w(layout, mask);
        runSteps(w, steps);
        QVERIFY(w.enter());
        w.form.notation->refresh();
        QCoreApplication::processEvents();
        const QImage shot = w.form.grab().toImage();
        QVERIFY(!shot.isNull());
        shot.save(QStringLiteral(VELNOR_RUNTIME_GRAB_DIR "/palette_%1.png").arg(QLatin1String(layoutName(layout))));
        qApp->setStyleSheet(QString());
    }
};

VELNOR_TEST_CLASS(TestDrillFormPalette);
#include "tst_drillformpalette.moc"
