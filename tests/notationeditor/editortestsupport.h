#pragma once
// What the editor tests share: the catalogues the editors offer choices from, loaded from a fresh
// database, and a way to give a measure notes.
#include "support/testdatabase.h"

#include "core/taskresult.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/midiinstrument.h"
#include "theory/key.h"
#include "theory/timesig.h"

#include "tests/notation/notationtestsupport.h"

namespace editortest {

// The time signatures, tonalities, instruments, MIDI programs and drums; the error text.
inline QString loadCatalogues(velnor::test::TestDatabase &db)
{
    if (!db.ok())
        return db.error();
    const QSqlDatabase connection = db.open();
    TTaskResult r;
    TMidiInstrument::clearAll(TMidiInstrument::list());
    TMidiDrum::clearAll(TMidiDrum::list());
    const bool ok = TTimeSigData::instance().readDB(r, connection) && TTonalityData::instance().load(r, connection)
                    && TInstrumentData::instance().load(r, connection)
                    && TMidiInstrument::loadAll(TMidiInstrument::list(), r, connection)
                    && TMidiDrum::loadAll(TMidiDrum::list(), r, connection);
    return ok ? QString() : r.fullText();
}

// Voice 0 of part p, bar b gets the events of a play string ("4C5 4D5 2E5").
inline void fillMeasure(TNotationScore &score, int p, int b, const QString &spec)
{
    score.alignBarsAndParts();
    notationtest::fillVoice(*score.part(p)->measureAt(b)->voice(0), spec);
}

inline int noteCount(const TNotationScore &score)
{
    int n = 0;
    for (int p = 0; p < score.partCount(); ++p)
        for (int m = 0; m < score.part(p)->measureCount(); ++m) {
            const TNotationMeasure *measure = score.part(p)->measureAt(m);
            for (int v = 0; v < measure->voiceCount(); ++v)
                for (int e = 0; e < measure->voiceAt(v)->eventCount(); ++e)
                    if (!measure->voiceAt(v)->event(e)->isRestOrEmpty())
                        ++n;
        }
    return n;
}

} // namespace editortest

#include "notation/notationbar.h"
#include "notation/notationdivision.h"
#include "notation/notationsystem.h"
#include "notationview/notationwidget.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest/QTest>

namespace editortest {

// The pixel of an event column of a bar on the staff of a part, in the canvas widget.
inline QPoint columnPixel(TNotationScore &score, int barIndex, int column, int partIndex = 0)
{
    const TNotationBar *bar = score.barAt(barIndex);
    const TNotationSystem *s = bar->system;
    const TNotationMeasure *m = bar->measure(partIndex);
    // An empty bar has no column yet: the start of its notes.
    const TNotationDivision *c = bar->eventColumn(column);
    const int x = c ? c->position.x : bar->notesStartX + 10;
    return QPoint(score.toPixels(s->position.x + bar->position.x + x),
                  score.toPixels(s->position.y + bar->position.y + m->position.y));
}

// Enters notes into bar 0 of part 0 by clicks: one click per column, each a step lower on the staff.
inline void clickNotes(TNotation &notation, int count)
{
    TNotationScore &score = *notation.score();
    for (int i = 0; i < count; ++i) {
        notation.refresh();
        const QPoint p = columnPixel(score, 0, i) + QPoint(0, 6 + 3 * i);
        QTest::mouseMove(notation.canvasWidget(), p);
        QTest::mouseClick(notation.canvasWidget(), Qt::LeftButton, Qt::NoModifier, p);
    }
    notation.refresh();
}

// The lines midicsv reads from a file; empty with the reason when midicsv is missing or fails.
inline QStringList midicsvLines(const QString &path, QString &why)
{
    const QString midicsv = QStandardPaths::findExecutable(QStringLiteral("midicsv"));
    if (midicsv.isEmpty()) {
        why = QStringLiteral("midicsv is not installed (scripts/install-deps.sh installs it)");
        return {};
    }
    QProcess process;
    process.start(midicsv, {path});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        why = QStringLiteral("midicsv failed: ") + QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace editortest
