#pragma once
// Polyrhythms: a two-part pattern of the polyrhythm catalogue (three against two and the like) tapped
// against the metronome, the right-hand part alone or both parts with one key per hand.
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

#include <QList>

namespace polyrhythms {
constexpr int topicNumber = 156;
} // namespace polyrhythms

// One pattern of a level with its tapping settings.
struct TPolRhyLevelPattern
{
    int patternNum = 0;
    int accuracy = 2;
    int repetitions = 1;
    int tempoMin = 90;
    int tempoMax = 90;
};

class TMPolRhyLevel : public TTopicLevel
{
    Q_OBJECT
public:
    enum QuestionType { qtRightHand = 0, qtBothHands = 1 };

    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    bool hasQuestionType(int type) const { return (questionTypes >> type) & 1; }
    void setQuestionType(int type, bool on);
    int questionTypeCount() const;
    // A member of the question-type set drawn uniformly; 0 when the set is empty.
    int randomQuestionType() const;
    // An entry drawn uniformly; the list must not be empty.
    const TPolRhyLevelPattern &randomPattern() const;
    // The entry of the pattern, else the first entry (a default one for an empty list).
    TPolRhyLevelPattern patternEntry(int number) const;
    void setPatternEntry(const TPolRhyLevelPattern &entry);
    // Every catalogue pattern with its defaults, overlaid with the level's entries; the level's numbers.
    QList<int> fillAllPatterns(const TMPolRhyLevel &level);
    void setPatternsFrom(const TMPolRhyLevel &working, const QList<int> &numbers);

    // Bit n for question type n; type 0 only in a new level.
    quint64 questionTypes = 1;
    QList<TPolRhyLevelPattern> patterns;
};

class TMPolRhyTopic : public TRegisteredTopic
{
public:
    TMPolRhyTopic() : TRegisteredTopic(polyrhythms::topicNumber, "M_POLRHY") {}
    TDrill *createDrill(QObject *parent) override;
    TTopicLevel *createLevel() override;
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override;
    TLevelEditor *createLevelEditor(QWidget *parent) override;
};
