#pragma once
// Shared by the reference panel tests: the catalogues the panels read, loaded once per process from a
// copy of the initial database with a few school rows added for the cases the supplied rows lack;
// local sound devices with the recording MIDI output; and small readers of what a staff shows.
#include "notationview/notationwidget.h"
#include "soundmidi/midiplaynote.h"

#include "support/settingsscope.h"

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;
class TListWidget;

namespace panelstest {

// School rows added to the supplied catalogues (and chord 1 given its own classical and jazz names).
constexpr int richConcept = 1000001;      // question and meaning with duration mark-up, meaning in HTML
constexpr int unratedConcept = 1000002;   // no answer rated 1
constexpr int germanTerm = 1000001;       // a term of language 7 with an HTML meaning
constexpr int markupSymbol = 1000001;     // a name with duration mark-up, category 4
constexpr int richScale = 1000001;        // an HTML description with duration mark-up
constexpr int stepScale = 1000002;        // a scale with a repeated note and a step of three semitones

// Before anything opens a sound device.
void useLocalDevices();
// Loads every catalogue once; false with the reason otherwise.
bool loadCatalogues(QString &error);

// The settings of one test: MIDI goes to the recording output at a tempo that keeps tests short.
class SoundScope
{
public:
    explicit SoundScope(int tempo = 240);
    ~SoundScope();
    SoundScope(const SoundScope &) = delete;
    SoundScope &operator=(const SoundScope &) = delete;
    TProgramSettings *settings() { return m_settings.operator->(); }

private:
    velnor::test::SettingsScope m_settings;
};

// Note-ons (channel, key) the recording output received since the last clear.
QList<QPair<int, int>> recordedNoteOns();
QList<int> recordedKeys();
void clearRecording();

// The sounding note numbers of a staff's part (voice 0, all measures), and of all parts.
QList<int> staffKeys(TNotation *staff, int part);
QList<int> keysOf(const TMidiPlayNoteList &notes);

// A list's row values and texts in row order; texts in the order a list sorts them (by locale).
QList<int> listValues(const TListWidget *list);
QStringList listTexts(const TListWidget *list);
QStringList sortedTexts(QStringList texts);
QList<int> sortedKeys(QList<int> keys);
// The sounding note numbers of a play string.
QList<int> playStringKeys(const QString &text);

// The lesson viewer's way with an object element's parameters: last attribute first, each matched to
// the widget's properties ignoring letter case from the last property down, written as text.
void applyParameters(QObject *widget, const QList<QPair<QString, QString>> &attributes);

// Shows the widget, waits for it, and makes the layouts settle.
bool showAndSettle(QWidget *widget);

} // namespace panelstest
