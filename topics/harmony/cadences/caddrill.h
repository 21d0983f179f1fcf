#pragma once
// The cadence drill: a notated passage in a random key of up to three sharps or flats (a cadence alone,
// a phrase ending in one, or a passage with an inner and a final cadence) whose cadences the student
// names. After a wrong answer the cadence the student named is prepared in the same key, so that the
// result page shows and plays both.
#include "core/inttext.h"
#include "notation/notationscore.h"
#include "sound/midi/smf.h"
#include "topics/harmony/cadences/cadencebase.h"

class TMCadLevel;

class TMCadDrill : public TDrillCadence
{
    Q_OBJECT
public:
    TMCadDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void resetQuestion();

    QString questionFile;
    QString instructions;
    TSMF questionSequence;
    int playMode = 0;
    TKey key = TKey::defaultMajor();
    TNotationScore questionScore;
    int firstCadence = 0;
    QList<TIntText> firstChoices;
    int firstCorrect = -1;
    int firstAnswer = -1;
    int secondCadence = 0;
    QList<TIntText> secondChoices;
    int secondCorrect = -1;
    int secondAnswer = -1;
    QString correctText;
    QString answerText;
    QString answerFile;
    TNotationScore answerScore;
    TSMF answerSequence;
};
