/*
 * Provides a transport bar that plays one of four sources through the audio system singleton: a
 * notation score, a content extract, raw sound data or a media source. The setters for notation,
 * extract and sound data clear each other and the one for the media source clears all three.
 * Because the media source stays set otherwise, it plays only when none of the other three is set.
 * Each setter enables the frame only when its source is present. m_playing decides whether Play or
 * Stop shows. Start, stop and skip all begin with becomeIdle, and the audio system's stop signals
 * reset the bar through playFinished.
 */
#include "uiwidgets/tplaycontrols.h"

#include "notation/notationscore.h"
#include "sound/front/audiosystem.h"
#include "sound/mediasource.h"
#include "sound/midiplay.h"
#include "core/taskresult.h"
#include "ui/messageroutines.h"
#include "ui/velnorform.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
// The object name matters: connectSlotsByName wires on_<name>_clicked slots by it. The "style"
// property lets style sheets select these buttons.
QPushButton *makeTransportButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("style", QStringLiteral("btnTool"));
    return b;
}
} // namespace

TPlayControls::TPlayControls(QWidget *parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PlayControls"));
    resize(277, 23);
    setFrameShape(QFrame::NoFrame);
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(6);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_btnPlay = makeTransportButton(this, "btnPlay");
    m_btnStop = makeTransportButton(this, "btnStop");
    m_btnSkipBack = makeTransportButton(this, "btnSkipBack");
    m_btnSkipForward = makeTransportButton(this, "btnSkipForward");
    for (QPushButton *b : {m_btnPlay, m_btnStop, m_btnSkipBack, m_btnSkipForward})
        m_layout->addWidget(b);
    // Must follow the button creation, because it wires on_btnPlay_clicked and the other slots by
    // object name.
    QMetaObject::connectSlotsByName(this);
    // Only Play shows at first; setPlaying swaps Play and Stop, and the skip buttons have their
    // own setters.
    m_btnStop->hide();
    m_btnSkipBack->hide();
    m_btnSkipForward->hide();
    // Kept so setPlaying(false) can restore it after "Stop playing".
    m_playToolTip = toolTip();
    TAudioSystem *audio = TAudioSystem::instance();
    connect(audio->midiPlay(), &TMidiPlay::MidiPlayStopped, this, &TPlayControls::playFinished);
    connect(audio, &TAudioSystem::wavePlayStopped, this, &TPlayControls::playFinished);
    applyButtonImages(this);
}

TPlayControls::~TPlayControls() = default;

void TPlayControls::setSoundData(const QByteArray &data)
{
    m_notation = nullptr;
    m_extract = nullptr;
    m_soundData = data;
    // Empty data disables the whole frame.
    setEnabled(!data.isEmpty());
}

void TPlayControls::setExtract(TContentExtract *extract)
{
    m_notation = nullptr;
    m_soundData.clear();
    m_extract = extract;
    setEnabled(extract != nullptr);
}

void TPlayControls::setNotation(TNotationScore *notation)
{
    m_extract = nullptr;
    m_soundData.clear();
    m_notation = notation;
    setEnabled(notation != nullptr);
}

void TPlayControls::setMediaSource(TMediaSource *source)
{
    m_notation = nullptr;
    m_extract = nullptr;
    m_soundData.clear();
    m_mediaSource = source;
    setEnabled(!m_mediaSource.isNull());
}

void TPlayControls::setPlayToolTip(const QString &toolTip)
{
    m_playToolTip = toolTip;
    setToolTip(toolTip);
}

void TPlayControls::setPlaying(bool playing)
{
    m_playing = playing;
    m_btnPlay->setVisible(!playing);
    m_btnStop->setVisible(playing);
    setToolTip(playing ? tr("Stop playing") : m_playToolTip);
}

void TPlayControls::becomeIdle()
{
    TAudioSystem::instance()->stopAll();
    setPlaying(false);
    TAudioSystem::instance()->midiPlay()->notationCallbacksOn = false;
}

void TPlayControls::on_btnPlay_clicked()
{
    // Play acts as a toggle: when playback was running it only stops.
    const bool wasPlaying = m_playing;
    becomeIdle();
    if (wasPlaying)
        return;
    emit playClicked();
    TAudioSystem *audio = TAudioSystem::instance();
    QString error;
    bool callbacks = false;
    // Notation has priority. If playAll fails, the bar stays idle and no error box appears.
    if (m_notation) {
        if (!m_notation->playAll())
            return;
        setPlaying(true);
        audio->midiPlay()->notationCallbacksOn = true;
        return;
    }
    if (m_extract) {
        // Only the sound-data path turns notation callbacks on after it starts.
        error = audio->playContentMedia(m_extract, this, 1.0f);
    } else if (!m_soundData.isEmpty()) {
        error = audio->playSoundData(m_soundData, nullptr, 0, 1.0f);
        callbacks = true;
    } else if (m_mediaSource) {
        error = audio->playSource(m_mediaSource, false, 1.0f);
    } else {
        // With no source, playClicked has already been emitted but nothing starts.
        return;
    }
    // A non-empty error string means playback did not start; the bar stays idle.
    if (!error.isEmpty()) {
        // The text may carry a device's or a media server's words: it goes in as the result's own
        // message, which the error box always shows as plain text.
        showTaskErrorBox(this, tr("Could not start playback"), QString(),
                         TTaskResult(error, TTaskResult::etGeneralError));
        return;
    }
    setPlaying(true);
    if (callbacks)
        audio->midiPlay()->notationCallbacksOn = true;
}

void TPlayControls::on_btnStop_clicked()
{
    emit stopClicked();
    becomeIdle();
}

void TPlayControls::on_btnSkipBack_clicked()
{
    // Skip back restarts playback only if it was running. backClicked is emitted between stopping
    // and restarting.
    const bool wasPlaying = m_playing;
    becomeIdle();
    emit backClicked();
    if (wasPlaying)
        on_btnPlay_clicked();
}

void TPlayControls::on_btnSkipForward_clicked()
{
    // Skip forward stops and does not restart.
    becomeIdle();
    emit forwardClicked();
}

void TPlayControls::playFinished()
{
    setPlaying(false);
    TAudioSystem::instance()->midiPlay()->notationCallbacksOn = false;
}

void TPlayControls::togglePlay()
{
    if (m_playing)
        on_btnStop_clicked();
    else
        on_btnPlay_clicked();
}

void TPlayControls::restartPlay()
{
    // becomeIdle first so on_btnPlay_clicked sees m_playing false and starts instead of merely
    // stopping.
    becomeIdle();
    on_btnPlay_clicked();
}

void TPlayControls::setSkipBackVisible(bool visible)
{
    m_btnSkipBack->setVisible(visible);
}

void TPlayControls::setSkipForwardVisible(bool visible)
{
    m_btnSkipForward->setVisible(visible);
}

void TPlayControls::setStopVisible(bool visible)
{
    m_btnStop->setVisible(visible);
}

QString TPlayControls::timeStampedName(QObject *object)
{
    QString name;
    QObject *o = object;
    // Walks up past objects named playControls or nonSelectButtonGroup and takes the first other
    // name; a parentless object keeps even those names. Example: a control named playControls
    // inside a widget named scoreView gives the current date-time text, a space, then "scoreView".
    while (o) {
        name = o->objectName();
        if ((name == QLatin1String("playControls") || name == QLatin1String("nonSelectButtonGroup")) && o->parent())
            o = o->parent();
        else
            break;
    }
    return QDateTime::currentDateTime().toString(Qt::TextDate) + QLatin1Char(' ') + name;
}
