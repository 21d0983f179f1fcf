#pragma once
// The window of the help pages: the program's own page viewer (the lesson pages' TLessonPage) under
// a row of Contents, Back, Forward, zoom and Print. Links between help pages open in the window, web
// and mail links on the desktop; anything else stays where it is.
#include "ui/velnorform.h"

#include <QStringList>

class QPushButton;
class QToolButton;
class QUrl;
class TLessonPage;

class THelpWindow : public TVelnorShowForm
{
    Q_OBJECT
public:
    // `documentRoot` is the resource folder of the collection's documents (":/help/<namespace>/doc");
    // links may only lead to pages below it.
    THelpWindow(const QString &documentRoot, const QString &contentsPage, QWidget *parent = nullptr);

    // Shows a page ("qrc:/help/<namespace>/doc/main/home.html", with an optional "#anchor"), adds it to
    // the history and brings the window to the front.
    void showPage(const QString &location);
    // The page shown, as given to showPage (without its anchor).
    QString location() const;
    QString documentRoot() const { return m_documentRoot; }
    QString pageTitle() const;

    void retranslate() override;

    QPushButton *btnContents = nullptr;
    QToolButton *btnPrevious = nullptr;
    QToolButton *btnNext = nullptr;
    QToolButton *btnZoomOut = nullptr;
    QToolButton *btnZoomIn = nullptr;
    QToolButton *btnPrint = nullptr;
    TLessonPage *page = nullptr;

public slots:
    void goBack();
    void goForward();
    void goContents();
    void followLink(const QUrl &url);

private:
    void load(const QString &location);
    void updateButtons();

    QString m_documentRoot;
    QString m_contentsPage;
    QStringList m_history;
    int m_current = -1;
    bool m_placed = false;
};
