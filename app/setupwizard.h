// The first-run setup wizard: interface language and music terminology, the sound output device
// and, while the database has no users, the first account, which becomes a system administrator
// while every user then signs in. Done writes the ini file, the account, the edition's settings row
// and the syllabi's terminology.
#pragma once
#include "core/taskresult.h"

#include <QSharedPointer>
#include <QSqlDatabase>
#include <QWizard>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class TAppSession;
class TSyllabusList;

class TSetupWizard : public QWizard
{
    Q_OBJECT
public:
    enum PageId { LanguagePage = 0, SoundPage = 1, UserPage = 2 };

    // `firstRun`: the wizard ends only through Done; otherwise it offers Cancel.
    TSetupWizard(TAppSession *session, QWidget *parent, bool firstRun = true);
    // On a connection and its syllabi (null: no terminology to update).
    TSetupWizard(const QSqlDatabase &database, QSharedPointer<TSyllabusList> syllabi, QWidget *parent, bool firstRun);
    ~TSetupWizard() override;

    // Runs the wizard modally (what the main window installs as its setup wizard).
    static void run(TAppSession *session, QWidget *parent);

    void accept() override;
    bool validateUserPage();
    int pageIndex(int pageId) const;
    void retranslate();

    QComboBox *languageBox() const { return m_language; }
    QComboBox *deviceBox() const { return m_device; }
    QPushButton *testSpeakersButton() const { return m_testSpeakers; }
    QSlider *volumeSlider() const { return m_volume; }
    QCheckBox *autoSwitchBox() const { return m_autoSwitch; }
    QLineEdit *loginEdit() const { return m_login; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *firstNameEdit() const { return m_firstName; }
    QLineEdit *lastNameEdit() const { return m_lastName; }
    QCheckBox *germanBox() const { return m_german; }
    // The text of the last failure box (empty when none was shown).
    const QString &lastError() const { return m_lastError; }

    // Plays a correct-answer sound on the chosen device; the device's error text, empty when none.
    QString testSpeakers();
    // The sound played when the program has no correct-answer sound: a short two-note chime (WAVE).
    static QByteArray testChime();

private slots:
    void currentIdChanged(int id);
    void selectOutputDevice(const QString &name);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    QWizardPage *buildLanguagePage();
    QWizardPage *buildSoundPage();
    QWizardPage *buildUserPage();
    void fail(const QString &text, const TTaskResult *result);
    // Escape and a close request do not end a first run: a box says how it ends.
    void explainDone();

    QSqlDatabase m_database;
    QSharedPointer<TSyllabusList> m_syllabi;
    bool m_firstRun;
    // Whether this run works on the cloud (decided when the wizard is made).
    bool m_cloud = false;
    QComboBox *m_language = nullptr;
    QButtonGroup *m_rhythm = nullptr;
    QCheckBox *m_german = nullptr;
    QButtonGroup *m_chords = nullptr;
    QComboBox *m_device = nullptr;
    QPushButton *m_testSpeakers = nullptr;
    QSlider *m_volume = nullptr;
    QCheckBox *m_autoSwitch = nullptr;
    bool m_updatingSound = false;
    QLabel *m_soundInstructions = nullptr;
    QLabel *m_userInstructions = nullptr;
    QLineEdit *m_login = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_firstName = nullptr;
    QLineEdit *m_lastName = nullptr;
    QComboBox *m_voice = nullptr;
    QString m_lastError;
};
