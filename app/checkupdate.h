#pragma once
// The update check: the program-information document downloaded into the process's document, and
// the form that compares this program's version with the one the document names for the edition,
// and offers a content update when the document allows a higher content version.
#include "app/smallfiledownload.h"
#include "ui/velnorform.h"

#include <QStringList>

class QLabel;
class QPushButton;
class QWidget;

class TGetProgramVersions : public TGetSmallFileFromUrl
{
    Q_OBJECT
public:
    // Downloads and loads the document from the program-information address (or `url` when given).
    static bool fetch(TTaskResult &result, QWidget *parent, const QString &message, const QString &url = QString());
};

class TCheckUpdate : public TVelnorForm
{
    Q_OBJECT
public:
    TCheckUpdate(QWidget *parent, const TTaskResult &fetchResult);
    ~TCheckUpdate() override;

    // Fills the labels; a non-empty text is a failure, which the form then shows.
    QString checkVersions();
    void retranslate() override;

    // -1, 0 or 1 as `offered` is older, equal or newer than `installed`, comparing the four numbers
    // in order; `ok` is false when either text is not four decimal numbers.
    static int compareVersions(const QString &installed, const QString &offered, bool *ok);

    QLabel *programAvailable() const { return m_programAvailable; }
    QLabel *yourVersion() const { return m_yourVersion; }
    QLabel *currentVersion() const { return m_currentVersion; }
    QLabel *clickHere() const { return m_clickHere; }
    QWidget *contentUpdateGroup() const { return m_contentUpdateGroup; }
    QPushButton *contentUpdateButton() const { return m_btnContentUpdate; }

    // The running program's version (its short version unless a test sets another).
    static void setInstalledVersionForTesting(const QString &version);

signals:
    void updateContent();

private slots:
    void on_btnOK_clicked();
    void on_btnContentUpdate_clicked();

private:
    QLabel *m_programAvailable;
    QLabel *m_yourVersion;
    QLabel *m_currentVersion;
    QLabel *m_clickHere;
    QWidget *m_contentUpdateGroup;
    QLabel *m_contentAvailable;
    QPushButton *m_btnContentUpdate;
    QPushButton *m_btnOK;
};
