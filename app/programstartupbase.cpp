/*
 * Runs the start-up sequence common to the program's front ends and loads the reference catalogues
 * from a database connection. runSteps calls the start-up steps in a fixed order and stops at the
 * first failure; the virtual steps succeed by default, so a subclass only overrides the ones it
 * needs. loadSuppliedData and loadSchoolData load catalogues one after another, each switched by
 * its own flag. They collect failures in TLoadFailures and report them together through
 * reportStepFailure. setStep records currentStep, so each kept failure carries the name of the
 * step that produced it.
 */
#include "app/programstartupbase.h"

#include "records/ltitask.h"

#include "app/shellregistry.h"
#include "core/programsettings.h"
#include "core/programversion.h"
#include "core/random.h"
#include "core/scrambler.h"
#include "database/dbconstants.h"
#include "database/resourcefiles.h"
#include "records/appsession.h"
#include "records/catalogue/cadencefile.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/composer.h"
#include "records/catalogue/country.h"
#include "records/catalogue/guitarsymbol.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/jazzchord.h"
#include "records/catalogue/midiinstrument.h"
#include "records/catalogue/polrhypattern.h"
#include "records/catalogue/rhythmcatalogues.h"
#include "records/catalogue/scale.h"
#include "records/catalogue/solfege.h"
#include "records/catalogue/songform.h"
#include "records/catalogue/symbol.h"
#include "records/catalogue/term.h"
#include "records/curriculum/daterange.h"
#include "records/curriculum/lesson.h"
#include "records/curriculum/timezone.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentoption.h"
#include "records/library/contentquestiondata.h"
#include "records/library/contentsearch.h"
#include "records/library/stores/contentfilestore.h"
#include "generators/harmonydata.h"
#include "generators/melodicinterval.h"
#include "generators/melodydata.h"
#include "generators/rhythmfragment.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "topicsframework/topicmanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStringList>

namespace programstartupbase_detail {
// A function-local static, so the seed set by setSeedForTesting is there before any start-up
// object exists and lasts for the whole process; while it is empty, seedRandom uses the clock.
std::optional<quint32> &injectedSeed()
{
    static std::optional<quint32> seed;
    return seed;
}

// The data load's failures of one half: each load that failed, in order; reported together.
class TLoadFailures
{
public:
    // Failures are kept in the order they happen, and combined() reports them in that order.
    void add(const QString &step, const TTaskResult &result) { m_items.append({step, result}); }
    bool isEmpty() const { return m_items.isEmpty(); }
    // The first failing step names the box; every failure is in its details.
    QString firstStep() const { return m_items.isEmpty() ? QString() : m_items.first().first; }
    // Needs at least one failure, since it reads first(); callers reach it only after isEmpty() is
    // false. The code and message come from the first failure. With two or more, the details
    // become one "step: full text" line per failure, e.g. "Loading Melody: …" and then "Loading
    // Symbols: …".
    TTaskResult combined() const
    {
        TTaskResult result = m_items.first().second;
        if (m_items.size() == 1)
            return result;
        QStringList lines;
        for (const auto &item : m_items)
            lines << QStringLiteral("%1: %2").arg(item.first, item.second.fullText());
        result.details = lines.join(QLatin1Char('\n'));
        return result;
    }

private:
    QList<QPair<QString, TTaskResult>> m_items;
};

// A loader that returns a list of data errors: code 16 with the heading and the errors.
bool dataErrors(TTaskResult &result, const QString &heading, const QStringList &errors)
{
    // With no errors the loader succeeds and the result is left untouched. Otherwise the loader's
    // outcome is whatever result.set returns.
    if (errors.isEmpty())
        return true;
    return result.set(heading + QLatin1Char('\n') + errors.join(QLatin1Char('\n')), TTaskResult::etGeneralError, QString());
}
} // namespace programstartupbase_detail

// The sound-font folders are added only when they are not already listed, so building a second
// start-up object does not list them twice.
TProgramStartupBase::TProgramStartupBase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Velnor Software"));
    initialiseResourceSearchPaths();
    // A sound font among the program's resources comes first; Debian's General MIDI font after it.
    for (const char *folder : {"/usr/share/sounds/sf2", "/usr/share/sounds/sf3"})
        if (!QDir::searchPaths(QStringLiteral("soundfonts")).contains(QLatin1String(folder)))
            QDir::addSearchPath(QStringLiteral("soundfonts"), QLatin1String(folder));
}

// Tears down process-wide objects that the data loads fill: the version instance, the search
// keywords and the current content file store.
TProgramStartupBase::~TProgramStartupBase()
{
    TProgramVersion::destroyInstance();
    TContentSearch::clearKeywords();
    TContentFileStore::destroyCurrent();
}

// The default steps succeed without doing anything, so runSteps and loadSuppliedData move straight
// past any step a subclass leaves alone.
bool TProgramStartupBase::preCheck(QWidget *, TTaskResult &)
{
    return true;
}

bool TProgramStartupBase::loadLanguageSupport(const QSqlDatabase &, TTaskResult &)
{
    return true;
}

bool TProgramStartupBase::loadAdminManager(const QSqlDatabase &, TTaskResult &)
{
    return true;
}

bool TProgramStartupBase::startSounds(TTaskResult &)
{
    return true;
}

bool TProgramStartupBase::finishSounds(TTaskResult &)
{
    return true;
}

void TProgramStartupBase::processArguments() {}

void TProgramStartupBase::setLanguage() {}

// The text is shown first and then kept in currentStep, where a failing load reads it as the step
// name.
void TProgramStartupBase::setStep(const QString &text)
{
    showStepText(text);
    currentStep = text;
}

// Gives the milliseconds counted from midnight before the first day of the month. For example, day
// 5 at 10:20:30.400 gives 400 + 1000*(30 + 60*(20 + 60*(10 + 24*5))) = 469230400. The largest
// value, for day 31 at 23:59:59.999, is 2764799999, which still fits in quint32.
quint32 TProgramStartupBase::seedValue(const QDateTime &time)
{
    const QTime t = time.time();
    const quint32 day = quint32(time.date().day());
    return quint32(t.msec())
           + 1000u * (quint32(t.second()) + 60u * (quint32(t.minute()) + 60u * (quint32(t.hour()) + 24u * day)));
}

// An injected seed wins over the clock, so two runs with the same injected seed get the same
// random sequence.
void TProgramStartupBase::seedRandom()
{
    const auto &injected = programstartupbase_detail::injectedSeed();
    ::seedRandom(injected ? *injected : seedValue(QDateTime::currentDateTime()));
}

void TProgramStartupBase::setSeedForTesting(std::optional<quint32> seed)
{
    programstartupbase_detail::injectedSeed() = seed;
}

QString TProgramStartupBase::supportAddress()
{
    return tr("https://www.velnorsoftware.com/support/");
}

// Any step that fails reports through reportStepFailure and ends start-up. Nothing later runs, so,
// for example, the countries are never read if the database settings fail. preCheck runs before
// any setStep, so its failure carries whatever currentStep held before.
bool TProgramStartupBase::runSteps(QWidget *parent)
{
    TTaskResult result;
    seedRandom();
    if (!preCheck(parent, result)) {
        reportStepFailure(result);
        return false;
    }
    setStep(tr("Loading Fonts"));
    if (!loadFonts(result)) {
        reportStepFailure(result);
        return false;
    }
    setStep(tr("Loading Settings"));
    TProgramSettings::instance()->load();
    applyMachineSettings();
    processArguments();

    // Both handles stay empty until connectDatabase opens them. The database settings below are
    // read from main, while the countries and language support are read from local.
    QSqlDatabase main;
    QSqlDatabase local;
    if (!connectDatabase(main, local))
        return false; // the connection step showed its own box

    // The database settings are read before setLanguage runs.
    setStep(tr("Reading Database Settings"));
    if (!TProgramSettings::instance()->loadDatabaseSettings(result, main)) {
        reportStepFailure(result);
        return false;
    }
    setLanguage();
    setStep(tr("Loading Countries"));
    if (!TCountry::load(countryList(), result, local)) {
        reportStepFailure(result);
        return false;
    }
    // The sound step runs only while fluidsynthLoadFonts is on. loadSchoolData checks the same
    // setting before it calls finishSounds.
    if (TProgramSettings::instance()->fluidsynthLoadFonts && !startSounds(result)) {
        reportStepFailure(result);
        return false;
    }
    if (!loadLanguageSupport(local, result)) {
        reportStepFailure(result);
        return false;
    }
    return true;
}

// Loads the catalogues every session uses. Most loads go on after a failure, so one box can list
// several faults; only the admin manager and the time-signature load end this half early. A load
// whose flag is off shows no step text and counts as a success.
bool TProgramStartupBase::loadSuppliedData(const QSqlDatabase &db)
{
    using programstartupbase_detail::dataErrors;
    programstartupbase_detail::TLoadFailures failures;
    TTaskResult result;
    // A failure is kept and loading goes on; `stop` ends the half. Everything kept is reported in
    // one box at the end: the box ends the program, so nothing may follow it.
    auto load = [&](bool on, const QString &text, auto loader, bool stop) {
        if (!on)
            return true;
        // Cleared for each load, so one load's message or details never carry over into the next
        // failure.
        result.clear();
        setStep(text);
        if (loader(result))
            return true;
        // currentStep is the text setStep just stored, so the failure is filed under this load's
        // name.
        failures.add(currentStep, result);
        return !stop;
    };
    auto finish = [&]() {
        if (failures.isEmpty())
            return true;
        currentStep = failures.firstStep();
        reportStepFailure(failures.combined());
        return false;
    };

    // The admin manager does not go through load(), because it sets its own step text. Its failure
    // is reported alone, since nothing has been tried before it.
    result.clear();
    if (!loadAdminManager(db, result)) { // sets its own step text
        failures.add(currentStep, result);
        return finish();
    }
    load(true, tr("Loading MIDI Drums"),
         [&](TTaskResult &r) { return TMidiDrum::loadAll(TMidiDrum::list(), r, db); }, false);
    load(true, tr("Loading MIDI Instruments"),
         [&](TTaskResult &r) { return TMidiInstrument::loadAll(TMidiInstrument::list(), r, db); }, false);
    // The only load here with stop set. Its failure ends the half at once, and the box also lists
    // any drum or instrument failure already kept.
    if (!load(loadTimeSignatures, tr("Loading TimeSig"),
              [&](TTaskResult &r) {
                  // The tonality names belong to the same music primitives and are read with them.
                  return TTimeSigData::instance().readDB(r, db) && TTonalityData::instance().load(r, db);
              },
              true))
        return finish();
    load(loadRhythmStyles, tr("Loading Rhythm Styles"),
         [&](TTaskResult &r) { return TRhythmStyleData::instance().load(db, r); }, false);
    load(loadRhythm, tr("Loading Rhythm"),
         [&](TTaskResult &r) { return loadRhythmFragments(rhythmFragments(), r, db); }, false);
    load(loadMelody, tr("Loading Melody"),
         [&](TTaskResult &r) {
             int rows = 0;
             return dataErrors(r, tr("Melody data error:"), loadMelodyData(db, rows));
         },
         false);
    load(loadMelodyIntervals, tr("Loading Melody Interval"),
         [&](TTaskResult &r) {
             int rows = 0;
             const QString error = ::loadMelodyIntervals(melodyIntervals(), db, rows);
             return error.isEmpty() || r.set(tr("Melody interval error: ") + error, TTaskResult::etGeneralError, QString());
         },
         false);
    load(loadInstruments, tr("Loading Instruments"),
         [&](TTaskResult &r) { return TInstrumentData::instance().load(r, db); }, false);
    load(loadOrnaments, tr("Loading Ornaments"), [&](TTaskResult &r) { return TOrnamentList::instance().load(r, db); },
         false);
    load(loadPolyRhythms, tr("Loading Poly Rhythms"),
         [&](TTaskResult &r) { return TPolRhyPatternList::instance().load(db, r); }, false);
    load(loadSymbols, tr("Loading Symbols"), [&](TTaskResult &r) { return TSymbolList::instance().load(r, db); }, false);
    load(loadSolfege, tr("Loading Solfege"), [&](TTaskResult &r) { return TSolfegeList::instance().load(r, db); }, false);
    load(loadDrumStyles, tr("Loading Drum Styles"), [&](TTaskResult &r) { return TDrumFileList::instance().load(db, r); },
         false);
    load(loadGuitarSymbols, tr("Loading Guitar Symbols"),
         [&](TTaskResult &r) { return TGuitarSymbolList::instance().load(r, db); }, false);
    load(loadDrumSticking, tr("Loading Drum Sticking"),
         [&](TTaskResult &r) { return TDruStiPatternList::instance().load(db, r); }, false);
    load(loadSongForms, tr("Loading Song Forms"), [&](TTaskResult &r) { return TSongFormData::instance().load(r, db); },
         false);
    load(loadHarmony, tr("Loading Harmony"),
         [&](TTaskResult &r) {
             QStringList errors;
             loadHarmonyData(THarData::instance(), db, errors);
             return dataErrors(r, tr("Harmony data error:"), errors);
         },
         false);
    load(loadCadences, tr("Loading Cadences"),
         [&](TTaskResult &r) { return TCadenceMidiFileList::instance().load(r, db); }, false);
    load(loadReports, tr("Loading Reports"),
         [&](TTaskResult &r) {
             // With no report-type loader registered, this step counts as a success.
             const auto &loader = TShellRegistry::instance().loadReportTypes;
             return !loader || loader(r, db);
         },
         false);
    load(loadTimeZones, tr("Loading Time Zones"),
         [&](TTaskResult &r) { return TTimeZoneList::instance().load(r, db); }, false);
    load(loadLessons, tr("Loading Lessons"), [&](TTaskResult &r) { return TLessonList::instance().load(r, db); }, false);
    return finish();
}

bool TProgramStartupBase::loadSchoolData(TAppSession &session, const QSqlDatabase &db)
{
    programstartupbase_detail::TLoadFailures failures;
    TTaskResult result;
    // Unlike the load() in loadSuppliedData, this one sets the step text before it checks the
    // flag, so a switched-off load would still show its text; loadIf wraps it to skip both.
    auto load = [&](bool on, const QString &text, auto loader, bool stop) {
        result.clear();
        setStep(text);
        if (!on || loader(result))
            return true;
        failures.add(currentStep, result);
        return !stop;
    };
    auto finish = [&]() {
        if (failures.isEmpty())
            return true;
        currentStep = failures.firstStep();
        reportStepFailure(failures.combined());
        return false;
    };
    // A switched-off load shows no text, except the topic manager's.
    auto loadIf = [&](bool on, const QString &text, auto loader, bool stop) {
        return !on || load(true, text, loader, stop);
    };

    // A failed chord load ends the half. Jazz harmony runs only when chords are loaded too, and
    // its failure is kept without stopping.
    if (!loadIf(loadChords, tr("Loading Chords"), [&](TTaskResult &r) { return TChordList::instance()->load(r, db); }, true))
        return finish();
    loadIf(loadChords && loadJazzHarmony, tr("Loading Jazz Harmony"),
           [&](TTaskResult &r) { return TJazzProgressionList::instance().load(r, db); }, false);
    // The || chain stops at the first failing load, so later catalogues are not read. The box can
    // still list two failures, e.g. jazz harmony followed by scales.
    if (!loadIf(loadScales, tr("Loading Scales"), [&](TTaskResult &r) { return TScaleList::instance()->load(r, db); }, true)
        || !loadIf(loadChordScaleRelations, tr("Loading Chord Scale Relations"),
                   [&](TTaskResult &r) { return TChordScaleRelationList::instance()->load(r, db); }, true)
        || !loadIf(loadScaleHomeKeys, tr("Loading Scale Home Keys"),
                   [&](TTaskResult &r) { return TScaleHomeKeyList::instance()->load(r, db); }, true)
        || !loadIf(loadTerms, tr("Loading Terms"), [&](TTaskResult &r) { return TTermList::instance()->load(r, db); }, true)
        || !loadIf(loadConcepts, tr("Loading Concepts"),
                   [&](TTaskResult &r) { return TConceptList::instance()->load(r, db); }, true))
        return finish();
    // Called through load() directly, so its step text shows even when loadTopicManager is off.
    // The lambda is then skipped and the load counts as a success.
    const bool topics = load(loadTopicManager, tr("Loading Topic Manager"),
                             [&](TTaskResult &r) {
                                 const QSharedPointer<TTopicManager> manager = TTopicManager::of(session);
                                 if (!manager)
                                     return true;
                                 // Editions 3 and 4 pass 0 to the manager; every other edition
                                 // number is passed as it is. topicManagerLoaded is set only after
                                 // a successful load, so a failed first load is tried again as a
                                 // first load next time.
                                 const int edition = TProgramSettings::instance()->appNum();
                                 // Every load after the first refreshes a school's own topics only.
                                 if (!manager->load(r, db, edition == 3 || edition == 4 ? 0 : edition, topicManagerLoaded))
                                     return false;
                                 topicManagerLoaded = true;
                                 return true;
                             },
                             true);
    if (!topics)
        return finish();
    if (!loadIf(loadSyllabi, tr("Loading Syllabi"),
                [&](TTaskResult &r) {
                    if (session.readSyllabi(true))
                        return true;
                    // The session keeps its own failure, and it is copied into r so that the
                    // reported step shows the syllabus error.
                    r = session.result();
                    return false;
                },
                true)
        || !loadIf(loadDateRanges, tr("Loading Date Ranges"),
                   [&](TTaskResult &r) { return TDateRangeList::instance().load(r, db); }, true)
        || !loadIf(loadComposers, tr("Loading Composers"),
                   [&](TTaskResult &r) {
                       if (!TComposerData::instance().load(r, db))
                           return false;
                       TComposerData::instance().sort();
                       return true;
                   },
                   true)
        || !loadIf(loadContentOptions, tr("Loading Content Options"),
                   [&](TTaskResult &r) { return TContentOptionList::instance().load(db, r); }, true)
        || !loadIf(loadContentFiles, tr("Loading Content Files and Extract details"),
                   [&](TTaskResult &r) { return TContentFileData::instance().load(r, db); }, true)
        || !loadIf(loadContentQuestions, tr("Loading Content Categories and Questions"),
                   [&](TTaskResult &r) {
                       return TContentQuestionData::instance().load(r, db, TProgramSettings::instance()->appNum(), 0);
                   },
                   true)
        || !loadIf(loadLtiTasks, tr("Loading %1 Tasks").arg(TProgramSettings::instance()->ltiLaunchParams.lmsName()),
                   [&](TTaskResult &r) { return TLtiTaskList::processTasks().load(r, db, QString()); }, true))
        return finish();
    // Needed even though every stop load passed, because a jazz harmony failure may still be
    // waiting to be reported.
    if (!finish())
        return false;
    // The library's file bytes come through a new store on the main connection (the old one goes).
    TContentFileStore::installCurrent(db);
    // The sound fonts started loading at start-up; the first data load waits for them.
    if (TProgramSettings::instance()->fluidsynthLoadFonts) {
        // Runs after the store is installed and only when every catalogue loaded. A failure here
        // is reported on its own and ends the load.
        result.clear();
        if (!finishSounds(result)) {
            reportStepFailure(result);
            return false;
        }
    }
    return true;
}

void TProgramStartupBase::applyMachineSettings()
{
    // Reads machine-level values from the user's ini before processArguments runs.
    const std::unique_ptr<QSettings> ini = TProgramSettings::openUserIni();
    const QString password = ini->value(QStringLiteral("database/firebirdPassword")).toString();
    // The ini keeps the password scrambled with settingsKey(). An empty entry falls back to the
    // default password rather than unscrambling nothing.
    setFirebirdPassword(password.isEmpty() ? defaultFirebirdPassword() : unscrambleText(password, settingsKey()));
    const QString country = ini->value(QStringLiteral("program/default_country")).toString();
    // An empty entry leaves the current default country in place.
    if (!country.isEmpty())
        TCountry::setDefaultCountryCode(country);
}

void TProgramStartupBase::setCatalogueLoads(bool on)
{
    // Only the listed flags change. loadTimeSignatures, loadReports, loadLessons,
    // loadTopicManager, loadSyllabi, loadDateRanges, loadComposers and loadLtiTasks keep their
    // values.
    for (bool *s : {&loadCadences, &loadChords, &loadChordScaleRelations, &loadConcepts, &loadContentFiles,
                    &loadContentOptions, &loadContentQuestions, &loadDrumSticking, &loadDrumStyles, &loadGuitarSymbols,
                    &loadHarmony, &loadInstruments, &loadJazzHarmony, &loadOrnaments, &loadMelody, &loadMelodyIntervals,
                    &loadPolyRhythms, &loadRhythm, &loadRhythmStyles, &loadScales, &loadScaleHomeKeys, &loadSolfege,
                    &loadSongForms, &loadSymbols, &loadTerms, &loadTimeZones})
        *s = on;
}
