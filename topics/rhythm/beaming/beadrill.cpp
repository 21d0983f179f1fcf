/*
 * Generates and checks beaming questions: a random rhythm in one of the level's time signatures,
 * then every distinctly beamed version of it under the groupings enabled for that time signature,
 * any of which counts as right. generateQuestion must run first; isAnswerCorrect then compares the
 * student's answerPart with each alternative under that alternative's grouping and keeps the best,
 * and buildResultForm shows that best alternative, the marked answer and the rest. resetQuestion
 * clears all per-question state at construction and at the start of each generation.
 */
#include "topics/rhythm/beaming/beadrill.h"

#include "core/programsettings.h"
#include "core/random.h"
#include "notation/notationmeasure.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "generators/rhythmgenerator.h"
#include "topics/rhythm/beaming/bealevel.h"

namespace {

// Pitch number given to every generated note; before playback the result page sets every pitch to
// the drum number.
constexpr int beamingNoteNumber = 67;

} // namespace

TMBeaDrill::TMBeaDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    resetQuestion();
}

TMBeaLevel *TMBeaDrill::level() const
{
    // Null when there is no current level or it is not a beaming level.
    return qobject_cast<TMBeaLevel *>(currentLevel());
}

void TMBeaDrill::resetQuestion()
{
    showTempo = false;
    advanced = false;
    clefType = TClefTypeClass::ctNone;
    keySignature = TKeySignature();
    questionNotes.clear();
    staffLines = 5;
    tempo = 90;
    timeSig = TTimeSigClass::ts44;
    alternatives.clear();
    alternativeGroupings.clear();
    questionSMF.clear();
    answerPart.clearMeasures();
    bestAlternative = -1;
    markedAnswers.clear();
}

void TMBeaDrill::fillPart(TNotationPart &part, const TGroupingPair &pair) const
{
    // Lays the whole note list, first to last, into bars of the question's time signature under
    // the given grouping.
    part.addPlayNotesInBars(questionNotes, 0, questionNotes.size() - 1, nullptr, timeSig, 0, sdEither, true, pair, false);
}

// True as soon as any measure's first voice has a beam; measures without a first voice are
// skipped.
bool TMBeaDrill::partHasBeams(const TNotationPart &part)
{
    for (int i = 0; i < part.measureCount(); ++i)
        if (const TNotationVoice *v = part.measureAt(i)->voiceOrNull(0))
            if (v->hasBeams())
                return true;
    return false;
}

QString TMBeaDrill::generateQuestion()
{
    TMBeaLevel *lvl = level();
    resetQuestion();
    // Errors come back as text; an empty string means a question was made.
    if (!lvl)
        return QStringLiteral("TMBeaDrill.generateQuestion: No current level.");
    advanced = lvl->advanced;
    const TLevelRhythmTimeSig *entry = lvl->rhythm.randomTimeSig();
    if (!entry)
        return QStringLiteral("TMBeaDrill.generateQuestion: No time sigs to choose from.");
    timeSig = entry->timeSig;
    tempo = entry->randomTempo();
    TRhythmGenerator generator;
    entry->rhythmParams(generator, false);
    // A time signature with no enabled groupings gives an empty order, so every attempt finds
    // nothing and the error after the loop is returned.
    const QList<int> enabled = options.timeSigGroupings.value(timeSig);
    // Sampling the whole list shuffles it, so which grouping becomes the first alternative, the
    // reference one, changes from question to question.
    const QList<int> order = randomSample(enabled, enabled.size());
    const TTimeSigItem &item = TTimeSigData::instance().item(TTimeSig(timeSig));
    // A fresh rhythm is drawn until at least one grouping beams it, up to maxAttempts times.
    for (int attempt = 0; attempt < maxAttempts && alternatives.empty(); ++attempt) {
        if (!generator.generate())
            return QStringLiteral("TMBeaDrill.generateQuestion: Unable to generate rhythm. ") + generator.trace;
        questionNotes.clear();
        generator.appendPlayNotes(questionNotes, beamingNoteNumber);
        for (int number : order) {
            const TGroupingPair pair = item.groupingPair(number);
            auto part = std::make_unique<TNotationPart>();
            fillPart(*part, pair);
            // Beamed once by the grouping, then kept: copies of an auto-beamed part drop their beams.
            part->beamAuto = true;
            part->prepareLayout(false, false, false);
            part->beamAuto = false;
            if (!partHasBeams(*part))
                continue;
            bool duplicate = false;
            for (const auto &found : alternatives) {
                TNotationBeamTally tally;
                // The duplicate test only compares; nothing is marked on the parts.
                tally.markErrors = false;
                if (part->beamsMatch(*found, 0, tally)) {
                    duplicate = true;
                    break;
                }
            }
            if (duplicate)
                continue;
            // Every distinct beaming of an enabled grouping counts, also for simple beaming: in 3/4 six
            // quavers beamed by the beat and beamed across the bar are both right, and the student cannot
            // know which grouping came first. The first one stays the window's reference.
            alternatives.push_back(std::move(part));
            alternativeGroupings << pair;
        }
    }
    if (alternatives.empty())
        return QStringLiteral("TMBeaDrill.generateQuestion: Unable to generate a rhythm with beams for the selected "
                              "groupings.");
    clefType = TClefTypeClass::ctTreble;
    keySignature = TKeySignature();
    staffLines = 5;
    questionDescription = tr("Enter the beams.");
    return QString();
}

QString TMBeaDrill::drillInfo()
{
    QStringList tokens;
    for (const TMidiPlayNote &note : questionNotes)
        tokens << note.debugText();
    return tokens.join(QLatin1Char(' '));
}

QString TMBeaDrill::isAnswerCorrect()
{
    bestAlternative = -1;
    markedAnswers.clear();
    answerComplexCorrect = 0;
    QString result;
    for (int i = 0; i < int(alternatives.size()); ++i) {
        auto copy = std::make_unique<TNotationPart>();
        // Each alternative is compared with its own copy of the answer, carrying that
        // alternative's beam and beat grouping in every measure.
        copy->assign(answerPart, true, false);
        for (int m = 0; m < copy->measureCount(); ++m) {
            TNotationMeasure *measure = copy->measureAt(m);
            measure->beamGrouping = alternativeGroupings.at(i).beam;
            measure->beatGrouping = alternativeGroupings.at(i).beat;
            measure->timeSigCopyBar = false;
        }
        TNotationBeamTally tally;
        // Mismatches are marked on the copy, which is kept at the same index in markedAnswers for
        // the result page.
        tally.markErrors = true;
        const bool equal = copy->beamsMatch(*alternatives.at(i), 0, tally);
        markedAnswers.push_back(std::move(copy));
        // The first alternative is always taken, then any whose matched count beats
        // answerComplexCorrect; counts are total, errors, correct, so 3 matched, 1 extra and 1
        // wrong give 5, 2, 3. An exact match returns at once.
        if (equal || i == 0 || tally.matched > answerComplexCorrect) {
            bestAlternative = i;
            setComplexCounts(tally.matched + tally.extra + tally.wrong, tally.extra + tally.wrong, tally.matched);
            if (equal)
                return QString();
            result = wrongAnswerMarker;
        }
    }
    return result.isEmpty() ? wrongAnswerMarker : result;
}

IDrillResultPage *TMBeaDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    page->showTwoScorePage();
    page->showScoreTwoIcons(false);
    // Clamped so a best of -1 shows the first alternative.
    const int best = qBound(0, bestAlternative, int(alternatives.size()) - 1);
    TNotation *upper = page->scoreTwoTop();
    upper->clear();
    TNotationScore *score = upper->score();
    score->defaultTimeSig = timeSig;
    score->playTempo = tempo;
    score->justified = bkMulti;
    if (!alternatives.empty()) {
        TNotationPart *answer = score->addPart();
        answer->assign(*alternatives.at(best), true, false);
        answer->beamAuto = false;
        answer->partName = tr("Answer");
        // The student's marked part is added only for a wrong answer.
        if (!correct && best < int(markedAnswers.size())) {
            TNotationPart *yours = score->addPart();
            yours->assign(*markedAnswers.at(best), true, false);
            yours->beamAuto = false;
            yours->partName = tr("Your Answer");
        }
    }
    score->alignBarsAndParts();
    upper->refresh();

    // Plays a copy of the question with every pitch set to the drum number, with beats accented by
    // the shown alternative's beat grouping.
    TMidiPlayNoteList sounding = questionNotes;
    setAllPitches(sounding, options.drumNumber, true);
    questionSMF.clear();
    questionSMF.setTimeSig(TTimeSig(timeSig));
    questionSMF.setTempo(tempo);
    questionSMF.setNotes(sounding, 0);
    if (best < alternativeGroupings.size())
        questionSMF.accentBeats(1, TProgramSettings::instance()->midiEmphRhy, TTimeSig(timeSig),
                                alternativeGroupings.at(best).beat);
    page->setPlaybackMidi(nullptr, &questionSMF, nullptr, true);
    page->setQuestionNotation(upper, 0);

    // The lower score appears only after a wrong answer with at least two alternatives.
    const bool showAlternatives = alternatives.size() >= 2 && !correct;
    page->showScoreTwoBottom(showAlternatives);
    page->showScoreTwoCaptions(showAlternatives);
    if (showAlternatives) {
        page->setScoreTwoCaptions(tr("Question and answer"), tr("Alternative answers"));
        TNotation *lower = page->scoreTwoBottom();
        lower->clear();
        TNotationScore *lowerScore = lower->score();
        lowerScore->defaultTimeSig = timeSig;
        lowerScore->justified = bkMulti;
        for (int i = 0; i < int(alternatives.size()); ++i) {
            if (i == best)
                continue;
            TNotationPart *part = lowerScore->addPart();
            part->assign(*alternatives.at(i), true, false);
            part->beamAuto = false;
            // Counted after the part is added, so the first lower part is "Answer 2", following
            // the single upper "Answer".
            part->partName = tr("Answer %1").arg(lowerScore->partCount() + 1);
        }
        lowerScore->alignBarsAndParts();
        lower->refresh();
    }
    return page;
}
