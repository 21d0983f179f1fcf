#pragma once
// The program's help: compiled help collections per language shown by the external help viewer.
// The translation system tells it the language, which selects the collection file and namespace.
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

class THelpSystem : public QObject
{
    Q_OBJECT
public:
    static THelpSystem *instance();
    static void destroyInstance();
    ~THelpSystem() override;

    // Selects the collection of the language ("en_US" when the language has none) and the namespace;
    // a running viewer ends so that the next request starts it with the new collection.
    void setHelpLanguage(const QString &programName, const QString &language);

    // "<help folder>/<program name lower-cased><major>-<language>.qhc".
    static QString collectionFilePath(const QString &programName, const QString &language, int major);
    // The folder of the help collections among the program's resources.
    static QString helpFolder();
    // "<organisation id>.<program name>.<major>".
    static QString namespaceFor(const QString &programName, int major);
    // Where the viewer keeps its per-user copies of the collections.
    static QString viewerCacheFolder();

    const QString &collectionFile() const { return m_collectionFile; }
    // Another collection file (a collection outside the resources); the viewer ends.
    void setCollectionFile(const QString &path)
    {
        m_collectionFile = path;
        stopViewer();
    }
    const QString &helpNamespace() const { return m_helpNamespace; }
    QProcess *viewer() const { return m_viewer; }

    void stopViewer();
    void clearViewerCache();

    // Shows a page ("qthelp://<namespace>/doc/<page>"); `helpNamespace` replaces the stored one
    // for this request when not empty. Where help is turned off a box says whom to contact.
    void showHelp(const QString &page, const QString &helpNamespace = QString());
    void showTopicHelp(const QString &topicName);
    void showDrillHelp(const QString &topicName);
    // Whether help may be shown now (the school's cloud entry and the interface language decide).
    static bool helpAvailable();
    static QString pageAddress(const QString &helpNamespace, const QString &page);

    // Starts the viewer without waiting for it; the commands sent meanwhile follow once it runs.
    // The text is not empty when the viewer cannot be started.
    QString startViewer();
    void sendViewerCommand(const QString &command);
    // The viewer program (the system's help viewer unless set).
    static QString viewerProgram();
    static void setViewerProgram(const QString &path);

private:
    THelpSystem();
    void flushPendingCommands();
    QStringList m_pending;
    QProcess *m_viewer = nullptr;
    QString m_collectionFile;
    QString m_helpNamespace;
};
