#pragma once
// The jazz chord symbol drill: pick the written chord a symbol stands for, write the notes of a symbol,
// or name the symbol of a chord on the staff (voiced on a grand staff when the level says so). Every
// chord is written from C and placed as the question chord was, so all choices share its root.
// Questions are silent; the result page plays the chords.
#include "records/catalogue/chordlist.h"
#include "soundmidi/midiplaynote.h"
#include "theory/key.h"
#include "theory/notename.h"
#include "topicsframework/drill.h"

#include <QList>

class TChord;
class TChordContext;

class TMJazChoSymDrill : public TDrill
{
    Q_OBJECT
public:
    enum QuestionType { IdentifyNotes = 0, EnterNotes = 1, IdentifySymbol = 2 };

    struct Choice {
        TChord *chord = nullptr;
        QString symbolText;
        TMidiPlayNoteList notes;
    };

    TMJazChoSymDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void clearQuestion();
    QString checkEnteredChord();
    QString chordName(int index) const;
    // The root name, "|" and a symbol of the chord enabled in the drill options (any of its symbols when
    // the options enable none, so that no choice reads as a bare root).
    QString symbolText(const TChord *chord, const QString &root) const;

    int clef = 0;
    TMidiPlayNoteList choiceNotes;
    int questionType = 0;
    bool voiced = false;
    QList<Choice> choices;
    TChord *chord = nullptr;
    TChordContext *context = nullptr;
    TKey key = TKey::defaultMajor();
    int correctIndex = 0;
    TMidiPlayNoteList notes;
    TMidiPlayNoteList trebleNotes;
    TMidiPlayNoteList bassNotes;
    int answerIndex = -1;
    TMidiPlayNoteList answerNotes;
    TMidiPlayNoteList answerTrebleNotes;
    TMidiPlayNoteList answerBassNotes;
    // Where the C the chords are written from went with the question chord.
    TPitch referenceC;

private:
    TMidiPlayNoteList m_playQuestion;
    TMidiPlayNoteList m_playAnswer;
};
