#pragma once
// Reading what a printed report says. Header only; needs pdftotext on the PATH.
#include <QDateTime>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace velnor::test {

inline bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The text of the PDF file in reading order, white space simplified; empty when it cannot be read.
inline QString pdfText(const QString &file)
{
    QProcess pdftotext;
    pdftotext.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

// The time a report prints in its footer when made at `when`: the short date and time of the report's
// language (`language`, e.g. "EN") with the system's country, as a report run sets it.
inline QString reportStamp(const QString &language, const QDateTime &when)
{
    const QLocale system = QLocale::system();
    const QLocale locale(QLocale(language.left(2).toLower()).language(), system.script(), system.country());
    return locale.toString(when, locale.dateTimeFormat(QLocale::ShortFormat));
}

} // namespace velnor::test
