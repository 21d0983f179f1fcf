// Assessment of the answer to a library question, by question type.
#include "topics/knowledge/generic/genericdrillinfo.h"

#include "core/programsettings.h"
#include "notation/notationbar.h"
#include "notation/notationcompare.h"
#include "notation/notationevent.h"
#include "notation/notationhooks.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/jazzchord.h"
#include "records/library/contentquestion.h"
#include "generators/harmonydata.h"
#include "topicsframework/drill.h"

#include <QCoreApplication>

namespace {

QString trAssess(const char *text)
{
    // Uses the TGenericDrillInfo context, so these texts are translated together with that class's
    // own strings.
    return QCoreApplication::translate("TGenericDrillInfo", text);
}

// A missed or extra bar's background: its tap result's colour (the notation's own when the skin has
// none), washed out like the pale green of a right bar so the notes stay readable.
QColor tapColour(TTapEnums::TTapResult result)
{
    // In assessHighlightMeasures, Tap_Early marks a wanted bar the answer missed, and Tap_Extra
    // marks a bar highlighted without need.
    const QColor c =
        notationhooks::namedColour(QLatin1String(result == TTapEnums::Tap_Early ? "Tap_Early" : "Tap_Extra"));
    // Moves each channel three fifths of the way toward white. For example, 0 becomes 255 -
    // 255*2/5 = 153, 100 becomes 255 - 62 = 193, and 255 stays 255.
    auto wash = [](int v) { return 255 - (255 - v) * 2 / 5; };
    return QColor(wash(c.red()), wash(c.green()), wash(c.blue()));
}

// The bar chords of one kind of a score, in score order.
QList<TNotationBarChord *> barChords(TNotationScore *score, bool jazz, bool askFirst)
{
    QList<TNotationBarChord *> list;
    // Both scores are read with the same flags, so in assessChordSymbols the two lists pair up by
    // index.
    score->prepareChordDrill(false, jazz, askFirst, list);
    return list;
}

void toJazzChord(const TNotationBarChord *bar, TJazzChord &chord)
{
    // A chord number of 0 or less leaves chord as nullptr; the root and the slash degrees are
    // copied in every case.
    chord.chord = bar->chordNumber > 0 ? TChordList::instance()->chords.findChord(bar->chordNumber) : nullptr;
    chord.root = TScaDeg(bar->jazzRootDegree, bar->jazzRootAccidental);
    chord.slash = TScaDeg(bar->jazzSlashDegree, bar->jazzSlashAccidental);
}

} // namespace

// Returns an empty string for a right answer and TDrill::wrongAnswerMarker for a wrong one. Any
// other text says why the answer was not judged, or that the teacher will judge it. The assessors
// below also record expected, incorrect and correct counts on the drill.
QString TGenericDrillInfo::isAnswerCorrect()
{
    if (!question)
        return trAssess("Answer not selected.");
    switch (question->QUESTION_TYPE) {
    case 0:
        // Multiple choice: the selected index must lie inside choices, and the chosen entry is
        // kept in selectedChoice.
        if (selectedChoiceIndex < 0 || selectedChoiceIndex >= choices.size())
            return trAssess("Answer not selected.");
        selectedChoice = choices.at(selectedChoiceIndex);
        return selectedChoice->choice->IS_CORRECT_ANSWER ? QString() : TDrill::wrongAnswerMarker;
    case 1:
        // A deferred answer counts as one expected item, with nothing marked wrong or right yet.
        drill->assessLater = true;
        drill->setComplexCounts(1, 0, 0);
        return trAssess("Your teacher will assess your answer later.");
    case 2:
    case 3:
        // Notation answers (types 2 and 3) are deferred when ASSESS_TYPE is 1; otherwise they are
        // compared with the assessment notation.
        if (question->ASSESS_TYPE == 1) {
            drill->assessLater = true;
            drill->setComplexCounts(1, 0, 0);
            return trAssess("Your teacher will assess your answer later.");
        }
        return assessNotation();
    case 4:
        // ENTER_HIGHLIGHT_TYPE 0 compares highlighted events and 1 compares whole bars; any other
        // value is reported as unhandled.
        if (question->ENTER_HIGHLIGHT_TYPE == 0)
            return assessHighlightItems();
        if (question->ENTER_HIGHLIGHT_TYPE == 1)
            return assessHighlightMeasures();
        return trAssess("Unhandled assessment for highlight type %1").arg(question->ENTER_HIGHLIGHT_TYPE);
    case 7:
        return assessChordSymbols();
    case 9:
        return tappingQuestion.assess(*this);
    default:
        return trAssess("Unhandled assessment for question type %1").arg(question->QUESTION_TYPE);
    }
}

QString TGenericDrillInfo::assessNotation()
{
    // Marked parts are paired by position in the two lists, not by part number: the n-th marked
    // question part is compared with the n-th marked answer part.
    const QList<int> expectedParts = markedParts(assessScore);
    const QList<int> answerParts = markedParts(answerScore);
    int expected = 0;
    int incorrect = 0;
    bool allRight = true;
    // The lambda captures the counters by reference, so an early return stores the counts gathered
    // so far. Correct is expected minus incorrect, never below 0; for example, 10 expected and 3
    // incorrect give 7.
    auto store = [&]() { drill->setComplexCounts(expected, incorrect, qMax(0, expected - incorrect)); };
    // Only voice 0 is compared by default. EDIT_ALLOWED_VOICES 1 compares voice 1 alone, and 2
    // compares both.
    bool allowVoice[2] = {true, false};
    switch (question->EDIT_ALLOWED_VOICES) {
    case 1:
        allowVoice[0] = false;
        allowVoice[1] = true;
        break;
    case 2:
        allowVoice[1] = true;
        break;
    default:
        break;
    }
    // Without a settings instance, scoring is per note.
    const bool perNote = TProgramSettings::instance() ? TProgramSettings::instance()->scoreContentPerNote : true;
    // The loop runs to the longer list, so a part present on only one side is reported by its
    // number.
    for (int i = 0; i < qMax(expectedParts.size(), answerParts.size()); ++i) {
        if (i >= answerParts.size()) {
            store();
            return trAssess("No matching editable answer part for question part %1").arg(expectedParts.at(i) + 1);
        }
        if (i >= expectedParts.size()) {
            store();
            return trAssess("No matching editable question part for answer part %1").arg(answerParts.at(i) + 1);
        }
        TNotationPart *expectedPart = assessScore->part(expectedParts.at(i));
        TNotationPart *answerPart = answerScore->part(answerParts.at(i));
        // A marked event count of exactly 2 gives two voices; any other count gives one, so 0, 1
        // and 3 all give 1. One voice becomes two when voice 1 is allowed. For example, with
        // EDIT_ALLOWED_VOICES 1 and a count of 0, the loop skips voice 0 and compares voice 1.
        int voices = qMax(1, expectedPart->markedEventCount > 2 ? 1 : expectedPart->markedEventCount);
        if (voices == 1 && allowVoice[1])
            voices = 2;
        for (int v = 0; v < voices && v < 2; ++v) {
            if (!allowVoice[v])
                continue;
            TNotationCompareResult result;
            result.marking = true;
            result.countNotes = perNote;
            result.perNoteScoring = perNote;
            result.soundingPitch = question->ALLOW_ENHARMONIC_NOTES;
            result.ignoreOctave = question->ALLOW_DIFFERENT_OCTAVES;
            result.ignorePitch = answerPart->clefType == 5;
            if (!answerPart->compareVoice(*expectedPart, v, result))
                allRight = false;
            // Every compared voice adds to the totals even when it matches, while any single
            // mismatch makes the whole answer wrong.
            expected += result.expectedEvents + result.totalNotes;
            incorrect += result.rhythmErrors + result.noteErrors;
        }
    }
    store();
    return allRight ? QString() : TDrill::wrongAnswerMarker;
}

QString TGenericDrillInfo::assessHighlightMeasures()
{
    // The tally is cleared first, so an early return for mismatched scores leaves no counts from
    // an earlier answer.
    highlightTally.clear();
    // Scores of a different shape cannot be compared bar by bar. The message is returned in place
    // of a result, and no counts are stored.
    if (assessScore->barCount() != answerScore->barCount())
        return trAssess("Mismatching number of bars %1 in enter notation %2.  Answer has %3 bars.")
            .arg(assessScore->barCount())
            .arg(enterName)
            .arg(answerScore->barCount());
    if (assessScore->partCount() != answerScore->partCount())
        return trAssess("Mismatching number of parts %1 in enter notation %2.  Answer has %3 bars.")
            .arg(assessScore->partCount())
            .arg(enterName)
            .arg(answerScore->partCount());
    int expected = 0;
    int correct = 0;
    int incorrect = 0;
    for (int p = 0; p < assessScore->partCount(); ++p) {
        TNotationPart *want = assessScore->part(p);
        TNotationPart *got = answerScore->part(p);
        if (want->measureCount() != got->measureCount())
            return trAssess("Mismatching number of bars %1 in enter notation %2 part %4.  Answer has %3 bars.")
                .arg(want->measureCount())
                .arg(enterName)
                .arg(got->measureCount())
                .arg(p + 1);
        for (int m = 0; m < want->measureCount(); ++m) {
            const bool wanted = want->measureAt(m)->highlighted;
            TNotationMeasure *answer = got->measureAt(m);
            const bool given = answer->highlighted;
            // Only bars highlighted on either side count. Example: question bars 1 and 2 are
            // highlighted, answer bars 2 and 3. Bar 2 is right and pale green, bar 1 is missed
            // (Tap_Early colour) and bar 3 is extra (Tap_Extra colour). That gives expected 3,
            // correct 1 and incorrect 2.
            if (!wanted && !given)
                continue;
            ++expected;
            TTapEnums::TTapResult kind = TTapEnums::Tap_OnTime;
            if (wanted && given) {
                ++correct;
                answer->backgroundColour = QColor(QStringLiteral("#D0FFD0"));
            } else {
                kind = wanted ? TTapEnums::Tap_Early : TTapEnums::Tap_Extra;
                ++incorrect;
                answer->backgroundColour = tapColour(kind);
            }
            // The tally is increased only when its counts list is long enough to hold this
            // result's index.
            if (highlightTally.counts.size() > kind)
                ++highlightTally.counts[kind];
        }
    }
    drill->setComplexCounts(expected, incorrect, correct);
    return incorrect == 0 ? QString() : TDrill::wrongAnswerMarker;
}

QString TGenericDrillInfo::assessHighlightItems()
{
    highlightTally.clear();
    if (assessScore->partCount() != answerScore->partCount())
        return trAssess("Mismatching number of parts %1 in correct notation %2.  Answer has %3 parts.")
            .arg(assessScore->partCount())
            .arg(assessName)
            .arg(answerScore->partCount());
    int expected = 0;
    int found = 0;
    int wrong = 0;
    for (int p = 0; p < answerScore->partCount(); ++p) {
        TNotationPart *got = answerScore->part(p);
        // Only parts the student could edit are compared; other parts add nothing to the counts.
        if (!got->editable)
            continue;
        TNotationMarkTally tally;
        tally.marking = true;
        tally.perNote = false;
        TNotationPart *want = assessScore->part(p);
        // A first pass checks that every answer voice has a question voice with as many events.
        // This lets the second pass index the question's events without going out of range.
        bool comparable = want->measureCount() == got->measureCount();
        for (int m = 0; comparable && m < got->measureCount(); ++m)
            for (int v = 0; comparable && v < got->measureAt(m)->voiceCount(); ++v) {
                const TNotationVoice *a = got->measureAt(m)->voiceAt(v);
                const TNotationVoice *b = want->measureAt(m)->voiceOrNull(v);
                comparable = b && a->eventCount() == b->eventCount();
            }
        if (!comparable)
            return trAssess("Internal mismatch comparing highlights.");
        for (int m = 0; m < got->measureCount(); ++m)
            for (int v = 0; v < got->measureAt(m)->voiceCount(); ++v) {
                TNotationVoice *a = got->measureAt(m)->voiceAt(v);
                const TNotationVoice *b = want->measureAt(m)->voiceAt(v);
                for (int e = 0; e < a->eventCount(); ++e)
                    a->event(e)->compareHighlight(*b->event(e), tally, true);
            }
        if (tally.notComparable)
            return trAssess("Internal mismatch comparing highlights.");
        expected += tally.expected;
        // Example: a part with 4 expected highlights, 1 missed and 2 extra adds 3 found and 3
        // wrong. Found, missed and extra also feed the Tap_OnTime, Tap_Early and Tap_Extra
        // tallies.
        found += qMax(0, tally.expected - tally.missed);
        wrong += tally.missed + tally.extra;
        if (highlightTally.counts.size() > TTapEnums::Tap_Extra) {
            highlightTally.counts[TTapEnums::Tap_OnTime] += qMax(0, tally.expected - tally.missed);
            highlightTally.counts[TTapEnums::Tap_Early] += tally.missed;
            highlightTally.counts[TTapEnums::Tap_Extra] += tally.extra;
        }
    }
    drill->setComplexCounts(expected, wrong, found);
    return wrong == 0 ? QString() : TDrill::wrongAnswerMarker;
}

QString TGenericDrillInfo::assessChordSymbols()
{
    const bool jazz = question->ENTER_CHORD_SYMBOL_TYPE == 1;
    const bool firstGiven = question->DISPLAY_FIRST_NOTE;
    // Both lists come in score order and are paired by index; when the answer has fewer chords,
    // the later wanted ones meet nullptr.
    const QList<TNotationBarChord *> wanted = barChords(assessScore, jazz, true);
    const QList<TNotationBarChord *> given = barChords(answerScore, jazz, true);
    // The result starts as a copy of the correct notation. Each judged answer chord is then
    // inserted into the bar of the chord it was compared with, carrying isCorrect.
    resultScore->reset();
    resultScore->copyFrom(*assessScore, true, false, true);
    TJazzChordComparison comparison;
    comparison.key = assessScore->key();
    int expected = 0;
    int incorrect = 0;
    bool allRight = true;
    QList<TNotationBarChord *> inserted;
    const bool harmonicMinor = assessScore->key().getKeyTonality() == TTonalityClass::tonHarmonicMinor;
    for (int i = 0; i < wanted.size(); ++i) {
        const TNotationBarChord *want = wanted.at(i);
        // A missing answer chord counts as a wrong one.
        const TNotationBarChord *got = i < given.size() ? given.at(i) : nullptr;
        auto *copy = new TNotationBarChord;
        if (got)
            copy->assign(*got);
        // The copy takes the wanted chord's bar offset, so it sits exactly where the correct chord
        // stands.
        copy->barOffset = want->barOffset;
        copy->isJazz = jazz;
        // With DISPLAY_FIRST_NOTE, the first chord is given in the question, so it is neither
        // judged nor counted.
        if (i == 0 && firstGiven) {
            delete copy;
            continue;
        }
        bool right = false;
        if (jazz) {
            if (got) {
                TJazzChord a;
                TJazzChord b;
                toJazzChord(want, a);
                toJazzChord(got, b);
                right = a.compare(b, comparison);
            } else {
                comparison.chordsCompared += 1;
                comparison.rootErrors += 1;
                comparison.tonalityErrors += 1;
                comparison.extensionErrors += 1;
                if (want->jazzSlashDegree > 0) {
                    comparison.slashesCompared += 1;
                    comparison.slashErrors += 1;
                }
            }
        } else {
            // Other chords must match by number. In harmonic minor, a chord also counts as right
            // when it equals the harmony data's equivChordNum for the wanted chord.
            right = got && got->chordNumber == want->chordNumber;
            if (!right && got && got->chordNumber > 0 && want->chordNumber > 0 && harmonicMinor)
                if (const THar_DBChord *db = THarData::instance().chord(want->chordNumber))
                    right = db->equivChordNum == got->chordNumber;
            ++expected;
            if (!right)
                ++incorrect;
        }
        copy->isCorrect = right;
        if (!right)
            allRight = false;
        resultScore->insertBarChord(want->barIndex, copy);
        inserted << copy;
    }
    if (jazz) {
        // Jazz answers are scored in points from the comparison rather than one per chord.
        expected = comparison.totalPoints();
        incorrect = comparison.lostPoints();
    }
    drill->setComplexCounts(expected, incorrect, qMax(0, expected - incorrect));
    if (allRight) {
        // Shows the correct chords only.
        resultScore->reset();
        resultScore->copyFrom(*assessScore, true, false, true);
        return QString();
    }
    // This is reached only when some chord was wrong, so the inserted answer chords stay in the
    // result score.
    resultScore->updateBarChordTexts();
    return TDrill::wrongAnswerMarker;
}
