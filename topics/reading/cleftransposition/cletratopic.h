#pragma once
// Clef transposition: a short generated melody shown in one clef is rewritten onto another, either
// written on an empty staff or picked among three candidate rewritings.
#include "topicsframework/levelblocks/levelkeys.h"
#include "topicsframework/levelblocks/levelmelody.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

#include "theory/notename.h"

class TMel_Melody;

enum TCleTraQuestionType : int { cqTranspose = 0, cqWhichMelody = 1 };

namespace cleftransposition {
constexpr int topicNumber = 130;
constexpr int pairCount = 12;
// The source and target clef of each clef pair.
struct Pair
{
    TClefType source;
    TClefType target;
    const char *text;
};
const Pair &pair(int index);
// Pairs whose octave rule the editor never offers: treble to bass and bass to treble.
inline bool octaveFixed(int index) { return index == 2 || index == 9; }
} // namespace cleftransposition

class TMCleTraLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;
    // Tonality, note set, largest interval, key signature and shape of a melody to generate.
    QString fillMelodyParams(TMel_Melody &melody) const;

    bool askTranspose = true;
    bool askWhichMelody = false;
    bool transpositions[cleftransposition::pairCount] = {};
    bool octaveCorrect[cleftransposition::pairCount] = {};
    int numberBars = 1;
    TLevelKeySignatures keySignatures;
    TLevelMelody melody;
};

class TMCleTraTopic : public TRegisteredTopic
{
public:
    TMCleTraTopic() : TRegisteredTopic(cleftransposition::topicNumber, "M_CLETRA") {}
    TDrill *createDrill(QObject *parent) override;
    TTopicLevel *createLevel() override;
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override;
    TLevelEditor *createLevelEditor(QWidget *parent) override;
};
