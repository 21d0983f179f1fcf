// The chord-progression windows and result pages as they are laid out, over many progressions of every
// supplied level: no answer box, roman numeral or row label lies over anything the score draws (note,
// stem, accidental, staff or ledger line: the score's own drawing, as rectangles); the two numeral rows
// of a result are named; the windows and result pages fit a 1366 x 768 screen without scrolling their music.
#include "database/topiclevelbatch.h"
#include "generators/harmonydata.h"
#include "instruments/chordpads/choprobuttons.h"
#include "instruments/chordpads/chordgridnotation.h"
#include "instruments/chordpads/chordpadhooks.h"
#include "instruments/chordpads/chordwidgets.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "records/curriculum/level.h"
#include "runtime/question/resultpage.h"
#include "support/dbtestutil.h"
#include "writevoice.h"
#include "support/drawnrects.h"
#include "support/screenshots.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "theory/timesig.h"
#include "theory/key.h"
#include "topicsframework/topicmanager.h"
#include "topics/harmony/progressions/choprodrill.h"
#include "topics/harmony/progressions/choprodrillform.h"
#include "topics/harmony/progressions/choprolevel.h"
#include "core/random.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <climits>
#include <memory>

using velnor::test::TestDatabase;

// Shared fixture for the layout tests: one test database, the topic manager that makes levels,
// drills and windows, and the objects that must outlive a single test function.
class ProgressionLayoutTest : public QObject
{
    Q_OBJECT

    TestDatabase m_db;
    // The open connection that initTestCase fills through VERIFY_OPEN; every read below goes
    // through it.
    QSqlDatabase db;
    TTopicManager manager;
    // Parent of every drill this test makes, so the drills live until the test object is destroyed
    // rather than ending with the test function that made them.
    QObject owner;
    // Each topic level read by drillOn is moved here after its drill takes it, so the level lives
    // on for the rest of the run instead of ending with the function that read it.
    std::vector<std::unique_ptr<TTopicLevel>> m_levels;

    QList<int> suppliedLevels(int topic) { return velnor::test::suppliedLevels(db, topic); }

    // Reads the general level row by number, then the topic's own row through a one-level batch,
    // and hands the level to a new drill; on a failed read it writes the result's text to *error
    // and returns nullptr, so error must point to a string.
    TChoProDrill *drillOn(int topic, int number, QString *error)
    {
        TLevel level;
        TTaskResult result;
        if (!level.readByNumber(result, db, number, false)) {
            *error = result.fullText();
            return nullptr;
        }
        // Topic 157 keeps its levels in M_CHOPRO; any other topic, here 158, keeps them in
        // M_ADVCHOPRO.
        const QString table = topic == 157 ? QStringLiteral("M_CHOPRO") : QStringLiteral("M_ADVCHOPRO");
        // The static cast rests on the manager making a TChoProLevel for both topics, which
        // topicsAreRegistered in the progression test checks.
        std::unique_ptr<TChoProLevel> topicLevel(static_cast<TChoProLevel *>(manager.createLevel(topic)));
        topicLevel->setLevel(level);
        TTopicLevelBatch batch(db);
        batch.addLevel(number, topic, table);
        // The level is read only when the batch loaded, and either failure leaves its text in the
        // same result.
        if (!batch.load(result, false) || !topicLevel->read(result, batch, table, TPitchRange())) {
            *error = result.fullText();
            return nullptr;
        }
        auto *drill = qobject_cast<TChoProDrill *>(manager.createDrill(topic, &owner));
        drill->database = db;
        drill->useTopicLevel(topicLevel.get(), {});
        // The level moves here only after useTopicLevel has taken its pointer; moving the
        // unique_ptr keeps the object at the same address.
        m_levels.push_back(std::move(topicLevel));
        return drill;
    }

    // The drill window inside a screen of 1366 x 768 (the test's own screen is smaller), which owns it.
    TChoProDrillForm *formOnScreen(TChoProDrill *drill, QWidget &screen)
    {
        // The screen's own size; answersKeepOffTheMusic later sizes the form to 1326 x 688, which
        // is 40 px narrower and 80 px lower than this.
        screen.resize(1366, 768);
        // The form is made without a parent and then set into the screen with Qt::Widget, so it
        // becomes a child widget rather than a top-level window, and the screen deletes it when
        // the test's QWidget goes out of scope.
        auto *form = qobject_cast<TChoProDrillForm *>(manager.createDrillForm(drill, nullptr));
        if (form)
            form->QWidget::setParent(&screen, Qt::Widget);
        screen.show();
        return form;
    }

    // What the widgets placed over a notation's score overlap of its drawing.
    static QStringList collisions(TNotation *notation, const QString &where)
    {
        // One line per pair of a placed widget and a drawn item it covers; an empty list means
        // nothing overlaps.
        QStringList found;
        const QList<velnor::test::DrawnRect> drawn = velnor::test::drawnRects(notation);
        // Only widgets placed straight on the canvas count; anything inside a chord frame or label
        // is judged through its parent's rectangle.
        for (QWidget *w : notation->canvasWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Visibility is judged relative to the canvas, so a widget the canvas hides is skipped
            // whether or not its window is on screen.
            if (!w->isVisibleTo(notation->canvasWidget()))
                continue;
            QRect r = w->geometry();
            // A label counts only by its contents rectangle, mapped into canvas coordinates, so
            // its margins and frame may overlap the drawing without a report.
            if (auto *label = qobject_cast<QLabel *>(w))
                r = QRect(label->mapTo(notation->canvasWidget(), label->contentsRect().topLeft()),
                          label->contentsRect().size());
            // The report names a chord frame by its chord, a label by its text, and any other
            // widget by its class name.
            const QString text = qobject_cast<TChordFrame *>(w) ? static_cast<TChordFrame *>(w)->chord()
                                 : qobject_cast<QLabel *>(w) ? static_cast<QLabel *>(w)->text()
                                                             : w->metaObject()->className();
            for (const QString &o : velnor::test::overlaps(r, drawn))
                found << QStringLiteral("%1: '%2' at %3,%4 %5x%6 over %7")
                             .arg(where, text)
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.width())
                             .arg(r.height())
                             .arg(o);
        }
        return found;
    }

private slots:
    // Every test depends on these loads in this order: database, topics, time signature and
    // tonality tables, harmony data, then the chord pad hooks; loadHarmonyData must leave its
    // messages empty.
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        VERIFY_OK(result, manager.load(result, db, 2));
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db) && TTonalityData::instance().load(result, db));
        QStringList messages;
        loadHarmonyData(THarData::instance(), db, messages);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        installChordPadHooks();
    }

    // The drill window at the largest size a 1366 x 768 screen gives it, from what the score draws: the
    // two staves of the grand staff leave white between the alto's lowest ink and the tenor's highest
    // wherever they stand over each other, and a time signature stands clear of the key signature.
    void grandStaffBreathes_data() { answersKeepOffTheMusic_data(); }

    // Up to four questions per level, each laid out at the largest window size, with the music's
    // drawn rectangles measured for the gap between the staves and for the space after the key
    // signature.
    void grandStaffBreathes()
    {
        QFETCH(int, topic);
        QFETCH(int, level);
        QString error;
        TChoProDrill *drill = drillOn(topic, level, &error);
        QVERIFY2(drill, qPrintable(error));
        QWidget screen;
        TChoProDrillForm *form = formOnScreen(drill, screen);
        QVERIFY(form);
        QStringList found;
        for (int i = 0; i < 4; ++i) {
            // The seed is the same on every run: question 2 of a level uses testSeed() + level ×
            // 37 + 2.
            seedRandom(velnor::test::testSeed() + unsigned(level) * 37u + unsigned(i));
            // generateQuestion returns an empty string on success and an error text otherwise; a
            // question it fails to make is skipped and adds nothing.
            if (!drill->generateQuestion().isEmpty())
                continue;
            form->show();
            form->showDrill();
            form->resize(1326, 688);
            // Events are processed after the resize so the layout and the score's drawing settle
            // before they are measured.
            QCoreApplication::processEvents();
            TNotation *n = form->progression;
            TNotationScore *score = n->score();
            const QList<velnor::test::DrawnRect> drawn = velnor::test::drawnRects(n);
            // The least white allowed is the larger of 3 px and 5 score units in pixels.
            const int clearance = qMax(3, score->toPixels(5));
            // The staff lines (long horizontal lines), five to a staff, two staves to a system.
            QList<int> lines;
            // A staff line is drawn as a "line" at most 2 px high and over 100 px wide; a y
            // already taken counts once, so a line drawn in several pieces at one height gives one
            // entry.
            for (const velnor::test::DrawnRect &d : drawn)
                if (d.kind == QLatin1String("line") && d.rect.height() <= 2 && d.rect.width() > 100 && !lines.contains(d.rect.y()))
                    lines << d.rect.y();
            // Sorted from the top, each run of ten is one system: entries 0 to 4 are the upper
            // staff and 5 to 9 the lower.
            std::sort(lines.begin(), lines.end());
            // Only whole systems count: 23 lines give systems 0 and 1 and leave the last three
            // unused.
            for (int system = 0; (system + 1) * 10 <= lines.size(); ++system) {
                const int trebleBottom = lines.at(system * 10 + 4);
                const int bassTop = lines.at(system * 10 + 5);
                const int middle = (trebleBottom + bassTop) / 2;
                QList<QRect> upper, lower;
                for (const velnor::test::DrawnRect &d : drawn) {
                    const QRect &r = d.rect;
                    // Skipped: ink wholly above the upper staff's bottom line or wholly below the
                    // lower staff's top line, anything spanning the whole gap, and anything over
                    // 100 px wide, such as the staff lines.
                    if (r.bottom() <= trebleBottom || r.top() >= bassTop || (r.top() <= trebleBottom && r.bottom() >= bassTop)
                        || r.width() > 100)
                        continue;
                    // Ink belongs to the upper staff if it reaches that staff's bottom line, or if
                    // it lies in the gap with its centre above the middle; with lines at 100 and
                    // 160 the middle is 130, so ink from 110 to 125 is upper and ink from 135 to
                    // 150 is lower.
                    const bool treble = r.top() <= trebleBottom || (r.bottom() < bassTop && r.center().y() < middle);
                    (treble ? upper : lower) << r;
                }
                // Pairs are compared only where they share some x; a gap below the clearance is
                // reported, and so is a negative one where the ink overlaps.
                for (const QRect &u : upper)
                    for (const QRect &l : lower)
                        if (u.right() >= l.left() && l.right() >= u.left() && l.top() - u.bottom() < clearance)
                            found << QStringLiteral("%1 question %2 system %3: %4 px between the staves' ink at x %5")
                                         .arg(level).arg(i).arg(system).arg(l.top() - u.bottom()).arg(u.left());
            }
            // The key signature's last accidental and the time signature's first figure.
            int time = INT_MAX;
            // time ends as the leftmost left edge of any glyph numbered 34 to 43, or stays INT_MAX
            // when none is drawn.
            for (const velnor::test::DrawnRect &d : drawn) {
                // A drawn kind "glyph N" gives N from the text after its six-character prefix; any
                // other kind gives -1, which neither range takes.
                const int glyph = d.kind.startsWith(QLatin1String("glyph ")) ? d.kind.mid(6).toInt() : -1;
                if (glyph >= 34 && glyph <= 43)
                    time = qMin(time, d.rect.left());
            }
            // Only glyphs 1 to 5 left of the time signature count, so those later in the score
            // cannot move key past it.
            int key = INT_MIN;
            for (const velnor::test::DrawnRect &d : drawn) {
                const int glyph = d.kind.startsWith(QLatin1String("glyph ")) ? d.kind.mid(6).toInt() : -1;
                if (glyph >= 1 && glyph <= 5 && d.rect.left() < time)
                    key = qMax(key, d.rect.right());
            }
            // A report is made only when both were found and less than 8 score units lie between
            // them.
            if (key != INT_MIN && time != INT_MAX && time - key < score->toPixels(8))
                found << QStringLiteral("%1 question %2: time signature %3 px after the key signature").arg(level).arg(i).arg(time - key);
            // Pictures are saved only with VELNOR_SCREENSHOT_DIR set, and only for question 0 of
            // each level.
            const QString shots = qEnvironmentVariable("VELNOR_SCREENSHOT_DIR");
            if (!shots.isEmpty() && i == 0)
                form->grab().save(QStringLiteral("%1/progression_%2_grandstaff.png").arg(shots).arg(level));
        }
        // The same fault can be found more than once; at most twenty lines are printed.
        found.removeDuplicates();
        QVERIFY2(found.isEmpty(), qPrintable(found.mid(0, 20).join('\n')));
    }

    // For the eye, under a window manager on a 1366 x 768 screen (VELNOR_SCREENSHOT_DIR set, an X server):
    // the highest advanced progression level's window over a main window, as the question runner places it.
    void progressionOnTheScreen()
    {
        // Skipped unless a picture directory is given and the platform plugin is xcb.
        if (qEnvironmentVariableIsEmpty("VELNOR_SCREENSHOT_DIR") || QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Pictures of the screen only under an X server with VELNOR_SCREENSHOT_DIR set.");
        const QList<int> levels = suppliedLevels(158);
        QString error;
        // Uses the last level in the supplied list of topic 158.
        TChoProDrill *drill = drillOn(158, levels.last(), &error);
        QVERIFY2(drill, qPrintable(error));
        velnor::test::LaptopScreen laptop;
        // The anchor window must be exposed before the form is set over it.
        QVERIFY(QTest::qWaitForWindowExposed(laptop.anchor.window()));
        std::unique_ptr<TChoProDrillForm> form(qobject_cast<TChoProDrillForm *>(manager.createDrillForm(drill, nullptr)));
        QVERIFY(form);
        laptop.take(form.get());
        // The anchor is set before startQuestion, so the form is placed against it when the
        // question starts.
        form->setAnchorWindow(&laptop.anchor);
        TTaskResult result;
        QVERIFY2(form->startQuestion(result), qPrintable(result.fullText()));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(velnor::test::saveScreen(QStringLiteral("advanced_progression_%1.png").arg(levels.last())));
    }

    // One row per supplied level of topics 157 and 158, named by its level number;
    // grandStaffBreathes takes the same rows.
    void answersKeepOffTheMusic_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("level");
        for (int topic : {157, 158})
            for (int level : suppliedLevels(topic))
                QTest::addRow("%d", level) << topic << level;
    }

    // Up to six seeded questions per level: the window must fit and keep the music clear, then a
    // wrong answer is entered, and the result page built from it is checked for fit, collisions
    // and row names.
    void answersKeepOffTheMusic()
    {
        QFETCH(int, topic);
        QFETCH(int, level);
        QString error;
        TChoProDrill *drill = drillOn(topic, level, &error);
        QVERIFY2(drill, qPrintable(error));
        // As large as the window may be on the screen, over the main window, with its title bar.
        QWidget screen;
        TChoProDrillForm *form = formOnScreen(drill, screen);
        QVERIFY(form);
        QStringList found;
        int pages = 0;
        for (int i = 0; i < 6; ++i) {
            // The multiplier differs from grandStaffBreathes, 31 against 37, so the two tests draw
            // different questions for a level.
            seedRandom(velnor::test::testSeed() + unsigned(level) * 31u + unsigned(i));
            if (!drill->generateQuestion().isEmpty())
                continue;
            form->show();
            form->showDrill();
            const QString question = QStringLiteral("%1 question %2").arg(level).arg(i);
            // At the largest size the window may take: the music shows whole, without scrolling, and
            // nothing lies over it.
            {
                const QSize size(1326, 688);
                form->resize(size);
                QCoreApplication::processEvents();
                // The window's minimum size hint must fit inside the size it is given, or its
                // layout would be squeezed below what it needs.
                QVERIFY2(form->minimumSizeHint().width() <= size.width() && form->minimumSizeHint().height() <= size.height(),
                         qPrintable(QStringLiteral("%1: needs %2x%3").arg(question).arg(form->minimumSizeHint().width())
                                        .arg(form->minimumSizeHint().height())));
                TNotation *n = form->progression;
                // Neither scroll bar may show and the score's canvas must fit the viewport; the
                // message adds the notation's zoom.
                QVERIFY2(!n->horizontalScrollBar()->isVisible() && !n->verticalScrollBar()->isVisible()
                             && n->canvasWidget()->width() <= n->viewport()->width()
                             && n->canvasWidget()->height() <= n->viewport()->height(),
                         qPrintable(QStringLiteral("%1 at %2x%3 zoom %8: score %4x%5 in %6x%7").arg(question).arg(size.width())
                                        .arg(size.height()).arg(n->canvasWidget()->width()).arg(n->canvasWidget()->height())
                                        .arg(n->viewport()->width()).arg(n->viewport()->height()).arg(n->zoom())));
                found << collisions(form->progression, QStringLiteral("%1 at %2 wide").arg(question).arg(size.width()));
            }
            const QString shots = qEnvironmentVariable("VELNOR_SCREENSHOT_DIR");
            if (!shots.isEmpty() && i == 0)
                form->grab().save(QStringLiteral("%1/progression_%2_question.png").arg(shots).arg(level));

            // A wrong answer: every open chord frame the first chord, every voice to write a step off.
            if (drill->chordsToEnter) {
                // Every enabled cell gets the progression's first chord, and the given first cell
                // is disabled and keeps its own; a cell whose right chord is the first chord stays
                // right, so the chord error count can be zero.
                const int first = drill->chords.first()->dbChord->chordNum;
                for (int c = 0; c < form->progression->cells().size(); ++c)
                    if (form->progression->cells().at(c)->isEnabled())
                        form->progression->setAnswer(c, first, form->chordButtons->chordName(first));
            }
            // Each voice to enter gets its right notes, with the last one lowered by 2 semitones.
            for (int v = 0; v < 4; ++v) {
                if (drill->elementModes[v] != TChoProDrill::Enter)
                    continue;
                TMidiPlayNoteList notes;
                drill->generator.voiceNotes(notes, v);
                notes[notes.size() - 1].setNoteNumber(notes.last().noteNum - 2, true);
                writeVoice(form, v, notes);
            }
            // storeAnswer carries what the form shows into the drill, and checkAnswer judges only
            // that stored answer.
            form->storeAnswer();
            drill->checkAnswer();
            QWidget holder;
            auto *page = static_cast<TResultPageMobile *>(drill->createResultForm(&holder)->pageObject());
            QVERIFY(page);
            // At the size the result window gives it.
            holder.resize(page->windowSize.expandedTo(QSize(900, 700)));
            // The holder was sized to the larger of windowSize and 900 x 700 in each dimension, so
            // a windowSize of 820 x 760 gives 900 x 760; the page takes that size.
            page->resize(holder.size());
            holder.show();
            page->show();
            // As the question runner shows it.
            page->prepareToShow();
            // Events are processed after prepareToShow, so the page's layout is final when it is
            // measured.
            QCoreApplication::processEvents();
            ++pages;
            // A long progression continues on further systems: the page never scrolls its music sideways.
            for (TNotation *n : {page->scoreOne(), page->scoreTwoTop(), page->scoreTwoBottom()})
                if (n && n->isVisibleTo(page))
                    QVERIFY2(!n->horizontalScrollBar()->isVisible() && n->canvasWidget()->width() <= n->viewport()->width(),
                             qPrintable(QStringLiteral("%1 result %2: score %3 wide in %4").arg(level).arg(i)
                                            .arg(n->canvasWidget()->width()).arg(n->viewport()->width())));
            // Only the scores that exist and show on the page are checked.
            for (TNotation *n : {page->scoreOne(), page->scoreTwoTop(), page->scoreTwoBottom()})
                if (n && n->isVisibleTo(page))
                    found << collisions(n, QStringLiteral("%1 result %2").arg(level).arg(i));
            // The numeral rows are named: the right answer's and, where the student's chords differ, theirs.
            QStringList names;
            // Labels named answerRowLabel may sit on any of the three scores; hidden ones are left
            // out.
            for (TNotation *n : {page->scoreOne(), page->scoreTwoTop(), page->scoreTwoBottom()})
                if (n && n->isVisibleTo(page))
                    for (QLabel *label : n->canvasWidget()->findChildren<QLabel *>(QStringLiteral("answerRowLabel")))
                        if (label->isVisibleTo(n->canvasWidget())) {
                            names << label->text();
                            // Whole, not cut at either end.
                            QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text())
                                         && label->x() >= 0,
                                     qPrintable(QStringLiteral("%1 in %2 at %3").arg(label->text())
                                                    .arg(label->contentsRect().width()).arg(label->x())));
                        }
            // The same name may show on more than one score; after duplicates are removed,
            // "Answer" must come first.
            names.removeDuplicates();
            // errorCounts[4] counts wrong chords, and only then does the student's own row show
            // with its name.
            const QStringList named = drill->errorCounts[4] > 0 ? QStringList{"Answer", "Your Answer"} : QStringList{"Answer"};
            QCOMPARE(names, named);
            if (!shots.isEmpty() && i == 0)
                page->grab().save(QStringLiteral("%1/progression_%2_result.png").arg(shots).arg(level));
            page->hide();
            holder.hide();
        }
        // At least one question per level must have made a page, so a level whose every generation
        // fails cannot pass unseen.
        QVERIFY(pages > 0);
        found.removeDuplicates();
        QVERIFY2(found.isEmpty(), qPrintable(found.mid(0, 30).join('\n')));
    }
};

VELNOR_TEST_CLASS(ProgressionLayoutTest);
#include "tst_progressionlayout.moc"
