#pragma once
// A small school for the report tests: two classes, students with and without names (one linked to
// a second class, one never active) and a teacher, practice on two days, a test taken twice on its
// own and once inside a course, a course run, and the classes' syllabus, level and topic settings.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class TReportParams;

namespace reporttest {

enum : int {
    classYear7 = 1000005,
    userAnna = 1000100,   // Smith, Anna: practice, two test attempts, a course run
    userBob = 1000101,    // login name only: nothing done
    userCarl = 1000102,   // O'Brien: class 1, linked to Year 7; practice, the test inside the course
    userDora = 1000103,   // never active
    userTeacher = 1000110,
    courseNum = 1000001,
    testNum = 1000002
};

// Runs the fixture's statements; false with the failing statement and the error in `error`.
bool loadFixture(const QSqlDatabase &db, QString *error);

// One supplied report type over the fixture's school: its selection, title and column headings.
struct TypeCase
{
    int type;
    std::function<void(TReportParams &)> setup;
    QString title;
    QStringList headings;
    QString totalColumn;   // summed in the report footer, empty for none
};

// Every report type the program supplies, each with a selection that gives the fixture rows.
const QList<TypeCase> &typeCases();
// The parameters of a case, its statement built (a failure fails the calling test).
void buildParams(const TypeCase &c, TReportParams &params);

} // namespace reporttest
