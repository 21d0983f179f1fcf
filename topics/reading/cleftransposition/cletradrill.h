#pragma once
// The clef transposition drill: a generated melody in a source clef and a target clef; the answer is the
// melody written onto the target clef, or the right one of three candidate melodies.
#include "notation/notationpart.h"
#include "soundmidi/midiplaynote.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"
#include "topics/reading/cleftransposition/cletratopic.h"

#include <QVector>

class TMCleTraDrill : public TDrill
{
    Q_OBJECT
public:
    static constexpr int choiceCount = 3;

    TMCleTraDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void reset();

    int questionType = -1;
    int transposition = -1;
    bool octaveCorrect = false;
    TClefType sourceClef = TClefTypeClass::ctNone;
    TClefType targetClef = TClefTypeClass::ctNone;
    TKey key = TKey::defaultMajor();
    TMidiPlayNoteList questionNotes;
    int octaveDisplacement = -1;
    bool showKeySignature = false;
    QString questionText;
    QString questionRemark;
    int timeSignature = TTimeSigClass::ts44;
    TGroupingPair grouping;
    QVector<TMidiPlayNoteList> choices = QVector<TMidiPlayNoteList>(choiceCount);
    int correctChoice = -1;
    TMidiPlayNoteList answerNotes;
    int answerChoice = -1;
    TNotationPart answerPart;

private:
    void makeTransposeQuestion();
    void makeWhichMelodyQuestion();
};

// Respells the sounding notes in the key: a pitch of the key's scale takes the key's name for it, any
// other note becomes the scale note of its letter.
void makeDiatonicToKey(TMidiPlayNoteList &list, const TKey &key);
