// The note values as the rhythm notation window draws them, from the score's own drawing (as
// rectangles) in the window on a 1366 x 768 screen: for every flagged value from the quaver to the
// hemidemisemiquaver, plain and dotted, on each line and space the drill uses, stem up and stem down,
// the flags are as many strokes as the value has, a staff space apart, hanging from the stem's end and
// ending clear of the note head; a dot stands beside the head in the head's own space, or in the space
// above a head on a line. Every value of the highest level shows whole, without scrolling, in the window
// at its least size. For the eye, under a window manager (VELNOR_SCREENSHOT_DIR set, an X server), the
// highest level's window with stem-down questions.
#include "rhythmnotationtest.h"

#include "notation/notationfonts.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "support/drawnrects.h"
#include "support/screenshots.h"
#include "support/testdatabase.h"
#include "support/testdesktop.h"
#include "support/testmain.h"
#include "theory/notename.h"
#include "topics/rhythm/notevalues/rhynotdrill.h"
#include "topics/rhythm/notevalues/rhynotdrillform.h"
#include "topics/rhythm/notevalues/rhynotlevel.h"

#include <QGuiApplication>
#include <QTest>
#include <QScrollBar>

#include <algorithm>
#include <memory>

using namespace rhythmtest;

namespace {

struct Place {
    TNoteName name;
    int octave;
    const char *text;
};

// The treble staff's bottom line to its fourth line, where the drill writes its notes.
const Place places[] = {{TNoteNameClass::nnE, 5, "E (line)"}, {TNoteNameClass::nnF, 5, "F (space)"},
                        {TNoteNameClass::nnG, 5, "G (line)"}, {TNoteNameClass::nnA, 5, "A (space)"},
                        {TNoteNameClass::nnB, 5, "B (line)"}, {TNoteNameClass::nnC, 6, "C (space)"},
                        {TNoteNameClass::nnD, 6, "D (line)"}};

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class NoteValueDrawingTest : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<TMRhyNotLevel> level;
    std::unique_ptr<TMRhyNotDrill> drill;

    // The highest level's drill.
    bool openDrill()
    {
        TTaskResult result;
        level = readLevel<TMRhyNotLevel>(result, db, suppliedLevels(db, noteValuesTopic).last(), noteValuesTopic);
        if (!level)
            return false;
        drill = drillOn<TMRhyNotDrill>(level.get(), noteValuesTopic);
        return true;
    }

    std::unique_ptr<TMRhyNotDrillForm> newForm()
    {
        return std::unique_ptr<TMRhyNotDrillForm>(
            static_cast<TMRhyNotDrillForm *>(topic(noteValuesTopic)->createDrillForm(drill.get(), nullptr)));
    }

    // The question shown as the drill shows it, the stem as asked (sdEither: the drill's own choice).
    void show(TMRhyNotDrillForm *form, const TDuration &value, const Place &place, int stem)
    {
        drill->questionNote = TMidiPlayNote(value);
        drill->questionNote.setNote(place.name, place.octave);
        form->showDrill();
        if (stem != sdEither) {
            TNotationScore *score = form->notation->score();
            TMidiPlayNoteList notes;
            notes << drill->questionNote;
            score->part(0)->addPlayNotes(notes, score, 0, stem, true);
            form->notation->refresh();
        }
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        notation::initMusicFonts();
        QVERIFY2(notation::musicFontResult().isOk(), qPrintable(notation::musicFontResult().fullText()));
        QVERIFY(openDrill());
    }

    void flagsAndDotsStandApart_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("dots");
        QTest::addColumn<int>("place");
        QTest::addColumn<int>("stem");
        const char *names[] = {"quaver", "semiquaver", "demisemiquaver", "hemidemisemiquaver"};
        const int values[] = {8, 16, 32, 64};
        for (int v = 0; v < 4; ++v)
            for (int dots : {0, 1})
                for (int p = 0; p < 7; ++p)
                    for (int stem : {int(sdUp), int(sdDown)})
                        QTest::addRow("%s%s, %s, stem %s", dots ? "dotted " : "", names[v], places[p].text,
                                      stem == sdUp ? "up" : "down")
                            << values[v] << dots << p << stem;
    }

    void flagsAndDotsStandApart()
    {
        QFETCH(int, value);
        QFETCH(int, dots);
        QFETCH(int, place);
        QFETCH(int, stem);
        velnor::test::LaptopScreen laptop;
        std::unique_ptr<TMRhyNotDrillForm> form = newForm();
        laptop.take(form.get());
        form->show();
        show(form.get(), TDuration(value, dots), places[place], stem);
        QCoreApplication::processEvents();

        const QList<velnor::test::DrawnRect> drawn = velnor::test::drawnRects(form->notation);
        QList<int> lines;
        QRect head, stemLine;
        QList<QRect> flags, dotRects;
        for (const velnor::test::DrawnRect &d : drawn) {
            if (d.kind == QLatin1String("line") && d.rect.height() == 1 && d.rect.width() > 100)
                lines << d.rect.y();
            else if (d.kind == QLatin1String("glyph 24"))
                head = d.rect;
            else if (d.kind == QLatin1String("glyph 25") || d.kind == QLatin1String("glyph 28"))
                flags << d.rect;
            else if (d.kind == QLatin1String("glyph 31"))
                dotRects << d.rect;
        }
        QVERIFY2(lines.size() == 5 && head.isValid(), "no staff or no note head drawn");
        std::sort(lines.begin(), lines.end());
        const int space = lines.at(1) - lines.at(0);
        // The stem: the long vertical line at the head's side.
        for (const velnor::test::DrawnRect &d : drawn)
            if (d.kind == QLatin1String("line") && d.rect.width() == 1 && d.rect.height() > 2 * space
                && d.rect.height() < 8 * space && d.rect.x() >= head.left() - 1 && d.rect.x() <= head.right() + 1)
                stemLine = d.rect;
        QVERIFY2(stemLine.isValid(), "no stem drawn");
        const bool up = stemLine.top() < head.top();
        QCOMPARE(up, stem == sdUp);

        // As many flags as the value has, each a stroke of its own a staff space from the next.
        const int count = value == 8 ? 1 : value == 16 ? 2 : value == 32 ? 3 : 4;
        QCOMPARE(flags.size(), count);
        std::sort(flags.begin(), flags.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
        for (int i = 1; i < flags.size(); ++i)
            QVERIFY2(flags.at(i).top() - flags.at(i - 1).top() >= space - 1,
                     qPrintable(QStringLiteral("flags at %1 and %2").arg(describe(flags.at(i - 1)), describe(flags.at(i)))));
        // They hang from the stem's end.
        const int flagEnd = up ? flags.first().top() : flags.last().bottom();
        const int stemEnd = up ? stemLine.top() : stemLine.bottom();
        QVERIFY2(qAbs(flagEnd - stemEnd) <= 2,
                 qPrintable(QStringLiteral("stem %1, flags end at %2").arg(describe(stemLine)).arg(flagEnd)));
        // And end clear of the head: across the stem from it, or with white between (a flag that runs
        // into the head reads as a second stem, and the flags can no longer be counted).
        const int stemX = stemLine.x();
        const int least = qMax(2, space / 5);
        for (const QRect &f : qAsConst(flags)) {
            const bool across = (head.center().x() - stemX) * (f.center().x() - stemX) < 0;
            const int white = up ? head.top() - f.bottom() - 1 : f.top() - head.bottom() - 1;
            QVERIFY2(across || white >= least,
                     qPrintable(QStringLiteral("flag %1, head %2: %3 px between").arg(describe(f), describe(head)).arg(white)));
        }

        // A dot beside the head: in the head's space, or in the space above the head's line.
        QCOMPARE(dotRects.size(), dots);
        if (dots == 0)
            return;
        const QRect dot = dotRects.first();
        const int centre = head.center().y();
        // The line under the head's space, or the head's own line: the dot's space lies above it.
        int below = lines.last() + space;
        for (int y : qAsConst(lines))
            if (y >= centre - 1) {
                below = y;
                break;
            }
        const bool onLine = qAbs(below - centre) <= 1;
        const int spaceTop = below - space;
        const int spaceBottom = below;
        QVERIFY2(dot.top() > spaceTop && dot.bottom() < spaceBottom
                     && qAbs(dot.center().y() - (spaceTop + spaceBottom) / 2) <= 1,
                 qPrintable(QStringLiteral("dot %1 for a head at %2 (%3), the space %4..%5")
                                .arg(describe(dot), describe(head), onLine ? QStringLiteral("on a line") : QStringLiteral("in a space"))
                                .arg(spaceTop).arg(spaceBottom)));
        QVERIFY2(dot.left() > head.right() + 1 && dot.left() > stemX + 1,
                 qPrintable(QStringLiteral("dot %1 against head %2 and stem %3").arg(describe(dot), describe(head), describe(stemLine))));
    }

    // Every note and rest of the highest level, on each of the drill's places with the drill's own stem,
    // shows whole in the window at the least size it can have: the staff area does not scroll.
    void everyValueShowsWhole()
    {
        velnor::test::LaptopScreen laptop;
        std::unique_ptr<TMRhyNotDrillForm> form = newForm();
        laptop.take(form.get());
        form->show();
        QStringList scrolled;
        for (const TDuration &value : qAsConst(level->durations))
            for (const Place &place : places) {
                show(form.get(), value, place, sdEither);
                form->resize(form->minimumSizeHint());
                QCoreApplication::processEvents();
                TNotation *n = form->notation;
                if (n->verticalScrollBar()->isVisible() || n->canvasWidget()->height() > n->viewport()->height())
                    scrolled << QStringLiteral("%1 on %2: %3 px of drawing in %4")
                                    .arg(key(value), QLatin1String(place.text))
                                    .arg(n->canvasWidget()->height())
                                    .arg(n->viewport()->height());
                if (value.rest)
                    break;
            }
        QVERIFY2(scrolled.isEmpty(), qPrintable(scrolled.join('\n')));
    }

    // For the eye: the highest level's window over a main window on the desktop, as the question
    // runner places it, with a stem-down demisemiquaver and a stem-down dotted semiquaver.
    void stemDownOnTheScreen()
    {
        if (qEnvironmentVariableIsEmpty("VELNOR_SCREENSHOT_DIR") || QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Pictures of the screen only under an X server with VELNOR_SCREENSHOT_DIR set.");
        velnor::test::LaptopScreen laptop;
        QVERIFY(QTest::qWaitForWindowExposed(laptop.anchor.window()));
        std::unique_ptr<TMRhyNotDrillForm> form = newForm();
        laptop.take(form.get());
        form->setAnchorWindow(&laptop.anchor);
        TTaskResult result;
        QVERIFY2(form->startQuestion(result), qPrintable(result.fullText()));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(!velnor::test::placedFrame(form.get()).isEmpty());
        const QStringList names{QStringLiteral("rhythm_stem_down.png"), QStringLiteral("rhythm_stem_down_dotted.png")};
        const TDuration values[] = {TDuration(32, 0), TDuration(16, 1)};
        for (int i = 0; i < 2; ++i) {
            // The value among the choices, as the answer.
            drill->answerIndex = drill->choices.indexOf(values[i]);
            if (drill->answerIndex < 0) {
                drill->answerIndex = 0;
                drill->choices[0] = values[i];
            }
            show(form.get(), values[i], places[5], sdEither);
            velnor::test::saveDesktopPicture(names.at(i));
        }
    }
};

VELNOR_TEST_CLASS(NoteValueDrawingTest);
#include "tst_notevaluedrawing.moc"
