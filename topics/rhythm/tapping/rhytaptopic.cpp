/*
 * Registers the rhythm tapping topic through a static instance, and creates its drill, level,
 * drill window and level editor on request. The level's checking, reading and writing all go to
 * its single rhythm block, keyed by levelDefNum.
 */
#include "topics/rhythm/tapping/rhytaptopic.h"

#include "topics/rhythm/tapping/rhytapdrill.h"
#include "topics/rhythm/tapping/rhytapdrillform.h"
#include "topics/rhythm/tapping/rhytapeditor.h"

namespace {
// Nothing refers to this object; whole-archive linking keeps it and its registration.
TMRhyTapTopic s_rhythmTapping;
} // namespace

TDrill *TMRhyTapTopic::createDrill(QObject *parent)
{
    return new TMRhyTapDrill(this, parent);
}

TTopicLevel *TMRhyTapTopic::createLevel()
{
    return new TMRhyTapLevel;
}

QWidget *TMRhyTapTopic::createDrillForm(TDrill *drill, QWidget *parent)
{
    // qobject_cast gives null when the drill is not a TMRhyTapDrill, and the window is still built
    // with that null.
    return new TMRhyTapDrillForm(qobject_cast<TMRhyTapDrill *>(drill), parent);
}

TLevelEditor *TMRhyTapTopic::createLevelEditor(QWidget *parent)
{
    return new TMRhyTapLevelEditor(parent);
}

QString TMRhyTapLevel::check()
{
    return rhythm.check(1, 1);
}

bool TMRhyTapLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    return rhythm.read(result, batch, levelDefNum);
}

bool TMRhyTapLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return rhythm.write(result, connection, levelDefNum);
}
