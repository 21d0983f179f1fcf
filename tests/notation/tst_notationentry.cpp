// Note entry into a voice: each case a voice before, an entry request and the voice after, with the
// warnings the entry shows.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationhooks.h"
#include "notation/notationvoice.h"

#include <QtTest/QTest>

#include <memory>

using namespace notation;
using namespace notationtest;

namespace {

// Values of the "warning" column; any non-zero value expects exactly one warning box, with
// BarLengthWarning selecting the anacrusis ending of the message and any other non-zero value the
// fixed-notes ending.
enum Warn { NoWarning, BarLengthWarning, FixedNotesWarning };

// "<value>[.]*[r|pitch]" with an optional tuplet "t<left>:<right>".
TNotationEntryRequest requestFrom(const QString &token, int index, int options)
{
    // Builds an entry request by parsing the token into a temporary event with the shared test
    // parser and copying its rhythm, pitch and tuplet fields across, so rows can state requests in
    // the same text form as voices.
    TNotationEntryRequest r;
    // The parsed event is only a source of fields and is freed when the function returns.
    std::unique_ptr<TNotationEvent> e(eventFrom(token));
    r.index = index;
    r.duration = e->duration;
    r.dotCount = e->dotCount;
    r.rest = e->rest;
    // Only a non-rest with at least one note supplies a name and octave; a rest leaves the
    // request's own defaults for both.
    if (!e->rest && e->noteCount() > 0) {
        r.noteName = e->firstNoteName();
        r.octave = e->firstNoteOctave();
    }
    // Without a tuplet the request gets base -1 and a 0:0 ratio rather than the parser's leftover
    // values.
    r.tupletBase = e->hasTuplet() ? e->tupletBase : -1;
    r.tupletLeft = e->hasTuplet() ? e->tupletLeft : 0;
    r.tupletRight = e->hasTuplet() ? e->tupletRight : 0;
    r.options = options;
    // Every request works in one bar of 9600 ticks, four quarters of 2400, which is what "4r 4r 4r
    // 4r" exactly fills.
    r.fillDuration = 4;
    r.barLength = 9600;
    r.position = 0;
    return r;
}

} // namespace

class TestNotationEntry : public QObject
{
    Q_OBJECT
private slots:
    // Each test starts with an empty list and a hook that records every warning as "title|text"
    // instead of showing a dialog, so rows can count and inspect warnings.
    void init()
    {
        m_warnings.clear();
        notationhooks::installWarningBox(
            [this](QWidget *, const QString &title, const QString &text) { m_warnings << title + QLatin1Char('|') + text; });
    }
    // Removing the hook keeps later test classes from writing into this object's list after it is
    // gone.
    void cleanup() { notationhooks::installWarningBox(nullptr); }

    void entries_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("chord");
        QTest::addColumn<bool>("entered");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("warning");
        // Options combine with |; most rows extend eoDefault, while a few give explicit flag sets
        // to drop behaviour that eoDefault brings.
        const int def = eoDefault;
        QTest::newRow("quarter into an empty voice") << "" << "4C5" << 0 << def << false << true << "4C5" << 0;
        QTest::newRow("half on the first of four rests")
            << "4r 4r 4r 4r" << "2C5" << 0 << def << false << true << "2C5 4r 4r" << 0;
        // Shortening the half at position 0 to a quarter leaves a quarter gap that is filled with
        // a rest, giving four events.
        QTest::newRow("quarter on a half fills the gap")
            << "2B5 4r 4r" << "4C5" << 0 << def << false << true << "4C5 4r 4r 4r" << 0;
        // A dotted quarter (3600) over B5 and D5 takes the first 1200 ticks of D5; by default D5
        // is removed and its remaining 1200 become an eighth rest, while eoSplitSubsequent in the
        // next row keeps D5 as an eighth.
        QTest::newRow("dotted quarter removes the next quarter")
            << "4B5 4D5 4E5 4F5" << "4.C5" << 0 << def << false << true << "4.C5 8r 4E5 4F5" << 0;
        QTest::newRow("dotted quarter shortens the next quarter")
            << "4B5 4D5 4E5 4F5" << "4.C5" << 0 << (def | eoSplitSubsequent) << false << true << "4.C5 8D5 4E5 4F5"
            << 0;
        // Three quarters plus a half at index 3 would end at 12000, past 9600, so the entry is
        // refused, the voice is unchanged and the bar-length warning appears; the next row differs
        // only in options and lets the half overflow.
        QTest::newRow("half on the last quarter: bar length")
            << "4B5 4B5 4B5 4B5" << "2C5" << 3 << def << false << false << "4B5 4B5 4B5 4B5" << int(BarLengthWarning);
        QTest::newRow("half on the last quarter without the check")
            << "4B5 4B5 4B5 4B5" << "2C5" << 3 << int(eoFillEmptyWithRests | eoAllowTupletsMixed) << false << true
            << "4B5 4B5 4B5 2C5" << 0;
        // With eoAllowDelete, entering the very note already there removes the event without
        // filling its time, so the voice ends up shorter than the bar.
        QTest::newRow("same note deletes") << "4E4 4r 2r" << "4E4" << 0 << (def | eoAllowDelete) << false << true
                                           << "4r 2r" << 0;
        QTest::newRow("same rest deletes") << "4E4 4r 2r" << "4r" << 1 << (def | eoAllowDelete) << false << true
                                           << "4E4 2r" << 0;
        QTest::newRow("same note replaces without delete")
            << "4E4 4r 2r" << "4E4" << 0 << def << false << true << "4E4 4r 2r" << 0;
        // In chord mode a new pitch joins the event, an existing pitch leaves it, and the last
        // remaining pitch is only removed when deletion is allowed.
        QTest::newRow("chord grows") << "4C5 4r 2r" << "4E5" << 0 << def << true << true << "4C5+E5 4r 2r" << 0;
        QTest::newRow("chord shrinks") << "4C5+E5 4r 2r" << "4C5" << 0 << def << true << true << "4E5 4r 2r" << 0;
        QTest::newRow("single chord note is replaced")
            << "4E5 4r 2r" << "4E5" << 0 << def << true << true << "4E5 4r 2r" << 0;
        QTest::newRow("single chord note is deleted")
            << "4E5 4r 2r" << "4E5" << 0 << (def | eoAllowDelete) << true << true << "4r 2r" << 0;
        // With eoChordBaseNotes the entered F#5 replaces the chord's F5 instead of adding a new
        // note.
        QTest::newRow("chord base notes change the accidental")
            << "4C5+F5 4r 2r" << "4F#5" << 0 << (def | eoChordBaseNotes) << true << true << "4C5+F#5 4r 2r" << 0;
        QTest::newRow("chord single note replaces the editable notes")
            << "4C5+E5 4r 2r" << "4G5" << 0 << (def | eoChordSingleNote) << true << true << "4G5 4r 2r" << 0;
        QTest::newRow("triplet eighth into an empty bar")
            << "" << "8C5t3:2/8" << 0 << def << false << true << "8C5t3:2/8" << 0;
        // A triplet eighth is 800 ticks, so its group of three fills the 2400 of the quarter rest
        // and the two missing members become triplet rests.
        QTest::newRow("triplet eighth on a quarter rest completes its group")
            << "4r 4r 2r" << "8C5t3:2/8" << 0 << def << false << true
            << "8C5t3:2/8 8rt3:2/8 8rt3:2/8 4r 2r" << 0;
        // Five quintuplet sixteenths of 480 also span 2400, so the whole triplet group is replaced
        // by the new group padded with quintuplet rests.
        QTest::newRow("another ratio replaces the whole triplet")
            << "8C5t3:2/8 8D5t3:2/8 8E5t3:2/8 4r 2r" << "16F5t5:4/16" << 0 << def << false << true
            << "16F5t5:4/16 16rt5:4/16 16rt5:4/16 16rt5:4/16 16rt5:4/16 4r 2r" << 0;
        // A plain eighth entered on a triplet member takes over that member's tuplet and keeps the
        // group intact.
        QTest::newRow("a triplet member is replaced in place")
            << "8C5t3:2/8 8D5t3:2/8 8E5t3:2/8 4r 2r" << "8G5" << 1 << def << false << true
            << "8C5t3:2/8 8G5t3:2/8 8E5t3:2/8 4r 2r" << 0;
        // Settled: a shorter value on the first note of a triplet keeps the triplet's other notes.
        QTest::newRow("a shorter first triplet note keeps the second")
            << "8C5t3:2/8 8D5t3:2/8 8E5t3:2/8 4r 2r" << "16G5" << 0 << def << false << true
            << "16G5t3:2/8 16rt3:2/8 8D5t3:2/8 8E5t3:2/8 4r 2r" << 0;
        // These refusals show no warning: the voice stays as it was and the warning count stays
        // zero.
        QTest::newRow("dotted into a triplet is refused")
            << "8C5t3:2/8 8D5t3:2/8 8E5t3:2/8 4r 2r" << "8.G5" << 1 << def << false << false
            << "8C5t3:2/8 8D5t3:2/8 8E5t3:2/8 4r 2r" << 0;
        // Only eoCheckBarLength is set here, so eoAllowTupletsMixed is absent and a plain
        // sixteenth may not go into the triplet.
        QTest::newRow("sixteenth into a triplet without mixing is refused")
            << "8C5t3:2/8 8D5t3:2/8 8E5t3:2/8 4r 2r" << "16G5" << 1 << int(eoCheckBarLength) << false << false
            << "8C5t3:2/8 8D5t3:2/8 8E5t3:2/8 4r 2r" << 0;
        QTest::newRow("dotted thirty-second is refused") << "4r 4r 2r" << "32.C5" << 0 << def << false << false
                                                         << "4r 4r 2r" << 0;
        // The half (4800) covers the 2400-tick triplet group and the following quarter rest,
        // leaving the half rest.
        QTest::newRow("whole over a covered tuplet")
            << "8C5t3:2/8 8D5t3:2/8 8E5t3:2/8 4r 2r" << "2G5" << 0 << def << false << true << "2G5 2r" << 0;
    }
    void entries()
    {
        QFETCH(QString, before);
        QFETCH(QString, request);
        QFETCH(int, index);
        QFETCH(int, options);
        QFETCH(bool, chord);
        QFETCH(bool, entered);
        QFETCH(QString, after);
        QFETCH(int, warning);
        std::unique_ptr<TNotationVoice> v(voiceFrom(before));
        TNotationEntryRequest r = requestFrom(request, index, options);
        // requestFrom never sets chordMode, so it comes from its own column.
        r.chordMode = chord;
        QCOMPARE(v->enterNote(r), entered);
        // Event times are recomputed after the edit, before the text and end-tick checks read the
        // voice.
        v->updateEventTimes();
        QCOMPARE(voiceText(*v), after);
        // A refused or accepted entry may still warn; a non-zero column expects exactly one
        // recorded warning and zero expects none.
        QCOMPARE(m_warnings.size(), warning == NoWarning ? 0 : 1);
        if (warning != NoWarning) {
            // The recorded string begins with the box title and the '|' that the hook inserts,
            // then the shared first sentence of the message.
            QVERIFY(m_warnings.first().startsWith(QLatin1String("Notation editor|The selected rhythmic value will "
                                                                 "not fit in the bar at this position.\n")));
            QVERIFY(m_warnings.first().endsWith(warning == BarLengthWarning
                                                    ? QLatin1String("due to anacrusis.")
                                                    : QLatin1String("cannot be overwritten.")));
        }
        // The voice never holds more than the bar unless the bar is not checked.
        if (testFlag(options, eoCheckBarLength))
            QVERIFY(v->endTick() <= 9600);
    }

    void fixedNotesAreProtected()
    {
        std::unique_ptr<TNotationVoice> v(voiceFrom("4B5 4B5 4B5 4B5"));
        // Event 2 starts at 4800, so any entry that reaches past 4800 from the start runs into it.
        v->event(2)->editable = false;
        TNotationEntryRequest r = requestFrom(QStringLiteral("1C5"), 0, eoDefault);
        // A whole note at index 0 would cover all four quarters including the fixed one, so it is
        // refused with the fixed-notes warning and the voice is untouched.
        QVERIFY(!v->enterNote(r));
        QCOMPARE(voiceText(*v), QStringLiteral("4B5 4B5 4B5 4B5"));
        QCOMPARE(m_warnings.size(), 1);
        QVERIFY(m_warnings.first().endsWith(QLatin1String("The bar has fixed notes that cannot be overwritten.")));
        // A half over the first two quarters leaves the fixed third one alone.
        TNotationEntryRequest half = requestFrom(QStringLiteral("2C5"), 0, eoDefault);
        // A half spans 0 to 4800 and ends exactly where the fixed event begins, so the entry
        // succeeds.
        QVERIFY(v->enterNote(half));
        QCOMPARE(voiceText(*v), QStringLiteral("2C5 4B5 4B5"));
        // The request is updated in place: after a successful entry its index points past the
        // entered event.
        QCOMPARE(half.index, 1);
    }

    void fixedEventsCopyIntoRests()
    {
        // Events start at 0, 2400, 3600 and 4800; events 1 and 3 are made fixed.
        std::unique_ptr<TNotationVoice> v(voiceFrom("4C5 8D5 8E5 2F5"));
        v->event(1)->editable = false;
        v->event(3)->editable = false;
        TNotationVoice target;
        // The target starts as rests filling one bar, ready to receive the copied events.
        target.fillRestsByGrouping(4, QStringLiteral("1"), 4);
        TNotationEntryRequest r;
        r.options = eoAllowTupletsDotted | eoAllowTupletsMixed;
        r.chordMode = true;
        r.fillDuration = 4;
        r.barLength = 9600;
        // Only the fixed events are carried into the target at their own times; the editable
        // quarter and second eighth become rests, 4r at 0 and 8r at 3600.
        QVERIFY(v->enterEventsInto(&target, r, false));
        QCOMPARE(voiceText(target), QStringLiteral("4r 8D5 8r 2F5"));
        // Copied events stay fixed, while the rest that fills the gap after them is editable.
        QVERIFY(!target.event(1)->editable);
        QVERIFY(target.event(2)->editable);
        QCOMPARE(timesText(target), QStringLiteral("0 2400 3600 4800"));
    }

    void requestIndexAdvances()
    {
        std::unique_ptr<TNotationVoice> v(voiceFrom(""));
        // One request is reused for every entry; each success moves its index on by one, so the
        // eighths land at 0, 1200 and 2400.
        TNotationEntryRequest r = requestFrom(QStringLiteral("8C5"), 0, eoDefault);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(v->enterNote(r));
            QCOMPARE(r.index, i + 1);
        }
        QCOMPARE(timesText(*v), QStringLiteral("0 1200 2400"));
    }

private:
    // One entry per warning box shown during the current test, each as "title|text".
    QStringList m_warnings;
};

VELNOR_TEST_CLASS(TestNotationEntry);
#include "tst_notationentry.moc"
