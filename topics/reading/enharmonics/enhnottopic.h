#pragma once
// Enharmonic notes: a note named in words, and an enharmonic equivalent picked among six note names
// or written onto the staff.
#include "theory/notename.h"
#include "topicsframework/levelblocks/levelclefs.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

#include <QList>

enum TEnhNotQuestionType : int { eqNone = 0, eqNameEquivalent = 1, eqEnterEquivalent = 2 };

namespace enharmonics {
constexpr int topicNumber = 154;
// The note of letter column 1..7 (C..B) and accidental column 1..5 (double flat..double sharp).
inline TNoteName noteOfColumns(int letter, int accidental) { return TNoteName((letter - 1) * 5 + (accidental - 1)); }
} // namespace enharmonics

class TMEnhNotLevel : public TTopicLevel
{
    Q_OBJECT
public:
    TMEnhNotLevel();
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;

    bool askName = true;
    bool askEnter = false;
    TLevelClefs levelClefs;
    bool allowDoubleFlats = false;
    bool allowDoubleSharps = false;
    QList<TNoteName> levelNotes;
};

class TMEnhNotTopic : public TRegisteredTopic
{
public:
    TMEnhNotTopic() : TRegisteredTopic(enharmonics::topicNumber, "M_ENHNOT") {}
    TDrill *createDrill(QObject *parent) override;
    TTopicLevel *createLevel() override;
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override;
    TLevelEditor *createLevelEditor(QWidget *parent) override;
};
