/*
 * Ti18nSystem is a singleton created on first use that switches the interface language.
 * setLanguage loads the program and Qt translators and installs them into the application. It then
 * registers the lesson pack for that language, plus the en-US default pack once. The language list
 * comes from setApplicationLanguages, setAllowedLanguages narrows it to the school's codes,
 * updateLanguageNames translates and sorts its names, and fillLanguageCombo shows the entries that
 * isShown accepts. A help-language hook, stored apart from the instance, is told of every language
 * switch.
 */
#include "core/i18nsystem.h"

#include "core/mocktranslator.h"
#include "core/programsettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QResource>
#include <QTranslator>

#include <algorithm>

namespace i18nsystem_detail {
// Set by instance() on first call. destroyInstance deletes it and resets it to null, so a later
// instance() builds a fresh object.
Ti18nSystem *g_i18n = nullptr;

Ti18nSystem::HelpLanguageHook &helpLanguageHook()
{
    // A function-local static, so a hook can be set before any Ti18nSystem exists and outlives
    // destroyInstance.
    static Ti18nSystem::HelpLanguageHook hook;
    return hook;
}

void uninstall(std::unique_ptr<QTranslator> &translator)
{
    // The translator is removed from the application before it is destroyed. Without an
    // application there is no list to remove it from.
    if (translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

// A prefixed pack name ("lessons:...") as the file it names; QResource does not resolve prefixes.
// Empty when there is no such file.
QString resolvedPack(const QString &name)
{
    const QFileInfo info(name);
    return info.exists() ? info.absoluteFilePath() : QString();
}

// Registers a pack; the registered path, empty when it could not be registered.
QString registerPack(const QString &name)
{
    const QString path = resolvedPack(name);
    // A missing file and a failed registration both give an empty path, so unregisterPack later
    // skips it.
    if (path.isEmpty() || !QResource::registerResource(path))
        return QString();
    return path;
}

void unregisterPack(QString &path)
{
    if (!path.isEmpty())
        QResource::unregisterResource(path);
    // Cleared so that a second call, such as the destructor after a switch, does nothing.
    path.clear();
}
} // namespace i18nsystem_detail

bool TApplicationLanguage::isShown() const
{
    // With a school language list, only entries that setAllowedLanguages marked allowed are shown.
    // Otherwise every code is shown except those beginning "zh_".
    if (TProgramSettings::instance()->cloudProgram.restrictsLanguages())
        return allowed;
    return !code.startsWith(QLatin1String("zh_"));
}

Ti18nSystem *Ti18nSystem::instance()
{
    if (!i18nsystem_detail::g_i18n)
        i18nsystem_detail::g_i18n = new Ti18nSystem;
    return i18nsystem_detail::g_i18n;
}

void Ti18nSystem::destroyInstance()
{
    delete i18nsystem_detail::g_i18n;
    i18nsystem_detail::g_i18n = nullptr;
}

void Ti18nSystem::setHelpLanguageHook(HelpLanguageHook hook)
{
    i18nsystem_detail::helpLanguageHook() = std::move(hook);
}

Ti18nSystem::~Ti18nSystem()
{
    i18nsystem_detail::uninstall(m_programTranslator);
    i18nsystem_detail::uninstall(m_qtTranslator);
    i18nsystem_detail::unregisterPack(m_registeredLanguagePack);
    i18nsystem_detail::unregisterPack(m_registeredDefaultPack);
    m_languages.clear();
}

QString Ti18nSystem::dashedCode(const QString &code)
{
    QString dashed = code;
    return dashed.replace(QLatin1Char('_'), QLatin1Char('-'));
}

bool Ti18nSystem::setLanguage(const QString &code, bool force, const QString &programName)
{
    // The same code without force returns at once, before the hook runs.
    if (!force && code == m_currentLanguage)
        return true;
    // The hook runs before loading, so it is told of the code even when this call then fails and
    // returns false.
    if (const HelpLanguageHook &hook = i18nsystem_detail::helpLanguageHook())
        hook(programName, code);

    std::unique_ptr<QTranslator> program;
    std::unique_ptr<QTranslator> qt;
    if (code == QLatin1String("en_IV")) {
        program = std::make_unique<TMockTranslator>();
    } else {
        program = std::make_unique<QTranslator>();
        // For example, "de_DE" loads "i18n:vn_de_DE.qm". A failure for any other code returns
        // false and leaves the installed translators, the current code and the packs as they were.
        if (!program->load(QStringLiteral("i18n:vn_%1.qm").arg(code))) {
            if (code != QLatin1String("en_US"))
                return false;
            program.reset(); // the source texts are English
        }
        qt = std::make_unique<QTranslator>();
        // A missing Qt translation is not an error. Only the Qt translator is dropped.
        if (!qt->load(QStringLiteral("i18n:qt_%1.qm").arg(code)))
            qt.reset();
    }
    installTranslators(std::move(program), std::move(qt));
    m_currentLanguage = code;

    // The language pack: the previous one goes (its name stays), a language of its own registers.
    i18nsystem_detail::unregisterPack(m_registeredLanguagePack);
    const QString dashed = dashedCode(code);
    // "de_DE" gives "lessons:lessons-de-DE.rcc". For en_US nothing is registered, because the
    // default pack covers it.
    if (code != QLatin1String("en_US")) {
        m_languagePackFile = QStringLiteral("lessons:lessons-%1.rcc").arg(dashed);
        m_registeredLanguagePack = i18nsystem_detail::registerPack(m_languagePackFile);
    }
    // Set on the first switch even when registration fails, so the default pack is never tried
    // again.
    if (m_defaultPackFile.isEmpty()) {
        m_defaultPackFile = QStringLiteral("lessons:lessons-en-US.rcc");
        m_registeredDefaultPack = i18nsystem_detail::registerPack(m_defaultPackFile);
    }
    // "de_DE" gives ":/lessons/de-DE/" and "qrc:/lessons/de-DE/".
    m_lessonsFolder = QStringLiteral(":/lessons/%1/").arg(dashed);
    m_lessonsUrl = QStringLiteral("qrc") + m_lessonsFolder;
    return true;
}

void Ti18nSystem::installTranslators(std::unique_ptr<QTranslator> program, std::unique_ptr<QTranslator> qt)
{
    // Every window gets one language-change event per (un)installation; the removal comes first so
    // that a window never translates with the old and the new translator at once.
    i18nsystem_detail::uninstall(m_programTranslator);
    i18nsystem_detail::uninstall(m_qtTranslator);
    // A null pointer means no translator of that kind. Without an application the translators are
    // kept but not installed.
    m_programTranslator = std::move(program);
    m_qtTranslator = std::move(qt);
    if (QCoreApplication::instance()) {
        if (m_programTranslator)
            QCoreApplication::installTranslator(m_programTranslator.get());
        if (m_qtTranslator)
            QCoreApplication::installTranslator(m_qtTranslator.get());
    }
}

void Ti18nSystem::setProgramTranslator(std::unique_ptr<QTranslator> translator)
{
    // Only the program translator is replaced. The Qt translator and the current code stay.
    i18nsystem_detail::uninstall(m_programTranslator);
    m_programTranslator = std::move(translator);
    if (m_programTranslator && QCoreApplication::instance())
        QCoreApplication::installTranslator(m_programTranslator.get());
}

void Ti18nSystem::setApplicationLanguages(const QList<QPair<QString, QString>> &rows)
{
    // Each row is (code, stored name). The displayed name starts as the stored name until
    // updateLanguageNames translates it.
    m_languages.clear();
    for (const auto &row : rows) {
        TApplicationLanguage language;
        language.code = row.first;
        language.storedName = row.second;
        language.name = row.second;
        m_languages.append(language);
    }
    updateLanguageNames();
}

void Ti18nSystem::setAllowedLanguages(const QStringList &codes)
{
    // The loop runs backwards so that removeAt does not skip an entry. Entries without a stored
    // name, added by an earlier call, are dropped so that repeated calls do not pile up. An empty
    // code list allows every remaining entry.
    for (int i = m_languages.size() - 1; i >= 0; --i) {
        TApplicationLanguage &language = m_languages[i];
        if (language.storedName.isEmpty())
            m_languages.removeAt(i);
        else
            language.allowed = codes.isEmpty() || codes.contains(language.code, Qt::CaseInsensitive);
    }
    bool added = false;
    // Codes are matched without regard to case. A code the list lacks is added with only its code,
    // and later named "Language code …".
    for (const QString &code : codes) {
        const bool known = std::any_of(m_languages.cbegin(), m_languages.cend(), [&](const TApplicationLanguage &l) {
            return l.code.compare(code, Qt::CaseInsensitive) == 0;
        });
        if (known)
            continue;
        TApplicationLanguage language;
        language.code = code;
        m_languages.append(language);
        added = true;
    }
    if (added)
        updateLanguageNames();
}

void Ti18nSystem::updateLanguageNames()
{
    for (TApplicationLanguage &language : m_languages) {
        if (!language.storedName.isEmpty()) {
            const QByteArray source = language.storedName.toUtf8();
            // The database text context of the stored names.
            language.name = QCoreApplication::translate("g_language.language_name", source.constData());
        } else {
            language.name = tr("Language code %1").arg(language.code);
        }
    }
    std::sort(m_languages.begin(), m_languages.end(), [](const TApplicationLanguage &a, const TApplicationLanguage &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}

void Ti18nSystem::fillLanguageCombo(QComboBox *box) const
{
    box->clear();
    for (const TApplicationLanguage &language : m_languages)
        if (language.isShown())
            box->addItem(QIcon(), language.name, language.code);
}

QString Ti18nSystem::translation(const char *context, const char *sourceText) const
{
    // Before any successful switch, or for en_US without a translation file, this gives an empty
    // text, not the source text.
    if (!m_programTranslator)
        return QString();
    return m_programTranslator->translate(context, sourceText, nullptr, -1);
}
