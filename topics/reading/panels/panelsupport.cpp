/*
 * Implements the shared panel helpers. These are conversions between number lists and text by way
 * of textToNumbers and numbersToText, the ListRefill guard, and thin wrappers over the audio
 * system's MIDI player.
 */
#include "topics/reading/panels/panelsupport.h"

#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "notation/notationtypes.h"
#include "notationview/notationwidget.h"
#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "uiwidgets/tlistwidget.h"

#include <QTextDocument>
#include <QTextEdit>

namespace panels {

QList<int> parseNumbers(const QString &text)
{
    const QVector<int> numbers = textToNumbers(text);
    return QList<int>(numbers.begin(), numbers.end());
}

QString joinNumbers(const QList<int> &numbers)
{
    return numbersToText(QVector<int>(numbers.begin(), numbers.end()));
}

// The previous flag is saved so that nested guards unwind correctly: an inner guard restores true
// and only the outer one restores false.
ListRefill::ListRefill(TListWidget *list) : m_list(list), m_wasUpdating(list->updating), m_updates(list)
{
    m_list->updating = true;
}

ListRefill::~ListRefill()
{
    m_list->updating = m_wasUpdating;
}

// A null settings object, or a langRhythm of zero or below, gives 0.
int rhythmNaming()
{
    const TProgramSettings *settings = TProgramSettings::instance();
    return settings && settings->langRhythm > 0 ? settings->langRhythm : 0;
}

void setCatalogueText(QTextEdit *view, const QString &text)
{
    // mightBeRichText is a heuristic, so plain text that starts with a tag-like part is shown as
    // HTML.
    if (Qt::mightBeRichText(text))
        view->setHtml(text);
    else
        view->setPlainText(text);
}

void setUpStaff(TNotation *staff, int justification, bool selectToPlay)
{
    TNotationScore *score = staff->score();
    score->justified = justification;
    score->timeSigDraw = false;
    if (selectToPlay)
        staff->setMouseMode(mmSelectToPlay, true);
}

void stopMidi()
{
    TAudioSystem::instance()->midiPlay()->stop();
}

void stopSound()
{
    TAudioSystem *audio = TAudioSystem::instance();
    audio->midiPlay()->stop();
    audio->stopWavePlayback();
}

void playNotes(const TMidiPlayNoteList &notes, TNotation *follower)
{
    TMidiPlay *player = TAudioSystem::instance()->midiPlay();
    // A player that is still playing ignores new notes: it is stopped first, which also lets go of the
    // staff that followed the last playback.
    player->stop();
    player->setOutputOpen(true);
    // A null follower sets no receiver.
    if (follower)
        player->setNotationReceiver(follower);
    player->playNotes(notes);
}

} // namespace panels
