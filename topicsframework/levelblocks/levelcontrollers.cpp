/*
 * Loads and saves a level's answer-device settings from its single L_CONTROLLER row, and its note
 * values from L_DURATION. The column-name and display-name tables are indexed by the Controller
 * enum, so their order must match it. Editors change the enabled set through setEnabled, which
 * keeps the default on the lowest enabled device. Before a question, resolveForClass narrows a
 * copy of the level's settings to what the class and the MIDI-input setting allow, and builds the
 * phrase naming what remains. The question then turns note entry on through setNoteEntry.
 */
#include "topicsframework/levelblocks/levelcontrollers.h"

#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"
#include "records/schoolclass.h"
#include "topicsframework/levelblocks/sublevel.h"

#include <QSqlRecord>

namespace levelcontrollersimpl {
const char *const kColumns[TLevelControllers::ControllerCount] = {"PIANO_CONTROLLER", "GUITAR_CONTROLLER",
                                                                  "SOLFEGE_CONTROLLER", "MIDI_IN_CONTROLLER"};
// QT_TRANSLATE_NOOP only marks these names for translation; tr in resolveForClass translates them
// when they are used.
const char *const kNames[TLevelControllers::ControllerCount] = {QT_TRANSLATE_NOOP("TLevelControllers", "keyboard"),
                                                                QT_TRANSLATE_NOOP("TLevelControllers", "guitar"),
                                                                QT_TRANSLATE_NOOP("TLevelControllers", "solfege ladder"),
                                                                QT_TRANSLATE_NOOP("TLevelControllers", "your MIDI device")};
} // namespace levelcontrollersimpl

using namespace levelcontrollersimpl;

bool TLevelControllers::read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber)
{
    TSqlQuery rows;
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_CONTROLLER")))
        return false;
    // Only the first row is read. A level with no row gets every device off and no default.
    if (rows.next()) {
        defaultController = rows.valueInt(QStringLiteral("DEFAULT_CONTROLLER"));
        disableOtherEntry = rows.valueBool(QStringLiteral("DISABLE_OTHER_ENTRY"));
        for (int c = 0; c < ControllerCount; ++c)
            enabled[c] = rows.valueBool(QLatin1String(kColumns[c]));
    } else {
        for (bool &on : enabled)
            on = false;
        disableOtherEntry = false;
        defaultController = -1;
    }
    return true;
}

bool TLevelControllers::write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const
{
    TSqlQuery query(connection);
    if (!query.prepareInsert(result, QStringLiteral("L_CONTROLLER"), true))
        return false;
    query.bindInt(QStringLiteral("LEVEL_DEF_NUM"), levelNumber);
    query.bindInt(QStringLiteral("DEFAULT_CONTROLLER"), defaultController);
    query.bindBool(QStringLiteral("DISABLE_OTHER_ENTRY"), disableOtherEntry);
    for (int c = 0; c < ControllerCount; ++c)
        query.bindBool(QLatin1String(kColumns[c]), enabled[c]);
    // Writes the whole row in one insert; result carries any failure.
    return query.exec(result);
}

int TLevelControllers::count() const
{
    int n = 0;
    for (bool on : enabled)
        n += on ? 1 : 0;
    return n;
}

int TLevelControllers::firstEnabled() const
{
    for (int c = 0; c < ControllerCount; ++c)
        if (enabled[c])
            return c;
    return -1;
}

int TLevelControllers::resetDefault()
{
    defaultController = firstEnabled();
    return defaultController;
}

void TLevelControllers::setEnabled(int controller, bool on)
{
    if (controller >= 0 && controller < ControllerCount)
        enabled[controller] = on;
    // Any call, even one with an out-of-range controller, moves the default to the lowest enabled
    // device, or to -1 when none is enabled; a default chosen earlier is not kept.
    defaultController = firstEnabled();
}

bool TLevelControllers::otherEntryAllowed() const
{
    // With no device enabled, other entry is always allowed, whatever disableOtherEntry says.
    return count() == 0 || !disableOtherEntry;
}

QString TLevelControllers::resolveForClass(TLevelControllers &resolved, const TClass *cls, const TLevelControllers &level,
                                           bool notClassBound)
{
    // Starts from a full copy so that the default and the disable flag carry over.
    resolved = level;
    const bool midiInput = TProgramSettings::instance()->midiInput;
    // A drill that is not bound to a class, or has no class, loses only the MIDI device, and only
    // when the installation has MIDI input off. A class switches off each device it does not use,
    // and the MIDI device also needs installation support.
    if (notClassBound || !cls) {
        if (!midiInput)
            resolved.enabled[MidiDevice] = false;
    } else {
        if (!cls->USE_KEYBOARD)
            resolved.enabled[Keyboard] = false;
        if (!cls->USE_GUITAR)
            resolved.enabled[Guitar] = false;
        if (!cls->USE_SOLFEGE)
            resolved.enabled[Solfege] = false;
        if (!cls->USE_MIDI_KEYBOARD || !midiInput)
            resolved.enabled[MidiDevice] = false;
    }
    // A default that is out of range or on a disabled device moves to the lowest remaining one.
    // For example, a level with keyboard and MIDI enabled and MIDI as default, with MIDI input
    // off: MIDI is removed, the default becomes keyboard (0), and the phrase is "keyboard".
    if (resolved.defaultController < 0 || resolved.defaultController >= ControllerCount
        || !resolved.enabled[resolved.defaultController])
        resolved.defaultController = resolved.firstEnabled();
    resolved.hasController = resolved.count() > 0;
    // Entry and latching start off; the question turns them on together through setNoteEntry.
    resolved.entryEnabled = false;
    resolved.latchingKeys = false;
    QStringList names;
    for (int c = 0; c < ControllerCount; ++c)
        if (resolved.enabled[c])
            names << tr(kNames[c]);
    // Names follow enum order and are joined with "or", for example "keyboard or guitar"; the
    // phrase is empty when nothing remains.
    return joinWithOr(names);
}

bool readDurations(QList<TDuration> &durations, TTaskResult &result, TTopicLevelBatch &batch, int levelNumber)
{
    durations.clear();
    TSqlQuery rows;
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_DURATION")))
        return false;
    const QSqlRecord record = rows.record();
    // Column positions are looked up once by name, and each row is then read by position.
    const int durationAt = record.indexOf(QStringLiteral("DURATION"));
    const int dottedAt = record.indexOf(QStringLiteral("DOTTED"));
    const int restAt = record.indexOf(QStringLiteral("REST"));
    while (rows.next())
        durations.append(TDuration(rows.valueIntAt(durationAt), rows.valueIntAt(dottedAt), rows.valueBoolAt(restAt)));
    return true;
}

bool writeDurations(const QList<TDuration> &durations, TTaskResult &result, const QSqlDatabase &connection,
                    int levelNumber)
{
    // The level's old rows are deleted and the list is rewritten in its own order, one row per
    // value or rest.
    if (!sublevel::remove(result, connection, levelNumber, QStringLiteral("L_DURATION")))
        return false;
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("INSERT INTO l_duration (level_def_num, duration, dotted, rest) "
                                              "VALUES (:ldn, :dur, :dot, :rest)")))
        return false;
    for (const TDuration &d : durations) {
        query.bindInt(QStringLiteral(":ldn"), levelNumber);
        query.bindInt(QStringLiteral(":dur"), d.duration);
        query.bindInt(QStringLiteral(":dot"), d.dotted);
        query.bindBool(QStringLiteral(":rest"), d.rest);
        // The first failed insert ends the write with false, and result holds the error.
        if (!query.exec(result))
            return false;
    }
    return true;
}
