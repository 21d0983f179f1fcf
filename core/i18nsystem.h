#pragma once
// The interface language of the process: the program's own translator and Qt's for the current
// language (or the mock translator of "en_IV"), the language's lesson pack with its folder and URL,
// and the edition's application languages, narrowed by a cloud school's allowed list.
#include "core/taskresult.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QTranslator;

class TApplicationLanguage
{
public:
    QString code;
    QString name;       // shown to the user (translated)
    QString storedName; // g_language.language_name; empty for a code only a cloud list supplied
    bool allowed = true;

    // Whether the language is offered: a restricting cloud entry decides by the allowed flag;
    // otherwise every language but Chinese ("zh_") is offered.
    bool isShown() const;
};

class Ti18nSystem : public QObject
{
    Q_OBJECT
public:
    static Ti18nSystem *instance();
    static void destroyInstance();
    ~Ti18nSystem() override;

    // Called first by every switch that runs (program name, language code): the help system follows
    // the language. Installed by the shell.
    using HelpLanguageHook = std::function<void(const QString &programName, const QString &code)>;
    static void setHelpLanguageHook(HelpLanguageHook hook);

    // Switches the interface language (see the translation system's rules): false, with nothing
    // changed but the help language, when the program's translation of a language other than "en_US"
    // cannot be loaded.
    bool setLanguage(const QString &code, bool force = true, const QString &programName = QString());
    // Replaces the program's translator (nullptr removes it).
    void setProgramTranslator(std::unique_ptr<QTranslator> translator);

    // Reads the edition's languages (g_application_language left-joined to g_language); defined with
    // the shell (app/applicationlanguages.cpp), which has the query wrapper.
    [[nodiscard]] bool loadApplicationLanguages(TTaskResult &result, const QSqlDatabase &connection, int edition);
    // Replaces the list as loadApplicationLanguages does, from (code, stored name) rows.
    void setApplicationLanguages(const QList<QPair<QString, QString>> &rows);
    void setAllowedLanguages(const QStringList &codes);
    void updateLanguageNames();
    void fillLanguageCombo(QComboBox *box) const;

    QTranslator *programTranslator() const { return m_programTranslator.get(); }
    QTranslator *qtTranslator() const { return m_qtTranslator.get(); }
    const QString &currentLanguage() const { return m_currentLanguage; }
    const QList<TApplicationLanguage> &languages() const { return m_languages; }
    const QString &languagePackFile() const { return m_languagePackFile; }
    const QString &defaultPackFile() const { return m_defaultPackFile; }
    const QString &lessonsFolder() const { return m_lessonsFolder; }
    const QString &lessonsUrl() const { return m_lessonsUrl; }
    bool languagePackRegistered() const { return !m_registeredLanguagePack.isEmpty(); }
    bool defaultPackRegistered() const { return !m_registeredDefaultPack.isEmpty(); }

    // The program translator's text for a Latin-1 source text in a context (no disambiguation,
    // number -1); a null text when there is no translator or no translation.
    QString translation(const char *context, const char *sourceText) const;

    // "en_US" -> "en-US".
    static QString dashedCode(const QString &code);

private:
    Ti18nSystem() = default;
    void installTranslators(std::unique_ptr<QTranslator> program, std::unique_ptr<QTranslator> qt);

    std::unique_ptr<QTranslator> m_programTranslator;
    std::unique_ptr<QTranslator> m_qtTranslator;
    QString m_languagePackFile;
    QString m_defaultPackFile;
    QString m_registeredLanguagePack; // resolved paths of the registered packs, empty when none
    QString m_registeredDefaultPack;
    QString m_lessonsFolder = QStringLiteral(":/lessons/en-US/");
    QString m_lessonsUrl = QStringLiteral("qrc:/lessons/en-US/");
    QList<TApplicationLanguage> m_languages;
    QString m_currentLanguage = QStringLiteral("en_US");
};
