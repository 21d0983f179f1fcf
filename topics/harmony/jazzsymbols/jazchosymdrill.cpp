/*
 * Builds one jazz chord symbol question and judges the answer. generateQuestion picks an enabled
 * question type, a clef and up to four chords from the level. It writes the correct chord with a
 * reference C in front and places it in a key or at a starting pitch. It then takes the C off into
 * referenceC and fits the notes to the clef. Each choice gets a symbol on the root named by
 * referenceC and notes placed from that same C. The form sets answerIndex or answerNotes,
 * isAnswerCorrect judges them, and buildResultForm draws the question and a wrong answer on two
 * scores.
 */
#include "topics/harmony/jazzsymbols/jazchosymdrill.h"

#include "core/random.h"
#include "notation/notationbar.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/catalogue/chord.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/chordpatterns.h"
#include "soundmidi/notelistcompare.h"
#include "soundmidi/notelisttranspose.h"
#include "topics/harmony/chords/chorddrill.h"
#include "topics/harmony/jazzsymbols/jazchosymlevel.h"

#include <QDebug>

namespace {
// The range voiced chords are fitted into, between the staves of a grand staff.
constexpr int jazzVoicedEntry = 2;
// The two limits split a chord into the treble and bass note lists that drive the grand staff, for
// the question and the answer alike.
constexpr int jazzUpperLimit = 59;
constexpr int jazzLowerLimit = 60;
} // namespace

TMJazChoSymDrill::TMJazChoSymDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    clearQuestion();
}

// This runs at the start of every generateQuestion, so a question that fails part-way leaves
// nothing of the previous one.
void TMJazChoSymDrill::clearQuestion()
{
    clef = 0;
    choiceNotes.clear();
    questionType = 0;
    voiced = false;
    choices.clear();
    chord = nullptr;
    context = nullptr;
    key = TKey::defaultMajor();
    correctIndex = 0;
    notes.clear();
    trebleNotes.clear();
    bassNotes.clear();
    answerIndex = -1;
    answerNotes.clear();
    answerTrebleNotes.clear();
    answerBassNotes.clear();
    referenceC = TPitch::none();
}

QString TMJazChoSymDrill::chordName(int index) const
{
    // An index outside the choices, or a choice without a chord, gives an empty name.
    if (index < 0 || index >= choices.size() || !choices.at(index).chord)
        return QString();
    return tr(qPrintable(choices.at(index).chord->displayName(3)));
}

QString TMJazChoSymDrill::symbolText(const TChord *c, const QString &root) const
{
    QString symbol = c->randomSymbolText(options.chordSymbols);
    // The fallback is a random one of the chord's own symbols, with a warning. A chord with no
    // symbols at all still gets the root and the bar with nothing after it.
    if (symbol.isEmpty() && c->hasSymbols()) {
        qWarning() << "TMJazChoSymDrill: no symbol of chord" << c->CHORD_NUM << "is enabled in the drill options";
        symbol = c->symbols.at(randomInt(c->symbols.size()))->SYMBOL;
    }
    return root + QLatin1Char('|') + symbol;
}

QString TMJazChoSymDrill::generateQuestion()
{
    auto *level = qobject_cast<TMJazChoSymLevel *>(currentLevel());
    clearQuestion();
    if (!level)
        return QStringLiteral("TMJazChoSymDrill.generateQuestion: Unable to choose question type");
    // The indices of the enabled questions are the QuestionType values, so the one picked can be
    // compared with the enum directly.
    QList<int> types;
    for (int i = 0; i < 3; ++i)
        if (level->questions[i])
            types << i;
    if (types.isEmpty())
        return QStringLiteral("TMJazChoSymDrill.generateQuestion: Unable to choose question type");
    questionType = types.at(randomInt(types.size()));
    clef = level->clefs.randomClef();
    if (clef == TClefTypeClass::ctNone)
        return QStringLiteral("TMJazChoSymDrill.generateQuestion: Unable to choose clef type");
    TChordList drawn(false);
    correctIndex = level->chords.chooseChords(drawn, 4, false);
    if (correctIndex < 0 || correctIndex >= drawn.size())
        return QStringLiteral("TMJazChoSymDrill.generateQuestion: Unable to choose chord");
    chord = drawn.at(correctIndex);
    // A chord without voicings is shown as written rather than as an empty staff.
    voiced = questionType == IdentifySymbol && level->useVoiced && chord->hasVoicings();

    // The first note is the C the chord is written from; once the chord is placed, it is taken off
    // into referenceC.
    notes = TMChoDrill::withReferenceC(chord->voicingNotes(voiced, false, true));
    if (level->startFixedNoteNames) {
        context = chord->randomContext();
        if (context)
            key = TKey::randomKey(level->keys.keys, TTonality(context->TONALITY));
        if (!context || key.keyTonality == TTonalityClass::tonNone)
            return tr("TMJazChoSymDrill.generateQuestion: Unable to choose a key");
        transposeToKeyDegree(notes, key, context->degree);
    } else {
        // The starting pitch is chosen from the span of the chord alone, without the reference C.
        const TMidiPlayNoteList written = notes.mid(1);
        const TPitch start = level->startNoteRange.startingPitch(pitchSpan(written), true, randomBool());
        TMChoDrill::transposeToStartPitchKeepingFirst(notes, start);
    }
    if (notes.size() < 2)
        return QStringLiteral("TMJazChoSymDrill.generateQuestion: Unable to choose chord");
    referenceC = notes.first().pitch();
    notes.removeFirst();
    // The octave shift returned by fitToClefRange is added to referenceC, so the other choices,
    // placed from it, land with the question chord.
    referenceC.octave += fitToClefRange(notes, voiced ? jazzVoicedEntry : clef);
    trebleNotes = notesAbove(notes, jazzUpperLimit);
    bassNotes = notesBelow(notes, jazzLowerLimit);

    const QString root = noteNameText(referenceC.noteName);
    for (int i = 0; i < drawn.size(); ++i) {
        Choice choice;
        choice.chord = drawn.at(i);
        choice.symbolText = symbolText(choice.chord, root);
        // The correct choice reuses the question notes. The others are voiced only when the
        // question is voiced and they have voicings, and they are placed from referenceC so that
        // all choices share the root.
        choice.notes = i == correctIndex ? notes
                                         : TMChoDrill::placeFromC(choice.chord->voicingNotes(voiced && choice.chord->hasVoicings(),
                                                                                              false, true),
                                                                  referenceC);
        choiceNotes << choice.notes;
        choices << choice;
    }
    questionDescription = questionType == EnterNotes ? tr("Enter this chord") : tr("Identify this chord");
    return QString();
}

QString TMJazChoSymDrill::drillInfo()
{
    if (questionType == IdentifyNotes || questionType == IdentifySymbol)
        return chordName(correctIndex);
    if (questionType == EnterNotes)
        return pitchNamesText(notes);
    return QStringLiteral("TMJazChoSymDrill.drillInfo: Unhandled question type %1").arg(questionType);
}

QString TMJazChoSymDrill::isAnswerCorrect()
{
    QString text;
    if (questionType == IdentifyNotes || questionType == IdentifySymbol) {
        // For the choice questions, the picked choice's notes become answerNotes so the result
        // page can write them. For entered notes, the form has already stored them.
        if (answerIndex >= 0 && answerIndex < choices.size())
            answerNotes = choices.at(answerIndex).notes;
        text = answerIndex >= 0 && answerIndex == correctIndex ? QString() : QStringLiteral("Incorrect.");
    } else if (questionType == EnterNotes) {
        text = checkEnteredChord();
    } else {
        text = QStringLiteral("TMJazChoSymDrill.isAnswerCorrect: Unhandled question type %1").arg(questionType);
    }
    // The answer is split the same way as the question for a grand staff.
    answerTrebleNotes = notesAbove(answerNotes, jazzUpperLimit);
    answerBassNotes = notesBelow(answerNotes, jazzLowerLimit);
    return text;
}

QString TMJazChoSymDrill::checkEnteredChord()
{
    const TMChoDrill::EnteredJudgement j = TMChoDrill::judgeEntered(notes, answerNotes);
    if (j.right)
        return QString();
    // Notes that sound right but are written wrongly on the staff get their own message.
    if (j.onlySpelling)
        return tr("The chord you clicked in would sound correct, but the notes on the staff weren't correct.");
    return QStringLiteral("Incorrect.");
}

IDrillResultPage *TMJazChoSymDrill::buildResultForm(QWidget *parent)
{
    TMidiPlayNoteList question = notes, answer = answerNotes;
    makeChord(question, false, true, 1);
    makeChord(answer, false, true, 1);
    const bool chosen = questionType != EnterNotes && answerIndex >= 0 && answerIndex < choices.size();
    const QString answerSymbol = chosen ? choices.at(answerIndex).symbolText : QString();
    // A grand staff is used when the chord is voiced and either the question or the answer has
    // notes in both halves. It is then used for both scores.
    const bool grand = voiced && ((!trebleNotes.isEmpty() && !bassNotes.isEmpty())
                                  || (!answerTrebleNotes.isEmpty() && !answerBassNotes.isEmpty()));

    TResultForm *page = TResultForm::instance(this, parent);
    page->showTwoScorePage();
    page->setMinimumHeight(0);
    auto fill = [&](TNotation *view, const TMidiPlayNoteList &all, const TMidiPlayNoteList &treble,
                    const TMidiPlayNoteList &bass, TChord *barChord, const QString &symbol) {
        TNotationScore *score = view->score();
        score->reset();
        score->justified = bkSingleMiddle;
        score->timeSigDraw = false;
        score->defaultClefType = clef;
        TNotationPart *first = score->addPart();
        if (grand) {
            first->setClefType(TClefTypeClass::ctTreble);
            first->hasBrace = true;
            TMidiPlayNoteList t = treble, b = bass;
            makeChord(t, false, true, 1);
            makeChord(b, false, true, 1);
            first->addPlayNotes(t, score, 0, sdEither, true);
            TNotationPart *second = score->addPart();
            second->setClefType(TClefTypeClass::ctBass);
            second->addPlayNotes(b, score, 0, sdEither, true);
        } else {
            first->setClefType(clef);
            first->addPlayNotes(all, score, 0, sdEither, true);
        }
        if (barChord && !symbol.isEmpty()) {
            auto *bar = new TNotationBarChord;
            bar->isJazz = true;
            bar->chordNumber = barChord->CHORD_NUM;
            bar->text = symbol;
            score->insertBarChord(0, bar);
        }
        view->refresh();
    };
    // value gives an empty Choice for an index out of range, and an empty symbol adds no bar
    // chord.
    fill(page->scoreTwoTop(), question, trebleNotes, bassNotes, chord, choices.value(correctIndex).symbolText);
    page->setQuestionNotation(page->scoreTwoTop(), -1);
    page->showScoreTwoBottom(!correct);
    if (!correct) {
        // With entered notes no choice was picked, so the answer score gets no symbol.
        fill(page->scoreTwoBottom(), answer, answerTrebleNotes, answerBassNotes,
             chosen ? choices.at(answerIndex).chord : nullptr, answerSymbol);
        page->setUserAnswerNotation(page->scoreTwoBottom(), -1);
        if (grand)
            page->setMinimumHeight(650);
    }
    // The playback lists are members because the page is given pointers to them, so they must
    // outlive this call. A right answer gets no answer playback.
    m_playQuestion = chordPlayStyleCopy(question, 4);
    m_playAnswer = correct ? TMidiPlayNoteList() : chordPlayStyleCopy(answer, 4);
    page->setPlaybackNotes(m_playAnswer.isEmpty() ? nullptr : &m_playAnswer, &m_playQuestion, nullptr);
    return page;
}
