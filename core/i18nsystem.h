#pragma once
// The interface language of the process: the program's own translator (and Qt's) for the current
// language, installed in the application.
#include <QObject>
#include <QString>

#include <memory>

class QTranslator;

class Ti18nSystem : public QObject
{
    Q_OBJECT
public:
    static Ti18nSystem *instance();
    static void destroyInstance();
    ~Ti18nSystem() override;

    // Loads "i18n:vn_<code>.qm" and "i18n:qt_<code>.qm" and installs them; "en_US", the language of the
    // source texts, needs none. False when the program's translation could not be loaded (the
    // language then stays the source language).
    bool setLanguage(const QString &code);
    // Replaces the program's translator (nullptr removes it).
    void setProgramTranslator(std::unique_ptr<QTranslator> translator);

    QTranslator *programTranslator() const { return m_programTranslator.get(); }
    QTranslator *qtTranslator() const { return m_qtTranslator.get(); }
    const QString &currentLanguage() const { return m_currentLanguage; }

    // The program translator's text for a Latin-1 source text in a context (no disambiguation,
    // number -1); a null text when there is no translator or no translation.
    QString translation(const char *context, const char *sourceText) const;

private:
    Ti18nSystem() = default;
    std::unique_ptr<QTranslator> m_programTranslator;
    std::unique_ptr<QTranslator> m_qtTranslator;
    QString m_currentLanguage = QStringLiteral("en_US");
};
