#pragma once
// The click rules shared by the check-box list and the check-box table: a press makes the row under
// the mouse current; a left release on the row that was already current toggles its check box, and a
// release on an unchecked row checks it.
#include <QEvent>
#include <QMouseEvent>

// Filters one viewport event of `view` (a QListWidget or QTableWidget kind with a static
// isItemChecked()); `pressFlag` carries the press over to the release. True when the event was used.
template <class View>
bool checkOnClickFilter(View *view, QEvent *event, bool &pressFlag)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        auto *it = view->itemAt(me->pos());
        pressFlag = it && it == view->currentItem() && me->button() == Qt::LeftButton;
        view->setCurrentItem(it);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        auto *it = view->itemAt(me->pos());
        if (it && me->button() == Qt::LeftButton) {
            if (pressFlag) {
                it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                return true;
            }
            if (!View::isItemChecked(it)) {
                it->setCheckState(Qt::Checked);
                return true;
            }
        }
    }
    return false;
}
