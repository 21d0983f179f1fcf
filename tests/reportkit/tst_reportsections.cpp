// Sections, groups and the running aggregates of variables.
#include "reportkit/reportgroup.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportvariable.h"
#include "support/testmain.h"

#include <QTest>

#include <limits>

#include <cmath>

namespace {
// One step of a variable: a value taken with a mode.
struct Step
{
    QVariant value;
    int mode;
};
} // namespace
// Registering the list type lets QList<Step> serve as a column type in aggregates_data and be read
// back by QFETCH in aggregates.
Q_DECLARE_METATYPE(QList<Step>)

class ReportSectionsTest : public QObject
{
    Q_OBJECT
private slots:
    // A title joins the type's name with an id in brackets. A group section takes its id from the
    // group's detail and the group's own id, joined by a dot. A group section without a group, and
    // a Custom section, gives the bare name; an unknown type gives empty text.
    void sectionTitles()
    {
        RKReportSection detail;
        detail.setType(RKReportSection::Detail);
        detail.setId("Detail1");
        QCOMPARE(detail.sectionTitle(), QString("Detail [Detail1]"));
        RKReportGroup group;
        group.setGroupId("g1");
        group.setDetail(&detail);
        RKReportSection footer;
        footer.setType(RKReportSection::GroupFooter);
        QCOMPARE(footer.sectionTitle(), QString("Group footer"));
        footer.setGroup(&group);
        QCOMPARE(footer.sectionTitle(), QString("Group footer [Detail1.g1]"));
        footer.setType(RKReportSection::GroupHeader);
        QCOMPARE(footer.sectionTitle(), QString("Group header [Detail1.g1]"));
        RKReportSection section;
        QCOMPARE(section.type(), int(RKReportSection::Custom));
        QCOMPARE(section.sectionTitle(), QString("Custom section"));
        section.setType(RKReportSection::ReportFooter);
        QCOMPARE(section.sectionTitle(), QString("Report footer"));
        // 42 is not a known section type, so the title comes back empty.
        section.setType(42);
        QCOMPARE(section.sectionTitle(), QString());
    }

    // With snapping on, the expected values follow a step of 6: 8.9 is about 1.48 steps, so it
    // goes to 6, and 10 is about 1.67 steps, so it goes to 12. An exact half step, 9 or -9, goes
    // toward zero. With snapping off, the fraction is cut toward zero.
    void gridSnapping_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("on");
        QTest::addColumn<double>("snapped");
        QTest::newRow("8.9") << 8.9 << true << 6.0;
        QTest::newRow("exact half stays") << 9.0 << true << 6.0;
        QTest::newRow("10") << 10.0 << true << 12.0;
        QTest::newRow("-10") << -10.0 << true << -12.0;
        QTest::newRow("-9") << -9.0 << true << -6.0;
        QTest::newRow("on the grid") << 18.0 << true << 18.0;
        QTest::newRow("off truncates") << 8.9 << false << 8.0;
        QTest::newRow("off negative") << -8.9 << false << -8.0;
    }
    void gridSnapping()
    {
        QFETCH(double, x);
        QFETCH(bool, on);
        QFETCH(double, snapped);
        RKReportSection section;
        section.setSnapToGridX(on);
        section.setSnapToGridY(on);
        QCOMPARE(section.snapX(x), snapped);
        QCOMPARE(section.snapPoint(QPointF(x, x)), QPointF(snapped, snapped));
        // A grid step of 0 leaves only the cut toward zero, whether snapping is on or off.
        section.setGridX(0);
        QCOMPARE(section.snapX(x), double(int(x)));
    }

    // A new group counts as changed and holds its marker value. Values are compared with case: A,
    // A, B, b, b gives a change, none, a change ("B" to "b"), then none. After reset, a repeated
    // "b" counts as a change again.
    void groupChanges()
    {
        RKReportGroup group;
        QVERIFY(group.isChanged());
        QCOMPARE(group.currentValue(), QString("**CC**"));
        QList<bool> changes;
        for (const char *value : {"A", "A", "B", "b", "b"}) {
            group.checkValue(value);
            changes << group.isChanged();
        }
        QCOMPARE(changes, (QList<bool>{true, false, true, true, false}));
        group.reset();
        group.checkValue("b");
        QVERIFY(group.isChanged());
    }

    // A new variable is a count of data type 1 with value 0. Names are taken in any case and given
    // back in upper case, with each name's position in the list as its code. Naming "system" gives
    // code 0, while code 6 is named SYSTEM; code 9 has no name. Scope names are read the same way
    // and given back capitalised, with group as 2 and detail as 0.
    void functionAndScopeNames()
    {
        RKReportVariable variable;
        QCOMPARE(variable.dataType(), 1);
        QCOMPARE(variable.value(), QVariant(0));
        const QStringList names = {"COUNT", "SUM", "AVERAGE", "STD", "MIN", "MAX"};
        for (int code = 0; code < names.size(); ++code) {
            variable.setFuncTypeName(names.at(code).toLower());
            QCOMPARE(variable.funcType(), code);
            QCOMPARE(variable.funcTypeName(), names.at(code));
        }
        variable.setFuncTypeName("system");
        QCOMPARE(variable.funcType(), 0);
        variable.setFuncType(6);
        QCOMPARE(variable.funcTypeName(), QString("SYSTEM"));
        variable.setFuncType(9);
        QCOMPARE(variable.funcTypeName(), QString());
        variable.setScopeName("group");
        QCOMPARE(variable.scope(), 2);
        QCOMPARE(variable.scopeName(), QString("Group"));
        variable.setScopeName("PAGE");
        QCOMPARE(variable.scopeName(), QString("Page"));
        variable.setScopeName("detail");
        QCOMPARE(variable.scope(), 0);
    }

    // Results after reset and the given steps; an invalid expected value means "no value".
    void aggregates_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<double>("initValue");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QVariant>("expected");
        // Each step either takes a row's value, takes a value back, or gives a taken value again.
        const int take = RKReportVariable::TakeRow, back = RKReportVariable::TakeBack,
                  again = RKReportVariable::GiveAgain;
        // A count counts every row taken, whatever its value, an invalid one included.
        QTest::newRow("count") << 0 << 0.0 << QList<Step>{{"x", take}, {QVariant(), take}, {1, take}} << QVariant(3);
        QTest::newRow("count with start") << 0 << 10.0 << QList<Step>{{1, take}} << QVariant(11);
        QTest::newRow("count taken back") << 0 << 0.0 << QList<Step>{{1, take}, {1, take}, {1, back}} << QVariant(1);
        // Text that reads as a number adds as that number: 2 + 3 + "4" = 9, and taking 3 back
        // gives 6. Text that is no number adds 0.
        QTest::newRow("sum with text") << 1 << 0.0 << QList<Step>{{2, take}, {3, take}, {"4", take}} << QVariant(9.0);
        QTest::newRow("sum taken back") << 1 << 0.0 << QList<Step>{{2, take}, {3, take}, {"4", take}, {3, back}}
                                        << QVariant(6.0);
        QTest::newRow("sum of no number") << 1 << 0.0 << QList<Step>{{"abc", take}} << QVariant(0.0);
        // 2 taken, taken back, then given again leaves 2.
        QTest::newRow("sum given again") << 1 << 0.0 << QList<Step>{{2, take}, {2, back}, {2, again}} << QVariant(2.0);
        QTest::newRow("average") << 2 << 0.0 << QList<Step>{{1, take}, {2, take}} << QVariant(1.5);
        // Taking 2 back from 1 and 2 leaves one row, so the average is 1. With no rows left the
        // average has no value rather than dividing by zero.
        QTest::newRow("average back") << 2 << 0.0 << QList<Step>{{1, take}, {2, take}, {2, back}} << QVariant(1.0);
        QTest::newRow("average of nothing") << 2 << 0.0 << QList<Step>{} << QVariant();
        QTest::newRow("average taken back to nothing") << 2 << 0.0 << QList<Step>{{4, take}, {4, back}} << QVariant();
        // The mean of the eight values is 5 and their squared deviations sum to 32. 32 / 8 = 4
        // gives 2, so the spread is divided by the row count, not the count less one.
        QList<Step> eight;
        for (int v : {2, 4, 4, 4, 5, 5, 7, 9})
            eight << Step{v, take};
        QTest::newRow("std") << 3 << 0.0 << eight << QVariant(2.0);
        QTest::newRow("std of nothing") << 3 << 0.0 << QList<Step>{} << QVariant(0.0);
        // With 100 taken back, 1 and 3 remain: mean 2, variance 1, deviation 1.
        QTest::newRow("std taken back")
            << 3 << 0.0 << QList<Step>{{1, take}, {3, take}, {100, take}, {100, back}} << QVariant(1.0);
        QTest::newRow("min") << 4 << 0.0 << QList<Step>{{5, take}, {-2, take}, {7, take}} << QVariant(-2.0);
        QTest::newRow("min of nothing") << 4 << 0.0 << QList<Step>{} << QVariant();
        QTest::newRow("min all positive") << 4 << 0.0 << QList<Step>{{5, take}, {3, take}} << QVariant(3.0);
        // Taking 3 back does not undo the minimum, which stays at 3.
        QTest::newRow("min not undone") << 4 << 0.0 << QList<Step>{{5, take}, {3, take}, {3, back}} << QVariant(3.0);
        QTest::newRow("max") << 5 << 0.0 << QList<Step>{{5, take}, {9, take}, {7, take}} << QVariant(9.0);
        QTest::newRow("max all negative") << 5 << 0.0 << QList<Step>{{-3, take}, {-5, take}} << QVariant(-3.0);
        QTest::newRow("max of nothing") << 5 << 0.0 << QList<Step>{} << QVariant();
        // For a maximum, a start of 10 acts as a floor: lower rows leave 10, and 12 passes it.
        QTest::newRow("max from a start") << 5 << 10.0 << QList<Step>{{-3, take}, {4, take}} << QVariant(10.0);
        QTest::newRow("max above a start") << 5 << 10.0 << QList<Step>{{12, take}} << QVariant(12.0);
        QTest::newRow("max start alone") << 5 << 10.0 << QList<Step>{} << QVariant(10.0);
        // A system variable ignores the rows taken.
        QTest::newRow("system") << 6 << 0.0 << QList<Step>{{5, take}} << QVariant(0.0);
    }
    void aggregates()
    {
        QFETCH(int, function);
        QFETCH(double, initValue);
        QFETCH(QList<Step>, steps);
        QFETCH(QVariant, expected);
        RKReportVariable variable;
        variable.setFuncType(function);
        variable.setInitValue(initValue);
        // reset applies the start given just before, so it must come after setInitValue.
        variable.reset();
        for (const Step &step : steps)
            variable.update(step.value, step.mode);
        const QVariant value = variable.value();
        // The rows with no value expect an invalid result whose text is empty.
        if (!expected.isValid()) {
            QVERIFY2(!value.isValid(), qPrintable(value.toString()));
            QCOMPARE(value.toString(), QString());
            return;
        }
        QVERIFY(value.isValid());
        // Checking that the result is finite catches a division by a row count of zero that yields
        // NaN or infinity.
        QVERIFY2(std::isfinite(value.toDouble()), qPrintable(value.toString()));
        QVERIFY2(qAbs(value.toDouble() - expected.toDouble()) < 1e-9, qPrintable(value.toString()));
        QCOMPARE(variable.dataType(), 1);
    }

    void lastValueAndRestore()
    {
        // Sum steps: 4 taken, then 1 taken back, leaves 3. lastValue stays the row's 4, not the
        // value taken back. Giving it again adds 4 for 7. setNumericValue then replaces the total.
        RKReportVariable sum;
        sum.setFuncType(RKReportVariable::Sum);
        sum.reset();
        sum.update(4, RKReportVariable::TakeRow);
        sum.update(1, RKReportVariable::TakeBack);
        QCOMPARE(sum.lastValue(), QVariant(4));
        sum.updateWithLastValue(RKReportVariable::GiveAgain);
        QCOMPARE(sum.value().toDouble(), 7.0);
        sum.setNumericValue(2.5);
        QCOMPARE(sum.value(), QVariant(2.5));

        // A count keeps whole numbers: a start of 3.9 becomes 3, and a set value of 8.7 becomes 8.
        RKReportVariable count;
        count.setInitValue(3.9);
        QCOMPARE(count.initValue(), 3.0);
        count.setNumericValue(8.7);
        QCOMPARE(count.value(), QVariant(8));

        // The default start of a minimum is the largest double, so the first row always lowers it.
        // A value set after reset serves as the running minimum: 6 does not replace 4.
        RKReportVariable minimum;
        minimum.setFuncType(RKReportVariable::Min);
        QCOMPARE(minimum.initValue(), 1.79769e308);
        minimum.reset();
        minimum.setNumericValue(4);
        minimum.update(6, RKReportVariable::TakeRow);
        QCOMPARE(minimum.value().toDouble(), 4.0);
    }

    // A definition may give a count any start: one past the range of a count stays at its end (and
    // counting on does not pass it), one that is no number starts at 0.
    void countStartsOutOfRange_data()
    {
        // Starts are clamped into the int range, with infinity counting as past the top and NaN
        // giving 0. 2147483647.9 is cut to the top, and -2147483648.9 to the bottom.
        QTest::addColumn<double>("initValue");
        QTest::addColumn<int>("start");
        constexpr int most = std::numeric_limits<int>::max();
        constexpr int least = std::numeric_limits<int>::min();
        QTest::newRow("1.1e64") << 1.1e64 << most;
        QTest::newRow("-1.1e64") << -1.1e64 << least;
        QTest::newRow("just past the top") << 2147483648.5 << most;
        QTest::newRow("the top") << 2147483647.9 << most;
        QTest::newRow("the bottom") << -2147483648.9 << least;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << most;
        QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << 0;
    }
    void countStartsOutOfRange()
    {
        QFETCH(double, initValue);
        QFETCH(int, start);
        RKReportVariable count;
        count.setInitValue(initValue);
        QCOMPARE(count.initValue(), double(start));
        count.reset();
        QCOMPARE(count.count(), start);
        if (start != 0) {
            // A step further past the clamped end, up at the top or back at the bottom, must leave
            // the count where it is rather than wrap around.
            count.update(1, start > 0 ? RKReportVariable::TakeRow : RKReportVariable::TakeBack);
            QCOMPARE(count.count(), start);
            QCOMPARE(count.value(), QVariant(start));
        }
        // setNumericValue applies the same clamp as setInitValue.
        count.setNumericValue(initValue);
        QCOMPARE(count.value(), QVariant(start));

        // Other functions keep the start as given; their row count stays in range as well.
        RKReportVariable average;
        average.setFuncType(RKReportVariable::Average);
        average.setInitValue(initValue);
        average.reset();
        QCOMPARE(average.count(), start);
    }
};
VELNOR_TEST_CLASS(ReportSectionsTest);

#include "tst_reportsections.moc"
