#pragma once
// Clicking buttons as a user does. Header only.
#include <QTest>
#include <QWidget>

namespace velnor::test {

// Clicks a check box or radio button on its indicator: the middle of a button laid out wider than
// its text is no part of it.
inline void clickButton(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(qMin(8, button->width() / 2), button->height() / 2));
}

} // namespace velnor::test
