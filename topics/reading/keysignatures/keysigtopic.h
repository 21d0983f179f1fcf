#pragma once
// Key signatures: name the key of a shown signature, name the relative major or minor of a key, or write
// a key's signature onto an empty staff.
#include "topicsframework/levelblocks/levelclefs.h"
#include "topicsframework/levelblocks/levelkeys.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

enum TKeySigQuestionType : int { kqWhichKey = 0, kqRelMajor = 1, kqRelMinor = 2, kqEnterKey = 3 };

namespace keysignatures {
constexpr int topicNumber = 111;
} // namespace keysignatures

class TMKeySigLevel : public TTopicLevel
{
    Q_OBJECT
public:
    TMKeySigLevel();
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void initCustomLevel() override;
    void readFields(const TSqlQuery &query) override;
    bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    TLevelClefs levelClefs;
    bool questionTypes[4] = {true, false, false, false};
    TLevelKeys levelKeys;
};

class TMKeySigTopic : public TRegisteredTopic
{
public:
    TMKeySigTopic() : TRegisteredTopic(keysignatures::topicNumber, "M_KEYSIG") {}
    TDrill *createDrill(QObject *parent) override;
    TTopicLevel *createLevel() override;
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override;
    TLevelEditor *createLevelEditor(QWidget *parent) override;
};
