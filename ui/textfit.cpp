#include "ui/textfit.h"

#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

int headerTextWidth(const QHeaderView *header, int logicalIndex)
{
    if (!header || logicalIndex < 0 || logicalIndex >= header->count())
        return 0;
    // The header's own measure of the section, as it would size it to its contents.
    return header->sectionSizeHint(logicalIndex);
}

void fitSectionToHeaderText(QHeaderView *header, int logicalIndex)
{
    const int width = headerTextWidth(header, logicalIndex);
    if (header && header->sectionSize(logicalIndex) < width)
        header->resizeSection(logicalIndex, width);
}

void fitSectionsToHeaderTexts(QHeaderView *header)
{
    if (!header || header->orientation() != Qt::Horizontal || !header->model())
        return;
    const int last = header->count() - 1;
    int stretchShortfall = 0;
    for (int i = 0; i <= last; ++i) {
        if (header->isSectionHidden(i))
            continue;
        if (header->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty())
            continue;
        const int needed = headerTextWidth(header, i);
        const int shortfall = needed - header->sectionSize(i);
        if (shortfall <= 0)
            continue;
        const QHeaderView::ResizeMode mode = header->sectionResizeMode(i);
        const bool stretched = mode == QHeaderView::Stretch || (i == last && header->stretchLastSection());
        if (stretched)
            stretchShortfall += shortfall;
        else if (mode == QHeaderView::Fixed || mode == QHeaderView::Interactive)
            header->resizeSection(i, needed);
    }
    // Stretched sections share the view's width: the view asks its window for the width they lack.
    auto *view = qobject_cast<QWidget *>(header->parent());
    if (stretchShortfall > 0 && view && view->isVisible())
        view->setMinimumWidth(view->width() + stretchShortfall);
}

namespace {
constexpr const char *kWatched = "velnor-header-fit";

void watch(QHeaderView *header)
{
    if (header->property(kWatched).toBool())
        return;
    header->setProperty(kWatched, true);
    // Refit once the change is complete (texts and widths are often set in several steps).
    auto later = [h = QPointer<QHeaderView>(header)] {
        QTimer::singleShot(0, h, [h] { fitSectionsToHeaderTexts(h); });
    };
    QObject::connect(header, &QHeaderView::sectionCountChanged, header, later);
    QObject::connect(header, &QHeaderView::geometriesChanged, header, later);
    if (QAbstractItemModel *m = header->model())
        QObject::connect(m, &QAbstractItemModel::headerDataChanged, header, later);
}
} // namespace

void fitDateTimeEditToTexts(QDateTimeEdit *edit)
{
    if (!edit)
        return;
    auto *field = edit->findChild<QLineEdit *>();
    if (!field)
        return;
    edit->ensurePolished();
    // Every weekday and month name the format can show, in the field's own font.
    const QFontMetrics metrics(field->font());
    int text = 0;
    for (int month = 1; month <= 12; ++month)
        for (int day = 22; day <= 28; ++day) {
            const QDateTime sample(QDate(2026, month, day), QTime(22, 58, 58));
            text = qMax(text, metrics.horizontalAdvance(edit->locale().toString(sample, edit->displayFormat())));
        }
    // What the style puts beside the text field (frame, arrow, buttons) as laid out now.
    const int beside = qMax(0, edit->width() - field->width());
    const int needed = text + beside + 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    if (edit->minimumWidth() < needed)
        edit->setMinimumWidth(needed);
}

void keepTextsWhole(QWidget *root)
{
    if (!root)
        return;
    const auto edits = root->findChildren<QDateTimeEdit *>();
    for (QDateTimeEdit *edit : edits)
        if (edit->isVisibleTo(root))
            fitDateTimeEditToTexts(edit);
    const auto headers = root->findChildren<QHeaderView *>();
    for (QHeaderView *header : headers) {
        if (header->orientation() != Qt::Horizontal)
            continue;
        watch(header);
        fitSectionsToHeaderTexts(header);
    }
}
