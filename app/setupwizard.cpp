/*
 * A setup wizard with three pages (language and terminology, sound device, first user account)
 * that writes each choice straight into the shared TProgramSettings as the controls change, and
 * sets databaseSettingsChanged for choices that belong in the database. The constructor builds all
 * pages, fills the sound controls, then removes the user page when the database already has users
 * or the program runs in the cloud, and removes the language page in the cloud. accept() validates
 * the user page, saves the ini settings, inserts the first account in one transaction, then writes
 * the database settings and syllabus terminology in a second one. On a first run there is no
 * Cancel, and Escape and window close are refused with an explanation.
 */
#include "app/setupwizard.h"

#include "core/i18nsystem.h"
#include "core/inttext.h"
#include "core/programsettings.h"
#include "database/database.h"
#include "database/sqlquery.h"
#include "records/appsession.h"
#include "records/curriculum/syllabuslist.h"
#include "records/user.h"
#include "core/random.h"
#include "sound/front/audiosystem.h"
#include "sound/wave/wavesource.h"
#include "sound/wave/wavesystem.h"
#include "ui/messageroutines.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Without a session, an invalid database handle and a null syllabus list are passed on. If the
// user count then fails, users stays 0 and the user page is kept unless the program runs in the
// cloud.
TSetupWizard::TSetupWizard(TAppSession *session, QWidget *parent, bool firstRun)
    : TSetupWizard(session ? session->mainDatabase() : QSqlDatabase(),
                   session ? session->syllabusList() : QSharedPointer<TSyllabusList>(), parent, firstRun)
{
}

TSetupWizard::TSetupWizard(const QSqlDatabase &database, QSharedPointer<TSyllabusList> syllabi, QWidget *parent,
                           bool firstRun)
    : QWizard(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint),
      m_database(database), m_syllabi(std::move(syllabi)), m_firstRun(firstRun)
{
    setObjectName(QStringLiteral("frmSetupWizard"));
    setWizardStyle(QWizard::ClassicStyle);
    // On a first run the wizard has no Cancel button, so together with keyPressEvent and
    // closeEvent it can only be left through Done or through fail().
    setOption(QWizard::NoCancelButton, firstRun);
    setWindowModality(Qt::ApplicationModal);
    resize(600, 400);
    // The page builders create m_device, m_volume, m_autoSwitch and the label widgets that the
    // code below and retranslate() use, so they must run before them.
    setPage(LanguagePage, buildLanguagePage());
    setPage(SoundPage, buildSoundPage());
    setPage(UserPage, buildUserPage());
    connect(this, &QWizard::currentIdChanged, this, &TSetupWizard::currentIdChanged);

    TProgramSettings *settings = TProgramSettings::instance();
    m_cloud = settings->isCloud();
    // Sound: the configured output device, else the system's default one (remembered as a change).
    TWaveSystem *waves = TWaveSystem::instance();
    // Both lists are refreshed before the names and default indices are read, so that the indices
    // refer to the current devices.
    waves->refreshOutputs();
    waves->refreshInputs();
    m_device->addItems(waves->outputDeviceNames());
    // Example: no saved device and a default output index of 1 store the name of output 1 as the
    // saved device and mark the change. A saved name is never overwritten here.
    if (settings->waveOutputDevice.isEmpty() && waves->defaultOutputIndex() >= 0) {
        settings->waveOutputDevice = waves->outputDeviceNames().value(waves->defaultOutputIndex());
        settings->databaseSettingsChanged = true;
    }
    // findText gives -1 when the saved device is not among the current outputs; qMax then selects
    // the first entry. currentWaveOutputDevice holds what is actually selected, while
    // waveOutputDevice keeps the saved name.
    m_device->setCurrentIndex(qMax(0, m_device->findText(settings->waveOutputDevice)));
    settings->currentWaveOutputDevice = m_device->currentText();
    m_volume->setValue(TAudioSystem::instance()->waveOutputVolume());
    m_autoSwitch->setChecked(settings->waveAutoSwitch);
    if (settings->micInputDevice.isEmpty() && waves->defaultInputIndex() >= 0) {
        settings->micInputDevice = waves->inputDeviceNames().value(waves->defaultInputIndex());
        settings->databaseSettingsChanged = true;
    }
    // Connected only after the combo is filled and positioned, so the initial selection does not
    // run selectOutputDevice or mark a change.
    connect(m_device, &QComboBox::currentTextChanged, this, &TSetupWizard::selectOutputDevice);

    // Only an empty database gets a first account; the cloud wizard asks only for the sound device.
    TTaskResult result;
    TSqlQuery count(m_database);
    int users = 0;
    // A failing query leaves users at 0 and drops the error in result, so the account page is
    // offered.
    if (count.execSql(result, QStringLiteral("select count(*) from G_USER where USER_NUM > 0")) && count.next())
        users = count.valueIntAt(0);
    if (users > 0 || m_cloud)
        removePage(UserPage);
    if (m_cloud)
        removePage(LanguagePage);
    // Run after the removals: retranslate() skips pages that page() no longer returns.
    retranslate();
}

TSetupWizard::~TSetupWizard() = default;

void TSetupWizard::run(TAppSession *session, QWidget *parent)
{
    // First-run mode follows from programRunOnce being unset. exec() blocks until the wizard
    // closes, and its result is not used.
    TSetupWizard wizard(session, parent, !TProgramSettings::instance()->programRunOnce);
    wizard.exec();
}

QWizardPage *TSetupWizard::buildLanguagePage()
{
    TProgramSettings *settings = TProgramSettings::instance();
    auto *page = new QWizardPage(this);
    page->setObjectName(QStringLiteral("wizardPageLanguageTerminology"));
    auto *layout = new QVBoxLayout(page);
    auto *language = new QGroupBox(page);
    language->setObjectName(QStringLiteral("grpBoxLanguage"));
    auto *languageLayout = new QVBoxLayout(language);
    m_language = new QComboBox(language);
    for (const TApplicationLanguage &entry : Ti18nSystem::instance()->languages())
        if (entry.isShown())
            m_language->addItem(entry.name, entry.code);
    // When the current language is not among the shown entries, findData gives -1 and the first
    // entry is selected.
    m_language->setCurrentIndex(qMax(0, m_language->findData(settings->langCurrent)));
    languageLayout->addWidget(m_language);
    connect(m_language, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        TProgramSettings *s = TProgramSettings::instance();
        const QString previous = s->langCurrent;
        const QString code = m_language->itemData(index).toString();
        // An item with no code, or a repeat of the current language, changes nothing.
        if (code.isEmpty() || code == previous)
            return;
        // Choosing German ticks the German note names; leaving it unticks them.
        if (TProgramSettings::isGermanLanguage(previous))
            m_german->setChecked(false);
        // Both checks run in turn, so moving from one German language to another first unticks and
        // then ticks the box, leaving it ticked. Each setChecked fires the m_german handler below,
        // which stores the notation and marks the change.
        if (TProgramSettings::isGermanLanguage(code))
            m_german->setChecked(true);
        // The code is stored and marked before the language file is loaded.
        s->langCurrent = code;
        s->databaseSettingsChanged = true;
        if (!Ti18nSystem::instance()->setLanguage(code, true, s->programName()))
            showWarningBox(this, tr("Language"),
                           tr("Cannot load the language file for: %1").arg(code) + QStringLiteral("\n\n")
                               + tr("The language will not change."));
    });
    layout->addWidget(language);

    auto *terminology = new QGroupBox(page);
    terminology->setObjectName(QStringLiteral("grpTerminology"));
    auto *termLayout = new QHBoxLayout(terminology);
    auto *rhythm = new QVBoxLayout;
    m_rhythm = new QButtonGroup(page);
    auto *us = new QRadioButton(terminology);
    us->setObjectName(QStringLiteral("rbUS"));
    auto *uk = new QRadioButton(terminology);
    uk->setObjectName(QStringLiteral("rbUK"));
    // LANG_RHYTHM: 1 American names, 0 British names (the values the settings' note-name pane keeps).
    m_rhythm->addButton(us, 1);
    m_rhythm->addButton(uk, 0);
    (settings->langRhythm == 1 ? us : uk)->setChecked(true);
    m_german = new QCheckBox(terminology);
    m_german->setObjectName(QStringLiteral("cbGerman"));
    m_german->setChecked(settings->langGermanNotation);
    rhythm->addWidget(us);
    rhythm->addWidget(uk);
    rhythm->addWidget(m_german);
    auto *chords = new QVBoxLayout;
    m_chords = new QButtonGroup(page);
    auto *figures = new QRadioButton(terminology);
    figures->setObjectName(QStringLiteral("rbFiguredBass"));
    auto *letters = new QRadioButton(terminology);
    letters->setObjectName(QStringLiteral("rbLetters"));
    // LANG_CHOPRO: true letters (I, Ib), false figured bass (I, I6), as in the harmony pane.
    m_chords->addButton(figures, 0);
    m_chords->addButton(letters, 1);
    (settings->langChoPro ? letters : figures)->setChecked(true);
    chords->addWidget(figures);
    chords->addWidget(letters);
    termLayout->addLayout(rhythm);
    termLayout->addLayout(chords);
    layout->addWidget(terminology);
    layout->addStretch();
    // idClicked fires only on user clicks, not on the setChecked calls above, so showing the
    // stored values marks nothing as changed.
    connect(m_rhythm, &QButtonGroup::idClicked, this, [](int id) {
        TProgramSettings::instance()->langRhythm = id;
        TProgramSettings::instance()->databaseSettingsChanged = true;
    });
    // Connected after the initial setChecked, so only later changes mark the settings, including
    // those made by the language handler.
    connect(m_german, &QCheckBox::toggled, this, [](bool on) {
        TProgramSettings::instance()->langGermanNotation = on;
        TProgramSettings::instance()->databaseSettingsChanged = true;
    });
    connect(m_chords, &QButtonGroup::idClicked, this, [](int id) {
        TProgramSettings::instance()->langChoPro = id == 1;
        TProgramSettings::instance()->databaseSettingsChanged = true;
    });
    return page;
}

QWizardPage *TSetupWizard::buildSoundPage()
{
    // The device, its test, its volume and the automatic switch; the sound effects are left to the
    // sound settings.
    auto *page = new QWizardPage(this);
    page->setObjectName(QStringLiteral("wizardPageSound"));
    auto *layout = new QVBoxLayout(page);
    auto *group = new QGroupBox(page);
    group->setObjectName(QStringLiteral("groupBoxOuter"));
    auto *grid = new QGridLayout(group);
    auto *deviceLabel = new QLabel(group);
    deviceLabel->setObjectName(QStringLiteral("labelWaveOut"));
    m_device = new QComboBox(group);
    m_device->setObjectName(QStringLiteral("comboWaveOut"));
    m_testSpeakers = new QPushButton(group);
    m_testSpeakers->setObjectName(QStringLiteral("btnPlayWaveOut"));
    m_testSpeakers->setProperty("style", QStringLiteral("btnBlankDark"));
    m_testSpeakers->setMinimumWidth(120);
    auto *volumeLabel = new QLabel(group);
    volumeLabel->setObjectName(QStringLiteral("labelVolume"));
    m_volume = new QSlider(Qt::Horizontal, group);
    m_volume->setObjectName(QStringLiteral("volumeSlider"));
    m_volume->setRange(0, 100);
    auto *optionsLabel = new QLabel(group);
    optionsLabel->setObjectName(QStringLiteral("labelOptions"));
    m_autoSwitch = new QCheckBox(group);
    m_autoSwitch->setObjectName(QStringLiteral("autoSwitch"));
    grid->addWidget(deviceLabel, 0, 0);
    grid->addWidget(m_device, 0, 1);
    grid->addWidget(m_testSpeakers, 0, 2);
    grid->addWidget(volumeLabel, 1, 0);
    grid->addWidget(m_volume, 1, 1, 1, 2);
    grid->addWidget(optionsLabel, 2, 0);
    grid->addWidget(m_autoSwitch, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
    m_soundInstructions = new QLabel(page);
    m_soundInstructions->setObjectName(QStringLiteral("soundInstructions"));
    m_soundInstructions->setWordWrap(true);
    layout->addWidget(m_soundInstructions);
    layout->addStretch();
    connect(m_testSpeakers, &QPushButton::clicked, this, &TSetupWizard::testSpeakers);
    // m_updatingSound is set while selectOutputDevice loads the new device's volume into the
    // slider, so that value is not written back as a volume change.
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) {
        if (!m_updatingSound)
            TAudioSystem::instance()->setWaveOutputVolume(value, true);
    });
    connect(m_autoSwitch, &QCheckBox::clicked, this, [](bool on) { TProgramSettings::instance()->waveAutoSwitch = on; });
    return page;
}

// Only a real change of the saved device marks the database settings. The current device and the
// slider follow the selection in every case.
void TSetupWizard::selectOutputDevice(const QString &name)
{
    TProgramSettings *settings = TProgramSettings::instance();
    if (settings->waveOutputDevice != name) {
        settings->waveOutputDevice = name;
        settings->databaseSettingsChanged = true;
    }
    settings->currentWaveOutputDevice = name;
    m_updatingSound = true;
    m_volume->setValue(TAudioSystem::instance()->waveOutputVolume());
    m_updatingSound = false;
}

// Each note is 44100 * 3 / 10 = 13230 samples (0.3 s), with a ramp of 441 samples (10 ms), so the
// whole chime is 26460 samples. At i = 220 the envelope is about 220 / 441 ≈ 0.5, and from 441 up
// to count - 441 it is 1. The peak amplitude is 0.5.
QByteArray TSetupWizard::testChime()
{
    // Two short sine notes (E5, then A5) with a soft start and end, as a mono WAVE.
    const int rate = 44100;
    QVector<float> samples;
    for (double frequency : {659.26, 880.0}) {
        const int count = rate * 3 / 10;
        const int ramp = rate / 100;
        for (int i = 0; i < count; ++i) {
            const double envelope = std::min({1.0, double(i) / ramp, double(count - i) / ramp});
            samples.append(float(0.5 * envelope * std::sin(2.0 * M_PI * frequency * i / rate)));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TWaveSource::writeMono16(samples, &buffer, rate);
    return bytes;
}

QString TSetupWizard::testSpeakers()
{
    // A correct-answer sound chosen at random, whatever the sound switches say; a chime of its own
    // where the program has none.
    const TProgramSettings *settings = TProgramSettings::instance();
    QByteArray sound;
    // With no correct-answer sounds, or a file that cannot be opened, sound stays empty and the
    // chime below is played.
    if (settings->rightSoundCount > 0) {
        QFile file(settings->soundFileName(true, randomBetween(1, settings->rightSoundCount)));
        if (file.open(QIODevice::ReadOnly))
            sound = file.readAll();
    }
    if (sound.isEmpty())
        sound = testChime();
    // An error here is the device's: the user hears nothing and chooses another.
    return TAudioSystem::instance()->playSoundData(sound, nullptr, false, 1.0f);
}

QWizardPage *TSetupWizard::buildUserPage()
{
    auto *page = new QWizardPage(this);
    page->setObjectName(QStringLiteral("wizardPageUser"));
    auto *layout = new QVBoxLayout(page);
    auto *group = new QGroupBox(page);
    group->setObjectName(QStringLiteral("grpUser"));
    auto *form = new QFormLayout(group);
    m_login = new QLineEdit(group);
    m_password = new QLineEdit(group);
    m_password->setEchoMode(QLineEdit::Password);
    m_firstName = new QLineEdit(group);
    m_lastName = new QLineEdit(group);
    m_voice = new QComboBox(group);
    // The value of each entry is read back with currentData().toInt() in accept() as the voice
    // type.
    for (const auto &entry : TUser::voiceTypeList(true))
        m_voice->addItem(entry.getText(), entry.getValue());
    // Each field with its own label (an empty text would make none to translate later).
    int row = 0;
    // The rows are numbered 0 to 4 in this order, and retranslate() labels them from a list in the
    // same order. A new field needs its label added there at the same position.
    for (QWidget *field : std::initializer_list<QWidget *>{m_login, m_password, m_firstName, m_lastName, m_voice}) {
        auto *label = new QLabel(group);
        label->setObjectName(QStringLiteral("labelUser%1").arg(row++));
        label->setBuddy(field);
        form->addRow(label, field);
    }
    layout->addWidget(group);
    m_userInstructions = new QLabel(page);
    m_userInstructions->setObjectName(QStringLiteral("userInstructions"));
    m_userInstructions->setWordWrap(true);
    layout->addWidget(m_userInstructions);
    layout->addStretch();
    return page;
}

void TSetupWizard::retranslate()
{
    const QString name = TProgramSettings::instance()->programName();
    // Called at construction, on each page change and on LanguageChange. It finds widgets by the
    // object names set in the builders, so those names must stay the same in both places.
    setWindowTitle(tr("%1 Setup").arg(name));
    setButtonText(QWizard::BackButton, tr("Go Back"));
    setButtonText(QWizard::NextButton, tr("Continue"));
    setButtonText(QWizard::FinishButton, tr("Done"));
    // Removed pages are not returned by page(), so their texts are skipped. The sound page is
    // never removed.
    if (QWizardPage *p = page(LanguagePage)) {
        p->setTitle(tr("Language and Terminology"));
        p->findChild<QGroupBox *>(QStringLiteral("grpBoxLanguage"))->setTitle(tr("Language"));
        p->findChild<QGroupBox *>(QStringLiteral("grpTerminology"))->setTitle(tr("Terminology"));
        // The words of the Settings' terminology panes, so that both windows name a choice alike.
        p->findChild<QRadioButton *>(QStringLiteral("rbUS"))->setText(tr("US Style (half, quarter notes etc)"));
        p->findChild<QRadioButton *>(QStringLiteral("rbUK"))->setText(tr("UK Style (minims, crotchets etc)"));
        m_german->setText(tr("Use H for note B natural"));
        p->findChild<QRadioButton *>(QStringLiteral("rbFiguredBass"))->setText(tr("Figured Bass (I, I6 etc)"));
        p->findChild<QRadioButton *>(QStringLiteral("rbLetters"))->setText(tr("Letters (I, Ib etc)"));
    }
    page(SoundPage)->setTitle(tr("Sound Settings"));
    if (QWizardPage *p = page(SoundPage)) {
        p->findChild<QGroupBox *>(QStringLiteral("groupBoxOuter"))->setTitle(tr("Sound Device"));
        p->findChild<QLabel *>(QStringLiteral("labelWaveOut"))->setText(tr("Device:"));
        p->findChild<QLabel *>(QStringLiteral("labelVolume"))->setText(tr("Volume:  "));
        p->findChild<QLabel *>(QStringLiteral("labelOptions"))->setText(tr("Options:"));
    }
    m_testSpeakers->setText(tr("Test Speakers"));
    m_autoSwitch->setText(tr("Switch when new device connected"));
    m_autoSwitch->setToolTip(tr("Automatically switch when a new device is connected eg headphones"));
    m_soundInstructions->setText(tr("Musical questions and program sounds are played back using your sound device.  "
                                    "Choose the most appropriate device and use the 'Test Speakers' button to check "
                                    "the playback."));
    if (QWizardPage *p = page(UserPage)) {
        p->setTitle(tr("User Account"));
        p->findChild<QGroupBox *>(QStringLiteral("grpUser"))->setTitle(tr("Login Details"));
        // The order must match the field order in buildUserPage.
        const QStringList labels{tr("User Name:"), tr("Password:"), tr("First Name:"), tr("Last Name:"), tr("Voice:")};
        for (int row = 0; row < labels.size(); ++row)
            if (auto *label = p->findChild<QLabel *>(QStringLiteral("labelUser%1").arg(row)))
                label->setText(labels.at(row));
        m_userInstructions->setText(
            tr("%1 requires you to enter a name and password when you enter the program.  Type in a User Name and "
               "Password and choose a voice type.  You will be given SYSTEM ADMINISTRATOR access to %1.")
                .arg(name));
    }
}

void TSetupWizard::currentIdChanged(int)
{
    // Retranslating on each page switch picks up a language chosen on the earlier page.
    retranslate();
    // Focus goes to the first child in findChildren order that is visible, enabled and takes Tab
    // focus.
    if (QWizardPage *p = currentPage())
        for (QWidget *w : p->findChildren<QWidget *>())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus();
                break;
            }
}

// Gives -1 for a removed page; accept() uses this to learn whether the account page is still
// present.
int TSetupWizard::pageIndex(int pageId) const
{
    return pageIds().indexOf(pageId);
}

bool TSetupWizard::validateUserPage()
{
    // Only the account page needs checking; on any other page Done passes straight through.
    if (currentId() != UserPage)
        return true;
    QString message;
    // The login name is checked trimmed, but the password is not, so a password of spaces passes
    // this step and goes to passwordProblems. An empty result from passwordProblems means the
    // password is accepted.
    if (m_login->text().trimmed().isEmpty())
        message = tr("Please enter a user name.");
    else if (m_password->text().isEmpty())
        message = tr("Please enter a password.");
    else
        message = TUser::passwordProblems(m_password->text());
    if (message.isEmpty())
        return true;
    m_lastError = message;
    showErrorBox(this, windowTitle(), message, false);
    return false;
}

void TSetupWizard::fail(const QString &text, const TTaskResult *result)
{
    // m_lastError keeps the result's full text after the message, while the box shows the result
    // separately.
    m_lastError = result ? text + QLatin1Char('\n') + result->fullText() : text;
    if (result)
        showTaskErrorBox(this, windowTitle(), text, *result, true);
    else
        showErrorBox(this, windowTitle(), text, true);
    // The wizard closes as rejected even on a first run. The ini file may already have been saved
    // with programRunOnce set.
    reject();
}

void TSetupWizard::accept()
{
    if (!validateUserPage())
        return;
    TProgramSettings *settings = TProgramSettings::instance();
    // Read before it is overwritten; the branch at the account page check depends on whether this
    // is the first run.
    const bool wasRunOnce = settings->programRunOnce;
    // Set before save() so that the flag is written to the ini file.
    settings->programRunOnce = true;
    if (!settings->save()) {
        fail(tr("Sorry.  We couldn't save your settings due to a problem writing to your ini file.") + QLatin1Char('\n')
                 + tr("Note that you need to be logged into your computer as an Administrator when you run %1 for the "
                      "first time.")
                       .arg(settings->programName()),
             nullptr);
        return;
    }
    // In the cloud only the ini settings are saved; no account or database settings are written.
    if (m_cloud) {
        QWizard::accept();
        return;
    }
    TTaskResult result;
    // The account is committed in its own transaction before the settings, so a later settings
    // failure leaves it in place.
    if (pageIndex(UserPage) >= 0) {
        TTransaction transaction(m_database);
        TUser user;
        // Upper case, as every local form stores it and the sign-in dialog sends it.
        user.loginName = m_login->text().trimmed().toUpper();
        user.newPassword = m_password->text();
        user.firstName = m_firstName->text().trimmed();
        user.lastName = m_lastName->text().trimmed();
        user.voiceType = m_voice->currentData().toInt();
        user.userAccess = 3;
        user.classNum = 1;
        if (!user.insertNew(result, m_database)) {
            fail(tr("Sorry.  We couldn't save your user details due to a database problem."), &result);
            return;
        }
        if (!transaction.commit(result)) {
            fail(tr("Sorry.  We couldn't commit your user details due to a database problem."), &result);
            return;
        }
        // Row security level 2 is set whenever an account was just made.
        settings->setRowSecurityLevel(2);
        settings->databaseSettingsChanged = true;
    } else if (!wasRunOnce && settings->storedSecurityLevel() != 2) {
        settings->setRowSecurityLevel(2);
        settings->databaseSettingsChanged = true;
    }
    // Settings and syllabus terminology share one transaction. The flag is cleared only after the
    // commit, so any failure leaves it set.
    if (settings->databaseSettingsChanged) {
        TTransaction transaction(m_database);
        if (!settings->saveDatabaseSettings(result, m_database)) {
            fail(tr("Sorry.  We couldn't save your user program details due to a database problem."), &result);
            return;
        }
        if (m_syllabi
            && !m_syllabi->setTerminology(result, m_database, settings->langRhythm, settings->langChoPro, 0,
                                        settings->langCadence)) {
            fail(tr("Sorry.  We couldn't update your syllabus terminology due to a database problem."), &result);
            return;
        }
        if (!transaction.commit(result)) {
            fail(tr("Sorry.  We couldn't commit your user program details due to a database problem."), &result);
            return;
        }
        settings->databaseSettingsChanged = false;
    }
    QWizard::accept();
}

void TSetupWizard::keyPressEvent(QKeyEvent *e)
{
    // Only a bare Escape is caught on a first run, which would otherwise reject the wizard; Escape
    // with a modifier goes to QWizard.
    if (m_firstRun && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        explainDone();
        return;
    }
    QWizard::keyPressEvent(e);
}

void TSetupWizard::closeEvent(QCloseEvent *e)
{
    if (m_firstRun) {
        // The window has no close button; a window manager that shows one anyway is answered.
        e->ignore();
        explainDone();
        return;
    }
    QWizard::closeEvent(e);
}

void TSetupWizard::explainDone()
{
    // A refused Escape or close says why, instead of doing nothing.
    showInformationBox(this, windowTitle(),
                       tr("%1 needs these settings before it starts.  Go through the pages with 'Continue' and "
                          "finish with 'Done'.")
                           .arg(TProgramSettings::instance()->programName()));
}

void TSetupWizard::changeEvent(QEvent *e)
{
    // LanguageChange re-labels every page before the base class handles the event.
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QWizard::changeEvent(e);
}
