/*
 * Connects lower layers of the program to the shell's boxes, help, catalogues, skin and runners by
 * filling their hook slots at start-up. installProgramHooks sets the hooks that lower parts call
 * upward: the sound front's boxes and progress tasks, the notation's instrument catalogue, the
 * content fetcher, and the registry's runner factories. installInteractiveHooks adds the parts
 * that need a person at the screen. The lambdas look up their singletons each time they run, not
 * when they are installed.
 */
#include "app/programhooks.h"

#include "app/courserunners.h"
#include "app/helpsystem.h"
#include "app/localsignin.h"
#include "app/practicerunners.h"
#include "app/setupwizard.h"
#include "app/shellregistry.h"
#include "app/startuplog.h"
#include "core/i18nsystem.h"
#include "records/library/contentfile.h"
#include "records/library/libraryhooks.h"
#include "instruments/chordpads/chordpadhooks.h"
#include "instruments/devices/screendevices.h"
#include "notation/notationhooks.h"
#include "notation/notationsource.h"
#include "notation/notationscore.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/polrhypattern.h"
#include "runtime/course/lessonviewermodal.h"
#include "runtime/question/questionhooks.h"
#include "runtime/runtimehooks.h"
#include "sound/front/audiosystem.h"
#include "sound/front/soundui.h"
#include "sound/midiplay.h"
#include "soundwidgets/micsetupform.h"
#include "sound/wave/pcmsource.h"
#include "generators/harmonydata.h"
#include "topicsframework/topicmanager.h"
#include "ui/buttonimages.h"
#include "ui/clouddriverui.h"
#include "ui/messageroutines.h"
#include "ui/progressform.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {
// The content library's needs of the skin and of the wave audio layer.
void installLibraryHooks()
{
    // Each call looks the icon up by the button's object name in the skin's image set.
    TLibraryHooks::setButtonIcon([](const QString &objectName) { return TButtonImages::instance()->icon(objectName); });
    TLibraryHooks::setAudioFileExtensions([](bool withPattern) { return TPcmSource::supportedSuffixes(withPattern); });
}

// Scores find their instruments in the reference catalogue and name figured chords from the harmony data.
void installNotationHooks()
{
    notationhooks::installWarningBox(
        [](QWidget *parent, const QString &title, const QString &text) { showWarningBox(parent, title, text); });
    // Shared by both instrument lookups: it copies the instrument's number, default key range and
    // MIDI program into the notation's record.
    auto fill = [](const TInstrument *instrument, notationhooks::InstrumentInfo &out) {
        out.instrumentNumber = instrument->INSTRUMENT_NUM;
        out.keyRangeNumber = instrument->defaultKeyRangeNumber();
        out.program = instrument->MIDI_NUMBER;
    };
    notationhooks::InstrumentCatalogue catalogue;
    catalogue.byChannelProgram = [fill](int channel, int program, notationhooks::InstrumentInfo &out) {
        int instrumentNumber = 0, keyRangeNumber = 0;
        const TInstrumentData &data = TInstrumentData::instance();
        // A channel and program with no catalogue mapping answers false. So does a mapped number
        // with no instrument. In both cases fill is not called.
        if (!data.instrumentForMidi(channel, program, instrumentNumber, keyRangeNumber))
            return false;
        const TInstrument *instrument = data.instruments.findInstrument(instrumentNumber);
        if (!instrument)
            return false;
        fill(instrument, out);
        // The key range from the MIDI mapping replaces the instrument's default only when it is
        // positive. A 0 keeps the default that fill wrote.
        if (keyRangeNumber > 0)
            out.keyRangeNumber = keyRangeNumber;
        return true;
    };
    catalogue.byNumber = [fill](int instrumentNumber, notationhooks::InstrumentInfo &out) {
        const TInstrument *instrument = TInstrumentData::instance().instruments.findInstrument(instrumentNumber);
        if (!instrument)
            return false;
        fill(instrument, out);
        return true;
    };
    catalogue.keyRange = [](int keyRangeNumber, notationhooks::KeyRangeInfo &out) {
        // The nullptr default turns an unknown key-range number into a false answer.
        const TInstrumentKeyRange *range = TInstrumentData::instance().keyRanges.value(keyRangeNumber, nullptr);
        if (!range)
            return false;
        out.transposition = range->OCTAVE;
        out.instrumentNumber = range->INSTRUMENT_NUM;
        return true;
    };
    notationhooks::installInstrumentCatalogue(catalogue);
    notationhooks::installFiguredChordText([](int chordNumber, const TChordNaming &naming, int tonality) {
        return THarData::instance().chordText(chordNumber, false, naming, tonality);
    });
    // Supplied polyrhythm patterns are checked with the score loader when the catalogue loads.
    TPolRhyPatternList::setNotationCheck(notation::checkNotationData);
}

// The sound front plays library extracts with the bytes of the current content file store.
void installContentFetcher()
{
    TAudioSystem::instance()->setContentFetcher([](TContentExtract *extract, QWidget *, QByteArray &bytes) {
        TTaskResult result;
        // readFileData reports problems through result. The result's own message is preferred,
        // with fullText used when the message is empty. Empty bytes with no error give a
        // not-available message naming the file. An empty string means success.
        bytes = extract->readFileData(result);
        if (!result.isOk())
            return result.message.isEmpty() ? result.fullText() : result.message;
        if (bytes.isEmpty())
            return QCoreApplication::translate("TAudioSystem", "The media of '%1' is not available.")
                .arg(extract->fileTitle());
        return QString();
    });
}
// The sound front's boxes and progress window are the program's own.
class TProgramSoundTask : public TSoundTask
{
public:
    // Wraps the program's long-running task window. The show delay comes straight from the sound
    // front's request.
    TProgramSoundTask(QWidget *parent, const QString &message, int showDelayMs)
        : m_task(true, parent, message, true, 0, showDelayMs)
    {
    }
    void setProgressPercent(int percent) override { m_task.setProgressPercent(percent); }
    // The maximum becomes the upper end of a range starting at 0. For example, value 30 of maximum
    // 120 fills a quarter of the range.
    void setProgressValueMaximum(int value, int maximum) override
    {
        m_task.setProgressRange(0, maximum);
        m_task.setProgressValue(value);
    }

private:
    TLongRunningTask m_task;
};

class TProgramSoundUi : public TSoundUi
{
public:
    void showWarning(QWidget *parent, const QString &title, const QString &text) override
    {
        showWarningBox(parent, title, text);
    }
    void showError(QWidget *parent, const QString &title, const QString &text) override
    {
        showErrorBox(parent, title, text, false);
    }
    std::unique_ptr<TSoundTask> beginTask(QWidget *parent, const QString &message, int showDelayMs) override
    {
        // The caller owns the task through the unique pointer, and the task's window lives as long
        // as that pointer does.
        return std::make_unique<TProgramSoundTask>(parent, message, showDelayMs);
    }
};
} // namespace

// Runs every upward hook installation once. It covers cloud driver, skin and topic hooks first,
// then sound, notation, devices, chord pads, library, content, questions, the course and practice
// runner factories, and finally the help and page links.
void installProgramHooks()
{
    installCloudDriverUi();
    installSkinHooks();
    TTopicManager::installInSession();
    // MIDI playback warnings carry no widget, so the box is shown without a parent.
    TMidiPlay::setWarningHook([](const QString &title, const QString &text) { showWarningBox(nullptr, title, text); });
    // The sound front keeps the UI object through a shared pointer, so the object lives as long as
    // the front holds it.
    TAudioSystem::setUi(std::make_shared<TProgramSoundUi>());
    installNotationHooks();
    TScreenDevices::install();
    installChordPadHooks();
    installLibraryHooks();
    installContentFetcher();
    TNotationSource::install();
    questionhooks::install();
    installCourseRunners();
    installPracticeRunners();
    // Drill windows and the microphone set-up open their pages in the program's help.
    runtimehooks::setTopicHelp([](const QString &topicCode) { THelpSystem::instance()->showDrillHelp(topicCode); });
    runtimehooks::setHelpAvailable([] { return THelpSystem::helpAvailable(); });
    runtimehooks::setPageHelp([](const QString &page) { THelpSystem::instance()->showHelp(page); });
    TfrmMicSetup::setHelpHook([](const QString &page) { THelpSystem::instance()->showHelp(page); });
    // The help system follows every switch of the interface language.
    Ti18nSystem::setHelpLanguageHook([](const QString &programName, const QString &code) {
        THelpSystem::instance()->setHelpLanguage(programName, code);
    });
    // The welcome page of a user's first sign-in and the page shown when the program closes.
    TShellRegistry::instance().welcomePage = &TLessonViewerModal::showWelcomePage;
    TShellRegistry::instance().closingPage = &TLessonViewerModal::showFarewellPage;
}

void installInteractiveHooks()
{
    TShellRegistry &registry = TShellRegistry::instance();
    // Until the administration's sign-in dialogs are installed, users sign in on the local database
    // with the shell's own.
    if (!registry.signInDialog)
        registry.signInDialog = [](bool, bool, const QSqlDatabase &main, const QSqlDatabase &, QWidget *parent, bool) {
            // Only the main database and the parent reach the local sign-in. The flags and the
            // second database are ignored.
            return TLocalSignIn::run(main, parent);
        };
    registry.setupWizard = [](TAppSession *session, QWidget *parent) {
        const QString platform = QGuiApplication::platformName();
        // Qt's offscreen and minimal platforms show nothing on a screen, so a wizard waiting for
        // answers would never be answered. Start-up logs the skip and goes on.
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
            qCInfo(lcStartup).noquote() << "setup wizard skipped: no screen on platform" << platform;
            return;
        }
        TSetupWizard::run(session, parent);
    };
}
