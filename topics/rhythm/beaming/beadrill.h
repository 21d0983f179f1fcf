#pragma once
// The beaming drill: a rhythm in one of the level's time signatures shown without beams; the expected
// answers are the rhythm beamed by each distinct grouping the drill options enable for the time
// signature; simple and advanced beaming differ only in how the student enters the beams.
#include "notation/notationpart.h"
#include "soundmidi/midiplaynote.h"
#include "soundmidi/smf.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"

#include <QList>
#include <memory>
#include <vector>

class TMBeaLevel;

class TMBeaDrill : public TDrill
{
    Q_OBJECT
public:
    static constexpr int maxAttempts = 10;

    explicit TMBeaDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void resetQuestion();
    TMBeaLevel *level() const;
    // The question's rhythm in bars of its time signature, every bar keeping the grouping's texts.
    void fillPart(TNotationPart &part, const TGroupingPair &pair) const;
    static bool partHasBeams(const TNotationPart &part);

    bool advanced = false;
    int clefType = TClefTypeClass::ctNone;
    TKeySignature keySignature;
    TMidiPlayNoteList questionNotes;
    int staffLines = 5;
    int tempo = 90;
    int timeSig = TTimeSigClass::ts44;
    std::vector<std::unique_ptr<TNotationPart>> alternatives;
    QList<TGroupingPair> alternativeGroupings;
    TSMF questionSMF;
    TNotationPart answerPart;
    int bestAlternative = -1;
    std::vector<std::unique_ptr<TNotationPart>> markedAnswers;
};
