#pragma once
// In which keys a level's questions are set: a column block of key-signature flags (none, one to
// seven sharps, one to seven flats, and whether the signature is shown), and a sub-table block of
// explicit keys (tonality with key signature) in L_KEY.
#include "core/taskresult.h"
#include "theory/key.h"

#include <QSqlDatabase>

class TSqlQuery;
class TTopicLevelBatch;

class TLevelKeySignatures
{
public:
    TLevelKeySignatures();

    void readFields(const TSqlQuery &query);
    void bindFields(TSqlQuery &query) const;
    QString check() const { return QString(); }
    // The selected signatures, the one without accidentals counted once.
    int count() const;
    // The selected signatures as keys of the tonality: none, 1 sharp, 1 flat, 2 sharps ... 7 flats.
    TKeyList keyList(TTonality tonality) const;
    void setFromKeys(const TKeyList &keys, TTonality tonality);
    // A selected signature at random; no accidentals (without a draw) when none is selected.
    TKeySignature randomKeySignature() const;

    bool showKeySignature = true;
    bool sharps[8];
    bool flats[8];
};

class TLevelKeys
{
public:
    [[nodiscard]] bool read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber);
    [[nodiscard]] bool write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const;

    TKeyList keys;
};
