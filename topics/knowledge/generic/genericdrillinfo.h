#pragma once
// The current library question of a drill: the question row, its scores, sounds, prepared choices,
// tapping state and the student's answer. The drill base hands generation, the drill information, the
// assessment and the result page of every library question to this object (a child of the drill, made
// with the drill's first library question); the generic drill window shows what it prepared and writes
// the answer back into it. Generation is in genericgenerate.cpp, set-up of choices, tapping and the
// starting pitch in genericsetup.cpp, assessment in genericassess.cpp and the result page in
// genericresult.cpp.
#include "sound/analysis/tappingquestion.h"
#include "soundmidi/smf.h"
#include "soundmidi/playtracks.h"
#include "topicsframework/frameworkhooks.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <vector>

class QWidget;
class TContentExtract;
class TContentQuestion;
class TDrill;
class TGenericDrillResult;
class TGenericTopicResultGroup;
class TNotationScore;
class TQuestionChoice;
class TQuestionExtract;
class TResultPageMobile;
class TTopicLevel;

// One prepared choice of a multiple-choice question.
struct TGenericChoice
{
    TQuestionChoice *choice = nullptr;
    QString text;
    QByteArray imageData;
    std::unique_ptr<TNotationScore> score;
    TContentExtract *media = nullptr;
};

// Loads an extract's notation into a score: a blank notation (usage 25) from the row's own text, else the
// extract's file cut to its bars, then the row's selection (a default one stored in the row when empty).
// question may be null; highlight loads a highlight question's assessment. An error text, empty on success.
QString loadQuestionExtractNotation(TContentExtract *extract, TNotationScore *score, TQuestionExtract *row,
                                    const TContentQuestion *question, bool highlight);

class TGenericDrillInfo : public TLibraryQuestionHandler, public TTapHost
{
    Q_OBJECT
public:
    explicit TGenericDrillInfo(TDrill *drill);
    ~TGenericDrillInfo() override;

    // ---- TLibraryQuestionHandler
    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    // ---- TTapHost
    QString loadTapSound(QByteArray &sound, int drumNumber) override;
    void setComplexCounts(int expected, int incorrect, int correct) override;

    void reset();
    QString chooseQuestion(TTopicLevel *level);

    // ---- generation steps
    QString checkQuestionNotations();
    QString checkEnterNotation(bool requirePreselected);
    QString checkAssessNotation();
    QString prepareChoices();
    QString prepareTapping();
    QString prepareStartSequence();
    QString loadChoiceNotation(TNotationScore *score, int usage, TQuestionChoice *choice);

    // ---- authoring checks
    QString checkQuestionNotationSettings();
    QString checkAssessmentSettings();
    QString checkTappingAssessment();

    // ---- assessment
    QString assessNotation();
    QString assessHighlightMeasures();
    QString assessHighlightItems();
    QString assessChordSymbols();

    // ---- result page
    void fillChoiceResult(TResultPageMobile *page, TGenericDrillResult *frame);
    void fillNotationResult(TResultPageMobile *page, TGenericDrillResult *frame);
    void fillHighlightResult(TResultPageMobile *page, TGenericDrillResult *frame);
    void fillChordResult(TResultPageMobile *page, TGenericDrillResult *frame);
    void fillTappingResult(TResultPageMobile *page, TGenericDrillResult *frame);
    void fillChoiceGroup(TGenericDrillResult *frame, TGenericTopicResultGroup *group, TGenericChoice *choice);

    // A fresh score without a widget that shares the question's chord-symbol names.
    TNotationScore *newScore();
    // The part indexes of a score that its selection marks for answering.
    static QList<int> markedParts(const TNotationScore *score);

    TDrill *drill = nullptr;
    TContentQuestion *question = nullptr;
    TContentExtract *promptMedia = nullptr;
    QImage questionImage;
    QMap<int, QString> chordSymbolMap;
    int maxEditableVoices = 0;
    bool clearAllowed = false;
    bool hasSound = false;
    bool tempoAdjustable = false;
    TNotationScore *assessScore = nullptr;
    QString assessName;
    TNotationScore *enterScore = nullptr;
    QString enterName;
    TNotationScore *showScore = nullptr;
    TMidiPlayTracks playTracks;
    int metronomeBars = 0;
    TSMF promptSequence;
    int playCount = 0;
    int usRhythmNames = 0;
    TContentExtract *startMedia = nullptr;
    TSMF startSequence;
    bool hasStartSequence = false;
    QList<TGenericChoice *> choices;
    TGenericChoice *correctChoice = nullptr;
    int selectedChoiceIndex = -1;
    TGenericChoice *selectedChoice = nullptr;
    TNotationScore *answerScore = nullptr;
    QString answerText;
    TNotationScore *resultScore = nullptr;
    TTapCounts highlightTally;
    TTappingQuestion tappingQuestion;
    int tappedPart = 0;
    TSMF tappingSequence;
    std::vector<std::unique_ptr<TGenericChoice>> choiceCache;
    int cachedQuestionNum = 0;

private:
    QString visitExtracts();
    QString loadExtractInto(TQuestionExtract *row, TContentExtract *extract, TNotationScore *score, bool withQuestion,
                            bool highlight, const QString &failure);
    void resolveControllers();
    void setQuestionReplay(TResultPageMobile *page);
    void showNotation(TGenericDrillResult *frame, TGenericTopicResultGroup *group, const TNotationScore *score,
                      int playMode, bool addExtraWidth);
};
