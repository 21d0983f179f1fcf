/*
 * Sound settings form with tabs for playback devices and volume, MIDI and microphone input, and
 * rhythm, metronome, chord and melody emphasis, each emphasis with a test button. Most controls
 * write straight into the global TProgramSettings as they change; the loading and fillingControls
 * flags keep those handlers quiet while the controls are being filled. Showing the Input tab
 * reopens the audio devices and wires the MIDI hub's note signals to the input indicator, and any
 * other tab change or the close unwires them. closeEvent reopens the devices and saves the
 * settings in the session. It writes the form's own database columns only when they differ from
 * the copy taken at opening. A registrar object and a runtime hook make the form reachable from
 * the admin framework and the drill window.
 */
#include "admin/settings/frmadminsoundpic.h"

#include "adminframework/adminformgeneric.h"
#include "adminframework/adminmanager.h"
#include "adminframework/settingssave.h"
#include "admin/settings/settingssoundpanes.h"
#include "records/appsession.h"
#include "records/library/deriveddata.h"
#include "records/library/stores/contentfilestore.h"
#include "records/user.h"
#include "runtime/runtimehooks.h"
#include "sound/front/audiosystem.h"
#include "sound/front/midihub.h"
#include "soundmidi/smf.h"
#include "sound/mididevices/mididevice.h"
#include "sound/midiplay.h"
#include "sound/wave/wavesystem.h"
#include "generators/melody.h"
#include "generators/rhythmgenerator.h"
#include "ui/progressform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Looks texts up under the "frmAdminSoundPic" translation context, the same one the window title
// uses.
QString soundFormText(const char *source)
{
    return QCoreApplication::translate("frmAdminSoundPic", source);
}

// Every emphasis slider is horizontal and moves 2 per page step; it has a tick interval of 4, but
// the ticks are not drawn.
QSlider *emphasisSlider(QWidget *owner, const char *name, int minimum, int maximum)
{
    auto *slider = new QSlider(Qt::Horizontal, owner);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(minimum, maximum);
    slider->setPageStep(2);
    slider->setTickInterval(4);
    slider->setTickPosition(QSlider::NoTicks);
    return slider;
}

// Test buttons take no keyboard focus, so clicking one does not take focus from the slider being
// tried. The clear-cache button built with this helper turns focus back on.
QPushButton *testButton(QWidget *owner, const char *name)
{
    auto *button = new QPushButton(owner);
    button->setObjectName(QLatin1String(name));
    button->setProperty("style", QStringLiteral("btnBlankDark"));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The test buttons and closeEvent play and stop through the audio system's current MIDI player.
TMidiPlay *soundPlayer()
{
    return TAudioSystem::instance()->midiPlay();
}
} // namespace

// The runtime builds it without owner and opens it on a tab; the main window on tab 0.
class TfrmAdminSoundPicADMIN_SOUND_PIC final : public TRegisteredAdmin
{
public:
    // Registers under ADMIN_SOUND_PIC with 0; create passes its tab through and ignores its last
    // argument.
    TfrmAdminSoundPicADMIN_SOUND_PIC() : TRegisteredAdmin(ADMIN_SOUND_PIC, 0) {}
    TAdminForm *create(int tab, QObject *owner, QWidget *parent, int) override
    {
        return new TfrmAdminSoundPic(formId, tab, owner, parent);
    }
};
namespace {
// A namespace-scope instance, so the registrar exists from static initialization on.
const TfrmAdminSoundPicADMIN_SOUND_PIC velnorSoundPicRegistrar;
}

// m_opened copies the settings as they stand at opening. The controls change the live settings
// while the form is open, so closeEvent compares the owned columns against this copy.
TfrmAdminSoundPic::TfrmAdminSoundPic(int formId, int tab, QObject *owner, QWidget *parent)
    : TSettingsForm(formId, owner, parent, "frmAdminSoundPic", QT_TRANSLATE_NOOP("frmAdminSoundPic", "Sound Settings"),
                    QStringLiteral("/admin/sound.html")),
      m_opened(*TProgramSettings::instance())
{
    setObjectName(QStringLiteral("frmAdminSoundPic"));
    setMinimumWidth(600);
    // The style sheet, keyed on the clear button's object name, gives it a minimum width of 120
    // pixels.
    setStyleSheet(QStringLiteral("#btnClearLibraryCache {min-width: 120px }"));
    TWaveSystem *waves = TWaveSystem::instance();
    // These two connections are dropped in closeEvent and made again there when the user stays
    // after a failed save.
    connect(waves, &TWaveSystem::waveOutDeviceChanged, this, &TfrmAdminSoundPic::waveOutDeviceChanged);
    connect(waves, &TWaveSystem::audioHardwareNameChanged, this, &TfrmAdminSoundPic::waveDeviceNameChanged);

    adminPage = new QTabWidget(this);
    adminPage->setObjectName(QStringLiteral("adminPage"));
    body->addWidget(adminPage);
    // Page object names matter: currentTabName is taken from them and compared with "Input" by the
    // tab, noteOn and noteOff handlers.
    auto page = [this](const char *name) {
        auto *w = new QWidget(adminPage);
        w->setObjectName(QLatin1String(name));
        return w;
    };
    Output = page("Output");
    auto *output = new QVBoxLayout(Output);
    settingsWaveOptions = new TSettingsWaveOptions(Output);
    settingsWaveOptions->setObjectName(QStringLiteral("settingsWaveOptions"));
    settingsMIDIOut = new TSettingsMIDIOut(Output);
    settingsMIDIOut->setObjectName(QStringLiteral("settingsMIDIOut"));
    groupLibraryCache = new QGroupBox(Output);
    groupLibraryCache->setObjectName(QStringLiteral("groupLibraryCache"));
    auto *cache = new QHBoxLayout(groupLibraryCache);
    btnClearLibraryCache = testButton(groupLibraryCache, "btnClearLibraryCache");
    btnClearLibraryCache->setFocusPolicy(Qt::StrongFocus);
    cache->addWidget(btnClearLibraryCache);
    cache->addStretch(1);
    output->addWidget(settingsWaveOptions);
    output->addWidget(settingsMIDIOut);
    output->addWidget(groupLibraryCache);
    output->addStretch(1);

    Input = page("Input");
    auto *input = new QVBoxLayout(Input);
    settingsMIDIIn = new TSettingsMIDIIn(Input);
    settingsMIDIIn->setObjectName(QStringLiteral("settingsMIDIIn"));
    groupMIDIQuestionOptions = new QGroupBox(Input);
    groupMIDIQuestionOptions->setObjectName(QStringLiteral("groupMIDIQuestionOptions"));
    auto *options = new QVBoxLayout(groupMIDIQuestionOptions);
    useMicInput = new QCheckBox(groupMIDIQuestionOptions);
    useMicInput->setObjectName(QStringLiteral("useMicInput"));
    stopMIDIuponInput = new QCheckBox(groupMIDIQuestionOptions);
    stopMIDIuponInput->setObjectName(QStringLiteral("stopMIDIuponInput"));
    options->addWidget(useMicInput);
    options->addWidget(stopMIDIuponInput);
    settingsTappingDelay = new TSettingsTappingDelay(Input);
    settingsTappingDelay->setObjectName(QStringLiteral("settingsTappingDelay"));
    input->addWidget(settingsMIDIIn);
    input->addWidget(groupMIDIQuestionOptions);
    input->addWidget(settingsTappingDelay);
    input->addStretch(1);

    Emphasis = page("Emphasis");
    buildEmphasisTab();

    Pictures = page("Pictures");
    auto *pictures = new QVBoxLayout(Pictures);
    LMDSimpleLabel1 = new QLabel(Pictures);
    LMDSimpleLabel1->setObjectName(QStringLiteral("LMDSimpleLabel1"));
    LMDSimpleLabel1->setWordWrap(true);
    settingsPictures = new TSettingsPictures(Pictures);
    settingsPictures->setObjectName(QStringLiteral("settingsPictures"));
    pictures->addWidget(LMDSimpleLabel1);
    pictures->addWidget(settingsPictures);
    pictures->addStretch(1);

    adminPage->addTab(Output, QString());
    adminPage->addTab(Input, QString());
    adminPage->addTab(Emphasis, QString());
    adminPage->addTab(Pictures, QString());
    // Texts are set while all four tabs exist. After Pictures is removed, indexOf gives -1 for it,
    // so retranslate's setTab skips it.
    retranslate();
    // The answer pictures are not offered in this edition; their value passes through unchanged.
    adminPage->removeTab(adminPage->indexOf(Pictures));
    Pictures->hide();

    TProgramSettings *settings = TProgramSettings::instance();
    TAudioSystem *audio = TAudioSystem::instance();
    // Playback stops before the device lists are refreshed and the output is reopened.
    audio->stopAll();
    TMidiSystem *midi = TMidiSystem::instance();
    midi->refreshInputs();
    midi->refreshOutputs();

    settingsMIDIOut->setDeviceList(midi->outputNames());
    // The output controls are disabled while MIDI output is off in the settings.
    settingsMIDIOut->setEnabled(settings->midiOutput);
    settingsMIDIOut->setVolume(settings->midiDefaultVolume);
    // The output opens first so that, where the user never chose one, the list shows the output the
    // program plays on (the null output where the default synthesizer cannot open).
    if (settingsMIDIOut->deviceCount() > 0)
        audio->openMidiOutput(this);
    // The second argument is the position of the player's current output in the output list; it is
    // -1 when there is no player or the output is not listed.
    settingsMIDIOut->selectDevice(settings->midiOutputDevice,
                                  midi->outputs().indexOf(audio->midiPlay() ? audio->midiPlay()->output() : nullptr));
    settingsMIDIOut->setGMReset(settings->midiGmReset);

    settingsMIDIIn->setDeviceList(midi->inputNames());
    hasMidiInputDevices = settingsMIDIIn->deviceCount() > 0;
    settingsMIDIIn->setUseMidiInputEnabled(hasMidiInputDevices);
    // Without input devices, the global midiInput setting itself is cleared here, not just the
    // control.
    if (hasMidiInputDevices)
        settingsMIDIIn->selectSettingsDevice();
    else
        settings->midiInput = false;
    settingsMIDIIn->setUseMidiInput(settings->midiInput);
    settingsMIDIIn->setMidiThrough(settings->midiThrough);

    stopMIDIuponInput->setChecked(settings->midiStopUponInput);
    // The box reads "Disable microphone input", so ticked stands for micInput false;
    // on_useMicInput_clicked writes the inverse back.
    useMicInput->setChecked(!settings->micInput);
    reloadEmphasis();
    settingsTappingDelay->loadSettings();

    waves->refreshOutputs();
    settingsWaveOptions->loadSettings();
    settingsWaveOptions->setDeviceList(waves->outputDeviceNames());
    settingsWaveOptions->selectDevice(settings->currentWaveOutputDevice);
    settingsPictures->loadSettings();
    // From here on, the slider and checkbox handlers write into the settings.
    fillingControls = false;

    // An out-of-range tab keeps the current page. With Pictures removed only 0 to 2 are valid, so
    // a requested 3 is ignored.
    if (tab >= 0 && tab < adminPage->count() && tab != adminPage->currentIndex())
        adminPage->setCurrentIndex(tab);
    // The library cache group shows only on the cloud.
    groupLibraryCache->setVisible(settings->isCloud());
    // Unpolish and polish make the style re-read the button's properties and the style sheet set
    // above.
    btnClearLibraryCache->style()->unpolish(btnClearLibraryCache);
    btnClearLibraryCache->style()->polish(btnClearLibraryCache);
    applyVisibility();
    // Signals are connected only after the controls hold their loaded values, so filling them
    // triggers none of these handlers.
    connect(settingsMIDIOut, &TSettingsMIDIOut::useMIDIOutput_clicked, this,
            &TfrmAdminSoundPic::on_settingsMIDIOut_useMIDIOutput_clicked);
    connect(settingsMIDIOut, &TSettingsMIDIOut::midiOutputDeviceList_currentIndexChanged, this,
            &TfrmAdminSoundPic::on_settingsMIDIOut_midiOutputDeviceList_currentIndexChanged);
    connect(settingsMIDIIn, &TSettingsMIDIIn::useMIDIInput_clicked, this,
            &TfrmAdminSoundPic::on_settingsMIDIIn_useMIDIInput_clicked);
    connect(settingsMIDIIn, &TSettingsMIDIIn::midiInputDeviceList_currentIndexChanged, this,
            &TfrmAdminSoundPic::on_settingsMIDIIn_midiInputDeviceList_currentIndexChanged);
    connect(adminPage, &QTabWidget::currentChanged, this, &TfrmAdminSoundPic::on_adminPage_currentChanged);
    connect(btnClearLibraryCache, &QPushButton::clicked, this, &TfrmAdminSoundPic::on_btnClearLibraryCache_clicked);
    connect(stopMIDIuponInput, &QCheckBox::clicked, this, &TfrmAdminSoundPic::on_stopMIDIuponInput_clicked);
    connect(useMicInput, &QCheckBox::clicked, this, &TfrmAdminSoundPic::on_useMicInput_clicked);
    connect(rhythmScale, &QSlider::valueChanged, this, &TfrmAdminSoundPic::on_rhythmScale_valueChanged);
    connect(metronomeScale, &QSlider::valueChanged, this, &TfrmAdminSoundPic::on_metronomeScale_valueChanged);
    connect(chordScale, &QSlider::valueChanged, this, &TfrmAdminSoundPic::on_chordScale_valueChanged);
    connect(melodyScale, &QSlider::valueChanged, this, &TfrmAdminSoundPic::on_melodyScale_valueChanged);
    connect(btnPlayTestRhythm, &QPushButton::clicked, this, &TfrmAdminSoundPic::on_btnPlayTestRhythm_clicked);
    connect(btnPlayTestChord, &QPushButton::clicked, this, &TfrmAdminSoundPic::on_btnPlayTestChord_clicked);
    connect(btnPlayTestMelody, &QPushButton::clicked, this, &TfrmAdminSoundPic::on_btnPlayTestMelody_clicked);
    // The tab switch above ran before currentChanged was connected, so the handler is called once
    // by hand. Clearing loading first lets it open the devices when the form opens on the Input
    // tab.
    loading = false;
    on_adminPage_currentChanged(adminPage->currentIndex());
    // Wide enough for the longest option of any tab, tall enough for the wrapped texts.
    resize(qMax(600, minimumSizeHint().width()), qMax(658, minimumSizeHint().height()));
}

TfrmAdminSoundPic::~TfrmAdminSoundPic()
{
    // Stops recording, turns listening off and drops the note connections if they are still made.
    disconnectNoteInput();
}

// The database columns this form owns; closeEvent compares and writes only these. RESULTPICTURE
// stays listed although its tab is hidden, so its value is carried over as it was.
QStringList TfrmAdminSoundPic::columns()
{
    return {QStringLiteral("SOUND_STARTUP"),        QStringLiteral("SOUND_CLOSING"), QStringLiteral("SOUND_CORRECT"),
            QStringLiteral("SOUND_INCORRECT"),      QStringLiteral("CLOUD_CAN_CHANGE_SOUNDS"),
            QStringLiteral("MIDI_OUTPUT"),          QStringLiteral("MIDI_INPUT"),    QStringLiteral("MIDI_THROUGH"),
            QStringLiteral("MIDI_STOP_UPON_INPUT"), QStringLiteral("RESULTPICTURE")};
}

void TfrmAdminSoundPic::buildEmphasisTab()
{
    // One boxed grid in which column 0 stretches twice as much as each of columns 1 to 3. The
    // chord and melody texts span columns 0 to 2 beside their slider and test button in column 3.
    // The rhythm row puts the metronome and major-beat sliders in columns 2 and 3, with its test
    // button below.
    auto *outer = new QVBoxLayout(Emphasis);
    auto *frame = new QFrame(Emphasis);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(frame);
    outer->addStretch(1);
    auto *grid = new QGridLayout(frame);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    // Headings are bold and unwrapped, descriptions wrap; every label joins m_emphasisLabels.
    auto label = [this, frame](bool bold, bool wrapped) {
        auto *l = new QLabel(frame);
        if (bold) {
            QFont font = l->font();
            font.setBold(true);
            l->setFont(font);
        }
        l->setWordWrap(wrapped);
        m_emphasisLabels << l;
        return l;
    };
    // Indexes into m_emphasisLabels, in retranslate's order.
    QLabel *rhythm = label(true, false);
    QLabel *rhythmText = label(false, true);
    QLabel *metronome = label(false, false);
    QLabel *majorBeats = label(false, false);
    QLabel *chords = label(true, false);
    QLabel *chordsText = label(false, true);
    QLabel *melodies = label(true, false);
    QLabel *melodiesText = label(false, true);
    // Stored values above 44 show as 44 and stay stored until the slider moves.
    rhythmScale = emphasisSlider(frame, "rhythmScale", 0, 44);
    metronomeScale = emphasisSlider(frame, "metronomeScale", 0, 44);
    // Chord emphasis may be negative, from -32 to 32; the other three run from 0 to 44.
    chordScale = emphasisSlider(frame, "chordScale", -32, 32);
    melodyScale = emphasisSlider(frame, "melodyScale", 0, 44);
    btnPlayTestRhythm = testButton(frame, "btnPlayTestRhythm");
    btnPlayTestChord = testButton(frame, "btnPlayTestChord");
    btnPlayTestMelody = testButton(frame, "btnPlayTestMelody");
    auto *spacer = new QWidget(frame);
    spacer->setMinimumSize(15, 20);
    auto stacked = [frame](QWidget *top, QWidget *bottom) {
        auto *box = new QVBoxLayout;
        box->addWidget(top);
        box->addWidget(bottom);
        return box;
    };
    grid->addWidget(rhythm, 0, 0);
    grid->addWidget(rhythmText, 1, 0);
    grid->addWidget(spacer, 1, 1);
    grid->addLayout(stacked(metronome, metronomeScale), 1, 2);
    grid->addLayout(stacked(majorBeats, rhythmScale), 1, 3);
    grid->addWidget(btnPlayTestRhythm, 2, 3);
    grid->addWidget(chords, 3, 0);
    grid->addWidget(chordsText, 4, 0, 1, 3);
    grid->addLayout(stacked(chordScale, btnPlayTestChord), 4, 3);
    grid->addWidget(melodies, 5, 0);
    grid->addWidget(melodiesText, 6, 0, 1, 3);
    grid->addLayout(stacked(melodyScale, btnPlayTestMelody), 6, 3);
    // Keyboard focus moves through the sliders in the order rhythm, metronome, chord, melody.
    setTabOrder(rhythmScale, metronomeScale);
    setTabOrder(metronomeScale, chordScale);
    setTabOrder(chordScale, melodyScale);
}

void TfrmAdminSoundPic::retranslate()
{
    TSettingsForm::retranslate();
    // Returns while the tabs are not yet built, so a call made before the constructor creates
    // adminPage changes nothing.
    if (!adminPage)
        return;
    auto setTab = [this](QWidget *page, const char *text) {
        const int index = adminPage->indexOf(page);
        if (index >= 0)
            adminPage->setTabText(index, soundFormText(text));
    };
    setTab(Output, "Playback");
    setTab(Input, "Input");
    setTab(Emphasis, "Emphasis");
    setTab(Pictures, "Pictures");
    groupLibraryCache->setTitle(soundFormText("Library Cache"));
    btnClearLibraryCache->setText(soundFormText("Clear Library Cache"));
    groupMIDIQuestionOptions->setTitle(soundFormText("Input Options"));
    useMicInput->setText(soundFormText("Disable microphone input"));
    stopMIDIuponInput->setText(
        soundFormText("Stop question playback when MIDI Input is detected or onscreen controller is used"));
    // Eight texts for the eight labels that buildEmphasisTab creates. The loop is bounded by the
    // label count, so the array and the labels must grow together.
    const char *labels[] = {"Rhythm",
                            "Major beats are emphasized.  A metronome may also be played before and during questions.",
                            "Metronome:",
                            "Major beats:",
                            "Chords",
                            "The bass line emphasis in chord progressions, advanced chord progressions, and cadences "
                            "can be changed.",
                            "Melodies",
                            "When Melodies are played the major beats are emphasized."};
    for (int i = 0; i < m_emphasisLabels.size(); ++i)
        m_emphasisLabels.at(i)->setText(soundFormText(labels[i]));
    for (QPushButton *b : {btnPlayTestRhythm, btnPlayTestChord, btnPlayTestMelody})
        b->setText(soundFormText("Test"));
    // Two translated paragraphs joined by a blank line.
    LMDSimpleLabel1->setText(
        soundFormText("When you submit an answer, the screen that informs you whether you answered the question "
                      "correctly or incorrectly also has a picture showing.")
        + QStringLiteral("\n\n")
        + soundFormText("You can choose to have a simple tick or cross, or have a picture chosen randomly from the full "
                        "selection.  The full selection contains cartoon type pictures, and may be considered suitable "
                        "for younger students."));
}

// Off the cloud the full view is shown. On the cloud, a missing session counts as a student;
// otherwise only a current user who is a student does, and a null user gives false.
bool TfrmAdminSoundPic::studentView() const
{
    if (!TProgramSettings::instance()->isCloud())
        return false;
    const TAppSession *appSession = session();
    if (!appSession)
        return true;
    const QSharedPointer<TUser> user = appSession->currentUser();
    return user && user->isStudent();
}

// Local shows the sounds but not the override. On the cloud, a non-student sees both. A student
// sees the sounds only when cloudCanChangeSounds is set, and loses the MIDI-through option and the
// input-options group.
void TfrmAdminSoundPic::applyVisibility()
{
    const TProgramSettings *settings = TProgramSettings::instance();
    if (!settings->isCloud()) {
        settingsWaveOptions->setSoundsVisible(true);
        settingsWaveOptions->setOverrideVisible(false);
    } else if (!studentView()) {
        settingsWaveOptions->setSoundsVisible(true);
        settingsWaveOptions->setOverrideVisible(true);
    } else {
        settingsWaveOptions->setSoundsVisible(settings->cloudCanChangeSounds);
        settingsWaveOptions->setOverrideVisible(false);
        settingsMIDIIn->setMidiThroughVisible(false);
        groupMIDIQuestionOptions->setVisible(false);
    }
}

void TfrmAdminSoundPic::reloadEmphasis()
{
    // Saves and restores the flag rather than clearing it, so a caller that already had it set
    // keeps it set. While it is set, the slider handlers do not write the loaded values back.
    const bool filling = fillingControls;
    fillingControls = true;
    const TProgramSettings *settings = TProgramSettings::instance();
    rhythmScale->setValue(settings->midiEmphRhy);
    metronomeScale->setValue(settings->midiEmphMet);
    chordScale->setValue(settings->midiEmphCho);
    melodyScale->setValue(settings->midiEmphMel);
    fillingControls = filling;
}

void TfrmAdminSoundPic::connectNoteInput()
{
    TMidiHub *hub = TAudioSystem::instance()->midiHub();
    // noteInputConnected keeps the signals from being connected twice, so the indicator is not
    // updated twice per note; listening follows the midiInput setting on every call.
    if (!noteInputConnected) {
        connect(hub, &TMidiHub::noteOn, this, &TfrmAdminSoundPic::noteOn);
        connect(hub, &TMidiHub::noteOff, this, &TfrmAdminSoundPic::noteOff);
        noteInputConnected = true;
    }
    hub->setMidiInputListening(TProgramSettings::instance()->midiInput);
}

void TfrmAdminSoundPic::disconnectNoteInput()
{
    TAudioSystem *audio = TAudioSystem::instance();
    // With nothing connected it only stops recording and listening, so any path may call it before
    // reconnecting.
    audio->stopRecording(false);
    TMidiHub *hub = audio->midiHub();
    hub->setMidiInputListening(false);
    if (noteInputConnected) {
        disconnect(hub, &TMidiHub::noteOn, this, &TfrmAdminSoundPic::noteOn);
        disconnect(hub, &TMidiHub::noteOff, this, &TfrmAdminSoundPic::noteOff);
        noteInputConnected = false;
    }
}

void TfrmAdminSoundPic::on_adminPage_currentChanged(int index)
{
    // Ignored until the constructor clears loading.
    if (loading)
        return;
    // Every tab change stops any tapping test and drops note input. Only the Input tab reopens the
    // devices and wires note input again, under a progress task.
    settingsTappingDelay->stopTest();
    const QWidget *page = adminPage->widget(index);
    currentTabName = page ? page->objectName() : QString();
    disconnectNoteInput();
    if (currentTabName != QLatin1String("Input"))
        return;
    TLongRunningTask task(true, this, soundFormText("Refreshing input devices"));
    TAudioSystem *audio = TAudioSystem::instance();
    // The devices are closed and reopened before connectNoteInput, so listening starts on the
    // freshly opened input.
    audio->closeDevices();
    audio->openDevices(this);
    connectNoteInput();
    settingsTappingDelay->loadSettings();
}

void TfrmAdminSoundPic::on_btnClearLibraryCache_clicked()
{
    // Only on a yes answer: the wave envelope cache in the derived-data cache folder is cleared,
    // then the content store's cache when there is a current store.
    if (!askQuestion(soundFormText("Are you sure you wish to clear your library cache?") + QStringLiteral("\n\n")
                     + soundFormText("You should only do this if you need to recover some disk space.  Any items "
                                     "required in the future will be downloaded again.")))
        return;
    TDerivedDataItem::clearWaveEnvelopeCache(TDerivedDataItem::cacheDir());
    if (TContentFileStore *store = TContentFileStore::current())
        store->clearCache();
}

void TfrmAdminSoundPic::on_settingsMIDIOut_useMIDIOutput_clicked()
{
    // Reads the midiOutput setting rather than the control. MIDI input is offered only with input
    // devices present and output on; otherwise it is also switched off.
    if (hasMidiInputDevices && TProgramSettings::instance()->midiOutput) {
        settingsMIDIIn->setUseMidiInputEnabled(true);
    } else {
        settingsMIDIIn->setUseMidiInputEnabled(false);
        settingsMIDIIn->setUseMidiInput(false);
    }
}

void TfrmAdminSoundPic::on_settingsMIDIOut_midiOutputDeviceList_currentIndexChanged()
{
    // Ignored during construction. Afterwards note input is dropped, the MIDI output reopened and
    // the sliders refilled from the settings without writing back, and note input is wired again.
    if (loading)
        return;
    disconnectNoteInput();
    TAudioSystem::instance()->openMidiOutput(this);
    reloadEmphasis();
    connectNoteInput();
}

void TfrmAdminSoundPic::on_settingsMIDIIn_useMIDIInput_clicked()
{
    // Reopens the MIDI input between dropping and rewiring note input, so listening follows the
    // new midiInput value.
    if (loading)
        return;
    disconnectNoteInput();
    TAudioSystem::instance()->openMidiInput(this);
    connectNoteInput();
}

void TfrmAdminSoundPic::on_settingsMIDIIn_midiInputDeviceList_currentIndexChanged()
{
    // A new input device goes through the same reopen path as toggling input.
    on_settingsMIDIIn_useMIDIInput_clicked();
}

void TfrmAdminSoundPic::on_stopMIDIuponInput_clicked()
{
    // Applies at once to both the setting and the hub's live flag.
    if (fillingControls)
        return;
    TProgramSettings::instance()->midiStopUponInput = stopMIDIuponInput->isChecked();
    TAudioSystem::instance()->midiHub()->stopPlaybackOnInput = stopMIDIuponInput->isChecked();
}

void TfrmAdminSoundPic::noteOff()
{
    const TMidiHub *hub = TAudioSystem::instance()->midiHub();
    // The indicator reacts only on the Input tab, while the hub accepts MIDI input and the note
    // came from a MIDI input device rather than another note source.
    if (currentTabName == QLatin1String("Input") && hub->acceptMidiInput
        && hub->lastNoteOffSource == TMidiHub::nsMidiInput)
        settingsMIDIIn->setIndicator(false);
}

void TfrmAdminSoundPic::noteOn()
{
    const TMidiHub *hub = TAudioSystem::instance()->midiHub();
    if (currentTabName == QLatin1String("Input") && hub->acceptMidiInput
        && hub->lastNoteOnSource == TMidiHub::nsMidiInput)
        settingsMIDIIn->setIndicator(true);
}

void TfrmAdminSoundPic::on_rhythmScale_valueChanged(int value)
{
    // Each slider writes its live setting at once, so later playback uses the new value without a
    // save.
    if (!fillingControls)
        TProgramSettings::instance()->midiEmphRhy = value;
}

void TfrmAdminSoundPic::on_metronomeScale_valueChanged(int value)
{
    if (!fillingControls)
        TProgramSettings::instance()->midiEmphMet = value;
}

void TfrmAdminSoundPic::on_chordScale_valueChanged(int value)
{
    if (!fillingControls)
        TProgramSettings::instance()->midiEmphCho = value;
}

void TfrmAdminSoundPic::on_melodyScale_valueChanged(int value)
{
    if (!fillingControls)
        TProgramSettings::instance()->midiEmphMel = value;
}

void TfrmAdminSoundPic::on_btnPlayTestRhythm_clicked()
{
    // A two-bar 4/4 rhythm. The metronome emphasis goes in from the setting; the slider values
    // then accent the beats and set the velocity of tracks 10 and 11.
    TRhythmGenerator generator;
    generator.timeSig = TTimeSigClass::ts44;
    generator.barCount = 2;
    generator.anacrusis = false;
    generator.syncopation = false;
    generator.durations = {TDuration(8), TDuration(4)};
    generator.selectFragments(false);
    generator.generate();
    TSMF file;
    generator.toSMF(file, true, true, 38, TProgramSettings::instance()->midiEmphMet, 0);
    file.accentBeats(1, rhythmScale->value(), TTimeSigClass::ts44, QString());
    file.changeTrackVelocity(10, metronomeScale->value());
    file.changeTrackVelocity(11, metronomeScale->value());
    // Stops current playback and resets the tempo before playing.
    soundPlayer()->stop();
    TAudioSystem::instance()->resetTempo();
    soundPlayer()->playSMF(file, false, true, 0);
}

void TfrmAdminSoundPic::on_btnPlayTestChord_clicked()
{
    soundPlayer()->stop();
    TSMF file;
    // A missing or unreadable file plays nothing; the player takes the file's meter only when it has one.
    if (!file.loadResource(QStringLiteral(":/midi/c10am001.mid")).isEmpty())
        return;
    // Track 3's velocity is set from the chord slider, whose value may be negative.
    file.setChannelProgram(1, 1);
    file.changeTrackVelocity(3, chordScale->value());
    soundPlayer()->playSMF(file, true, false, 0);
}

void TfrmAdminSoundPic::on_btnPlayTestMelody_clicked()
{
    TMel_Melody melody;
    melody.timeSig = TTimeSigClass::ts44;
    melody.rhythmLevel = 3;
    melody.barCount = 4;
    melody.maxInterval = TIntervalNameClass::intPer5;
    melody.anacrusis = false;
    melody.useRests = false;
    melody.useTripletQuavers = false;
    melody.noteSetNum = 10;
    TSMF file;
    // generate returns an empty string on success, and only then does playTest fill the file.
    if (melody.generate().isEmpty())
        melody.playTest(file, false, false, 0, 0);
    file.accentBeats(1, melodyScale->value(), TTimeSigClass::ts44, QString());
    soundPlayer()->stop();
    soundPlayer()->playSMF(file, false, false, 0);
}

void TfrmAdminSoundPic::on_useMicInput_clicked()
{
    // Stores the inverse of the box, matching how the constructor loaded it.
    if (!fillingControls)
        TProgramSettings::instance()->micInput = !useMicInput->isChecked();
}

void TfrmAdminSoundPic::waveOutDeviceChanged()
{
    // Rebuilds the output list and reselects the saved device when the system's output devices
    // change.
    settingsWaveOptions->setDeviceList(TWaveSystem::instance()->outputDeviceNames());
    settingsWaveOptions->selectDevice(TProgramSettings::instance()->currentWaveOutputDevice);
}

void TfrmAdminSoundPic::waveDeviceNameChanged(bool isInput, const QString &oldName, const QString &newName)
{
    // Only output renames are followed; input renames are ignored.
    if (!isInput)
        settingsWaveOptions->renameDevice(oldName, newName);
}

void TfrmAdminSoundPic::closeEvent(QCloseEvent *e)
{
    // Tests and playback stop, note input is dropped and the wave signals are cut, and the devices
    // reopen for the parent window before anything is saved.
    settingsTappingDelay->stopTest();
    soundPlayer()->stop();
    disconnectNoteInput();
    TWaveSystem *waves = TWaveSystem::instance();
    disconnect(waves, &TWaveSystem::waveOutDeviceChanged, this, &TfrmAdminSoundPic::waveOutDeviceChanged);
    disconnect(waves, &TWaveSystem::audioHardwareNameChanged, this, &TfrmAdminSoundPic::waveDeviceNameChanged);
    TAudioSystem::instance()->openDevices(parentWidget());
    TProgramSettings *settings = TProgramSettings::instance();
    // A failed session save shows the error with the ini file's path but does not stop the close.
    if (!settings->saveInSession())
        showError(soundFormText("%1 can't save your changes.\n\nPlease ensure that you can write to the ini file, shown "
                                "below.  (This generally means having Administrator access on your local machine, but "
                                "only when making changes to settings.)")
                      .arg(settings->programName())
                  + QStringLiteral("\n\n") + settings->iniFilePath());
    // With machine sounds, the cloud settings are saved in the session as well.
    if (settings->usesMachineSounds())
        settings->saveCloudSettingsInSession(true);
    // A student's own sound choices live on the machine; the edition's row is written only with what
    // the form owns and only when it changed.
    const QStringList owned = columns();
    // Runs only when an owned column differs from the opening copy. The edited values are kept in
    // changed, and the settings are put back to the opening values while the writer is built. The
    // edited values are then restored.
    if (settings->databaseColumnsDiffer(m_opened, owned)) {
        TProgramSettings changed(*settings);
        settings->copyDatabaseColumns(m_opened, owned);
        const TSettingsSave writer(owned);
        settings->copyDatabaseColumns(changed, owned);
        TTaskResult result;
        bool commitFailed = false;
        // A failed write or a failed commit shows its own message, then the user chooses between
        // leaving and staying.
        if (!writer.write(result, connection(), &commitFailed)) {
            showTaskErrorTitled(soundFormText("Save changes"),
                                commitFailed ? soundFormText("Unable to commit sound details.")
                                             : soundFormText("Unable to save sound details."),
                                result);
            if (!askQuestion(TSettingsSave::leaveQuestion())) {
                // The user stays to retry: the form's choices stay in force.
                settings->copyDatabaseColumns(changed, owned);
                // The wave connections cut at the top of closeEvent are made again, since the form
                // stays open.
                connect(waves, &TWaveSystem::waveOutDeviceChanged, this, &TfrmAdminSoundPic::waveOutDeviceChanged);
                connect(waves, &TWaveSystem::audioHardwareNameChanged, this, &TfrmAdminSoundPic::waveDeviceNameChanged);
                e->ignore();
                return;
            }
        }
    }
    // Reached when nothing changed, when the write succeeded, or when the user chose to leave
    // after a failure.
    TAdminForm::closeEvent(e);
}

namespace {
// The drill window's speaker button: the form without owner, run modally over the drill.
bool installSoundSettingsDialog()
{
    // Builds a fresh form on tab 0 with no owner or parent. It is turned into a plain widget so it
    // embeds in the dialog, and the dialog runs modally over the given parent.
    runtimehooks::setSoundSettingsDialog([](QWidget *parent) {
        auto *form = new TfrmAdminSoundPic(ADMIN_SOUND_PIC, 0, nullptr, nullptr);
        form->setWindowFlags(Qt::Widget);
        TAdminFormVelnor dialog(form, parent, adminDialogFlags());
        dialog.exec();
    });
    return true;
}

// Initializing this namespace-scope flag runs the installer once during static initialization.
const bool soundSettingsDialogInstalled = installSoundSettingsDialog();
} // namespace
