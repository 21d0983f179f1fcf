#pragma once
// Turns the SCSS style file into the application's style sheet: a prelude of generated variables
// (platform, edition, resolution, pixel ratio, font scale, push-button metrics), then the file,
// compiled by libsass; the file is watched and compiled again 500 ms after it last changed.
#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class TStylesheetLoader : public QObject
{
    Q_OBJECT
public:
    // What the prelude is made of; measured from the running application by `prelude`.
    struct Metrics
    {
        int dpi = 96;
        double dpr = 1.0;
        int buttonWidth = 0;
        int buttonHeight = 0;
        int buttonPadding = 0;
    };

    explicit TStylesheetLoader(int edition, QObject *parent = nullptr);
    TStylesheetLoader(int edition, const QString &fileName, QObject *parent = nullptr);
    ~TStylesheetLoader() override;

    void setFileName(const QString &fileName);
    QString fileName() const { return m_fileName; }
    int edition() const { return m_edition; }

    void reload();
    QByteArray prelude() const;
    static QByteArray preludeFor(int edition, const Metrics &metrics);
    static Metrics currentMetrics();

    // Compiles SCSS (UTF-8); on success replaces the bytes with the CSS and returns true, else
    // leaves them, stores the error text and returns false. `@import` is read through QFile from
    // the folder of `baseFile` (a resource folder or a local one).
    bool compile(QByteArray &bytes, const QString &baseFile = QString());
    QString lastError() const { return m_lastError; }
    // The "@debug", "@warn" and "@error" messages of the last compilation.
    QStringList lastMessages() const { return m_messages; }

    QFileSystemWatcher *watcher() { return &m_watcher; }
    QTimer *reloadTimer() { return &m_timer; }
    int reloadCount() const { return m_reloadCount; }

    // The file the main window hands over: the local file of the style-sheet option's URL, the
    // option's text itself when it is no URL, or the resource when the option was not given.
    static QString styleFileFor(const QString &applicationStyleSheet);

    // Where compile errors go besides the log (default: a non-modal box in debug builds).
    static void setErrorHandler(std::function<void(const QString &)> handler);

private:
    int m_edition;
    QString m_fileName;
    QFileSystemWatcher m_watcher;
    QTimer m_timer;
    QString m_lastError;
    QStringList m_messages;
    int m_reloadCount = 0;

    void setUpTimer();
};
