/*
 * Provides two widgets: a list and a labelled check box. The list re-emits Qt's row and item
 * changes as its own itemSelected and itemToggled signals, which stay silent while the updating
 * flag is set. Mouse events on its viewport go through checkOnClickFilter, and m_pressFlag holds
 * the press state until the release. The wrapper puts a check box and a word-wrapping TLabelWidget
 * side by side in a grid. It emits clicked whether the box itself or its label was clicked.
 */
#include "uiwidgets/tcheckboxlist.h"

#include "uiwidgets/tcheckonclick.h"
#include "uiwidgets/tlabelwidget.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QEvent>

TCheckBoxList::TCheckBoxList(QWidget *parent) : TListWidget(parent)
{
    // Held true until the end of construction, so the slots below report nothing while the widget
    // is being set up.
    updating = true;
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFocusPolicy(Qt::StrongFocus);
    // A disabled list still shows its current row, in the inactive highlight colour.
    QPalette pal = palette();
    pal.setBrush(QPalette::Disabled, QPalette::Highlight, QBrush(pal.color(QPalette::Inactive, QPalette::Highlight)));
    setPalette(pal);
    m_checkOnClick = true;
    // Mouse presses and releases on items arrive at the viewport, not at the list, so the filter
    // is installed there; eventFilter checks for that object.
    viewport()->installEventFilter(this);
    connect(this, &QListWidget::currentRowChanged, this, &TCheckBoxList::list_currentRowChanged);
    connect(this, &QListWidget::itemChanged, this, &TCheckBoxList::list_itemChanged);
    updating = false;
}

TCheckBoxList::~TCheckBoxList() = default;

QSize TCheckBoxList::sizeHint() const
{
    // A 20 by 20 hint with the Preferred policy lets the layout grow the list into whatever space
    // it has.
    return QSize(20, 20);
}

void TCheckBoxList::list_currentRowChanged(int row)
{
    if (!updating)
        emit itemSelected(row);
}

void TCheckBoxList::list_itemChanged(QListWidgetItem *item)
{
    // A null item has no row to report, so it is skipped.
    if (!updating && item)
        emit itemToggled(row(item), isItemChecked(item));
}

bool TCheckBoxList::eventFilter(QObject *watched, QEvent *event)
{
    // Only viewport events of an enabled list with check-on-click on follow the click rules;
    // everything else takes the base path.
    if (watched != viewport() || !isEnabled() || !m_checkOnClick)
        return TListWidget::eventFilter(watched, event);
    // A consumed release has already changed the check state, so it is not passed on and the base
    // view does not act on the same click.
    if (checkOnClickFilter(this, event, m_pressFlag))
        return true;
    return TListWidget::eventFilter(watched, event);
}

// TCheckBoxWrap

TCheckBoxWrap::TCheckBoxWrap(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("checkBoxWrap"));
    resize(88, 17);
    QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_horizontalLayout = new QHBoxLayout();
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_checkBox = new QCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    // The capped width keeps the box from taking space meant for the wrapping label.
    m_checkBox->setMaximumSize(QSize(18, QWIDGETSIZE_MAX));
    m_horizontalLayout->addWidget(m_checkBox);
    m_label = new TLabelWidget(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setWordWrap(true);
    m_horizontalLayout->addWidget(m_label);
    m_gridLayout->addLayout(m_horizontalLayout, 0, 0, 1, 1);
    setWindowTitle(QCoreApplication::translate("checkBoxWrap", "Form"));
    m_label->setText(QCoreApplication::translate("checkBoxWrap", "label"));
    // Connects on_label_clicked to the clicked signal of the child named "label" by the
    // on_<object>_<signal> naming, so that object name must stay as set above.
    QMetaObject::connectSlotsByName(this);
    m_horizontalLayout->setSpacing(18);
    // The box toggles itself before emitting clicked, so listeners read the new state.
    connect(m_checkBox, &QCheckBox::clicked, this, [this] { emit clicked(); });
}

TCheckBoxWrap::~TCheckBoxWrap() = default;

bool TCheckBoxWrap::isChecked() const
{
    return m_checkBox->isChecked();
}

void TCheckBoxWrap::setChecked(bool checked)
{
    m_checkBox->setChecked(checked);
}

QString TCheckBoxWrap::text() const
{
    return m_label->text();
}

void TCheckBoxWrap::setText(const QString &text)
{
    m_label->setText(text);
}

void TCheckBoxWrap::on_label_clicked()
{
    // A disabled check box is not toggled from its label either.
    if (!m_checkBox->isEnabled())
        return;
    // toggle() does not emit QCheckBox::clicked, so the lambda above never sees this and clicked
    // is emitted here instead.
    m_checkBox->toggle();
    emit clicked();
}
