/*
 * Stores a modulation level's settings in the level table and turns them into questions.
 * generateQuestion picks a question type and a modulation type from those the level enables, then
 * loads one of that type's MIDI examples and moves it to a random start key inside the level's
 * sharps and flats. It then builds one answer choice per enabled type, either the type's name or
 * the key it reaches, and points correctIndex at the drawn type. isAnswerCorrect compares
 * answerIndex, set outside this code, with correctIndex. buildResultForm draws the passage on two
 * staves in the start key and replays the question MIDI.
 */
#include "topics/harmony/modulation/modulationbase.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"

#include <algorithm>

namespace modulation {
// Entry i is the column that holds modulationTypes[i]; bindFields and readFields walk both arrays
// with the same index, so this order decides which flag each column stores.
const char *const typeColumns[typeCount] = {"MOD_MAJTON_MAJSUB", "MOD_MAJTON_MAJDOM", "MOD_MAJTON_RELMIN",
                                            "MOD_MAJTON_MINSUPER", "MOD_MINTON_MINDOM", "MOD_MINTON_MINSUB",
                                            "MOD_MINTON_MAJTON", "MOD_MINOR_RELMAJ", "MOD_MINTON_MAJNAT7"};
} // namespace modulation

namespace {

// Collects the indexes of the set flags in ascending order, e.g. {false, true, true} gives [1, 2];
// a count of zero gives an empty list.
QList<int> setIndexes(const bool *flags, int count)
{
    QList<int> list;
    for (int i = 0; i < count; ++i)
        if (flags[i])
            list << i;
    return list;
}

} // namespace

QString TLevelModulation::check()
{
    // An empty result means the level is valid. With a single enabled type, choices could never
    // hold more than one entry.
    if (!questionTypes[0] && !questionTypes[1])
        return tr("You must select at least one question type!");
    if (setIndexes(modulationTypes, modulation::typeCount).size() < 2)
        return tr("You must select at least two modulation types!");
    return QString();
}

void TLevelModulation::bindFields(TSqlQuery &query)
{
    // These column names must match the ones readFields reads, or a saved level would not load
    // back unchanged.
    query.bindBool(QStringLiteral("ASK_MODTYPE"), questionTypes[0]);
    query.bindBool(QStringLiteral("ASK_FINALKEY"), questionTypes[1]);
    for (int i = 0; i < modulation::typeCount; ++i)
        query.bindBool(QLatin1String(modulation::typeColumns[i]), modulationTypes[i]);
    query.bindInt(QStringLiteral("SHARPS"), sharps);
    query.bindInt(QStringLiteral("FLATS"), flats);
}

void TLevelModulation::readFields(const TSqlQuery &query)
{
    questionTypes[0] = query.valueBool(QStringLiteral("ASK_MODTYPE"));
    questionTypes[1] = query.valueBool(QStringLiteral("ASK_FINALKEY"));
    for (int i = 0; i < modulation::typeCount; ++i)
        modulationTypes[i] = query.valueBool(QLatin1String(modulation::typeColumns[i]));
    sharps = query.valueInt(QStringLiteral("SHARPS"));
    flats = query.valueInt(QStringLiteral("FLATS"));
}

TDrillModulation::TDrillModulation(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // Puts a new drill in the same state that each question starts from.
    reset();
}

void TDrillModulation::reset()
{
    questionType = 0;
    startKey = TKey::defaultMajor();
    endKey = TKey::defaultMajor();
    modulation = nullptr;
    startAccidentals = 0;
    fileNumber = 0;
    questionMidi.clear();
    upperNotes.clear();
    lowerNotes.clear();
    timeSig = TTimeSigClass::tsNone;
    grouping = TGroupingPair();
    choices.clear();
    correctIndex = -1;
    answerIndex = -1;
}

QString TDrillModulation::finalKeyName(const TModulation &type, const TKey &start)
{
    // The type's interval and direction are applied to the start key, and the result is read as
    // major or harmonic minor as the type says.
    const TKey reached = start.transpose(type.interval, type.direction,
                                         type.toMajor ? TTonalityClass::tonMajor : TTonalityClass::tonHarmonicMinor);
    // More than seven accidentals cannot be written as a key signature, so such a key gets no name
    // and is left out of the choices.
    if (!reached.isValid() || reached.keySignature.accidentals > 7)
        return QString();
    return reached.name();
}

QString TDrillModulation::generateQuestion()
{
    // Clearing first means an early error return leaves no choices or notes from the previous
    // question.
    reset();
    auto *level = qobject_cast<TLevelModulation *>(currentLevel());
    if (!level)
        return QStringLiteral("TDrillModulation.generateQuestion: There is no modulation level");
    const QList<int> questionTypes = setIndexes(level->questionTypes, 2);
    const QList<int> types = setIndexes(level->modulationTypes, modulation::typeCount);
    if (questionTypes.isEmpty() || types.isEmpty())
        return QStringLiteral("TDrillModulation.generateQuestion: The level selects no question or modulation type");
    const TModulationList &list = TModulationList::instance();
    // questionType 0 asks for the type of modulation and 1 for the final key, in the same order as
    // the level's two flags.
    questionType = questionTypes.at(randomInt(questionTypes.size()));
    const int typeIndex = types.at(randomInt(types.size()));
    modulation = &list.at(typeIndex);
    // Chooses which of the drawn type's stored examples loadMidi reads.
    fileNumber = randomBetween(1, 24);

    const QString error = modulation->loadMidi(questionMidi, database, fileNumber);
    if (!error.isEmpty())
        return error;
    // An example with no time signature is treated as 4/4, and one with no tempo plays at 90.
    if (questionMidi.timeSig() == TTimeSigClass::tsNone)
        questionMidi.setTimeSig(TTimeSigClass::ts44);
    timeSig = questionMidi.timeSig();
    grouping = options.groupingFor(timeSig);
    if (questionMidi.tempo() == 0)
        questionMidi.setTempo(90);

    // Flats count as negative accidentals. The level's limits are clamped to 0..7 and then
    // narrowed to the type's own range. For example, lowestStart -3, highestStart 4, flats 2 and
    // sharps 5 give low -2 and high 4. When the two ranges do not overlap, e.g. low 2 and high -1,
    // min and max swap the bounds so the draw still gets them in order.
    const int low = std::max(modulation->lowestStart, -qBound(0, level->flats, 7));
    const int high = std::min(modulation->highestStart, qBound(0, level->sharps, 7));
    startAccidentals = randomBetween(std::min(low, high), std::max(low, high));
    startKey = modulation->sourceKey(startAccidentals);
    endKey = modulation->targetKey(startKey);
    modulation->prepareNotes(questionMidi, startKey, endKey, upperNotes, lowerNotes);

    // Every enabled type, not only the drawn one, contributes a choice, in the level's order.
    for (int t : types) {
        const TModulation &type = list.at(t);
        // An empty final-key name drops that type from the choices. If the dropped type is the
        // drawn one, correctIndex stays -1.
        const QString text = questionType == 1 ? finalKeyName(type, startKey) : type.displayName();
        if (text.isEmpty())
            continue;
        // Two types can reach one key: it is offered once.
        int at = choices.indexOf(text);
        if (at < 0) {
            choices << text;
            at = choices.size() - 1;
        }
        // Set even when the text merged with an earlier choice, so two types that reach the same
        // key share one correct option.
        if (t == typeIndex)
            correctIndex = at;
    }
    // Reached only when the drawn type's own final key could not be written.
    if (correctIndex < 0)
        return QStringLiteral("TDrillModulation.generateQuestion: The final key of %1 from %2 cannot be written")
            .arg(modulation->displayName(), startKey.name());
    return QString();
}

QString TDrillModulation::drillInfo()
{
    // value() returns an empty string when correctIndex is -1.
    return choices.value(correctIndex);
}

QString TDrillModulation::isAnswerCorrect()
{
    // answerIndex stays -1 after reset until an answer is recorded.
    if (answerIndex < 0)
        return tr("Answer not selected.");
    if (answerIndex != correctIndex)
        return tr("You chose %1.").arg(choices.value(answerIndex));
    return QString();
}

IDrillResultPage *TDrillModulation::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    page->showTwoScorePage();
    page->showScoreTwoBottom(false);
    page->showScoreTwoIcons(false);
    // For a final-key question, the caption gives both keys rather than just the choice text.
    const QString upper = questionType == 1
                              ? tr("Correct answer - key change from %1 to %2.").arg(startKey.name(), endKey.name())
                              : tr("Correct answer - %1").arg(choices.value(correctIndex));
    page->setScoreTwoCaptions(upper, QString());

    TNotation *notation = page->scoreTwoTop();
    TNotationScore *score = notation->score();
    score->reset();
    score->defaultTimeSig = timeSig;
    score->defaultBeamGrouping = grouping.beam;
    score->defaultBeatGrouping = grouping.beat;
    score->justified = bkSingle;
    // Both staves take the start key's signature.
    score->keyTonality = startKey.keyTonality;
    TNotationPart *treble = score->addPart();
    treble->setClefType(TClefTypeClass::ctTreble);
    treble->setKeySignature(startKey.keySignature);
    treble->addPlayNotes(upperNotes, score, 0, sdEither, true);
    TNotationPart *bass = score->addPart();
    bass->setClefType(TClefTypeClass::ctBass);
    bass->setKeySignature(startKey.keySignature);
    bass->addPlayNotes(lowerNotes, score, 0, sdEither, true);
    // The student's message is shown only after a wrong answer.
    page->setScoreTwoBottomMessage(correct ? QString() : answerMessage);
    page->setPlaybackMidi(nullptr, &questionMidi, nullptr, true);
    page->setQuestionNotation(notation, -1);
    // Passages longer than four bars are drawn at 80% zoom.
    if (score->barCount() > 4)
        score->setZoom(80);
    notation->refresh();
    return page;
}
