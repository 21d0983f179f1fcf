#include "core/i18nsystem.h"

#include <QCoreApplication>
#include <QTranslator>

namespace i18nsystem_detail {
Ti18nSystem *g_i18n = nullptr;

void uninstall(std::unique_ptr<QTranslator> &translator)
{
    if (translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}
} // namespace i18nsystem_detail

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

Ti18nSystem::~Ti18nSystem()
{
    i18nsystem_detail::uninstall(m_programTranslator);
    i18nsystem_detail::uninstall(m_qtTranslator);
}

bool Ti18nSystem::setLanguage(const QString &code)
{
    i18nsystem_detail::uninstall(m_programTranslator);
    i18nsystem_detail::uninstall(m_qtTranslator);
    m_currentLanguage = code;
    if (code == QLatin1String("en_US"))
        return true;
    auto program = std::make_unique<QTranslator>();
    if (!program->load(QStringLiteral("i18n:vn_%1.qm").arg(code))) {
        m_currentLanguage = QStringLiteral("en_US");
        return false;
    }
    setProgramTranslator(std::move(program));
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("i18n:qt_%1.qm").arg(code))) {
        QCoreApplication::installTranslator(qt.get());
        m_qtTranslator = std::move(qt);
    }
    return true;
}

void Ti18nSystem::setProgramTranslator(std::unique_ptr<QTranslator> translator)
{
    i18nsystem_detail::uninstall(m_programTranslator);
    m_programTranslator = std::move(translator);
    if (m_programTranslator && QCoreApplication::instance())
        QCoreApplication::installTranslator(m_programTranslator.get());
}

QString Ti18nSystem::translation(const char *context, const char *sourceText) const
{
    if (!m_programTranslator)
        return QString();
    return m_programTranslator->translate(context, sourceText, nullptr, -1);
}
