#pragma once
// What the notation model asks of the layers above it, installed at start-up: warning boxes of note
// entry, the named colours of the skin, the instrument catalogue and the names of figured chords. Until
// installed, warnings go to the log, colours fall back to the skin's defaults, the catalogue knows no
// instrument and figured chords have no text.
#include "core/chordnaming.h"

#include <QColor>
#include <QString>

#include <functional>

class QWidget;

namespace notationhooks {

using WarningBox = std::function<void(QWidget *parent, const QString &title, const QString &text)>;

// An instrument of the catalogue as a notation part needs it.
struct InstrumentInfo {
    int instrumentNumber = 0;
    int keyRangeNumber = 0;
    int program = 0;
};
// A key range of the catalogue: its transposition in octaves and the instrument it names (0 for none).
struct KeyRangeInfo {
    int transposition = 0;
    int instrumentNumber = 0;
};

struct InstrumentCatalogue {
    // By play channel and MIDI program; false when the catalogue has none.
    std::function<bool(int channel, int program, InstrumentInfo &out)> byChannelProgram;
    std::function<bool(int instrumentNumber, InstrumentInfo &out)> byNumber;
    std::function<bool(int keyRangeNumber, KeyRangeInfo &out)> keyRange;
};

void installWarningBox(WarningBox box);
void showWarning(QWidget *parent, const QString &title, const QString &text);

void installInstrumentCatalogue(const InstrumentCatalogue &catalogue);
const InstrumentCatalogue &instrumentCatalogue();

// The display text of a figured chord of the harmony data (chord number, naming options, tonality).
using FiguredChordText = std::function<QString(int chordNumber, const TChordNaming &naming, int tonality)>;
void installFiguredChordText(FiguredChordText text);
QString figuredChordText(int chordNumber, const TChordNaming &naming, int tonality);

// The skin's colour of a name ("teal", "Tap_Early" ...), or the skin's default when the skin has none.
QColor namedColour(const QString &name);

} // namespace notationhooks
