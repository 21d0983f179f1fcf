#pragma once
// The enharmonic notes drill: a note from the level named in words; the answer is an enharmonic
// equivalent picked among six names (the others one or two semitones away) or written on the staff.
#include "soundmidi/midiplaynote.h"
#include "theory/notename.h"
#include "topicsframework/drill.h"
#include "topicsframework/drillassessor.h"
#include "topics/reading/enharmonics/enhnottopic.h"

class TNotationScore;

// Judges a stored answer from the question's properties, without the drill.
class TMEnhNotAssessor : public TDrillAssessor
{
    Q_OBJECT
    Q_PROPERTY(bool allowDoubleFlat MEMBER allowDoubleFlat)
    Q_PROPERTY(bool allowDoubleSharp MEMBER allowDoubleSharp)
    Q_PROPERTY(TPitch questionNote MEMBER questionNote)
public:
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;

    bool allowDoubleFlat = false;
    bool allowDoubleSharp = false;
    TPitch questionNote = TPitch::none();
};

class TMEnhNotDrill : public TDrill
{
    Q_OBJECT
public:
    static constexpr int choiceCount = 6;

    TMEnhNotDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override { return QString(); }
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;
    bool prepareAssessment(Question &question, QObject *assessor) override;

    void reset();
    void generateEnterQuestion();
    void generateNameQuestion();
    // Fills a score with the question, the right spellings and (after a wrong answer) the student's note.
    static void buildResultScore(int type, const TPitch &questionPitch, bool allowDoubleFlats, bool allowDoubleSharps,
                                 bool correct, TNoteName rightNote, TNoteName chosenNote, const TPitch &enteredPitch,
                                 TNotationScore *score);
    // Whether an entered note is an enharmonic equivalent of the question's note: the same pitch class
    // under another spelling.
    static bool isEquivalent(const TPitch &entered, const TPitch &question);
    // "an" before a name in words that starts with a vowel sound (A, E, F, H), else "a".
    static bool takesAn(const QString &text);

    TEnhNotQuestionType questionType = eqNone;
    int questionClef = TClefTypeClass::ctNone;
    TNoteName questionNoteName = TNoteNameClass::nnNone;
    TMidiPlayNoteList questionNotes;
    QString questionNoteText;
    QString questionText;
    bool allowDoubleFlats = false;
    bool allowDoubleSharps = false;
    TNoteName answerNotes[choiceCount];
    QString answerTexts[choiceCount];
    TNoteName correctAnswer = TNoteNameClass::nnNone;
    int chosenChoice = 0;
    TPitch enteredPitch = TPitch::none();
};
