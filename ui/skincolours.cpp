/*
 * Builds the name-to-colour table once, on the first call of any of the three public functions,
 * and keeps it in a function-local static. Lookups by name and the listing in insertion order both
 * read that same table.
 */
#include "ui/skincolours.h"

#include <QHash>

namespace {

struct SkinColourTable
{
    QHash<QString, QColor> byName;
    // Holds the same entries as byName, in insertion order. A name inserted twice would keep only
    // its last colour in byName but would appear twice here.
    QList<QPair<QString, QColor>> ordered;

    // own parses a colour string. copy takes the colour already stored under another name, so the
    // base name must be inserted earlier; an unknown base gives an invalid QColor.
    void own(const char *name, const char *colour) { insert(name, QColor(QString::fromLatin1(colour))); }
    void copy(const char *name, const char *base) { insert(name, byName.value(QString::fromLatin1(base))); }
    void insert(const char *name, const QColor &colour)
    {
        const QString key = QString::fromLatin1(name);
        byName.insert(key, colour);
        ordered.append({key, colour});
    }
};

// Construct-on-first-use instead of a static initialiser: no dependency on the order in which
// static objects of other libraries are built.
SkinColourTable makeSkinColourTable()
{
    SkinColourTable t;
    t.insert("black", QColor(Qt::black));
    t.insert("white", QColor(Qt::white));
    t.own("green", "#68b619");
    t.own("red", "#d83333");
    t.own("yellow", "#ffde00");
    t.own("blue", "#0099cc");
    t.own("purple", "#9900cc");
    t.own("orange", "#ff9900");
    t.own("blue-light", "#0099cc");
    t.own("red-light", "#FFE0E0");
    t.own("teal", "#08b89d");
    // Tap_OnTime stores green's value at this point, #68b619, by value. Later changes to green
    // would not follow.
    t.copy("Tap_OnTime", "green");
    t.copy("Tap_WrongSide", "blue-light");
    t.copy("Tap_Early", "yellow");
    t.copy("Tap_Late", "orange");
    t.copy("Tap_Missed", "red");
    t.copy("Tap_Extra", "red");
    t.own("Tap_FaintLine", "#d8d8d8");
    t.copy("PulTap_Medium", "red");
    t.copy("PulTap_Bad", "yellow");
    t.copy("PulTap_Missed", "red");
    t.copy("PulTap_Good", "green");
    t.copy("PulTap_Between", "yellow");
    t.copy("PulTap_Progress", "blue");
    t.copy("Course_Entry_Drill", "black");
    t.copy("Course_Entry_Lesson", "green");
    t.copy("Course_Entry_Test", "red");
    t.copy("Course_Entry_Display", "blue");
    t.own("Progression_Disabled", "#A0A0A0");
    t.own("Progression_Current_Border", "#A0A0A0");
    t.own("Tonvale_CourseNavHotspotDark", "#1B7B02");
    t.own("Tonvale_CourseNavHotspotLight", "#C2FA3C");
    t.own("Theorant_CourseNavHotspotDark", "#065699");
    t.own("Theorant_CourseNavHotspotLight", "#91FBFF");
    return t;
}

// A function-local static is built once, thread-safely, and destroyed at process exit.
const SkinColourTable &skinColourStore()
{
    static const SkinColourTable table = makeSkinColourTable();
    return table;
}

} // namespace

void buildSkinColours()
{
    // Calling the store forces the one-time build; its result is not needed here.
    skinColourStore();
}

QColor skinColour(const QString &name)
{
    buildSkinColours();
    return skinColourStore().byName.value(name, QColor());
}

const QList<QPair<QString, QColor>> &skinColourTable()
{
    buildSkinColours();
    return skinColourStore().ordered;
}
