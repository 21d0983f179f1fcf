#pragma once
// The scale home key drill, texts only: name the parent scale (with its tonic) of a mode on a given
// tonic among six answers, or name the degree and the parent scale a mode starts on.
#include "records/catalogue/scale.h"
#include "theory/key.h"
#include "topicsframework/drill.h"

class TMScaHomKeyLevel;

class TMScaHomKeyDrill : public TDrill
{
    Q_OBJECT
public:
    enum QuestionType { HomeScale = 1, Degree = 2 };
    static constexpr int choiceCount = 6;

    explicit TMScaHomKeyDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override { return QString(); }
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void resetQuestion();
    TMScaHomKeyLevel *level() const;

    int questionType = 0;
    TScaleHomeKey *homeKey = nullptr;
    QString questionText;
    QString explanation;
    TKey key;
    TNoteName modeTonic = TNoteNameClass::nnNone;
    QString choiceTexts[choiceCount];
    TNoteName choiceTonics[choiceCount];
    TScale *choiceScales[choiceCount] = {};
    int correctChoice = 0;
    TScaleList parentScales{false};
    int chosenChoice = 0;
    int chosenDegree = 0;
    int chosenParent = 0;

private:
    void makeHomeScaleQuestion();
    void makeDegreeQuestion();
};
