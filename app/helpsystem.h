#pragma once
// The program's help: a collection of HTML pages per language, packed as a resource file among the
// program's resources and read in the program's own page viewer (THelpWindow). The translation
// system tells it the language, which selects the collection file; the collection's documents are
// registered under the help namespace, so a page "main/home.html" is the resource
// ":/help/<namespace>/doc/main/home.html".
#include <QObject>
#include <QPointer>
#include <QString>

class THelpWindow;
class QWidget;

class THelpSystem : public QObject
{
    Q_OBJECT
public:
    static THelpSystem *instance();
    static void destroyInstance();
    ~THelpSystem() override;

    // Selects the collection of the language ("en_US" when the language has none) and the namespace,
    // and registers it; an open help window closes, so the next request shows the new collection.
    void setHelpLanguage(const QString &programName, const QString &language);

    // "<help folder>/<program name lower-cased><major>-<language>.rcc".
    static QString collectionFilePath(const QString &programName, const QString &language, int major);
    // The folder of the help collections among the program's resources.
    static QString helpFolder();
    // "<organisation id>.<program name>.<major>".
    static QString namespaceFor(const QString &programName, int major);

    const QString &collectionFile() const { return m_collectionFile; }
    // Another collection file (a collection outside the resources); the help window closes.
    void setCollectionFile(const QString &path);
    // Whether the collection file is registered, so that its pages can be shown.
    bool collectionRegistered() const { return !m_registeredFile.isEmpty(); }
    const QString &helpNamespace() const { return m_helpNamespace; }

    // Shows a page ("main/home.html" or "/main/home.html") in the help window; `helpNamespace`
    // replaces the stored one for this request when not empty. Where help is turned off a box says
    // whom to contact; a page the collection does not hold is named in a box.
    void showHelp(const QString &page, const QString &helpNamespace = QString());
    // The topic's page ("/topics/m_int.html" for "M_INT") and its drill's ("/topics/m_int_d.html").
    void showTopicHelp(const QString &topicName);
    void showDrillHelp(const QString &topicName);
    static QString topicPage(const QString &topicName);
    static QString drillPage(const QString &topicName);
    // Whether help may be shown now (the school's cloud entry and the interface language decide).
    static bool helpAvailable();
    // The resource folder of a namespace's documents, ":/help/<namespace>/doc".
    static QString documentRoot(const QString &helpNamespace);
    // The location of a page in the viewer: "qrc:/help/<namespace>/doc/<page>", with exactly one "/"
    // before the page whether or not it starts with one.
    static QString pageAddress(const QString &helpNamespace, const QString &page);
    // Whether the registered collections hold the page of the namespace.
    static bool hasPage(const QString &helpNamespace, const QString &page);
    // The page the contents button and the help menu's contents open ("theorant/index.html").
    static QString contentsPage();

    // The help window, null until the first page is shown or after it closed for good.
    THelpWindow *window() const;
    // The last page asked for, as the caller gave it (whether or not it could be shown).
    const QString &requestedPage() const { return m_requestedPage; }
    // Closes and deletes the help window.
    void stopViewer();

private:
    THelpSystem();
    void registerCollection(const QString &path);
    void unregisterCollection();
    // The window to show a page in, owned by the modal window that asked when there is one, so that
    // it can be read and clicked while that window is open.
    THelpWindow *windowFor(const QString &helpNamespace);

    QPointer<THelpWindow> m_window;
    QString m_collectionFile;
    QString m_registeredFile;
    QString m_registeredRoot;
    QString m_helpNamespace;
    QString m_requestedPage;
};
