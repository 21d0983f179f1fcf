/*
 * Generates and grades the scale home key questions. generateQuestion resets the state, then draws
 * a question type from those the level enables. It also draws a mode whose source scale is one of
 * catalogue scales 1 to 3. It then either fills six answer texts or only builds the sentence. The
 * drill form later writes chosenChoice, or chosenDegree and chosenParent. isAnswerCorrect compares
 * those with the stored question and builds the explanation that buildResultForm shows for a right
 * answer.
 */
#include "topics/pitch/scalehomekeys/homkeydrill.h"

#include "core/random.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/midiplaynote.h"
#include "theory/interval.h"
#include "theory/scadeg.h"
#include "topics/pitch/scalehomekeys/homkeylevel.h"

#include <QSet>

namespace {

// The pitch classes of a scale built on a tonic, as it goes up.
QSet<int> pitchClassesOf(const TScale *scale, TNoteName tonic)
{
    // Returns an empty set for a null scale or a scale that plays no notes. Otherwise each played
    // note is shifted so the first one lands on the tonic's class. For example, with a first note
    // of 60 and a tonic class of 2, note 64 gives (2 + 64 - 60) % 12 = 6.
    QSet<int> classes;
    if (!scale)
        return classes;
    TMidiPlayNoteList notes;
    scale->playNotes(notes, TDirectionClass::dirUp);
    if (notes.isEmpty())
        return classes;
    const int first = notes.first().noteNum;
    const int tonicClass = noteNumber(tonic, 5) % 12;
    for (const TMidiPlayNote &note : notes)
        classes.insert(((tonicClass + note.noteNum - first) % 12 + 12) % 12);
    return classes;
}

} // namespace

TMScaHomKeyDrill::TMScaHomKeyDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // Resetting here gives every member a defined value before the first question is drawn.
    resetQuestion();
}

TMScaHomKeyLevel *TMScaHomKeyDrill::level() const
{
    return qobject_cast<TMScaHomKeyLevel *>(currentLevel());
}

void TMScaHomKeyDrill::resetQuestion()
{
    questionType = 0;
    homeKey = nullptr;
    questionText.clear();
    explanation.clear();
    key = TKey(TTonalityClass::tonMajor, 0, true);
    modeTonic = TNoteNameClass::nnNone;
    for (int i = 0; i < choiceCount; ++i) {
        choiceTexts[i].clear();
        choiceTonics[i] = TNoteNameClass::nnNone;
        choiceScales[i] = nullptr;
    }
    correctChoice = 0;
    parentScales.clear();
    // parentScales is rebuilt from catalogue numbers 1, 2 and 3, and any number not found is
    // skipped, so a list shorter than three tells generateQuestion the catalogue is incomplete.
    for (int number : {1, 2, 3})
        if (TScale *scale = TScaleList::instance()->findScale(number))
            parentScales.append(scale);
    chosenChoice = chosenDegree = chosenParent = 0;
}

// Returns an empty string on success, or an error text when no level, scales, question types or
// modes are available.
QString TMScaHomKeyDrill::generateQuestion()
{
    resetQuestion();
    TMScaHomKeyLevel *lvl = level();
    if (!lvl)
        return QStringLiteral("TMScaHomKeyDrill.generateQuestion: No level.");
    // Parent scales 1 to 3 are the answers of both question types.
    if (parentScales.size() != 3)
        return tr("TMScaHomKeyDrill.generateQuestion: The scale catalogue lacks the major and minor scales.");
    QList<int> types;
    for (int i = 0; i < 2; ++i)
        if (lvl->questions[i])
            types << i + 1;
    if (types.isEmpty())
        return tr("TMScaHomKeyDrill.generateQuestion: No question types selected.");
    // The enum values follow the flag index plus one: flag 0 gives HomeScale (1) and flag 1 gives
    // Degree (2).
    questionType = types.at(randomInt(types.size()));
    // Only modes of the three parent scales can be answered.
    QList<TScaleHomeKey *> modes;
    // Modes lacking their own scale or a source scale are dropped as well, because both are
    // dereferenced when the question and explanation are built.
    for (TScaleHomeKey *mode : lvl->modes)
        if (mode->scale && mode->sourceScale && parentScales.indexOf(mode->sourceScale) >= 0)
            modes << mode;
    if (modes.isEmpty())
        return tr("TMScaHomKeyDrill.generateQuestion: No modes selected.");
    homeKey = modes.at(randomInt(modes.size()));
    if (questionType == HomeScale)
        makeHomeScaleQuestion();
    else
        makeDegreeQuestion();
    questionDescription = questionText;
    return QString();
}

void TMScaHomKeyDrill::makeHomeScaleQuestion()
{
    // The mode's tonic is the key's tonic moved down by the home key's transposition interval.
    const TIntervalName down = homeKey->transposeInterval();
    // Keys of up to seven accidentals leave a double accidental for some modes; those are drawn again.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        key.setRandom();
        modeTonic = noteNameByInterval(key.tonic(), down, TDirectionClass::dirDown);
        if (modeTonic != TNoteNameClass::nnNone && !isDoubleAccidental(modeTonic))
            break;
    }
    // The right answer goes to a random slot among the six, and the other five slots get
    // distractors below.
    correctChoice = randomInt(choiceCount);
    choiceTonics[correctChoice] = key.tonic();
    choiceScales[correctChoice] = homeKey->sourceScale;
    choiceTexts[correctChoice] = TNoteDesc::name(key.tonic()) + QLatin1Char(' ') + homeKey->sourceScale->displayName();
    questionText = tr("What scale does the %1 scale originate from?")
                       .arg(TNoteDesc::name(modeTonic) + QLatin1Char(' ') + homeKey->scale->displayName());
    // A wrong answer never holds the right one's notes: the relative minor of a major home scale, the same
    // scale spelt on an enharmonic tonic, or the mode itself under another name would be right as well.
    const QSet<int> rightNotes = pitchClassesOf(homeKey->sourceScale, key.tonic());
    for (int i = 0; i < choiceCount; ++i) {
        if (i == correctChoice)
            continue;
        TScale *scale = nullptr;
        TNoteName tonic = TNoteNameClass::nnNone;
        // If every one of the 1000 candidates clashes, the last one is used anyway.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            scale = parentScales.at(randomInt(parentScales.size()));
            TKey other;
            other.setRandom();
            // The tonality is set after setRandom, so tonic() is read as a major key for scale
            // number 1 and as a harmonic minor key for the other two parents.
            other.keyTonality = scale->SCALE_NUM == 1 ? TTonalityClass::tonMajor : TTonalityClass::tonHarmonicMinor;
            tonic = other.tonic();
            bool clash = (tonic == key.tonic() && scale == homeKey->sourceScale)
                         || pitchClassesOf(scale, tonic) == rightNotes;
            // Also rejects a scale and tonic pair already used in another slot, so no two answers
            // repeat. Slots not filled yet still hold null and nnNone from resetQuestion and never
            // match.
            for (int j = 0; j < choiceCount && !clash; ++j)
                clash = choiceScales[j] == scale && choiceTonics[j] == tonic;
            if (!clash)
                break;
        }
        choiceScales[i] = scale;
        choiceTonics[i] = tonic;
        choiceTexts[i] = TNoteDesc::name(tonic) + QLatin1Char(' ') + scale->displayName();
    }
}

// The degree question needs only the sentence, because its answers are the fixed degrees and the
// parentScales list shown by the form.
void TMScaHomKeyDrill::makeDegreeQuestion()
{
    questionText = tr("Which degree of which scale does the %1 scale originate from?").arg(homeKey->scale->displayName());
}

// Returns an empty string for a right answer. Otherwise it returns either a not-selected message
// or the explanation followed by the chosen answer. In both question types explanation is set
// before the comparison.
QString TMScaHomKeyDrill::isAnswerCorrect()
{
    if (!homeKey)
        return tr("Answer not selected.");
    if (questionType == HomeScale) {
        if (chosenChoice < 0 || chosenChoice >= choiceCount)
            return tr("Answer not selected.");
        explanation = tr("The home scale of a %1 scale is %2.")
                          .arg(TNoteDesc::name(modeTonic) + QLatin1Char(' ') + homeKey->scale->displayName(),
                               choiceTexts[correctChoice]);
        if (chosenChoice == correctChoice)
            return QString();
        return explanation + QStringLiteral("\n\n") + tr("You chose %1.").arg(choiceTexts[chosenChoice]);
    }
    if (chosenDegree < 0 || chosenParent < 0 || chosenParent >= parentScales.size())
        return tr("Answer not selected.");
    explanation = tr("The %1 scale originates from the %2 degree of the %3 scale.")
                      .arg(homeKey->scale->displayName(), TScaDeg::degreeName(homeKey->DEGREE, 3),
                           homeKey->sourceScale->displayName());
    // chosenDegree is a zero-based button id, so degree N arrives as N - 1, hence the + 1. Parent
    // scales are matched by SCALE_NUM.
    if (homeKey->DEGREE == chosenDegree + 1 && homeKey->sourceScale->SCALE_NUM == parentScales.at(chosenParent)->SCALE_NUM)
        return QString();
    return explanation + QStringLiteral("\n\n")
           + tr("You chose the %1 degree of the %2 scale.")
                 .arg(TScaDeg::degreeName(chosenDegree + 1, 3), parentScales.at(chosenParent)->displayName());
}

IDrillResultPage *TMScaHomKeyDrill::buildResultForm(QWidget *parent)
{
    // The page shows explanation after a right answer and answerMessage otherwise.
    TResultForm *page = TResultForm::instance(this, parent);
    page->showMessagePage(correct ? explanation : answerMessage, Qt::AlignCenter);
    return page;
}
