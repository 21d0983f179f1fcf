/*
 * Builds five settings panes in code: MIDI output, MIDI input, wave output with sound effects,
 * tapping delay and answer pictures. User actions write straight into the TProgramSettings
 * singleton. The MIDI and wave panes also drive the TAudioSystem singleton, and some write paths
 * set databaseSettingsChanged when a value really changes. A per-pane m_updating flag is raised
 * while code fills or moves the controls, so the change handlers skip those moves. Device
 * selection returns early on an empty list, so a host fills the device lists before selecting.
 */
#include "admin/settings/settingssoundpanes.h"

#include "core/programsettings.h"
#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "sound/mididevices/mididevice.h"
#include "sound/wave/wavesystem.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Stylesheet used to light the MIDI input indicator and the tapping flash. An empty stylesheet
// means off, and indicatorLit reads it that way.
const QString litIndicator = QStringLiteral("background: #92c83e;");

// The pane's outer group in a margin-free grid; the group's own grid is returned.
QGridLayout *soundPaneGroup(QWidget *pane, QGroupBox *&group)
{
    // The outer grid has no margins, and the group box gets its own grid, which the caller fills.
    auto *outer = new QGridLayout(pane);
    outer->setContentsMargins(0, 0, 0, 0);
    group = new QGroupBox(pane);
    group->setObjectName(QStringLiteral("groupBoxOuter"));
    outer->addWidget(group, 0, 0);
    return new QGridLayout(group);
}

// Every child gets an object name. The stylesheet selectors and connectSlotsByName's
// on_<name>_<signal> matching depend on these names.
template <typename W>
W *soundPaneChild(QWidget *owner, const char *name)
{
    auto *w = new W(owner);
    w->setObjectName(QLatin1String(name));
    return w;
}

// Returns the first row whose text matches ignoring case, or -1. For example, "usb synth" finds
// row 1 of {"Piano", "USB Synth"}.
int indexIgnoringCase(const QComboBox *box, const QString &name)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A short line a pane shows in place of what needs a device the machine lacks.
QLabel *noDeviceLabel(QWidget *owner, const QString &text)
{
    auto *label = new QLabel(text, owner);
    label->setObjectName(QStringLiteral("noDevices"));
    label->setWordWrap(true);
    // Starts hidden; the setDeviceList and updateDeviceControls methods show it when the list is
    // empty.
    label->setVisible(false);
    return label;
}

TMidiPlay *player()
{
    return TAudioSystem::instance()->midiPlay();
}

TMidiOutput *openMidiOutputDevice()
{
    // Returns null both when the player has no output and when its output is closed, so callers
    // can treat the latency as 0 in either case.
    TMidiOutput *output = player()->output();
    return output && output->isOpen() ? output : nullptr;
}
} // namespace

// ---- MIDI output

TSettingsMIDIOut::TSettingsMIDIOut(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formSettingsMIDIOut"));
    // The selector matches the test button by its object name, set a few lines below.
    setStyleSheet(QStringLiteral("#btnPlayMidiTest {min-width: 120px }"));
    QGridLayout *grid = soundPaneGroup(this, groupBoxOuter);
    midiOutputLabel = soundPaneChild<QLabel>(groupBoxOuter, "midiOutputLabel");
    midiOutputDeviceList = soundPaneChild<TComboBox>(groupBoxOuter, "midiOutputDeviceList");
    btnPlayMidiTest = soundPaneChild<QPushButton>(groupBoxOuter, "btnPlayMidiTest");
    btnPlayMidiTest->setFocusPolicy(Qt::NoFocus);
    btnPlayMidiTest->setProperty("style", QStringLiteral("btnBlankDark"));
    volumeLabel = soundPaneChild<QLabel>(groupBoxOuter, "volumeLabel");
    volume = soundPaneChild<QSlider>(groupBoxOuter, "volume");
    volume->setOrientation(Qt::Horizontal);
    // Volume runs from 50 to 110, in steps of 1 by arrow and 5 by page, and starts at 90.
    volume->setRange(50, 110);
    volume->setSingleStep(1);
    volume->setPageStep(5);
    volume->setValue(90);
    label = soundPaneChild<QLabel>(groupBoxOuter, "label");
    cbPlayGMReset = soundPaneChild<QCheckBox>(groupBoxOuter, "cbPlayGMReset");
    cbPlayGMReset->setChecked(true);
    auto text = [](const char *source) { return QCoreApplication::translate("formSettingsMIDIOut", source); };
    noDevices = noDeviceLabel(groupBoxOuter, text("This computer has no MIDI output device."));
    grid->addWidget(midiOutputLabel, 0, 0);
    grid->addWidget(midiOutputDeviceList, 0, 1);
    grid->addWidget(btnPlayMidiTest, 0, 2);
    grid->addWidget(volumeLabel, 1, 0);
    grid->addWidget(volume, 1, 1, 1, 2);
    grid->addWidget(label, 2, 0);
    grid->addWidget(cbPlayGMReset, 2, 1, 1, 2);
    grid->addWidget(noDevices, 3, 0, 1, 3);
    groupBoxOuter->setTitle(text("MIDI Output"));
    midiOutputLabel->setText(text("Device:"));
    btnPlayMidiTest->setText(text("Test MIDI Playback"));
    volumeLabel->setText(text("Volume:"));
    label->setText(text("Options:"));
    cbPlayGMReset->setText(text("Play GM reset on startup"));
    // Wires the on_midiOutputDeviceList_currentIndexChanged, on_btnPlayMidiTest_clicked,
    // on_cbPlayGMReset_clicked and on_volume_valueChanged slots by object name, so it comes after
    // all children are named.
    QMetaObject::connectSlotsByName(this);
}

TSettingsMIDIOut::~TSettingsMIDIOut() = default;

void TSettingsMIDIOut::setDeviceList(const QStringList &names)
{
    // Clearing and refilling a combo changes its current index and emits currentIndexChanged. The
    // guard keeps those emissions from writing a device into the settings.
    m_updating = true;
    midiOutputDeviceList->clear();
    midiOutputDeviceList->addItems(names);
    const bool any = !names.isEmpty();
    // With no devices, the list, the test button and the volume are disabled and the notice shows
    // instead.
    for (QWidget *w : {static_cast<QWidget *>(midiOutputDeviceList), static_cast<QWidget *>(btnPlayMidiTest),
                       static_cast<QWidget *>(volume)})
        w->setEnabled(any);
    noDevices->setVisible(!any);
    m_updating = false;
}

int TSettingsMIDIOut::deviceCount() const
{
    return midiOutputDeviceList->count();
}

void TSettingsMIDIOut::showVolumeFor(int index)
{
    // Only hardware outputs take a master volume; the software synthesizer has its own gain.
    const TMidiOutput *output = TMidiSystem::instance()->output(index);
    // The combo row is used directly as the MIDI system's output index, so the list must be in
    // that system's order. A missing output hides the volume as well.
    const bool shown = output && !output->isSoftwareSynth();
    volume->setVisible(shown);
    volumeLabel->setVisible(shown);
}

// Example: with {"Synth", "USB"}, the name "usb" selects row 1 and stores "USB" as the setting.
// The name "Gone" with inUse 5 selects row 0 and leaves the setting unchanged. The volume is
// loaded only when midiMasterVolumes has an entry for the chosen name; otherwise the slider keeps
// its value. An empty list returns -1.
int TSettingsMIDIOut::selectDevice(const QString &name, int inUse)
{
    if (deviceCount() == 0)
        return -1;
    m_updating = true;
    int index = indexIgnoringCase(midiOutputDeviceList, name);
    TProgramSettings *settings = TProgramSettings::instance();
    if (index >= 0)
        settings->midiOutputDevice = midiOutputDeviceList->itemText(index);
    else
        index = inUse >= 0 && inUse < deviceCount() ? inUse : 0;
    midiOutputDeviceList->setCurrentIndex(index);
    const QString chosen = midiOutputDeviceList->itemText(index);
    showVolumeFor(index);
    if (settings->midiMasterVolumes.contains(chosen))
        volume->setValue(settings->midiMasterVolumes.value(chosen));
    m_updating = false;
    return index;
}

void TSettingsMIDIOut::setVolume(int value)
{
    m_updating = true;
    volume->setValue(value);
    m_updating = false;
}

void TSettingsMIDIOut::setGMReset(bool on)
{
    m_updating = true;
    cbPlayGMReset->setChecked(on);
    m_updating = false;
}

bool TSettingsMIDIOut::gmResetVisible() const
{
    // isHidden reflects an explicit hide even while the pane itself is not shown, unlike
    // isVisible.
    return !cbPlayGMReset->isHidden();
}

void TSettingsMIDIOut::setGmResetVisible(bool visible)
{
    cbPlayGMReset->setVisible(visible);
}

void TSettingsMIDIOut::on_midiOutputDeviceList_currentIndexChanged(int index)
{
    // An index of -1 comes from an emptied list and is ignored.
    if (m_updating || index < 0)
        return;
    showVolumeFor(index);
    TProgramSettings *settings = TProgramSettings::instance();
    settings->midiOutputDevice = midiOutputDeviceList->itemText(index);
    // Emphasis follows whether the new output is the software synthesizer. It is not touched when
    // the MIDI system has no output at that row.
    if (const TMidiOutput *output = TMidiSystem::instance()->output(index))
        settings->setMidiEmphasis(output->isSoftwareSynth());
    // Passed on so the host can react to a choice the user made; programmatic changes never reach
    // this line.
    emit midiOutputDeviceList_currentIndexChanged(index);
}

void TSettingsMIDIOut::on_btnPlayMidiTest_clicked()
{
    // Nothing plays while MIDI output is off in the settings or no device is listed.
    if (!TProgramSettings::instance()->midiOutput || deviceCount() == 0)
        return;
    // Any playback in progress is stopped before the output is reopened. The test phrase is played
    // only if the audio system reports the output open.
    player()->stop();
    if (TAudioSystem::instance()->openMidiOutput(this))
        player()->playString(QStringLiteral("O5L4CEG"));
}

void TSettingsMIDIOut::on_cbPlayGMReset_clicked()
{
    // Only user clicks are stored; setGMReset's programmatic change is skipped.
    if (!m_updating)
        TProgramSettings::instance()->midiGmReset = cbPlayGMReset->isChecked();
}

void TSettingsMIDIOut::on_volume_valueChanged(int value)
{
    // User moves of the slider go to the audio system. Changes made through setVolume or
    // selectDevice are skipped.
    if (!m_updating)
        TAudioSystem::instance()->setMidiOutputVolume(value, true);
}

// ---- MIDI input

TSettingsMIDIIn::TSettingsMIDIIn(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formSettingsMIDIIn"));
    m_grid = soundPaneGroup(this, groupBoxOuter);
    cbUseMIDIInput = soundPaneChild<QCheckBox>(groupBoxOuter, "cbUseMIDIInput");
    midiInputLabel = soundPaneChild<QLabel>(groupBoxOuter, "midiInputLabel");
    // The device label and list start disabled; on_cbUseMIDIInput_clicked enables them.
    midiInputLabel->setEnabled(false);
    lbMidiInputDeviceList = soundPaneChild<TComboBox>(groupBoxOuter, "lbMidiInputDeviceList");
    lbMidiInputDeviceList->setEnabled(false);
    midiInIndicator = soundPaneChild<QLabel>(groupBoxOuter, "midiInIndicator");
    midiInIndicator->setAlignment(Qt::AlignCenter);
    midiInIndicator->setMargin(4);
    cbUseMidiThrough = soundPaneChild<QCheckBox>(groupBoxOuter, "cbUseMidiThrough");
    auto text = [](const char *source) { return QCoreApplication::translate("formSettingsMIDIIn", source); };
    noDevices = noDeviceLabel(groupBoxOuter, text("This computer has no MIDI input device."));
    // An 18-pixel spacer indents the device row under the enable check box. setAllowMIDIInVisible
    // shrinks it to 0 when that box is hidden.
    m_indent = new QSpacerItem(18, 20, QSizePolicy::Minimum, QSizePolicy::Ignored);
    m_grid->addWidget(cbUseMIDIInput, 0, 0, 1, 4);
    m_grid->addItem(m_indent, 1, 0);
    m_grid->addWidget(midiInputLabel, 1, 1);
    m_grid->addWidget(lbMidiInputDeviceList, 1, 2);
    m_grid->addWidget(midiInIndicator, 1, 3);
    m_grid->addWidget(cbUseMidiThrough, 2, 0, 1, 4);
    m_grid->addWidget(noDevices, 3, 0, 1, 4);
    groupBoxOuter->setTitle(text("MIDI Input"));
    cbUseMIDIInput->setText(text("Enable MIDI input"));
    midiInputLabel->setText(text("Device:"));
    midiInIndicator->setText(text("MIDI Input Indicator"));
    cbUseMidiThrough->setText(text("Enable MIDI through during practice"));
    QMetaObject::connectSlotsByName(this);
}

TSettingsMIDIIn::~TSettingsMIDIIn() = default;

void TSettingsMIDIIn::setDeviceList(const QStringList &names)
{
    m_updating = true;
    lbMidiInputDeviceList->clear();
    lbMidiInputDeviceList->addItems(names);
    // Unlike the output pane, no control is disabled here; only the notice follows the list.
    noDevices->setVisible(names.isEmpty());
    m_updating = false;
}

int TSettingsMIDIIn::deviceCount() const
{
    return lbMidiInputDeviceList->count();
}

int TSettingsMIDIIn::selectSettingsDevice()
{
    if (deviceCount() == 0)
        return -1;
    m_updating = true;
    TProgramSettings *settings = TProgramSettings::instance();
    // If the stored device is not in the list, row 0 is chosen. The stored name is then
    // overwritten with that row's text, so the setting always names a listed device after this
    // call. An empty list returns -1 and leaves the setting alone.
    int index = indexIgnoringCase(lbMidiInputDeviceList, settings->midiInputDevice);
    if (index < 0)
        index = 0;
    lbMidiInputDeviceList->setCurrentIndex(index);
    settings->midiInputDevice = lbMidiInputDeviceList->itemText(index);
    m_updating = false;
    return index;
}

void TSettingsMIDIIn::setUseMidiInput(bool on)
{
    m_updating = true;
    cbUseMIDIInput->setChecked(on);
    m_updating = false;
    // The guard is lowered before the click handler runs. As a result, this setter does store
    // midiInput, update the device row's enabled state and emit useMIDIInput_clicked, just as a
    // user click would.
    on_cbUseMIDIInput_clicked();
}

void TSettingsMIDIIn::setMidiThrough(bool on)
{
    m_updating = true;
    cbUseMidiThrough->setChecked(on);
    m_updating = false;
}

void TSettingsMIDIIn::setUseMidiInputEnabled(bool enabled)
{
    cbUseMIDIInput->setEnabled(enabled);
}

void TSettingsMIDIIn::setIndicator(bool on)
{
    midiInIndicator->setStyleSheet(on ? litIndicator : QString());
}

bool TSettingsMIDIIn::indicatorLit() const
{
    return !midiInIndicator->styleSheet().isEmpty();
}

bool TSettingsMIDIIn::midiThroughVisible() const
{
    return !cbUseMidiThrough->isHidden();
}

void TSettingsMIDIIn::setMidiThroughVisible(bool visible)
{
    cbUseMidiThrough->setVisible(visible);
}

bool TSettingsMIDIIn::allowMIDIInVisible() const
{
    return !cbUseMIDIInput->isHidden();
}

void TSettingsMIDIIn::setAllowMIDIInVisible(bool visible)
{
    cbUseMIDIInput->setVisible(visible);
    // The spacer keeps its height and only its width changes. Both the spacer and the grid are
    // invalidated so the row's indent is recomputed.
    m_indent->changeSize(visible ? 18 : 0, m_indent->sizeHint().height(), QSizePolicy::Minimum, QSizePolicy::Ignored);
    m_indent->invalidate();
    m_grid->invalidate();
}

void TSettingsMIDIIn::on_cbUseMIDIInput_clicked()
{
    if (m_updating)
        return;
    // With no devices, the stored midiInput is left as it was and the device row stays disabled
    // whatever the box shows.
    const bool any = deviceCount() > 0;
    if (any)
        TProgramSettings::instance()->midiInput = cbUseMIDIInput->isChecked();
    // The row follows the stored setting rather than the check box, so the two agree only when
    // devices exist.
    const bool rowOn = any && TProgramSettings::instance()->midiInput;
    midiInputLabel->setEnabled(rowOn);
    lbMidiInputDeviceList->setEnabled(rowOn);
    cbUseMidiThrough->setEnabled(true);
    // The signal carries the box's state even when it was not stored.
    emit useMIDIInput_clicked(cbUseMIDIInput->isChecked());
}

void TSettingsMIDIIn::on_lbMidiInputDeviceList_currentIndexChanged(const QString &name)
{
    if (m_updating)
        return;
    // The new device name is stored before the host is told.
    TProgramSettings::instance()->midiInputDevice = name;
    emit midiInputDeviceList_currentIndexChanged(name);
}

void TSettingsMIDIIn::on_cbUseMidiThrough_clicked()
{
    if (m_updating)
        return;
    // The through setting is stored first, then MIDI input is opened again through the audio
    // system.
    TProgramSettings::instance()->midiThrough = cbUseMidiThrough->isChecked();
    TAudioSystem::instance()->openMidiInput(nullptr);
}

// ---- wave output and sound effects

TSettingsWaveOptions::TSettingsWaveOptions(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formSettingsWaveOptions"));
    setStyleSheet(QStringLiteral("#btnPlayWaveOut {min-width: 120px }"));
    QGridLayout *grid = soundPaneGroup(this, groupBoxOuter);
    labelWaveOut = soundPaneChild<QLabel>(groupBoxOuter, "labelWaveOut");
    comboWaveOut = soundPaneChild<TComboBox>(groupBoxOuter, "comboWaveOut");
    btnPlayWaveOut = soundPaneChild<QPushButton>(groupBoxOuter, "btnPlayWaveOut");
    btnPlayWaveOut->setProperty("style", QStringLiteral("btnBlankDark"));
    label = soundPaneChild<QLabel>(groupBoxOuter, "label");
    volumeSlider = soundPaneChild<QSlider>(groupBoxOuter, "volumeSlider");
    volumeSlider->setOrientation(Qt::Horizontal);
    volumeSlider->setRange(0, 100);
    label_2 = soundPaneChild<QLabel>(groupBoxOuter, "label_2");
    autoSwitch = soundPaneChild<QCheckBox>(groupBoxOuter, "autoSwitch");
    // The notice text is empty here; retranslate fills it.
    noDevices = noDeviceLabel(groupBoxOuter, QString());
    waveSoundsGroup = soundPaneChild<QGroupBox>(groupBoxOuter, "waveSoundsGroup");
    auto *sounds = new QGridLayout(waveSoundsGroup);
    playStartup = soundPaneChild<QCheckBox>(waveSoundsGroup, "playStartup");
    playCorrect = soundPaneChild<QCheckBox>(waveSoundsGroup, "playCorrect");
    playClosing = soundPaneChild<QCheckBox>(waveSoundsGroup, "playClosing");
    playIncorrect = soundPaneChild<QCheckBox>(waveSoundsGroup, "playIncorrect");
    // Startup, correct and incorrect sounds start checked; the closing sound does not.
    for (QCheckBox *box : {playStartup, playCorrect, playIncorrect})
        box->setChecked(true);
    playSeparator = soundPaneChild<QFrame>(waveSoundsGroup, "playSeparator");
    playSeparator->setFrameShape(QFrame::HLine);
    playSeparator->setFrameShadow(QFrame::Sunken);
    cloudCanChangeSounds = soundPaneChild<QCheckBox>(waveSoundsGroup, "cloudCanChangeSounds");
    sounds->addWidget(playStartup, 0, 0);
    sounds->addWidget(playCorrect, 0, 1);
    sounds->addWidget(playClosing, 1, 0);
    sounds->addWidget(playIncorrect, 1, 1);
    // Row 2 is left empty, and the separator and override box sit below it.
    sounds->addWidget(playSeparator, 3, 0, 1, 2);
    sounds->addWidget(cloudCanChangeSounds, 4, 0, 1, 2);
    grid->addWidget(labelWaveOut, 0, 0);
    grid->addWidget(comboWaveOut, 0, 1);
    grid->addWidget(btnPlayWaveOut, 0, 2);
    grid->addWidget(label, 1, 0);
    grid->addWidget(volumeSlider, 1, 1, 1, 2);
    grid->addWidget(label_2, 2, 0);
    grid->addWidget(autoSwitch, 2, 1, 1, 2);
    grid->addWidget(noDevices, 3, 0, 1, 3);
    grid->addWidget(waveSoundsGroup, 5, 0, 1, 3);
    setTabOrder(playStartup, playClosing);
    setTabOrder(playClosing, playCorrect);
    setTabOrder(playCorrect, playIncorrect);
    setTabOrder(playIncorrect, cloudCanChangeSounds);

    // A non-exclusive group whose button ids are the settings' sound-effect ids. loadSettings and
    // playSounds_buttonClicked map buttons to effects through these ids.
    soundsGroup = new TButtonGroup(this);
    soundsGroup->setExclusive(false);
    soundsGroup->addButton(playStartup, TProgramSettings::seStartup);
    soundsGroup->addButton(playClosing, TProgramSettings::seClosing);
    soundsGroup->addButton(playCorrect, TProgramSettings::seCorrect);
    soundsGroup->addButton(playIncorrect, TProgramSettings::seIncorrect);
    connect(soundsGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TSettingsWaveOptions::playSounds_buttonClicked);
    // Volume changes made elsewhere in the audio system come back here and move the slider.
    connect(TAudioSystem::instance(), &TAudioSystem::waveOutVolumeChangedEvent, this,
            &TSettingsWaveOptions::waveOutVolumeChangedEvent);
    retranslate();
    QMetaObject::connectSlotsByName(this);
    // The guard is lowered only after the connections are made and the texts are set.
    m_updating = false;
}

TSettingsWaveOptions::~TSettingsWaveOptions() = default;

void TSettingsWaveOptions::retranslate()
{
    auto text = [](const char *source) { return QCoreApplication::translate("formSettingsWaveOptions", source); };
    groupBoxOuter->setTitle(text("Sound Device"));
    labelWaveOut->setText(text("Device:"));
    btnPlayWaveOut->setText(text("Test Speakers"));
    label->setText(text("Volume:  "));
    label_2->setText(text("Options:"));
    autoSwitch->setText(text("Switch when new device connected"));
    autoSwitch->setToolTip(text("Automatically switch when a new device is connected eg headphones"));
    noDevices->setText(text("This computer has no sound output device."));
    waveSoundsGroup->setTitle(text("Sound effects"));
    playStartup->setText(text("Startup sound"));
    playCorrect->setText(text("Correct answer sound"));
    playClosing->setText(text("Closing sound"));
    playIncorrect->setText(text("Incorrect answer sound"));
    cloudCanChangeSounds->setText(text("Students are allowed to override these play sound settings"));
}

void TSettingsWaveOptions::loadSettings()
{
    m_updating = true;
    const TProgramSettings *settings = TProgramSettings::instance();
    // Ids without a button in the group are skipped.
    for (int id = 0; id < TProgramSettings::SoundEffectCount; ++id)
        if (QAbstractButton *box = soundsGroup->button(id))
            box->setChecked(settings->soundEffect(id));
    cloudCanChangeSounds->setChecked(settings->cloudCanChangeSounds);
    autoSwitch->setChecked(settings->waveAutoSwitch);
    m_updating = false;
}

void TSettingsWaveOptions::updateDeviceControls()
{
    // Enables the device controls when there are devices, and disables them and shows the notice
    // when there are none.
    const bool any = comboWaveOut->count() > 0;
    for (QWidget *w : {static_cast<QWidget *>(comboWaveOut), static_cast<QWidget *>(btnPlayWaveOut),
                       static_cast<QWidget *>(volumeSlider)})
        w->setEnabled(any);
    noDevices->setVisible(!any);
}

void TSettingsWaveOptions::setDeviceList(const QStringList &names)
{
    m_updating = true;
    comboWaveOut->clear();
    comboWaveOut->addItems(names);
    updateDeviceControls();
    m_updating = false;
}

int TSettingsWaveOptions::selectDevice(const QString &name)
{
    // An empty list returns 0, not -1 as in the MIDI output pane.
    if (comboWaveOut->count() == 0)
        return 0;
    m_updating = true;
    // The lookup falls back in three steps: name match, then the wave system's default output,
    // then row 0 when that default is outside the list. Example: name "Phones" missing, default 3,
    // two rows, so row 0. Only currentWaveOutputDevice is written, not waveOutputDevice.
    int index = indexIgnoringCase(comboWaveOut, name);
    if (index < 0)
        index = TWaveSystem::instance()->defaultOutputIndex();
    if (index < 0 || index >= comboWaveOut->count())
        index = 0;
    comboWaveOut->setCurrentIndex(index);
    TProgramSettings::instance()->currentWaveOutputDevice = comboWaveOut->itemText(index);
    volumeSlider->setValue(TAudioSystem::instance()->waveOutputVolume());
    m_updating = false;
    return index;
}

void TSettingsWaveOptions::renameDevice(const QString &oldName, const QString &newName)
{
    const int index = indexIgnoringCase(comboWaveOut, oldName);
    // An unknown old name changes nothing. Only the first case-insensitive match is renamed.
    if (index >= 0)
        comboWaveOut->setItemText(index, newName);
}

void TSettingsWaveOptions::setSoundsVisible(bool visible)
{
    waveSoundsGroup->setVisible(visible);
}

void TSettingsWaveOptions::setOverrideVisible(bool visible)
{
    playSeparator->setVisible(visible);
    cloudCanChangeSounds->setVisible(visible);
}

void TSettingsWaveOptions::on_btnPlayWaveOut_clicked()
{
    // The correct-answer sound is played when its data is not empty; otherwise the button does
    // nothing.
    const QByteArray sound = TProgramSettings::instance()->answerSound(true);
    if (!sound.isEmpty())
        TAudioSystem::instance()->playSoundData(sound, nullptr, false, 1.0f);
}

void TSettingsWaveOptions::on_comboWaveOut_currentIndexChanged(const QString &text)
{
    if (m_updating)
        return;
    TProgramSettings *settings = TProgramSettings::instance();
    // The saved device is marked changed only when it differs. The current device is set on every
    // user change.
    if (settings->waveOutputDevice != text) {
        settings->waveOutputDevice = text;
        settings->databaseSettingsChanged = true;
    }
    settings->currentWaveOutputDevice = text;
    // The slider is moved to the new device's volume under the guard, so it is not sent back to
    // the audio system.
    m_updating = true;
    volumeSlider->setValue(TAudioSystem::instance()->waveOutputVolume());
    m_updating = false;
}

void TSettingsWaveOptions::on_cloudCanChangeSounds_clicked()
{
    TProgramSettings *settings = TProgramSettings::instance();
    // Nothing is stored or marked while the guard is up or when the box already matches the
    // setting.
    if (m_updating || settings->cloudCanChangeSounds == cloudCanChangeSounds->isChecked())
        return;
    settings->cloudCanChangeSounds = cloudCanChangeSounds->isChecked();
    settings->databaseSettingsChanged = true;
}

void TSettingsWaveOptions::on_autoSwitch_clicked()
{
    TProgramSettings *settings = TProgramSettings::instance();
    if (m_updating || settings->waveAutoSwitch == autoSwitch->isChecked())
        return;
    settings->waveAutoSwitch = autoSwitch->isChecked();
    settings->databaseSettingsChanged = true;
}

void TSettingsWaveOptions::playSounds_buttonClicked(int id)
{
    if (m_updating)
        return;
    const QAbstractButton *box = soundsGroup->button(id);
    // A disabled box stores false even if it shows a check mark. An id with no button also stores
    // false.
    TProgramSettings::instance()->setSoundEffect(id, box && box->isEnabled() && box->isChecked());
}

void TSettingsWaveOptions::on_volumeSlider_valueChanged(int value)
{
    if (!m_updating)
        TAudioSystem::instance()->setWaveOutputVolume(value, true);
}

void TSettingsWaveOptions::waveOutVolumeChangedEvent(int value)
{
    if (m_updating)
        return;
    // External volume changes move the slider under the guard, so on_volumeSlider_valueChanged
    // does not send them back to the audio system.
    m_updating = true;
    volumeSlider->setValue(value);
    m_updating = false;
}

// ---- tapping delay

TSettingsTappingDelay::TSettingsTappingDelay(QWidget *parent)
    : QWidget(parent), startText(tr("&Start")), stopText(tr("&Stop"))
{
    setObjectName(QStringLiteral("formSettingsTappingDelay"));
    QGridLayout *grid = soundPaneGroup(this, groupBoxOuter);
    label_2 = soundPaneChild<QLabel>(groupBoxOuter, "label_2");
    label_2->setWordWrap(true);
    label_2->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label_4 = soundPaneChild<QLabel>(groupBoxOuter, "label_4");
    label_4->setWordWrap(true);
    label_3 = soundPaneChild<QLabel>(groupBoxOuter, "label_3");
    indicator = soundPaneChild<QFrame>(groupBoxOuter, "indicator");
    indicator->setFrameShape(QFrame::Box);
    indicator->setFrameShadow(QFrame::Plain);
    indicator->setMinimumSize(100, 23);
    indicator->setMaximumHeight(23);
    label = soundPaneChild<QLabel>(groupBoxOuter, "label");
    delay = soundPaneChild<QSlider>(groupBoxOuter, "delay");
    delay->setOrientation(Qt::Horizontal);
    delay->setRange(0, 300);
    label_5 = soundPaneChild<QLabel>(groupBoxOuter, "label_5");
    useMIDITapping = soundPaneChild<QCheckBox>(groupBoxOuter, "useMIDITapping");
    btnReset = soundPaneChild<QPushButton>(groupBoxOuter, "btnReset");
    btnStartStop = soundPaneChild<QPushButton>(groupBoxOuter, "btnStartStop");
    for (QPushButton *b : {btnReset, btnStartStop})
        b->setProperty("style", QStringLiteral("btnBlankDark"));
    grid->addWidget(label_2, 0, 0, 1, 2);
    grid->addWidget(label_4, 1, 0, 1, 2);
    grid->addWidget(label_3, 3, 0);
    grid->addWidget(indicator, 3, 1);
    grid->addWidget(label, 4, 0);
    grid->addWidget(delay, 4, 1);
    grid->addWidget(label_5, 5, 0);
    grid->addWidget(useMIDITapping, 5, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnReset);
    buttons->addWidget(btnStartStop);
    grid->addLayout(buttons, 7, 0, 1, 2);
    auto text = [](const char *source) { return QCoreApplication::translate("formSettingsTappingDelay", source); };
    groupBoxOuter->setTitle(text("Tapping delay"));
    label_2->setText(text("This setting controls the delay that is added when performing tapping exercises.  It "
                          "makes up for the time it takes for sounds to be heard."));
    label_4->setText(text("Press Start, then adjust the delay until the indicator flashes in time with the tapping "
                          "sound. "));
    label_3->setText(text("Indicator:"));
    label->setText(text("Delay:"));
    label_5->setText(text("Options:"));
    useMIDITapping->setText(text("Use MIDI for tapping sounds"));
    btnReset->setText(text("&Reset"));
    btnStartStop->setText(startText);
    // Each metronome tick from the MIDI player calls metronomeSlot, which schedules a flash of the
    // indicator.
    player()->connectMidiCallback(this, SLOT(metronomeSlot()));
    QMetaObject::connectSlotsByName(this);
}

TSettingsTappingDelay::~TSettingsTappingDelay()
{
    // A running test is stopped so the metronome does not keep playing after the pane is gone.
    stopTest();
}

void TSettingsTappingDelay::loadSettings()
{
    m_updating = true;
    const TProgramSettings *settings = TProgramSettings::instance();
    const QList<TMidiOutput *> &outputs = TMidiSystem::instance()->outputs();
    if (settings->midiOutput && !outputs.isEmpty()) {
        // The first output's latency is the default. A later output whose name matches the stored
        // device replaces it.
        int latency = outputs.first()->latencyMSecs();
        for (const TMidiOutput *output : outputs)
            if (output->name() == settings->midiOutputDevice)
                latency = output->latencyMSecs();
        delay->setEnabled(true);
        // Example: latency 40 and adjust -10 give 30. Adjust -60 gives -20, which is clamped to 0.
        // Without MIDI output or outputs, the slider is disabled and keeps its value.
        delay->setValue(qMax(0, latency + settings->midiOutputLatencyAdjust));
    } else {
        delay->setEnabled(false);
    }
    useMIDITapping->setChecked(settings->midiOutputForTapping);
    m_updating = false;
}

bool TSettingsTappingDelay::testRunning() const
{
    // The running state is read from the button's text, so the text must stay one of the two
    // strings captured in the constructor.
    return btnStartStop->text() == stopText;
}

void TSettingsTappingDelay::stopTest()
{
    if (testRunning())
        on_btnStartStop_clicked();
}

void TSettingsTappingDelay::on_btnStartStop_clicked()
{
    if (m_updating)
        return;
    // Start switches the tempo to 60 before the metronome runs. Stop finishes playback and resets
    // the tempo through the audio system.
    if (!testRunning()) {
        btnStartStop->setText(stopText);
        player()->setTempoKeepingBeat(60);
        player()->playMetronome(77, 77);
    } else {
        btnStartStop->setText(startText);
        player()->finish();
        TAudioSystem::instance()->resetTempo();
    }
}

void TSettingsTappingDelay::on_btnReset_clicked()
{
    // Without an open output there is no latency to measure against: the adjustment goes to 0.
    const TMidiOutput *output = openMidiOutputDevice();
    const int latency = output ? output->latencyMSecs() : 0;
    // When the slider already sits at the target, setValue emits nothing. The handler is then
    // called directly so the adjustment is still rewritten.
    if (delay->value() == latency)
        on_delay_valueChanged(latency);
    else
        delay->setValue(latency);
}

void TSettingsTappingDelay::on_delay_valueChanged(int value)
{
    if (m_updating)
        return;
    const TMidiOutput *output = openMidiOutputDevice();
    // This is the inverse of loadSettings. Example: slider 30 with an open output of latency 40
    // stores -10; with no open output it stores 30.
    const int adjust = value - (output ? output->latencyMSecs() : 0);
    TProgramSettings::instance()->midiOutputLatencyAdjust = adjust;
}

void TSettingsTappingDelay::on_useMIDITapping_clicked()
{
    if (!m_updating)
        TProgramSettings::instance()->midiOutputForTapping = useMIDITapping->isChecked();
}

void TSettingsTappingDelay::metronomeSlot()
{
    // The flash is delayed by the slider value in milliseconds, so with 120 the indicator lights
    // 120 ms after the tick.
    QTimer::singleShot(delay->value(), this, &TSettingsTappingDelay::flashOn);
}

void TSettingsTappingDelay::flashOn()
{
    indicator->setStyleSheet(litIndicator);
    // The indicator stays lit for 100 ms. With a delay of 120, it goes dark at 220 ms.
    QTimer::singleShot(100, this, &TSettingsTappingDelay::flashOff);
}

void TSettingsTappingDelay::flashOff()
{
    indicator->setStyleSheet(QString());
}

// ---- answer pictures

TSettingsPictures::TSettingsPictures(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formSettingsPictures"));
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    groupBoxOuter = soundPaneChild<QGroupBox>(this, "groupBoxOuter");
    outer->addWidget(groupBoxOuter, 0, 0);
    auto *column = new QVBoxLayout(groupBoxOuter);
    pictureTickCross = soundPaneChild<QRadioButton>(groupBoxOuter, "pictureTickCross");
    pictureAll = soundPaneChild<QRadioButton>(groupBoxOuter, "pictureAll");
    column->addWidget(pictureTickCross);
    column->addWidget(pictureAll);
    auto text = [](const char *source) { return QCoreApplication::translate("formSettingsPictures", source); };
    groupBoxOuter->setTitle(text("Correct and Incorrect Pictures"));
    pictureTickCross->setText(text("Tick and cross only"));
    pictureAll->setText(text("Full range of pictures"));
    // This pane has no connectSlotsByName; both buttons are connected here to storeSettings.
    connect(pictureTickCross, &QRadioButton::clicked, this, &TSettingsPictures::storeSettings);
    connect(pictureAll, &QRadioButton::clicked, this, &TSettingsPictures::storeSettings);
}

TSettingsPictures::~TSettingsPictures() = default;

void TSettingsPictures::loadSettings()
{
    m_updating = true;
    (TProgramSettings::instance()->resultPicture == 2 ? pictureAll : pictureTickCross)->setChecked(true);
    m_updating = false;
}

void TSettingsPictures::storeSettings()
{
    if (m_updating)
        return;
    TProgramSettings *settings = TProgramSettings::instance();
    // Stores 2 for the full range and 1 otherwise. databaseSettingsChanged is set only when the
    // value differs.
    const int value = pictureAll->isChecked() ? 2 : 1;
    if (settings->resultPicture != value) {
        settings->resultPicture = value;
        settings->databaseSettingsChanged = true;
    }
}
