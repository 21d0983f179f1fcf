#pragma once
// One program entry of the cloud session reply: the content packs the school bought for the program
// and what they allow. Without content packs nothing is restricted; the "custom_*" flags say whether
// a school's own courses, syllabi and tests are offered (true when the reply says nothing). The settings
// hold the running program's entry.
#include <QString>
#include <QStringList>
#include <QVector>

class QDomElement;
class QXmlStreamAttributes;

class TCloudProgramInfo
{
public:
    TCloudProgramInfo() = default;

    // Fills the entry from the attributes of a program element of the session reply.
    void readAttributes(const QXmlStreamAttributes &attributes);
    void readElement(const QDomElement &element);

    bool restrictsCourses() const { return !contentPackNames.isEmpty(); }
    bool restrictsSyllabi() const { return !contentPackNames.isEmpty(); }
    bool restrictsTests() const { return !contentPackNames.isEmpty(); }
    bool isCourseAllowed(int number) const { return !restrictsCourses() || allowedCourses.contains(number); }
    bool isTestAllowed(int number) const { return !restrictsTests() || allowedTests.contains(number); }
    bool allowsSyllabus(int number) const { return !restrictsSyllabi() || allowedSyllabi.contains(number); }
    // Whether the school allows only some interface languages (its list is not empty).
    bool restrictsLanguages() const { return !allowedLanguages.isEmpty(); }
    QString allowedCoursesSql(const QString &column) const;
    QString allowedTestsSql(const QString &column) const;

    // The edition the entry is for ("programid"); -1 when the reply names none, as in a default entry.
    qint32 programId = -1;
    QString contentPackNames;
    QVector<int> allowedCourses;
    QVector<int> allowedSyllabi;
    QVector<int> allowedTests;
    bool customCourses = true;
    bool customSyllabi = true;
    bool customTests = true;
    // "show_help" (true unless the reply says otherwise) and "allowed_languages" (codes separated by
    // ",", each trimmed, empty ones dropped).
    bool showHelp = true;
    QStringList allowedLanguages;
    // What the pages offer, each true unless the reply says otherwise: the topics' custom levels
    // ("custom_levels"), the page and menu "show" flags, and the results and starts the student's home
    // page offers ("checkres_*", "user_start_*").
    bool customLevels = true;
    bool showCourses = true;
    bool showLessons = true;
    bool showTests = true;
    bool showReports = true;
    bool showMessages = true;
    bool showNotationEditor = true;
    bool showLibrary = true;
    bool checkResultsPractise = true;
    bool checkResultsTest = true;
    bool checkResultsCourse = true;
    bool userStartCourse = true;
    bool userStartTest = true;

private:
    static QString allowedSql(const QString &column, const QVector<int> &allowed);
};
