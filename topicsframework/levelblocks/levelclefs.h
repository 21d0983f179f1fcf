#pragma once
// The clefs in which a level's questions may be written: treble and bass only, or treble, alto,
// tenor, bass and (where the level's table has the column) a voice clef. Column blocks of the level
// row; drills ask them for a random clef.
class TSqlQuery;

class TLevelTrebleBassClefs
{
public:
    int count() const { return (treble ? 1 : 0) + (bass ? 1 : 0); }
    void readFields(const TSqlQuery &query);
    void bindFields(TSqlQuery &query) const;
    // A clef code (treble 0, bass 1) among the selected clefs; 4 (no clef) without a draw when none is.
    int randomClef() const;

    bool treble = true;
    bool bass = false;
};

class TLevelClefs
{
public:
    void setDefaults();
    int count() const;
    void readFields(const TSqlQuery &query);
    void bindFields(TSqlQuery &query) const;
    // Treble 0, alto 2, tenor 3, bass 1, voice 5, in that order of candidates; 4 when none is selected.
    int randomClef() const;

    bool treble = true;
    bool alto = false;
    bool tenor = false;
    bool bass = false;
    bool voice = false;
    // Set by the owning level when its table has the CLEF_VOICE column; not stored.
    bool voiceAllowed = false;
};
