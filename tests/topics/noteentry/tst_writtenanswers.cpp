// Every drill window in which the student writes notes, on every supplied level that asks for written
// notes: the right answer is entered as a student enters it (note values, dots, rests, ties and accidentals
// chosen on the note palette or with the keypad keys, alternately, and each note clicked onto its line or
// space), and the drill judges it right. A value, dot, tie, accidental or rest that the answer needs and the
// window does not offer fails with the event it could not enter.
#include "core/random.h"
#include "generators/generatorfixture.h"
#include "support/dbtestutil.h"
#include "support/testmain.h"

#include "database/topiclevelbatch.h"
#include "notation/notationbar.h"
#include "notation/notationdivision.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationpitch.h"
#include "notation/notationscore.h"
#include "notation/notationsystem.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "records/catalogue/instrument.h"
#include "runtime/drillform.h"
#include "soundmidi/playstring.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"
#include "topicsframework/topicmanager.h"
#include "instruments/chordpads/choprobuttons.h"
#include "instruments/chordpads/chordgridnotation.h"
#include "instruments/chordpads/chordpadhooks.h"
#include "instruments/chordpads/chordwidgets.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/scale.h"
#include "topics/harmony/chords/chorddrill.h"
#include "topics/harmony/chords/chorddrillform.h"
#include "topics/harmony/diatonic/diachdrill.h"
#include "topics/harmony/diatonic/diachdrillform.h"
#include "topics/harmony/diatonic/diachlevel.h"
#include "topics/harmony/jazzsymbols/jazchosymdrill.h"
#include "topics/harmony/jazzsymbols/jazchosymdrillform.h"
#include "topics/harmony/jazzsymbols/jazchosymlevel.h"
#include "topics/harmony/progressions/choprodrill.h"
#include "topics/harmony/progressions/choprodrillform.h"
#include "topics/harmony/progressions/choprolevel.h"
#include "topics/knowledge/instrumenttransposition/instradrill.h"
#include "topics/knowledge/instrumenttransposition/instradrillform.h"
#include "topics/pitch/intervals/intdrill.h"
#include "topics/pitch/intervals/intdrillform.h"
#include "topics/pitch/scales/scadrill.h"
#include "topics/pitch/scales/scadrillform.h"
#include "topics/reading/cleftransposition/cletradrill.h"
#include "topics/reading/cleftransposition/cletradrillform.h"
#include "topics/reading/enharmonics/enhnotdrill.h"
#include "topics/reading/enharmonics/enhnotdrillform.h"
#include "topics/reading/notereading/notreadrill.h"
#include "topics/reading/notereading/notreadrillform.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// One event of a right answer: where it starts, its value and its notes (none for a rest). Notes the window
// shows already (a given first note, a right note of a scale to mend) are not entered again.
struct Want {
    int part = 0;
    // 0 the first voice of the part, 1 the second.
    int voice = 0;
    int measure = 0;
    int tick = 0;
    int duration = 1;
    int dots = 0;
    bool rest = false;
    bool tied = false;
    QList<TPitch> pitches;
};

QString pitchText(const TPitch &p)
{
    return noteNameText(p.noteName) + QString::number(p.octave);
}

QString valueText(int duration, int dots, bool rest)
{
    QString text = duration == 5 ? QStringLiteral("breve") : QStringLiteral("1/%1").arg(duration);
    return (rest ? QStringLiteral("rest ") : QString()) + text + QString(dots, QLatin1Char('.'));
}

QString wantText(const Want &w)
{
    QString text = valueText(w.duration, w.dots, w.rest);
    for (const TPitch &p : w.pitches)
        text += QLatin1Char(' ') + pitchText(p);
    if (w.tied)
        text += QStringLiteral(" tied");
    return QStringLiteral("part %1 voice %2 bar %3 at %4: %5").arg(w.part).arg(w.voice + 1).arg(w.measure + 1).arg(w.tick).arg(text);
}

// The events of one voice of a part, bar by bar.
QList<Want> eventsOf(const TNotationPart &part, int partIndex, int voice)
{
    QList<Want> out;
    for (int m = 0; m < part.measureCount(); ++m) {
        const TNotationVoice *v = part.measureAt(m)->voiceOrNull(voice);
        for (int i = 0; v && i < v->eventCount(); ++i) {
            const TNotationEvent *e = v->event(i);
            Want w;
            w.part = partIndex;
            w.voice = voice;
            w.measure = m;
            w.tick = e->startTick();
            w.duration = e->duration;
            w.dots = e->dotCount;
            w.rest = e->rest;
            for (int n = 0; !e->rest && n < e->noteCount(); ++n) {
                w.pitches << TPitch(TNoteName(e->note(n)->noteName), e->note(n)->octave);
                w.tied = w.tied || e->note(n)->tieKind == 1;
            }
            out << w;
        }
    }
    return out;
}

QString partText(const TNotationPart *part, int partIndex)
{
    QStringList texts;
    for (int voice = 0; part && voice < 2; ++voice)
        for (const Want &w : eventsOf(*part, partIndex, voice))
            texts << wantText(w);
    return texts.join(QStringLiteral("; "));
}

// The event of the score's voice that starts at the wanted event's tick, or null.
const TNotationEvent *eventAt(TNotationScore *score, const Want &w)
{
    const TNotationPart *part = score->partOrNull(w.part);
    const TNotationMeasure *measure = part ? part->measureAt(w.measure) : nullptr;
    const TNotationVoice *voice = measure ? measure->voiceOrNull(w.voice) : nullptr;
    for (int i = 0; voice && i < voice->eventCount(); ++i)
        if (voice->event(i)->startTick() == w.tick)
            return voice->event(i);
    return nullptr;
}

bool holdsPitch(const TNotationEvent *e, const TPitch &p)
{
    for (int n = 0; e && !e->rest && n < e->noteCount(); ++n)
        if (e->note(n)->noteName == p.noteName && e->note(n)->octave == p.octave)
            return true;
    return false;
}

// Enters a right answer into a drill window's score as a student does: the value, dot, rest, tie, voice
// and accidental of one event chosen with the palette's buttons, of the next with the keypad keys (sent to
// the score, which hands them to the palette), and each note clicked onto its line or space. Where the score
// takes the note value of the column under the pointer, the student chooses nothing that is already right.
class Writer
{
public:
    Writer(TNotation *notation, TfrmNotePalette *palette) : m_notation(notation), m_palette(palette) {}

    bool write(const QList<Want> &events, QString *error)
    {
        for (int i = 0; i < events.size(); ++i) {
            const Want &w = events.at(i);
            m_keys = i % 2 == 1;
            for (int n = 0; n < qMax(1, w.pitches.size()); ++n)
                // A note that lands elsewhere is clicked again where the staff now stands.
                if (!enter(w, n, error) && !enter(w, n, error)) {
                    *error = wantText(w) + QStringLiteral(": ") + *error;
                    return false;
                }
        }
        return true;
    }

private:
    TNotationScore *score() const { return m_notation->score(); }
    QWidget *canvas() const { return m_notation->canvasWidget(); }

    void key(int k) { QTest::keyClick(canvas(), Qt::Key(k), Qt::KeypadModifier); }

    // Checks or unchecks a palette button, with its key when the event goes by keys and it has one.
    bool setButton(const char *name, bool on, int keyCode, QString *error, const QString &what)
    {
        QToolButton *b = m_palette->button(name);
        if (!b || b->isChecked() == on)
            return true;
        if (!b->isEnabled()) {
            *error = QStringLiteral("the palette offers no %1").arg(what);
            return false;
        }
        if (m_keys && keyCode)
            key(keyCode);
        else
            QTest::mouseClick(b, Qt::LeftButton);
        if (b->isChecked() != on) {
            *error = QStringLiteral("the palette does not take the %1").arg(what);
            return false;
        }
        return true;
    }

    bool promptHolds(const Want &w) const
    {
        const TNotationPrompt *p = score()->prompt();
        return p->visible && p->duration == w.duration && p->dotCount == w.dots;
    }

    bool setValue(const Want &w, QString *error)
    {
        static const QHash<int, QPair<const char *, int>> durations{
            {5, {"btnDur5", 0}}, {1, {"btnDur1", Qt::Key_6}}, {2, {"btnDur2", Qt::Key_5}}, {4, {"btnDur4", Qt::Key_4}},
            {8, {"btnDur8", Qt::Key_3}}, {16, {"btnDur16", Qt::Key_2}}, {32, {"btnDur32", Qt::Key_1}}};
        if (!promptHolds(w)) {
            const auto d = durations.value(w.duration, {nullptr, 0});
            QToolButton *b = d.first ? m_palette->button(d.first) : nullptr;
            if (!b || !b->isEnabled()) {
                *error = QStringLiteral("the palette offers no note value %1").arg(valueText(w.duration, 0, false));
                return false;
            }
            // Pressing a note value takes any dot off, so the value goes first.
            if (m_keys && d.second)
                key(d.second);
            else
                QTest::mouseClick(b, Qt::LeftButton);
            if (!setButton("btnDot1", w.dots == 1, Qt::Key_Period, error, QStringLiteral("dot"))
                || !setButton("btnDot2", w.dots == 2, 0, error, QStringLiteral("double dot")))
                return false;
        }
        return setButton(w.voice == 0 ? "btnVoice1" : "btnVoice2", true, 0, error, QStringLiteral("voice %1").arg(w.voice + 1))
               && setButton("btnRest", w.rest, Qt::Key_0, error, QStringLiteral("rest"))
               && setButton("btnTie", w.tied, 0, error, QStringLiteral("tie"));
    }

    // The accidental button of a note name (1 double flat .. 5 double sharp), 0 for none.
    bool setAccidental(int id, QString *error)
    {
        static const char *names[6] = {nullptr, "btnDblFlat", "btnFlat", "btnNatural", "btnSharp", "btnDblSharp"};
        static const int keys[6] = {0, Qt::Key_Asterisk, Qt::Key_9, Qt::Key_7, Qt::Key_8, Qt::Key_Slash};
        for (int a = 1; a <= 5; ++a)
            if (a != id && !setButton(names[a], false, keys[a], error, QStringLiteral("accidental")))
                return false;
        return id == 0 || setButton(names[id], true, keys[id], error, QStringLiteral("accidental %1").arg(id));
    }

    // The x of the column where the event starts; in a bar that has none, the bar's first third when it
    // is empty, else just before its end (where the next note of an open bar goes).
    int columnX(const Want &w)
    {
        m_notation->refresh();
        const TNotationBar *bar = score()->barAt(w.measure);
        if (!bar)
            return -1;
        const int barX = bar->system->position.x + bar->position.x;
        for (int c = 0; c < bar->eventColumnCount(); ++c)
            if (bar->eventColumn(c)->time() == w.tick)
                return score()->toPixels(barX + bar->eventColumn(c)->position.x);
        if (bar->eventColumnCount() == 0)
            return score()->toPixels(barX + bar->width() / 3);
        return score()->toPixels(barX + bar->width()) - 6;
    }

    // The height at which the pointer stands on the pitch's line or space of the part, in the middle of
    // the heights that name it; for a rest any height inside the part's bar. Searched over the part's
    // measure and the space around it, in steps smaller than a line's half.
    int heightFor(int x, const Want &w, const TPitch *pitch)
    {
        const int want = pitch ? pitch->octave * 7 + pitch->noteName / 5 : -1;
        const TNotationBar *bar = score()->barAt(w.measure);
        const TNotationSystem *system = bar->system;
        const int systemTop = score()->toPixels(system->position.y + system->bounds.top);
        const int systemBottom = score()->toPixels(system->position.y + system->bounds.bottom);
        // As a student scrolls the staff into view.
        m_notation->ensureVisible(x, (systemTop + systemBottom) / 2, 50, (systemBottom - systemTop) / 2);
        auto matches = [&](int y) {
            QTest::mouseMove(canvas(), QPoint(x, y));
            const TNotationHit &hit = score()->hit();
            return hit.part == score()->partOrNull(w.part) && hit.measure && hit.barIndex == w.measure
                   && hit.noteName != notationNoNoteName && (want < 0 || hit.octave * 7 + hit.noteName / 5 == want);
        };
        auto middleOfRun = [&](int y) {
            int first = y;
            while (first > systemTop && matches(first - 1))
                --first;
            int last = y;
            while (last + 1 < systemBottom && matches(last + 1))
                ++last;
            return (first + last) / 2;
        };
        // Where the staff puts the note, then outwards from there; the whole system when it is not there.
        const TNotationMeasure *measure = w.part < bar->measureCount() ? bar->measure(w.part) : nullptr;
        if (measure) {
            const int position = pitch ? notation::staffPositionOf(pitch->noteName, pitch->octave, measure->clefType) : 0;
            const int guess = score()->toPixels(system->position.y + bar->position.y + measure->position.y + position);
            for (int d = 0; d <= 12; ++d)
                for (int y : {guess + d, guess - d})
                    if (y > systemTop && y < systemBottom && matches(y))
                        return middleOfRun(y);
        }
        for (int y = qMax(1, systemTop); y < qMin(canvas()->height(), systemBottom); y += 2)
            if (matches(y))
                return middleOfRun(y);
        return -1;
    }

    bool enter(const Want &w, int noteIndex, QString *error)
    {
        const TPitch *pitch = w.rest || w.pitches.isEmpty() ? nullptr : &w.pitches.at(noteIndex);
        // A note the window shows already stays.
        const TNotationEvent *before = eventAt(score(), w);
        if (pitch ? holdsPitch(before, *pitch) : before && before->rest && before->duration == w.duration)
            return true;
        const int x = columnX(w);
        const int y = x < 0 ? -1 : heightFor(x, w, pitch);
        if (y < 0) {
            *error = QStringLiteral("no place on the staff for it");
            return false;
        }
        QTest::mouseMove(canvas(), QPoint(x, y));
        if (!setValue(w, error) || !setAccidental(0, error))
            return false;
        QTest::mouseMove(canvas(), QPoint(x, y));
        if (!promptHolds(w)) {
            *error = QStringLiteral("the staff's prompt shows %1")
                         .arg(valueText(score()->prompt()->duration, score()->prompt()->dotCount, false));
            return false;
        }
        if (pitch) {
            const TNotationPrompt *prompt = score()->prompt();
            const int shown = prompt->noteCount() > 0 ? prompt->note(0)->noteName : notationNoNoteName;
            if (shown != pitch->noteName && !setAccidental(pitch->noteName % 5 + 1, error))
                return false;
        }
        QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        if (!setAccidental(0, error))
            return false;
        const TNotationEvent *after = eventAt(score(), w);
        if (!after || after->duration != w.duration || after->dotCount != w.dots || after->rest != w.rest
            || (pitch && !holdsPitch(after, *pitch))) {
            *error = QStringLiteral("the click entered %1")
                         .arg(after ? valueText(after->duration, after->dotCount, after->rest)
                                          + (after->noteCount() > 0 && !after->rest
                                                 ? QLatin1Char(' ') + noteNameText(TNoteName(after->note(0)->noteName))
                                                       + QString::number(after->note(0)->octave)
                                                 : QString())
                                    : QStringLiteral("nothing there"));
            return false;
        }
        return true;
    }

    TNotation *m_notation;
    TfrmNotePalette *m_palette;
    bool m_keys = false;
};

// The right answer as one chord of whole notes in the first bar of a part.
QList<Want> chordAnswer(const TMidiPlayNoteList &notes, int part)
{
    Want w;
    w.part = part;
    for (const TMidiPlayNote &n : notes)
        if (n.isSounding())
            w.pitches << n.pitch();
    return {w};
}

// The right answer as a melody written in bars of the time signature, as the drill compares it.
QList<Want> melodyAnswer(const TMidiPlayNoteList &notes, int timeSignature, int part)
{
    TNotationPart expected;
    expected.addPlayNotesWithTimeSig(notes, timeSignature, 0, sdEither, true);
    return eventsOf(expected, part, 0);
}

// The right answer as notes one after another in one open bar.
QList<Want> rowAnswer(const TMidiPlayNoteList &notes, int part)
{
    QList<Want> out;
    int tick = 0;
    for (const TMidiPlayNote &n : notes) {
        Want w;
        w.part = part;
        w.tick = tick;
        w.duration = n.duration;
        w.dots = n.dotted;
        w.rest = !n.isSounding();
        if (n.isSounding())
            w.pitches << n.pitch();
        tick += notation::durationTicks(n.duration, n.dotted);
        out << w;
    }
    return out;
}

// The part of a score the student writes in.
int editablePart(TNotationScore *score)
{
    for (int p = 0; p < score->partCount(); ++p)
        if (score->part(p)->editable)
            return p;
    return 0;
}

// The voices a progression asks for, on the places its grid leaves for them, with the progression's notes;
// the chords to name are named on the pad.
QList<Want> progressionAnswer(TChoProDrillForm *form)
{
    TChoProDrill *d = form->progressionDrill();
    QList<Want> out;
    TNotationScore *score = form->progression->score();
    for (int voice = 0; voice < 4; ++voice) {
        if (d->elementModes[voice] != TChoProDrill::Enter)
            continue;
        const bool upper = voice >= progressions::Alto;
        const int slot = voice == progressions::Soprano || voice == progressions::Tenor ? 0 : 1;
        int partIndex = -1;
        for (int p = 0; p < score->partCount() && partIndex < 0; ++p)
            if ((score->part(p)->clefType == TClefTypeClass::ctTreble) == upper
                && (upper || score->part(p)->clefType == TClefTypeClass::ctBass))
                partIndex = p;
        if (partIndex < 0)
            continue;
        TMidiPlayNoteList notes;
        d->generator.voiceNotes(notes, voice);
        int k = 0;
        for (Want w : eventsOf(*score->part(partIndex), partIndex, slot)) {
            while (k < notes.size() && !notes.at(k).isSounding())
                ++k;
            if (k >= notes.size())
                break;
            w.rest = false;
            w.tied = false;
            w.pitches = {notes.at(k++).pitch()};
            out << w;
        }
    }
    return out;
}

void nameProgressionChords(TChoProDrillForm *form)
{
    TChoProDrill *d = form->progressionDrill();
    if (!d->chordsToEnter)
        return;
    for (int i = d->displayFirstChord ? 1 : 0; i < d->chordCount(); ++i) {
        QTest::mouseClick(form->progression->cells().at(i), Qt::LeftButton);
        const int chord = d->chords.at(i)->dbChord->chordNum;
        const TChoProButtons::ChordEntry &entry = form->chordButtons->entry(chord);
        if (entry.button && entry.button->isVisibleTo(form->chordButtons))
            entry.button->click();
        else
            form->chordClicked(chord);
    }
}

// How a topic's window takes written notes.
struct Topic {
    int number;
    // Whether the drill's current question asks for written notes.
    std::function<bool(TDrill *)> writes;
    // The right answer, as the events to enter (the window shows the question already).
    std::function<QList<Want>(TDrillForm *)> answer;
    std::function<TNotation *(TDrillForm *)> notation;
    std::function<TfrmNotePalette *(TDrillForm *)> palette;
    // Anything else the answer needs besides the notes.
    std::function<void(TDrillForm *)> finish;
    // For a topic whose level settings alone decide it: whether every question of the level asks for
    // written notes (1) or none does (0); -1, or no function, where the drill draws it per question.
    std::function<int(TTopicLevel *)> levelWrites;
};

template <class Form>
Topic topicOf(int number, std::function<bool(TDrill *)> writes, std::function<QList<Want>(TDrillForm *)> answer)
{
    return {number, std::move(writes), std::move(answer),
            [](TDrillForm *f) -> TNotation * { return static_cast<Form *>(f)->notation; },
            [](TDrillForm *f) { return static_cast<Form *>(f)->notePalette; }, [](TDrillForm *) {}};
}

template <class D>
D *drillOf(TDrillForm *f)
{
    return static_cast<D *>(f->drill);
}

QList<Want> scaleAnswer(TDrillForm *f)
{
    return rowAnswer(drillOf<TMScaDrill>(f)->scaleNotes, 0);
}

QList<Want> noteReadingAnswer(TDrillForm *f)
{
    auto *d = drillOf<TMNotReaDrill>(f);
    TMidiPlayNoteList notes;
    appendPitch(notes, d->questionPitch, 1, 0);
    return chordAnswer(notes, 0);
}

QList<Want> chordTopicAnswer(TDrillForm *f)
{
    return chordAnswer(drillOf<TMChoDrill>(f)->questionNotes, 0);
}

const QList<Topic> &topics()
{
    static const QList<Topic> list = [] {
        QList<Topic> t;
        t << topicOf<TMInsTraDrillForm>(
            143, [](TDrill *d) { return !static_cast<TMInsTraDrill *>(d)->isChoice(); },
            [](TDrillForm *f) {
                auto *d = drillOf<TMInsTraDrill>(f);
                return melodyAnswer(d->answerChoices[d->correctAnswer], d->timeSignature, 1);
            });
        t << topicOf<TMCleTraDrillForm>(
            cleftransposition::topicNumber, [](TDrill *d) { return static_cast<TMCleTraDrill *>(d)->questionType == cqTranspose; },
            [](TDrillForm *f) {
                auto *d = drillOf<TMCleTraDrill>(f);
                return melodyAnswer(d->answerNotes, d->timeSignature, 1);
            });
        for (int number : {123, 125})
            t << topicOf<TMNotReaDrillForm>(
                number, [](TDrill *d) { return static_cast<TMNotReaDrill *>(d)->questionType == nqEnterNote; },
                noteReadingAnswer);
        t << topicOf<TMEnhNotDrillForm>(
            enharmonics::topicNumber, [](TDrill *d) { return static_cast<TMEnhNotDrill *>(d)->questionType == eqEnterEquivalent; },
            [](TDrillForm *f) {
                // The other spelling with the fewest accidentals.
                auto *d = drillOf<TMEnhNotDrill>(f);
                const int number = d->questionNotes.first().noteNum;
                TNoteName best = TNoteNameClass::nnNone;
                for (TNoteName s : enharmonicSpellings(number))
                    if (s != d->questionNoteName && (best == TNoteNameClass::nnNone || qAbs(s % 5 - 2) < qAbs(best % 5 - 2)))
                        best = s;
                TMidiPlayNoteList notes;
                appendNote(notes, best, octaveFor(number, best), 1, false, 0);
                return chordAnswer(notes, 0);
            });
        t << topicOf<TMIntDrillForm>(
            114, [](TDrill *d) { return static_cast<TMIntDrill *>(d)->questionType == TMIntDrill::Enter; },
            [](TDrillForm *f) { return chordAnswer(drillOf<TMIntDrill>(f)->questionNotes, 0); });
        for (int number : {112, 115})
            t << topicOf<TMScaDrillForm>(
                number, [](TDrill *d) { return static_cast<TMScaDrill *>(d)->questionType != TMScaDrill::Identify; },
                scaleAnswer);
        for (int number : {124, 127})
            t << topicOf<TMChoDrillForm>(
                number, [](TDrill *d) { return static_cast<TMChoDrill *>(d)->questionType == 1; }, chordTopicAnswer);
        t << topicOf<TMDiaChoDrillForm>(
            diatonic::diatonicTopic, [](TDrill *d) { return static_cast<TMDiaChoDrill *>(d)->questionType == 1; },
            [](TDrillForm *f) { return chordAnswer(drillOf<TMDiaChoDrill>(f)->questionNotes, 0); });
        t << topicOf<TMJazChoSymDrillForm>(
            jazzsymbols::topicNumber,
            [](TDrill *d) { return static_cast<TMJazChoSymDrill *>(d)->questionType == TMJazChoSymDrill::EnterNotes; },
            [](TDrillForm *f) {
                return chordAnswer(drillOf<TMJazChoSymDrill>(f)->notes,
                                   editablePart(static_cast<TMJazChoSymDrillForm *>(f)->notation->score()));
            });
        for (int number : {157, 158}) {
            Topic p{number, [](TDrill *d) { return static_cast<TChoProDrill *>(d)->voicesToEnter > 0; },
                    [](TDrillForm *f) { return progressionAnswer(static_cast<TChoProDrillForm *>(f)); },
                    [](TDrillForm *f) -> TNotation * { return static_cast<TChoProDrillForm *>(f)->progression; },
                    [](TDrillForm *f) { return static_cast<TChoProDrillForm *>(f)->notePalette; },
                    [](TDrillForm *f) { nameProgressionChords(static_cast<TChoProDrillForm *>(f)); },
                    // A voice set to be entered is entered in every question; no other voice ever is.
                    [](TTopicLevel *l) {
                        auto *level = qobject_cast<TChoProLevel *>(l);
                        if (!level)
                            return -1;
                        for (int voice = progressions::Bass; voice <= progressions::Soprano; ++voice)
                            if (level->elements[voice].enter)
                                return 1;
                        return 0;
                    }};
            t << p;
        }
        return t;
    }();
    return list;
}

const Topic *topicNumbered(int number)
{
    for (const Topic &t : topics())
        if (t.number == number)
            return &t;
    return nullptr;
}

} // namespace

class WrittenAnswersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<velnor::test::GeneratorContent> content;
    QSqlDatabase db;

    std::unique_ptr<TTopicLevel> readLevel(int topic, int number, QString *error)
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select DATABASE_NAME from G_TOPICS where TOPIC_NUM = %1").arg(topic));
        const QString table = q.next() ? q.value(0).toString().trimmed() : QString();
        auto *registered = dynamic_cast<TRegisteredTopic *>(findTopicInList(TRegisteredTopic::registry(), topic).data());
        if (!registered || table.isEmpty()) {
            *error = QStringLiteral("topic %1 is not registered").arg(topic);
            return nullptr;
        }
        std::unique_ptr<TTopicLevel> level(registered->createLevel());
        level->levelDefNum = number;
        level->topicNum = topic;
        TTaskResult result;
        TTopicLevelBatch batch(db);
        batch.addLevel(number, topic, table);
        if (!batch.load(result, false) || !level->read(result, batch, table, TPitchRange())) {
            *error = result.fullText();
            return nullptr;
        }
        return level;
    }

private slots:
    void initTestCase()
    {
        qputenv("VELNOR_WAVE_SYSTEM", "null");
        qputenv("DISABLE_FLUIDSYNTH", "1");
        qputenv("DISABLE_ALSA_MIDI", "1");
        content.reset(new velnor::test::GeneratorContent);
        QVERIFY2(content->ok(), qPrintable(content->error));
        db = content->connection;
        TTaskResult result;
        VERIFY_OK(result, TInstrumentData::instance().load(result, db));
        VERIFY_OK(result, TChordList::instance()->load(result, db));
        VERIFY_OK(result, TScaleList::instance()->load(result, db));
        TTopicManager::installInSession();
        installChordPadHooks();
    }

    void cleanupTestCase() { content.reset(); }

    // Every supplied level of every topic that takes written notes; the transposition levels once for each
    // of their instruments, whose ranges and transpositions set the notes an answer needs.
    void rightAnswersCanBeEntered_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("instrument");
        for (const Topic &t : topics()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("select LEVEL_DEF_NUM from G_LEVEL where TOPIC_NUM = %1 and SYLLABUS_NUM = 15 "
                                  "order by LEVEL_SEQ_NUM").arg(t.number));
            while (q.next()) {
                const int level = q.value(0).toInt();
                if (t.number != 143) {
                    QTest::addRow("%d-%d", t.number, level) << t.number << level << 0;
                    continue;
                }
                QSqlQuery instruments(db);
                instruments.exec(QStringLiteral("select INSTRUMENT_NUM from L_INSTRUMENT where LEVEL_DEF_NUM = %1 "
                                                "order by INSTRUMENT_NUM").arg(level));
                while (instruments.next())
                    QTest::addRow("%d-%d-%d", t.number, level, instruments.value(0).toInt())
                        << t.number << level << instruments.value(0).toInt();
            }
        }
    }

    void rightAnswersCanBeEntered()
    {
        QFETCH(int, topic);
        QFETCH(int, level);
        QFETCH(int, instrument);
        const Topic *t = topicNumbered(topic);
        QString error;
        std::unique_ptr<TTopicLevel> l = readLevel(topic, level, &error);
        QVERIFY2(l, qPrintable(error));
        if (auto *transposition = qobject_cast<TMInsTraLevel *>(l.get())) {
            QList<TInstrument *> &items = transposition->instruments.items;
            for (int i = items.size() - 1; i >= 0; --i)
                if (items.at(i)->INSTRUMENT_NUM != instrument)
                    items.removeAt(i);
            QCOMPARE(items.size(), 1);
        }
        auto *registered = dynamic_cast<TRegisteredTopic *>(findTopicInList(TRegisteredTopic::registry(), topic).data());
        std::unique_ptr<TDrill> drill(registered->createDrill(nullptr));
        drill->useTopicLevel(l.get(), {});
        // Levels that ask for no written notes are told apart from the drill's own questions. Where the
        // level's settings decide it, a few questions must agree with them (each progression costs a
        // generator run, so two hundred of them only to find none writes are spared).
        seedRandom(velnor::test::testSeed() + unsigned(level));
        const int decided = t->levelWrites ? t->levelWrites(l.get()) : -1;
        bool asks = false;
        for (int i = 0; i < (decided < 0 ? 200 : 3) && !asks; ++i) {
            const QString problem = drill->generateQuestion();
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            asks = t->writes(drill.get());
            if (decided >= 0)
                QVERIFY2(asks == (decided == 1),
                         qPrintable(QStringLiteral("question %1 %2 written notes against the level's settings")
                                        .arg(i + 1)
                                        .arg(asks ? QStringLiteral("asks for") : QStringLiteral("asks for no"))));
        }
        if (!asks)
            QSKIP("The level asks for no written notes.");
        std::unique_ptr<QWidget> window(registered->createDrillForm(drill.get(), nullptr));
        auto *form = qobject_cast<TDrillForm *>(window.get());
        QVERIFY(form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        seedRandom(velnor::test::testSeed() + unsigned(level));
        int written = 0;
        // What the right answers needed: note values with their dots, rests, ties and accidentals.
        QSet<QString> needed;
        for (int attempt = 0; attempt < 4000 && written < (qEnvironmentVariableIntValue("NOTEENTRY_MANY") ? 150 : instrument ? 12 : 24); ++attempt) {
            TTaskResult result;
            QVERIFY2(form->startQuestion(result), qPrintable(result.fullText()));
            if (!t->writes(drill.get()))
                continue;
            ++written;
            const QList<Want> answer = t->answer(form);
            QStringList wanted;
            QSet<int> parts;
            for (const Want &w : answer) {
                wanted << wantText(w);
                parts << w.part;
                needed << valueText(w.duration, w.dots, w.rest) + (w.tied ? QStringLiteral(" tied") : QString());
                for (const TPitch &p : w.pitches)
                    if (p.noteName % 5 != 2)
                        needed << QStringLiteral("accidental %1").arg(p.noteName % 5 - 2);
            }
            TNotation *notation = t->notation(form);
            Writer writer(notation, t->palette(form));
            QString problem;
            const bool entered = writer.write(answer, &problem);
            t->finish(form);
            QStringList got;
            for (int p : parts)
                got << partText(notation->score()->partOrNull(p), p);
            const QString report = QStringLiteral("\n  question: %1\n  wanted: %2\n  entered: %3")
                                       .arg(drill->questionDescription, wanted.join(QStringLiteral("; ")),
                                            got.join(QStringLiteral("; ")));
            QVERIFY2(entered, qPrintable(problem + report));
            const QByteArray shots = qgetenv("VELNOR_SCREENSHOT_DIR");
            if (!shots.isEmpty() && written == 1)
                form->grab().save(QStringLiteral("%1/written_%2.png").arg(QString::fromLocal8Bit(shots), QTest::currentDataTag()));
            QCOMPARE(form->isAnswerComplete(), QString());
            form->storeAnswer();
            const QString judged = drill->isAnswerCorrect();
            QVERIFY2(judged.isEmpty(), qPrintable(judged + report));
        }
        QVERIFY(written > 0);
        QStringList seen(needed.begin(), needed.end());
        seen.sort();
        qInfo("%d answers written, needing %s", written, qPrintable(seen.join(QStringLiteral(", "))));
    }
};

VELNOR_TEST_CLASS(WrittenAnswersTest);
#include "tst_writtenanswers.moc"
