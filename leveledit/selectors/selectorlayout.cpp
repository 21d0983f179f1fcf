/*
 * Helpers called after a selector widget changes: resize it to its content unless a size policy is
 * Fixed, and re-polish it so a changed "style" property applies.
 */
#include "leveledit/selectors/selectorlayout.h"

#include <QStyle>
#include <QWidget>

namespace selectorlayout {

void applyResizeRule(QWidget *widget)
{
    const QSizePolicy policy = widget->sizePolicy();
    if (policy.horizontalPolicy() != QSizePolicy::Fixed && policy.verticalPolicy() != QSizePolicy::Fixed)
        widget->adjustSize();
}

void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace selectorlayout
