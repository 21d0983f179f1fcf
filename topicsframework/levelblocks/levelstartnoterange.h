#pragma once
// The pitch range and starting note of melodic questions, in the columns RANGE, RANGE_START,
// RANGE_FINISH, START_FIXED and STARTING_NOTE of a level row. Every topic level holds one; reading
// errors are kept in parseError for the level's check and editor instead of failing the load.
#include "theory/pitchrange.h"

#include <QCoreApplication>
#include <QString>

class TSqlQuery;

class TLevelStartNoteRange : public TStartNoteRange
{
    Q_DECLARE_TR_FUNCTIONS(TLevelStartNoteRange)
public:
    TLevelStartNoteRange();

    void bindRange(TSqlQuery &query) const;
    void bindStart(TSqlQuery &query) const;
    void bindFields(TSqlQuery &query) const;
    // Each sets parseError to its error text, or empty.
    void readRange(const TSqlQuery &query);
    void readStart(const TSqlQuery &query);
    // The range, and the starting note only when the range read without error.
    void readFields(const TSqlQuery &query);

    // The fixed starting note when one is fixed and stored; otherwise a random pitch of the range
    // leaving room for the content span above (from the bottom) or below it.
    TPitch startingPitch(int contentSpan, bool fromBottom, bool sharps) const;

    QString parseError;
};
