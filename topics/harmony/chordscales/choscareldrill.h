#pragma once
// The chord-scale relationship drill: a chord symbol on a random root and up to six scales on that root;
// the student picks the one most commonly used to improvise on the chord. Silent; the result is a
// message.
#include "records/catalogue/scale.h"
#include "theory/key.h"
#include "topicsframework/drill.h"

#include <QStringList>

class TMChoScaRelDrill : public TDrill
{
    Q_OBJECT
public:
    TMChoScaRelDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void clearQuestion();
    // The key's tonic name, a space and the scale's name.
    QString scaleText(const TScale *scale) const;

    TChordScaleRelation *relation = nullptr;
    TKey key = TKey::defaultMajor();
    TScaleList choices{false};
    QStringList choiceTexts;
    QString symbolText;
    QString questionText;
    int correctIndex = 0;
    int answerIndex = 0;
};
