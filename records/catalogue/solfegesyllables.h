#pragma once
// The solfege syllables a school uses: for each scale degree 1 to 7 a base, a raised (sharp) and a
// lowered (flat) syllable, in a fixed-do and a movable-do table, and the do style that chooses
// between them. A value type, copied whole.
#include <QString>

class TSolfegeSyllables
{
public:
    enum Form { Base = 0, Sharp = 1, Flat = 2 };
    enum DoStyle { FixedDo = 0, MovableDo = 1, MovableDoLa = 2 };

    TSolfegeSyllables();

    // degree 1 to 7; an out-of-range degree or form gives an empty text and sets nothing.
    QString syllable(bool movable, int degree, Form form) const;
    void setSyllable(bool movable, int degree, Form form, const QString &text);
    // The table the do style selects: any style but fixed do uses the movable table.
    bool usesMovableTable() const { return doStyle != FixedDo; }

    bool operator==(const TSolfegeSyllables &other) const;
    bool operator!=(const TSolfegeSyllables &other) const { return !(*this == other); }

    int doStyle = FixedDo;

private:
    QString m_fixed[7][3];
    QString m_movable[7][3];
};
