/*
 * Builds the two rhythm element pickers from the fixed Cell tables below: an image-button palette
 * on two stacked pages, and a check-box grid with image labels on two tabs. Each constructor walks
 * one table per page or tab. It files every widget under its element index, as the button group id
 * or as the slot in m_elementChecks and m_elementLabels, and every later call looks widgets up
 * that way. The palette sets its icons during construction, while the check-box grid loads its
 * pixmaps on its first show. Clicks leave by element index: the palette through the group's
 * idClicked, and the check boxes through elementClicked, which reads the index back from the
 * sender's object name.
 */
#include "leveledit/selectors/tselectrhythmelements.h"

#include "leveledit/selectors/rhythmelements.h"
#include "leveledit/selectors/selectorlayout.h"
#include "ui/uiutils.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace rhythmelementsuiimpl {

// An element's place in a grid; a negative index is a spacer (-1 a row gap, -2 a column gap).
struct Cell {
    // The element index, used as the button group id or the list slot; only buttonCompound uses -1
    // and -2 for spacers, and the check-box tables carry none, since their lambda indexes its
    // vectors with this value directly.
    int index;
    int row;
    int column;
    // The number of columns the cell covers; only elements 8 and 9 span two.
    int span;
};

// Simple-time palette page: 18 buttons in four rows. Together with buttonCompound it holds each of
// the 51 elements once.
const Cell buttonSimple[] = {
    {0, 0, 0, 1},  {1, 0, 1, 1},  {6, 0, 2, 1},  {2, 0, 3, 1},  {4, 0, 4, 1},  {5, 0, 5, 1},
    {26, 1, 0, 1}, {27, 1, 1, 1}, {31, 1, 2, 1}, {29, 1, 3, 1}, {32, 1, 4, 1}, {28, 1, 5, 1},
    {7, 2, 0, 1},  {3, 2, 1, 1},  {8, 2, 2, 2},  {9, 2, 4, 2},  {33, 3, 0, 1}, {30, 3, 1, 1}};

// Compound-time palette page: 33 buttons over rows 0 to 7. Rows 2 and 5 and columns 2 and 6 hold
// only spacers.
const Cell buttonCompound[] = {
    {10, 0, 0, 1}, {14, 0, 3, 1}, {13, 0, 4, 1}, {15, 0, 5, 1}, {23, 0, 7, 1}, {16, 0, 8, 1}, {22, 0, 9, 1},
    {40, 1, 0, 1}, {42, 1, 3, 1}, {43, 1, 4, 1}, {46, 1, 5, 1}, {41, 1, 7, 1}, {48, 1, 8, 1}, {49, 1, 9, 1},
    {-1, 2, 3, 1},
    {11, 3, 0, 1}, {-2, 3, 2, 1}, {12, 3, 4, 1}, {19, 3, 5, 1}, {24, 3, 8, 1}, {25, 3, 9, 1},
    {34, 4, 0, 1}, {37, 4, 3, 1}, {36, 4, 4, 1}, {-2, 4, 6, 1}, {38, 4, 8, 1},
    {-1, 5, 3, 1},
    {18, 6, 0, 1}, {21, 6, 3, 1}, {20, 6, 4, 1}, {17, 6, 9, 1},
    {39, 7, 0, 1}, {44, 7, 3, 1}, {35, 7, 5, 1}, {45, 7, 7, 1}, {50, 7, 8, 1}, {47, 7, 9, 1}};

// Simple-time check-box tab. With checkCompound it must give every index from 0 to 50 exactly
// once, because the constructor dereferences every slot of m_elementChecks and m_elementLabels.
const Cell checkSimple[] = {
    {0, 0, 0, 1},  {1, 0, 1, 1},  {3, 0, 2, 1},  {4, 0, 3, 1},  {5, 0, 4, 1},
    {6, 1, 0, 1},  {7, 1, 1, 1},  {26, 1, 2, 1}, {27, 1, 3, 1}, {28, 1, 4, 1},
    {29, 2, 0, 1}, {30, 2, 1, 1}, {31, 2, 2, 1}, {32, 2, 3, 1}, {33, 2, 4, 1},
    {2, 3, 0, 1},  {8, 3, 1, 2},  {9, 3, 3, 2}};

// Compound-time tab: 33 boxes in six rows, the last row starting at column 3.
const Cell checkCompound[] = {
    {11, 0, 0, 1}, {18, 0, 1, 1}, {10, 0, 2, 1}, {14, 0, 3, 1}, {13, 0, 4, 1}, {17, 0, 5, 1},
    {12, 1, 0, 1}, {20, 1, 1, 1}, {19, 1, 2, 1}, {21, 1, 3, 1}, {24, 1, 4, 1}, {23, 1, 5, 1},
    {15, 2, 0, 1}, {25, 2, 1, 1}, {35, 2, 2, 1}, {22, 2, 3, 1}, {46, 2, 4, 1}, {16, 2, 5, 1},
    {40, 3, 0, 1}, {34, 3, 1, 1}, {39, 3, 2, 1}, {42, 3, 3, 1}, {43, 3, 4, 1}, {41, 3, 5, 1},
    {36, 4, 0, 1}, {45, 4, 1, 1}, {37, 4, 2, 1}, {49, 4, 3, 1}, {38, 4, 4, 1}, {47, 4, 5, 1},
    {48, 5, 3, 1}, {44, 5, 4, 1}, {50, 5, 5, 1}};

// A page of the palette: a stacked page holding a title-less group box with the grid.
QGridLayout *palettePage(QStackedWidget *stack, const char *pageName, const char *pageLayout, const char *boxName,
                         const char *gridName)
{
    auto *page = new QWidget(stack);
    page->setObjectName(QLatin1String(pageName));
    auto *column = new QVBoxLayout(page);
    column->setObjectName(QLatin1String(pageLayout));
    column->setContentsMargins(0, 0, 0, 0);
    auto *box = new QGroupBox(page);
    box->setObjectName(QLatin1String(boxName));
    column->addWidget(box);
    auto *grid = new QGridLayout(box);
    grid->setObjectName(QLatin1String(gridName));
    // Pages are numbered in the order they are added, so the first call gives page 0, which
    // setSimpleTime shows for simple time.
    stack->addWidget(page);
    return grid;
}

QGridLayout *checkTab(QTabWidget *tabs, const char *tabName, const char *gridName, const QString &title)
{
    auto *tab = new QWidget(tabs);
    tab->setObjectName(QLatin1String(tabName));
    auto *grid = new QGridLayout(tab);
    grid->setObjectName(QLatin1String(gridName));
    // Tabs likewise take index 0 for the first call, and that tab is the one shown at start.
    tabs->addTab(tab, title);
    return grid;
}

// The index at the end of an object name: two digits when the one before the last is a digit.
int trailingIndex(const QString &name)
{
    // This handles indexes of up to two digits: "elementCheck7" ends in "k7", so it gives 7, and
    // "elementCheck42" gives 42.
    if (name.size() >= 2 && name.at(name.size() - 2).isDigit())
        return name.rightRef(2).toInt();
    return name.rightRef(1).toInt();
}

} // namespace rhythmelementsuiimpl

// ---- TSelectRhythmElementsBtn --------------------------------------------------------------------------

TSelectRhythmElementsBtn::TSelectRhythmElementsBtn(QWidget *parent) : QWidget(parent)
{
    using namespace rhythmelementsuiimpl;
    rhythmelements::ensureImages();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("formSelectRhythmElementsBtn"));
    resize(694, 259);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    column->addWidget(m_stack);
    QGridLayout *simple = palettePage(m_stack, "pageSimple", "verticalLayout_2", "elementsSimple", "gridLayout");
    QGridLayout *compound = palettePage(m_stack, "pageCompound", "verticalLayout_3", "elementsCompound", "gridLayout_2");
    // A spacer cell gets its spacer and returns; any other cell gets a button parented to the
    // page's group box and registered in the group under its element index.
    auto place = [this](QGridLayout *grid, const Cell &cell) {
        if (cell.index == -1) {
            // A row gap is 10 pixels of fixed height; the column gap below is 10 pixels of fixed
            // width.
            grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), cell.row, cell.column);
            return;
        }
        if (cell.index == -2) {
            grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), cell.row, cell.column);
            return;
        }
        auto *button = new QPushButton(grid->parentWidget());
        button->setObjectName(QStringLiteral("elementButton%1").arg(cell.index));
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        button->setProperty("style", QStringLiteral("btnBlank"));
        button->setText(QCoreApplication::translate("formSelectRhythmElementsBtn",
                                                    rhythmelements::code(cell.index).toLatin1().constData()));
        grid->addWidget(button, cell.row, cell.column, 1, cell.span);
        // The group id is the element index, so idClicked reports that index and elementButton
        // finds the button by it.
        m_buttonGroup.addButton(button, cell.index);
    };
    for (const Cell &cell : buttonSimple)
        place(simple, cell);
    for (const Cell &cell : buttonCompound)
        place(compound, cell);
    elementButton(8)->setEnabled(false);
    m_stack->setCurrentIndex(0);
    // Signal to signal: every click on any button, checkable or not, is re-emitted as
    // elementClicked with its index.
    connect(&m_buttonGroup, &QButtonGroup::idClicked, this, &TSelectRhythmElementsBtn::elementClicked);

    const qreal ratio = qApp->devicePixelRatio();
    // Each button loses its text here. A button whose image file is missing gets no icon and is
    // never made checkable, so it can be clicked but never checked.
    for (int index = 0; index < rhythmelements::elementCount; ++index) {
        QPushButton *button = elementButton(index);
        if (!button)
            continue;
        button->setText(QString());
        const QString path = rhythmelements::imagePath(index);
        const QIcon icon = QFile::exists(path) ? QIcon(path) : QIcon();
        if (icon.isNull())
            continue;
        // The icon's size, up to 100 by 100, is turned into logical pixels: a 60 by 40 image at
        // ratio 2 gives a 30 by 20 icon.
        const QSize actual = icon.actualSize(QSize(100, 100));
        button->setIconSize(QSize(int(std::lround(actual.width() / ratio)), int(std::lround(actual.height() / ratio))));
        button->setIcon(icon);
        button->setCheckable(true);
        button->setChecked(false);
        button->setFocusPolicy(Qt::NoFocus);
        selectorlayout::repolish(button);
    }
}

TSelectRhythmElementsBtn::~TSelectRhythmElementsBtn() = default;

QPushButton *TSelectRhythmElementsBtn::elementButton(int elementIndex) const
{
    return qobject_cast<QPushButton *>(m_buttonGroup.button(elementIndex));
}

void TSelectRhythmElementsBtn::setSimpleTime(bool simple)
{
    // Page indexes follow the palettePage call order: 0 is simple time, 1 is compound time.
    m_stack->setCurrentIndex(simple ? 0 : 1);
}

void TSelectRhythmElementsBtn::selectElement(int elementIndex)
{
    // The group has no button for an unknown index, so nothing happens then.
    if (QAbstractButton *button = m_buttonGroup.button(elementIndex))
        button->setChecked(true);
}

void TSelectRhythmElementsBtn::clearSelection()
{
    m_buttonGroup.uncheckAll();
}

void TSelectRhythmElementsBtn::setElementEnabled(int elementIndex, bool enabled)
{
    if (QAbstractButton *button = m_buttonGroup.button(elementIndex))
        button->setEnabled(enabled);
}

// ---- TSelectRhythmElements -----------------------------------------------------------------------------

TSelectRhythmElements::TSelectRhythmElements(QWidget *parent) : QWidget(parent)
{
    using namespace rhythmelementsuiimpl;
    rhythmelements::ensureImages();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("formSelectRhythmElements"));
    resize(701, 436);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    outer->addWidget(m_tabs, 0, 0);
    const char *const c = "formSelectRhythmElements";
    QGridLayout *simple = checkTab(m_tabs, "tabSimple", "gridLayoutSimple",
                                   QCoreApplication::translate(c, "Elements - Simple Time Signatures"));
    QGridLayout *compound = checkTab(m_tabs, "tabCompound", "gridLayout",
                                     QCoreApplication::translate(c, "Elements - Compound Time Signatures"));
    // Sized to every element so the lambda can store by index in any order; after the conversion
    // to lists, slot i holds element i.
    QVector<QCheckBox *> checks(rhythmelements::elementCount, nullptr);
    QVector<QLabel *> labels(rhythmelements::elementCount, nullptr);
    // Counts rows across both tabs to name their layouts: the first row's layout is
    // horizontalLayout, the third's is horizontalLayout_3.
    int layoutNumber = 0;
    auto place = [&](QGridLayout *grid, const Cell &cell) {
        auto *row = new QHBoxLayout;
        row->setObjectName(layoutNumber == 0 ? QStringLiteral("horizontalLayout")
                                             : QStringLiteral("horizontalLayout_%1").arg(layoutNumber + 1));
        ++layoutNumber;
        auto *box = new QCheckBox(grid->parentWidget());
        box->setObjectName(QStringLiteral("elementCheck%1").arg(cell.index));
        box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto *label = new QLabel(grid->parentWidget());
        label->setObjectName(QStringLiteral("elementLabel%1").arg(cell.index));
        label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        row->addWidget(box);
        row->addWidget(label);
        grid->addLayout(row, cell.row, cell.column, 1, cell.span);
        checks[cell.index] = box;
        labels[cell.index] = label;
    };
    for (const Cell &cell : checkSimple)
        place(simple, cell);
    for (const Cell &cell : checkCompound)
        place(compound, cell);
    m_elementChecks = checks.toList();
    m_elementLabels = labels.toList();
    for (int index = 0; index < rhythmelements::elementCount; ++index) {
        // Every box reports to the same slot, which finds the element through sender().
        connect(m_elementChecks.at(index), &QCheckBox::clicked, this, &TSelectRhythmElements::elementClicked);
        m_elementChecks.at(index)->setText(QString());
        m_elementLabels.at(index)->setText(QString());
    }
    m_tabs->setCurrentIndex(0);
}

TSelectRhythmElements::~TSelectRhythmElements() = default;

void TSelectRhythmElements::showEvent(QShowEvent *event)
{
    // Images load only on the first show; later shows keep the pixmaps already set.
    if (!m_imagesLoaded) {
        m_imagesLoaded = true;
        // A ratio of 2 or more picks the "@2x" files; a ratio of 1.5 still uses the plain ones.
        const QString suffix = devicePixelRatioOf(this) >= 2.0 ? QStringLiteral("@2x") : QString();
        for (int index = 0; index < rhythmelements::elementCount; ++index) {
            QPixmap pixmap;
            // A file that fails to load leaves its label empty.
            if (pixmap.load(rhythmelements::imagePath(index, suffix)))
                m_elementLabels.at(index)->setPixmap(pixmap);
        }
    }
    QWidget::showEvent(event);
}

void TSelectRhythmElements::setElementChecked(int elementIndex, bool checked)
{
    if (QCheckBox *box = elementCheck(elementIndex))
        box->setChecked(checked);
}

void TSelectRhythmElements::setElementEnabled(int elementIndex, bool enabled)
{
    if (QCheckBox *box = elementCheck(elementIndex))
        box->setEnabled(enabled);
}

bool TSelectRhythmElements::isElementChecked(int elementIndex) const
{
    const QCheckBox *box = elementCheck(elementIndex);
    return box && box->isChecked();
}

bool TSelectRhythmElements::isElementEnabled(int elementIndex) const
{
    const QCheckBox *box = elementCheck(elementIndex);
    return box && box->isEnabled();
}

int TSelectRhythmElements::simpleCheckedCount() const
{
    int count = 0;
    // Scans all elements and counts the checked ones that rhythmelements marks as simple time;
    // compoundCheckedCount does the same for compound time.
    for (int index = 0; index < rhythmelements::elementCount; ++index)
        if (rhythmelements::isSimpleTime(index) && isElementChecked(index))
            ++count;
    return count;
}

int TSelectRhythmElements::compoundCheckedCount() const
{
    int count = 0;
    for (int index = 0; index < rhythmelements::elementCount; ++index)
        if (rhythmelements::isCompoundTime(index) && isElementChecked(index))
            ++count;
    return count;
}

void TSelectRhythmElements::elementClicked()
{
    // When both boxes are checked, which setElementChecked allows, the triplet wins: off becomes
    // 10, so box 10 is disabled and cleared.
    if (!m_elementsIndependent) {
        QCheckBox *triplet = m_elementChecks.at(7);
        QCheckBox *quavers = m_elementChecks.at(10);
        if (triplet->isChecked() || quavers->isChecked()) {
            const int off = triplet->isChecked() ? 10 : 7;
            m_elementLabels.at(off)->setEnabled(false);
            m_elementChecks.at(off)->setEnabled(false);
            m_elementChecks.at(off)->setChecked(false);
        } else {
            // When neither box is checked, both boxes and their labels become usable again.
            for (int index : {7, 10}) {
                m_elementChecks.at(index)->setEnabled(true);
                m_elementLabels.at(index)->setEnabled(true);
            }
        }
    }
    // sender() is null when the slot is called directly, and then no signal goes out; a click on
    // box "elementCheck10" emits 10.
    if (const QObject *box = sender())
        emit customElementClicked(rhythmelementsuiimpl::trailingIndex(box->objectName()));
}
