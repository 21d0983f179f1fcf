/*
 * Builds the polyrhythm panel form, then fills the pattern list under a guard and shows the first
 * pattern. Choosing a row stops sound and reloads the score from the pattern's notation data. For
 * a two-part score, it names the parts as hands on channel 10 with the hand drums and enables the
 * play controls. A play click turns the displayed score, repeated as often as the spin box says,
 * into Standard MIDI File bytes for the play controls.
 */
#include "topics/reading/panels/polyrhythmpanel.h"

#include "notation/notationpart.h"
#include "notationview/notationwidget.h"
#include "records/catalogue/polrhypattern.h"
#include "soundmidi/playtracks.h"
#include "soundmidi/smf.h"
#include "theory/duration.h"
#include "topics/reading/panels/panelsupport.h"
#include "ui/messageroutines.h"
#include "uiwidgets/tlistwidget.h"
#include "uiwidgets/tplaycontrols.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpacerItem>
#include <QSpinBox>

namespace {

// The form's strings use the translation context "TMPolRhyInfo", while the tr() calls in the slot
// use the class's own context.
QString formText(const char *text)
{
    return QCoreApplication::translate("TMPolRhyInfo", text);
}

} // namespace

TMPolRhyInfoWidget::TMPolRhyInfoWidget(int durationNaming, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("TMPolRhyInfo"));
    resize(880, 612);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *label = new QLabel(formText("Patterns"), this);
    label->setObjectName(QStringLiteral("label_2"));
    grid->addWidget(label, 0, 0);
    m_patterns = new TListWidget(this);
    m_patterns->setObjectName(QStringLiteral("patterns"));
    m_patterns->setMinimumHeight(200);
    grid->addWidget(m_patterns, 1, 0);

    auto *options = new QGroupBox(formText("Options"), this);
    options->setObjectName(QStringLiteral("grpRepetitions"));
    auto *optionGrid = new QGridLayout(options);
    optionGrid->setObjectName(QStringLiteral("gridLayout_2"));
    auto *repetitionsLabel = new QLabel(formText("Repetitions"), options);
    repetitionsLabel->setObjectName(QStringLiteral("label"));
    optionGrid->addWidget(repetitionsLabel, 0, 0);
    m_repetitions = new QSpinBox(options);
    m_repetitions->setObjectName(QStringLiteral("repetitions"));
    // The value becomes the repetitions argument of playbackData, so a pattern plays 1 to 16
    // times, starting at 2.
    m_repetitions->setRange(1, 16);
    m_repetitions->setValue(2);
    optionGrid->addWidget(m_repetitions, 0, 1);
    optionGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    m_playControls = new TPlayControls(options);
    m_playControls->setObjectName(QStringLiteral("playControls"));
    optionGrid->addWidget(m_playControls, 0, 3);
    optionGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    grid->addWidget(options, 1, 1, 1, 2);

    m_notation = new TNotation(this);
    m_notation->setObjectName(QStringLiteral("notation"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setVerticalStretch(1);
    m_notation->setSizePolicy(policy);
    m_notation->setMinimumHeight(250);
    grid->addWidget(m_notation, 3, 0, 1, 3);

    // This connects on_patterns_currentRowChanged and on_playControls_playClicked to the children
    // named patterns and playControls.
    QMetaObject::connectSlotsByName(this);

    {
        // The guard keeps the handler from loading a pattern for each row that is added.
        panels::ListRefill refill(m_patterns);
        m_patterns->clear();
        // Names are expanded with the durationNaming passed in at construction, and each row keeps
        // patternNum as its value.
        for (const TPolRhyPattern *pattern : TPolRhyPatternList::instance())
            m_patterns->addValueItem(TDuration::expandMarkup(pattern->patternName, durationNaming), pattern->patternNum);
    }
    // The first pattern is shown while no row is chosen yet.
    on_patterns_currentRowChanged(0);
}

TMPolRhyInfoWidget::~TMPolRhyInfoWidget() = default;

void TMPolRhyInfoWidget::on_patterns_currentRowChanged(int row)
{
    // The guard's updating flag is checked so that rows added during the fill are ignored.
    if (m_patterns->updating)
        return;
    panels::stopSound();
    // A row of -1, meaning no current row, reads as row 0.
    const TPolRhyPattern *pattern = TPolRhyPatternList::instance().findPattern(m_patterns->valueAt(std::max(row, 0), 0));
    TNotationScore *score = m_notation->score();
    // Resetting before the load means a failed load leaves an empty score, not the previous
    // pattern.
    score->reset();
    bool playable = false;
    if (pattern) {
        const QString error = score->loadFromData(pattern->notationData);
        // A load error is shown, and the play controls stay disabled.
        if (!error.isEmpty()) {
            showErrorBox(this, QStringLiteral("Load pattern"), error, false);
        } else if (score->partCount() == 2) {
            // Together with select-to-play, this lets the user play the score or one part by
            // selecting it.
            score->playMode = slAll | slPart;
            m_notation->setMouseMode(mmSelectToPlay, true);
            score->measureMarginTop = 0;
            score->measureMarginBottom = 0;
            score->systemMarginTop = 0;
            score->systemMarginBottom = 0;
            const struct {
                QString name;
                int drum;
            } hands[2] = {{tr("Right Hand"), rightHandDrum}, {tr("Left Hand"), leftHandDrum}};
            for (int i = 0; i < 2; ++i) {
                TNotationPart *part = score->part(i);
                part->partName = hands[i].name;
                // Channel 10 is the General MIDI percussion channel.
                part->playChannel = 10;
                part->playInstrument = hands[i].drum;
            }
            playable = true;
        } else {
            showErrorBox(this, QStringLiteral("Load pattern"), QStringLiteral("Pattern does not have 2 parts."), false);
        }
    }
    // Only a two-part score has the hands to play.
    m_playControls->setEnabled(playable);
    // Refreshes in every case, so an error leaves the emptied score drawn.
    score->refresh();
}

QByteArray TMPolRhyInfoWidget::playbackData(const TNotationScore &score, int repetitions)
{
    // This is checked again because the score may have changed since the pattern was loaded.
    if (score.partCount() != 2)
        return QByteArray();
    TMidiPlayTracks once;
    score.toPlayTracks(once, -1);
    // Both parts must give a track, since the loop below indexes tracks 0 and 1.
    if (once.tracks.size() != 2)
        return QByteArray();
    TMidiPlayTracks repeated = once;
    // Starting at 2, repetitions 3 appends two copies of each hand's notes after the first pass,
    // and repetitions 1 or less leaves one pass.
    for (int r = 2; r <= repetitions; ++r)
        for (int t = 0; t < 2; ++t)
            appendNoteCopies(repeated.tracks[t].notes, once.tracks.at(t).notes);
    const int drums[2] = {rightHandDrum, leftHandDrum};
    for (int t = 0; t < 2; ++t) {
        // Channel and drum are set on the exported tracks as well, so the file plays as
        // percussion.
        repeated.tracks[t].setChannel(10);
        repeated.tracks[t].setInstrument(drums[t]);
    }
    // The file is written into memory; a failed write yields empty bytes, and nothing plays.
    TSMF file;
    file.setTracks(repeated);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!file.write(&buffer))
        return QByteArray();
    buffer.close();
    return bytes;
}

void TMPolRhyInfoWidget::on_playControls_playClicked()
{
    // The bytes are empty when the score lacks two parts.
    m_playControls->setSoundData(playbackData(*m_notation->score(), m_repetitions->value()));
}
