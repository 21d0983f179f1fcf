/*
 * Runs the microphone setup dialog. It builds its widgets in code, lists the input and output
 * devices, feeds detected sound levels to a level meter, and shows sung notes on a notation
 * widget, alone or against an exercise. The constructor connects to the audio hub, fills the
 * device lists, opens the devices, reads the gain, builds the exercise and starts listening.
 * m_initialising keeps slots quiet while combos are filled. m_listening and m_replaying make
 * starting and stopping repeatable without side effects. closeEvent stops all audio, drops the hub
 * connections and saves the settings.
 */
#include "soundwidgets/micsetupform.h"

#include "core/programsettings.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notationview/notationwidget.h"
#include "records/user.h"
#include "sound/front/audiosystem.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/playstring.h"
#include "soundwidgets/chartvolume.h"
#include "uiwidgets/tcombobox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A function-local static shared by every form. While it is empty, the help button is hidden and a
// click does nothing.
std::function<void(const QString &)> &helpHook()
{
    static std::function<void(const QString &)> s_hook;
    return s_hook;
}

// The exercises: play string and the upper staff's name, by the index of comboPractise.
struct Exercise {
    const char *playString;
    const char *name;
};
// The order matches comboPractise's items. Entry 0 has an empty play string, giving the
// single-pitch mode with no expected notes. The names are only marked for translation here and are
// translated by tr in buildExercise.
const Exercise kExercises[4] = {{"", ""},
                                {"L1CDEFGAB>C", QT_TRANSLATE_NOOP("TfrmMicSetup", "Scale")},
                                {"L1CG", QT_TRANSLATE_NOOP("TfrmMicSetup", "Interval")},
                                {"L1CEG", QT_TRANSLATE_NOOP("TfrmMicSetup", "Chord")}};

void setSwatch(QFrame *frame, const QColor &colour)
{
    // Without auto-fill the frame would not paint its Window palette colour.
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, colour);
    frame->setPalette(palette);
}

// The first item whose text matches, ignoring case; -1 when none does.
int findText(QComboBox *combo, const QString &text)
{
    return combo->findText(text, Qt::MatchFixedString);
}
} // namespace

void TfrmMicSetup::setHelpHook(std::function<void(const QString &page)> hook)
{
    // Visibility of the help button is read only in the constructor, so the hook must be set
    // before the form is built.
    helpHook() = std::move(hook);
}

TfrmMicSetup::TfrmMicSetup(int voiceType, QWidget *parent, const TPitchRange &voiceRange)
    : TVelnorForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                              | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      m_voiceRange(voiceRange)
{
    // Keeps device and combo slots from acting while the widgets are set up.
    m_initialising = true;
    setupUi();
    // Overrides the title that retranslate set inside setupUi.
    setWindowTitle(QStringLiteral(" "));
    btnHelp->setVisible(bool(helpHook()));
    playDeviceList->hide();
    labelVoice->hide();
    comboVoice->hide();
    btnStart->setText(tr("Start"));

    m_notation->score()->playTempo = 340;
    m_notation->score()->timeSigDraw = false;
    m_notation->score()->barRestsDraw = false;

    TAudioSystem *front = TAudioSystem::instance();
    TMidiHub *hub = front->midiHub();
    TWaveSystem *waves = TWaveSystem::instance();
    // Each connection is kept so disconnectSound can drop exactly these. The noteOn lambda drops
    // the hub's third argument.
    m_soundConnections << connect(hub, &TMidiHub::noteOn, this,
                                  [this](TNoteName name, int octave, uint) { noteOn(name, octave); })
                       << connect(hub, &TMidiHub::waveSoundDetected, this, &TfrmMicSetup::soundDetected)
                       << connect(hub, &TMidiHub::wavePitchDetected, this, &TfrmMicSetup::pitchDetected)
                       << connect(hub, &TMidiHub::waveInputRecordingHasStopped, this,
                                  &TfrmMicSetup::waveInputRecordingHasStopped)
                       << connect(hub, &TMidiHub::waveInputVolumeLevelChanged, this, &TfrmMicSetup::volumeLevelChanged)
                       << connect(front, &TAudioSystem::wavePlayStopped, this, [this] { replayFinished(); })
                       << connect(waves, &TWaveSystem::waveInDeviceChanged, this, &TfrmMicSetup::waveInDeviceChanged)
                       << connect(waves, &TWaveSystem::waveOutDeviceChanged, this, &TfrmMicSetup::waveOutDeviceChanged)
                       << connect(waves, &TWaveSystem::audioHardwareNameChanged, this,
                                  &TfrmMicSetup::audioHardwareNameChanged);

    // The -30 and -9 dB lines are the "two lines" the instructions ask the singer to stay between.
    m_levelMeter->setVertical();
    m_levelMeter->setChartMin(-40);
    m_levelMeter->setChartMax(0);
    m_levelMeter->setMinGoodVolume(-30);
    m_levelMeter->setMaxGoodVolume(-9);
    comboVoice->setValueItems(TUser::voiceTypeList(true), voiceType, -1);

    m_gain = 0;
    labelInstructions->setText(
        tr("Sing at a moderate level and adjust the slider until the volume level is between the two lines."));
    // Indices 1, 0 and 2 are the too-loud, good and too-quiet colours, so the legend matches the
    // bar.
    setSwatch(legendLoudColour, m_levelMeter->colourAt(1));
    setSwatch(legendGoodColour, m_levelMeter->colourAt(0));
    setSwatch(legendSoftColour, m_levelMeter->colourAt(2));
    // fillInputList decides m_hasInputDevices, which gates opening the devices below.
    fillInputList();
    fillOutputList();
    m_replaying = false;
    m_initialising = false;
    m_listening = false;

    if (m_hasInputDevices) {
        front->openDevices(this);
        readGain();
    }
    m_singlePitch = true;
    // m_initialising is already false, so buildExercise itself starts listening in single-pitch
    // mode. The call below then returns at once, or retries if the hub did not report input
    // running.
    buildExercise();
    if (m_singlePitch)
        startListening();
}

TfrmMicSetup::~TfrmMicSetup()
{
    // After closeEvent the connection list is empty, so this disconnects nothing more.
    disconnectSound();
}

// Object names matter: connectSlotsByName binds the on_<name>_<signal> slots by them. For example,
// the slider is named "gain" to reach on_gain_valueChanged.
void TfrmMicSetup::setupUi()
{
    setObjectName(QStringLiteral("frmMicSetup"));
    resize(788, 546);
    // The style sheet selects the two buttons by object name.
    setStyleSheet(QStringLiteral("#btnStart, #btnReplay {min-width: 120px }"));

    windowCaption = new QLabel(this);
    windowCaption->setObjectName(QStringLiteral("windowCaption"));
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setIconSize(QSize(20, 20));
    btnHelp->setProperty("style", QStringLiteral("btnTool"));
    labelInstructions = new QLabel(this);
    labelInstructions->setObjectName(QStringLiteral("labelInstructions"));
    labelInstructions->setWordWrap(true);
    labelInstructions->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    grpMicrophone = new QGroupBox(this);
    grpMicrophone->setObjectName(QStringLiteral("grpMicrophone"));
    micInputDeviceList = new TComboBox(grpMicrophone);
    micInputDeviceList->setObjectName(QStringLiteral("micInputDeviceList"));
    auto *micLayout = new QVBoxLayout(grpMicrophone);
    micLayout->addWidget(micInputDeviceList);

    grpVolume = new QGroupBox(this);
    grpVolume->setObjectName(QStringLiteral("grpVolume"));
    gainSlider = new QSlider(Qt::Vertical, grpVolume);
    gainSlider->setObjectName(QStringLiteral("gain"));
    gainSlider->setTickPosition(QSlider::NoTicks);
    gainSlider->setMinimumWidth(30);
    loudness = new QWidget(grpVolume);
    loudness->setObjectName(QStringLiteral("Loudness"));
    loudness->setMinimumSize(50, 150);
    loudness->setMaximumWidth(50);
    auto *meterLayout = new QVBoxLayout(loudness);
    meterLayout->setContentsMargins(0, 0, 0, 0);
    // The meter fills a zero-margin container capped at 50 px wide.
    m_levelMeter = new TChartVolume(loudness);
    meterLayout->addWidget(m_levelMeter);
    auto makeSwatch = [this](const char *name) {
        auto *frame = new QFrame(grpVolume);
        frame->setObjectName(QLatin1String(name));
        frame->setFixedSize(20, 20);
        return frame;
    };
    auto makeLabel = [this](const char *name) {
        auto *label = new QLabel(grpVolume);
        label->setObjectName(QLatin1String(name));
        return label;
    };
    legendLoudColour = makeSwatch("legendLoudColour");
    legendGoodColour = makeSwatch("legendGoodColour");
    legendSoftColour = makeSwatch("legendSoftColour");
    legendLoud = makeLabel("legendLoud");
    legendGood = makeLabel("legendGood");
    legendSoft = makeLabel("legendSoft");
    auto *legend = new QGridLayout;
    legend->addWidget(legendLoudColour, 0, 0);
    legend->addWidget(legendLoud, 0, 1);
    legend->addWidget(legendGoodColour, 1, 0);
    legend->addWidget(legendGood, 1, 1);
    legend->addWidget(legendSoftColour, 2, 0);
    legend->addWidget(legendSoft, 2, 1);
    legend->setRowStretch(3, 1);
    auto *volumeLayout = new QHBoxLayout(grpVolume);
    volumeLayout->addWidget(gainSlider);
    volumeLayout->addWidget(loudness);
    volumeLayout->addLayout(legend);

    grpPractise = new QGroupBox(this);
    grpPractise->setObjectName(QStringLiteral("grpPractise"));
    comboPractise = new QComboBox(grpPractise);
    comboPractise->setObjectName(QStringLiteral("comboPractise"));
    comboPractise->setMinimumWidth(100);
    btnStart = new QPushButton(grpPractise);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setProperty("style", QStringLiteral("btnBlankDark"));
    btnReplay = new QPushButton(grpPractise);
    btnReplay->setObjectName(QStringLiteral("btnReplay"));
    btnReplay->setProperty("style", QStringLiteral("btnBlankDark"));
    m_notation = new TNotation(grpPractise);
    m_notation->setObjectName(QStringLiteral("notation"));
    m_notation->setMinimumSize(450, 300);
    m_notation->setFrameShape(QFrame::NoFrame);
    playDeviceList = new TComboBox(grpPractise);
    playDeviceList->setObjectName(QStringLiteral("playDeviceList"));
    labelVoice = new QLabel(grpPractise);
    labelVoice->setObjectName(QStringLiteral("labelVoice"));
    comboVoice = new TComboBox(grpPractise);
    comboVoice->setObjectName(QStringLiteral("comboVoice"));
    auto *practiseLayout = new QGridLayout(grpPractise);
    practiseLayout->addWidget(comboPractise, 0, 0);
    practiseLayout->addWidget(btnStart, 0, 1);
    practiseLayout->addWidget(btnReplay, 0, 2);
    practiseLayout->addWidget(m_notation, 1, 0, 1, 3);
    auto *bottomRow = new QHBoxLayout;
    bottomRow->addWidget(playDeviceList);
    bottomRow->addWidget(labelVoice);
    bottomRow->addWidget(comboVoice);
    practiseLayout->addLayout(bottomRow, 2, 0, 1, 3);

    auto *grid = new QGridLayout(this);
    grid->addWidget(windowCaption, 0, 0, 1, 2);
    grid->addWidget(btnHelp, 0, 2, Qt::AlignRight);
    grid->addWidget(labelInstructions, 1, 0, 1, 3);
    grid->addWidget(grpMicrophone, 2, 0);
    grid->addWidget(grpVolume, 3, 0);
    grid->addWidget(grpPractise, 2, 1, 2, 2);

    // The item order must match kExercises. Items are added before the slots are connected, so
    // setting index 0 here does not trigger buildExercise.
    comboPractise->addItems({tr("Single pitch"), tr("Scale"), tr("Interval"), tr("Chord")});
    comboPractise->setCurrentIndex(0);
    retranslate();
    // Must come after every child exists, or their slots would not be bound.
    QMetaObject::connectSlotsByName(this);
}

void TfrmMicSetup::retranslate()
{
    setWindowTitle(tr("Microphone Setup"));
    windowCaption->setText(QCoreApplication::translate("frmMicSetup", "Microphone Setup"));
    btnHelp->setToolTip(QCoreApplication::translate("frmMicSetup", "Help"));
    grpMicrophone->setTitle(QCoreApplication::translate("frmMicSetup", "Device"));
    grpVolume->setTitle(QCoreApplication::translate("frmMicSetup", "Volume"));
    legendLoud->setText(QCoreApplication::translate("frmMicSetup", "Loud"));
    legendGood->setText(QCoreApplication::translate("frmMicSetup", "Good"));
    legendSoft->setText(QCoreApplication::translate("frmMicSetup", "Soft"));
    grpPractise->setTitle(QCoreApplication::translate("frmMicSetup", "Practise Exercise"));
    const QStringList exercises{QCoreApplication::translate("frmMicSetup", "Single pitch"),
                                QCoreApplication::translate("frmMicSetup", "Scale"),
                                QCoreApplication::translate("frmMicSetup", "Interval"),
                                QCoreApplication::translate("frmMicSetup", "Chord")};
    // Texts are replaced by position, bounded by both counts, so a shorter combo is not overrun.
    for (int i = 0; i < exercises.size() && i < comboPractise->count(); ++i)
        comboPractise->setItemText(i, exercises.at(i));
    btnStart->setText(QCoreApplication::translate("frmMicSetup", "Start"));
    btnReplay->setText(QCoreApplication::translate("frmMicSetup", "Replay Singing"));
    labelVoice->setText(QCoreApplication::translate("frmMicSetup", "Example for voice:"));
    labelInstructions->setText(
        tr("Sing at a moderate level and adjust the slider until the volume level is between the two lines."));
}

// ---- exercises -------------------------------------------------------------------------------------

void TfrmMicSetup::buildExercise()
{
    // Clamped so -1 from an empty combo maps to the single-pitch entry.
    const int index = qBound(0, comboPractise->currentIndex(), 3);
    m_singlePitch = index == 0;
    btnStart->setEnabled(true);
    const Exercise &exercise = kExercises[index];
    m_sungNotes.clear();
    m_expectedNotes.clear();
    // The parsed notes are moved into the voice range before the clef is chosen from them.
    parsePlayString(m_expectedNotes, QLatin1String(exercise.playString), true);
    fitToPitchRange(m_expectedNotes, m_voiceRange);

    m_notation->clear();
    TNotationScore *score = m_notation->score();
    score->defaultClefType = bestClefForNotes(m_expectedNotes, true, false, false, true);
    // Part 0 is the upper staff and part 1 the lower; noteOn and on_btnStart_clicked rely on this
    // order.
    TNotationPart *upper = score->addPart(-1);
    upper->addMeasure(-1);
    TNotationPart *lower = score->addPart(-1);

    // Single pitch listens continuously, so Start, Replay and the voice choice are disabled.
    btnStart->setEnabled(!m_singlePitch);
    btnReplay->setEnabled(!m_singlePitch);
    comboVoice->setEnabled(!m_singlePitch);
    if (m_singlePitch) {
        score->justified = TNotationScore::jSingleMiddle;
        upper->setClefType(TClefTypeClass::ctTreble);
        lower->setClefType(TClefTypeClass::ctBass);
        m_notation->setMouseMode(mmNothing, true);
        m_notation->score()->playMode = 0;
    } else {
        score->justified = TNotationScore::jSingle;
        // tr finds the string marked with QT_TRANSLATE_NOOP under this class's context.
        upper->partName = tr(exercise.name);
        upper->measure(0)->addPlayNotes(m_expectedNotes, 0, sdEither);
        lower->partName = tr("Your\nNotes");
        m_notation->setMouseMode(mmSelectToPlay, true);
        m_notation->score()->playMode = 2;
    }
    m_notation->refresh();
    btnStart->setText(tr("Record"));
    // Outside construction, single pitch starts listening at once, while an exercise waits for the
    // Start button.
    if (!m_initialising) {
        if (m_singlePitch)
            startListening();
        else
            stopListening();
    }
}

void TfrmMicSetup::playOption_clicked()
{
    buildExercise();
}

void TfrmMicSetup::on_comboVoice_currentIndexChanged(int index)
{
    Q_UNUSED(index)
    m_voiceRange.setVoiceDefault(comboVoice->currentValue(0));
    buildExercise();
}

void TfrmMicSetup::on_comboPractise_currentIndexChanged(int index)
{
    Q_UNUSED(index)
    buildExercise();
}

void TfrmMicSetup::noteOn(TNoteName noteName, int octave)
{
    TMidiHub *hub = TAudioSystem::instance()->midiHub();
    // Each heard note records the current gain under the input's name, keeping a level that
    // worked.
    if (TWaveInput *input = hub->waveInput())
        TProgramSettings::instance()->microphoneVolumes.insert(input->name(), m_gain);
    // Single pitch keeps only the latest note.
    if (m_singlePitch)
        m_sungNotes.clear();
    appendNote(m_sungNotes, noteName, octave, 1, false, 0);
    TNotationScore *score = m_notation->score();
    TNotationPart *upper = score->part(0);
    TNotationPart *lower = score->part(1);
    if (!upper || !lower)
        return;
    if (m_singlePitch) {
        upper->clear();
        lower->clear();
        // Note numbers of 60 and above go on the upper staff; for example 60 goes up and 59 goes
        // down.
        TNotationPart *target = noteNumber(noteName, octave) >= 60 ? upper : lower;
        target->measure(0)->addPlayNotes(m_sungNotes, 0, sdEither);
        m_notation->refresh();
        return;
    }
    lower->clear();
    lower->measure(0)->addPlayNotes(m_sungNotes, 0, sdEither);
    m_notation->refresh();
    // Listening stops once as many notes have been sung as the exercise holds.
    if (m_sungNotes.size() == m_expectedNotes.size())
        stopListening();
}

// ---- listening and replay ----------------------------------------------------------------------------

void TfrmMicSetup::startListening()
{
    // Returns at once if already listening. Any replay is stopped first. m_listening follows the
    // hub's running state, so a failed start leaves it false and a later call tries again.
    if (m_listening)
        return;
    stopReplay();
    TAudioSystem *front = TAudioSystem::instance();
    front->openMicrophone(this, true);
    front->startRecording(!m_singlePitch);
    btnStart->setText(m_singlePitch ? tr("Start") : tr("Restart"));
    m_listening = front->midiHub()->isWaveInputRunning();
}

void TfrmMicSetup::stopListening()
{
    if (!m_listening)
        return;
    TAudioSystem::instance()->stopRecording(false);
    btnStart->setText(tr("Start"));
    m_listening = false;
}

void TfrmMicSetup::on_btnStart_clicked()
{
    // The previous attempt is cleared even when listening is already on and startListening returns
    // early.
    m_sungNotes.clear();
    if (TNotationPart *lower = m_notation->score()->part(1))
        lower->clear();
    m_notation->refresh();
    startListening();
}

void TfrmMicSetup::replay()
{
    if (m_replaying)
        return;
    // Listening and MIDI playback are stopped before the recording plays.
    stopListening();
    TAudioSystem *front = TAudioSystem::instance();
    front->midiPlay()->stop();
    front->playRecording(this);
    btnReplay->setText(tr("Stop"));
    m_replaying = true;
}

void TfrmMicSetup::stopReplay()
{
    if (!m_replaying)
        return;
    TAudioSystem::instance()->stopWavePlayback();
    m_replaying = false;
    btnReplay->setText(tr("Replay Singing"));
}

void TfrmMicSetup::on_btnReplay_clicked()
{
    if (m_replaying)
        stopReplay();
    else
        replay();
}

void TfrmMicSetup::replayFinished()
{
    btnReplay->setText(tr("Play Singing"));
    // Cleared so the next click replays instead of stopping.
    m_replaying = false;
}

void TfrmMicSetup::waveInputRecordingHasStopped()
{
    btnStart->setText(tr("Start"));
}

// ---- levels --------------------------------------------------------------------------------------------

void TfrmMicSetup::on_gain_valueChanged(int val)
{
    // The equality check ends the loop in which volumeLevelChanged sets the slider, which would
    // otherwise write the same value back.
    if (val == m_gain)
        return;
    m_gain = val;
    TAudioSystem::instance()->midiHub()->setWaveInputVolume(float(val));
    TProgramSettings *settings = TProgramSettings::instance();
    // Stored per device name, the same map noteOn writes to.
    settings->microphoneVolumes.insert(settings->micInputDevice, val);
}

void TfrmMicSetup::volumeLevelChanged(float vol)
{
    // The hub reports percent.
    const int g = int(vol);
    if (g == m_gain)
        return;
    m_gain = g;
    gainSlider->setValue(g);
}

void TfrmMicSetup::pitchDetected(int time, int noteNum, float noteError, float confidence)
{
    // Pitches are ignored here; notes arrive through noteOn.
    Q_UNUSED(time)
    Q_UNUSED(noteNum)
    Q_UNUSED(noteError)
    Q_UNUSED(confidence)
}

void TfrmMicSetup::soundDetected(int time, float soundDB, float smoothDB)
{
    Q_UNUSED(time)
    m_levelMeter->setVolume(soundDB);
    m_levelMeter->setSmoothVolume(smoothDB);
    // The meter's setters only store values, so it must be told to repaint.
    m_levelMeter->update();
}

void TfrmMicSetup::readGain()
{
    m_gain = int(TAudioSystem::instance()->midiHub()->waveInputVolume());
    gainSlider->setValue(m_gain);
}

// ---- devices -------------------------------------------------------------------------------------------

void TfrmMicSetup::fillInputList()
{
    m_initialising = true;
    TProgramSettings *settings = TProgramSettings::instance();
    TWaveSystem *waves = TWaveSystem::instance();
    micInputDeviceList->clear();
    micInputDeviceList->addItems(waves->inputDeviceNames());
    m_hasInputDevices = micInputDeviceList->count() > 0;
    if (m_hasInputDevices) {
        // The saved device is matched ignoring case. Failing that, the system default is used, and
        // qMax turns a default of -1 into the first item. The chosen text is written back so the
        // settings always name a listed device.
        int index = findText(micInputDeviceList, settings->micInputDevice);
        if (index < 0)
            index = qMax(0, waves->defaultInputIndex());
        micInputDeviceList->setCurrentIndex(index);
        settings->micInputDevice = micInputDeviceList->currentText();
    }
    // With no devices the microphone input setting is turned off.
    settings->micInput = m_hasInputDevices;
    m_initialising = false;
}

void TfrmMicSetup::fillOutputList()
{
    m_initialising = true;
    TProgramSettings *settings = TProgramSettings::instance();
    TWaveSystem *waves = TWaveSystem::instance();
    playDeviceList->clear();
    playDeviceList->addItems(waves->outputDeviceNames());
    if (playDeviceList->count() > 0) {
        // The output list follows the same search order as the input list.
        int index = findText(playDeviceList, settings->currentWaveOutputDevice);
        if (index < 0)
            index = qMax(0, waves->defaultOutputIndex());
        playDeviceList->setCurrentIndex(index);
        settings->currentWaveOutputDevice = playDeviceList->currentText();
    }
    m_initialising = false;
}

void TfrmMicSetup::on_micInputDeviceList_currentIndexChanged(int index)
{
    // Skipped while the list is being refilled or cleared (index -1).
    if (m_initialising || index < 0 || micInputDeviceList->count() == 0)
        return;
    const bool wasListening = m_listening;
    stopListening();
    TProgramSettings::instance()->micInputDevice = micInputDeviceList->currentText();
    if (m_hasInputDevices) {
        TAudioSystem::instance()->openDevices(this);
        readGain();
    }
    // Listening resumes only if it was on before and the form is in single-pitch mode.
    if (wasListening && m_singlePitch)
        startListening();
}

void TfrmMicSetup::on_playDeviceList_currentIndexChanged(int index)
{
    if (m_initialising || index < 0 || playDeviceList->count() == 0)
        return;
    stopReplay();
    TProgramSettings::instance()->currentWaveOutputDevice = playDeviceList->currentText();
    // Changing the output also reopens the devices and rereads the gain, but only when an input
    // exists.
    if (m_hasInputDevices) {
        TAudioSystem::instance()->openDevices(this);
        readGain();
    }
}

void TfrmMicSetup::waveInDeviceChanged(const QString &name, bool isAdded)
{
    Q_UNUSED(isAdded)
    if (name.isEmpty()) {
        // The registry is about to rebuild its list.
        m_resumeListening = m_listening;
        stopListening();
        return;
    }
    fillInputList();
    readGain();
    if (m_hasInputDevices) {
        TAudioSystem::instance()->openDevices(this);
        readGain();
    }
    if (m_resumeListening)
        startListening();
    // Reset so later device changes don't restart listening unasked.
    m_resumeListening = false;
}

void TfrmMicSetup::waveOutDeviceChanged(const QString &name, bool isAdded)
{
    Q_UNUSED(isAdded)
    if (!name.isEmpty())
        fillOutputList();
}

void TfrmMicSetup::audioHardwareNameChanged(bool isInput, const QString &oldName, const QString &newName)
{
    TComboBox *list = isInput ? micInputDeviceList : playDeviceList;
    // An unknown old name leaves the list as it is.
    const int index = findText(list, oldName);
    if (index >= 0)
        list->setItemText(index, newName);
}

void TfrmMicSetup::on_btnHelp_clicked()
{
    if (helpHook())
        helpHook()(QStringLiteral("/general/microphone_setup.html"));
}

// ---- closing -------------------------------------------------------------------------------------------

void TfrmMicSetup::disconnectSound()
{
    // qAsConst avoids detaching the list while iterating.
    for (const QMetaObject::Connection &connection : qAsConst(m_soundConnections))
        disconnect(connection);
    m_soundConnections.clear();
}

void TfrmMicSetup::closeEvent(QCloseEvent *event)
{
    // Audio stops and the hub connections are dropped before saving, so no late signal reaches a
    // closing form.
    TAudioSystem::instance()->stopAll();
    m_listening = false;
    disconnectSound();
    TProgramSettings *settings = TProgramSettings::instance();
    // On failure, the message names the program and the user ini file path.
    if (!settings->saveInSession())
        showError(tr("%1 can't save your changes.\n\nPlease ensure that you can write to the ini file, shown below.  "
                     "(This generally means having Administrator access on your local machine, but only when making "
                     "changes to settings.)")
                      .arg(settings->programName())
                  + QStringLiteral("\n\n") + TProgramSettings::userIniFilePath());
    if (settings->userMayChooseSounds())
        settings->saveCloudSettingsInSession(true);
    TVelnorForm::closeEvent(event);
}
