#pragma once
// The start-up sequence's fixed frame: the order of the start-up steps, the rule that a failing step
// ends start-up, the step texts, the seed of the random generator, and the switches and two halves
// of the reference-data load after each sign-in. The steps themselves are virtual: the main window's
// TProgramStartup supplies them.
#include "core/taskresult.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class QWidget;
class TAppSession;

class TProgramStartupBase : public QObject
{
    Q_OBJECT
public:
    TProgramStartupBase();
    ~TProgramStartupBase() override;

    // The text of the running step; the title and %1 of its failure messages.
    QString currentStep;
    bool topicManagerLoaded = false;
    // Filled when a launch URL with a login token was accepted.
    bool tokenLogin = false;
    QString loginToken;
    QString cloudUrl;

    // The load switches, each gating one load of the data load after sign-in.
    bool loadCadences = true;
    bool loadChords = true;
    bool loadChordScaleRelations = true;
    bool loadComposers = true;
    bool loadConcepts = true;
    bool loadContentFiles = true;
    bool loadContentOptions = true;
    bool loadContentQuestions = true;
    bool loadDateRanges = true;
    bool loadDrumSticking = true;
    bool loadDrumStyles = true;
    bool loadGuitarSymbols = true;
    bool loadHarmony = true;
    bool loadInstruments = true;
    bool loadJazzHarmony = true;
    bool loadLessons = true;
    bool loadLtiTasks = true;
    bool loadOrnaments = true;
    bool loadMelody = true;
    bool loadMelodyIntervals = true;
    bool loadPolyRhythms = true;
    bool loadReports = true;
    bool loadRhythm = true;
    bool loadRhythmStyles = true;
    bool loadScales = true;
    bool loadScaleHomeKeys = true;
    bool loadSolfege = true;
    bool loadSongForms = true;
    bool loadSyllabi = true;
    bool loadSymbols = true;
    bool loadTerms = true;
    bool loadTimeSignatures = true;
    bool loadTimeZones = true;
    bool loadTopicManager = true;

    virtual void showStepText(const QString &text) = 0;
    virtual void reportStepFailure(const TTaskResult &result) = 0;
    virtual bool connectDatabase(QSqlDatabase &main, QSqlDatabase &local) = 0;
    virtual bool loadFonts(TTaskResult &result) = 0;
    virtual bool preCheck(QWidget *parent, TTaskResult &result);
    virtual bool loadLanguageSupport(const QSqlDatabase &local, TTaskResult &result);
    virtual bool loadAdminManager(const QSqlDatabase &connection, TTaskResult &result);
    virtual bool startSounds(TTaskResult &result);
    virtual bool finishSounds(TTaskResult &result);
    virtual void processArguments();
    virtual void setLanguage();
    virtual bool openLocalDatabase(TTaskResult &result, const QString &connectionName, QSqlDatabase &handle) = 0;
    virtual bool run() = 0;
    virtual bool loadData(TAppSession &session, QWidget *parent) = 0;

    // Shows the text, then makes it the current step.
    void setStep(const QString &text);

    // ms + 1000 * (s + 60 * (min + 60 * (h + 24 * day of month))) in unsigned 32-bit arithmetic.
    static quint32 seedValue(const QDateTime &time);
    // Seeds the process-wide random generator from the local time, or with the injected seed.
    static void seedRandom();
    static void setSeedForTesting(std::optional<quint32> seed);
    static QString supportAddress();

    // The start-up steps (see the class comment); false once a step failed (and was reported).
    bool runSteps(QWidget *parent);
    // The two halves of the data load; false after a failure that stops the half.
    bool loadSuppliedData(const QSqlDatabase &connection);
    bool loadSchoolData(TAppSession &session, const QSqlDatabase &main);
    // Sets the switches of the reference catalogues (not composers, date ranges, lessons,
    // learning-platform tasks, reports, syllabi, time signatures or the topic manager).
    void setCatalogueLoads(bool on);

    // The shell's own machine settings of the ini file, read with the settings: the Firebird
    // administrator password ("database/firebirdPassword", scrambled; the built-in default when
    // absent) and the country used when the locale names none ("program/default_country").
    static void applyMachineSettings();

protected:
    // Runs one load: step text, the loader, a report on failure. False when it failed.
    template <typename Loader>
    bool runLoad(const QString &text, TTaskResult &result, Loader loader)
    {
        setStep(text);
        if (loader(result))
            return true;
        reportStepFailure(result);
        return false;
    }
};
