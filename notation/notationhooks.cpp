/*
 * Keeps the hooks the notation model calls upward in function-local statics, each built on first
 * use and kept for the process. The install functions replace the stored object and the callers
 * use it. When nothing is installed, each caller has its own fallback: warnings go to the log
 * category, figured chords get empty text, and colours come from a fixed table.
 */
#include "notation/notationhooks.h"

#include "core/skinhooks.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNotationHooks, "velnor.notation")

namespace notationhooks {

namespace {

// A function-local static is built on first call, so an install made during another file's static
// initialisation still finds a constructed object.
WarningBox &warningBox()
{
    static WarningBox box;
    return box;
}

FiguredChordText &figuredText()
{
    static FiguredChordText text;
    return text;
}

InstrumentCatalogue &catalogue()
{
    static InstrumentCatalogue c;
    return c;
}

// The skin's own values, for a model used without the skin (tests, tools).
QColor fallbackColour(const QString &name)
{
    if (name == QLatin1String("teal"))
        return QColor(0x08, 0xb8, 0x9d);
    if (name == QLatin1String("Tap_Early"))
        return QColor(0xff, 0xde, 0x00);
    if (name == QLatin1String("Tap_Extra") || name == QLatin1String("Tap_Missed"))
        return QColor(0xd8, 0x33, 0x33);
    if (name == QLatin1String("Tap_OnTime"))
        return QColor(0x68, 0xb6, 0x19);
    if (name == QLatin1String("Tap_Late"))
        return QColor(0xff, 0x99, 0x00);
    if (name == QLatin1String("Tap_WrongSide"))
        return QColor(0x00, 0x99, 0xcc);
    if (name == QLatin1String("Tap_FaintLine"))
        return QColor(0xd8, 0xd8, 0xd8);
    // Any name outside the table gives an invalid QColor, and namedColour returns that as it
    // stands.
    return QColor();
}

} // namespace

void installWarningBox(WarningBox box)
{
    warningBox() = std::move(box);
}

void showWarning(QWidget *parent, const QString &title, const QString &text)
{
    // An empty std::function tests false; calling one would throw std::bad_function_call, so the
    // log takes its place.
    if (warningBox())
        warningBox()(parent, title, text);
    else
        qCWarning(lcNotationHooks).noquote() << title << ":" << text;
}

void installInstrumentCatalogue(const InstrumentCatalogue &c)
{
    catalogue() = c;
}

const InstrumentCatalogue &instrumentCatalogue()
{
    return catalogue();
}

void installFiguredChordText(FiguredChordText text)
{
    figuredText() = std::move(text);
}

QString figuredChordText(int chordNumber, const TChordNaming &naming, int tonality)
{
    // A chord number of zero or below gives empty text without calling the formatter, as does a
    // formatter that was never installed.
    if (chordNumber <= 0 || !figuredText())
        return QString();
    return figuredText()(chordNumber, naming, tonality);
}

QColor namedColour(const QString &name)
{
    const QColor c = skinhooks::colour(name);
    // The skin wins whenever its colour is valid; only an invalid one falls back, so "teal"
    // without a skin gives the table value.
    return c.isValid() ? c : fallbackColour(name);
}

} // namespace notationhooks
