#include "adminframework/adminformgeneric.h"

#include "app/helpsystem.h"
#include "sound/front/audiosystem.h"
#include "ui/uiutils.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A window with a preferred size fills its parent window less 20 pixels, no larger than that size
// or than its contents need where they need more (its size hint holds both): a preferred size
// smaller than the contents would squeeze wrapped texts and cut off the row of buttons.
void fitToPreferredSize(QWidget *window, const QSize &preferred)
{
    // A negative width or height in the preferred size leaves the window's size as it is.
    if (preferred.width() < 0 || preferred.height() < 0)
        return;
    QWidget *parent = window->parentWidget();
    // Activating the layout first makes sizeHint account for the children just added, before the
    // window has ever been laid out.
    if (QLayout *layout = window->layout())
        layout->activate();
    // For a size hint of 400x300 and a preferred size of 600x200, expandedTo gives 600x300, so
    // neither the contents nor the preferred width is cut.
    fitToMainWindow(window, parent ? parent->window() : nullptr, window->sizeHint().expandedTo(preferred), 20);
}
} // namespace

// ---- TAdminFormGeneric

TAdminFormGeneric::TAdminFormGeneric(TAdminPage *page, QWidget *parent, Qt::WindowFlags flags)
    : TAdminForm(page ? page->pageId : 0, page ? page->owner() : nullptr, parent, flags), m_page(page)
{
    setObjectName(QStringLiteral("frmAdminGeneric"));
    resize(369, 46);
    mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    horizontalLayoutTop = new QHBoxLayout;
    horizontalLayoutTop->setObjectName(QStringLiteral("horizontalLayoutTop"));
    windowCaption = new QLabel(this);
    windowCaption->setObjectName(QStringLiteral("windowCaption"));
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    horizontalLayoutTop->addWidget(windowCaption);
    horizontalLayoutTop->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setProperty("style", QStringLiteral("btnTool"));
    btnHelp->setIconSize(QSize(20, 20));
    horizontalLayoutTop->addWidget(btnHelp);
    mainLayout->addLayout(horizontalLayoutTop);
    setWindowTitle(QCoreApplication::translate("frmAdminGeneric", "Custom Level"));
    setProperty("style", QStringLiteral("adminBase"));
    windowCaption->setText(QCoreApplication::translate("frmAdminGeneric", "PLACEHOLDER"));
    btnHelp->setToolTip(QCoreApplication::translate("frmAdminGeneric", "Help"));
    // This connects btnHelp's clicked signal to on_btnHelp_clicked through the object name set
    // above, so that name has to stay as it is.
    QMetaObject::connectSlotsByName(this);

    btnHelp->setVisible(THelpSystem::helpAvailable());
    setWindowTitle(QStringLiteral(" "));
    // Without a page the form keeps its placeholder caption and shows only the top row.
    if (!page)
        return;
    windowCaption->setText(page->windowTitle());
    mainLayout->addWidget(page);
    connect(page, &TAdminPage::showCopyright, this, &TAdminForm::showCopyright);
    // Through setFormTitle the page can change the caption at any time after construction.
    connect(page, &TAdminPage::setFormTitle, this, &TAdminFormGeneric::setWindowCaption);
    connect(page, &TAdminPage::showAdmin, this, &TAdminForm::showAdmin);
    connect(page, &TAdminPage::showAdminForm, this, &TAdminForm::showAdminForm);
    // The page's own margins are zeroed because the form's layout already frames it.
    if (QLayout *own = page->layout())
        own->setContentsMargins(0, 0, 0, 0);
    page->show();
}

TAdminFormGeneric::~TAdminFormGeneric() = default;

void TAdminFormGeneric::insertTopBarWidget(QWidget *widget)
{
    if (!widget)
        return;
    // Each widget is inserted at Help's current index, so it lands just before Help and after the
    // widgets inserted earlier.
    horizontalLayoutTop->insertWidget(horizontalLayoutTop->indexOf(btnHelp), widget);
}

void TAdminFormGeneric::retranslate()
{
    if (m_page)
        m_page->retranslate();
}

QString TAdminFormGeneric::copyrightText() const
{
    return m_page ? m_page->copyright() : QString();
}

void TAdminFormGeneric::on_btnHelp_clicked()
{
    // Sound still playing is stopped before help is shown.
    TAudioSystem::instance()->stopAll();
    if (m_page)
        m_page->helpRequested();
}

void TAdminFormGeneric::setWindowCaption(const QString &caption)
{
    windowCaption->setText(caption);
}

void TAdminFormGeneric::closeEvent(QCloseEvent *e)
{
    TAudioSystem::instance()->stopAll();
    if (m_page && !m_page->validateAndSave()) {
        // The page told the user why; the window stays and nothing is emitted.
        e->ignore();
        return;
    }
    // Result 1 marks a close that the page allowed.
    setResult(1);
    TAdminForm::closeEvent(e);
}

void TAdminFormGeneric::showEvent(QShowEvent *e)
{
    // Sizing happens before the base class shows the window.
    fitToPreferredSize(this, preferredSize());
    TAdminForm::showEvent(e);
}

// ---- TAdminFormVelnor

TAdminFormVelnor::TAdminFormVelnor(QWidget *widget, QWidget *parent, Qt::WindowFlags flags)
    : TVelnorForm(parent, flags), m_widget(widget)
{
    setObjectName(QStringLiteral("frmAdminVelnor"));
    resize(369, 46);
    mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    setWindowTitle(QCoreApplication::translate("frmAdminVelnor", "Custom Level"));
    setProperty("style", QStringLiteral("adminBase"));
    setWindowTitle(QStringLiteral(" "));
    if (!widget)
        return;
    mainLayout->addWidget(widget);
    if (QLayout *own = widget->layout())
        own->setContentsMargins(0, 0, 0, 0);
    widget->show();
    // A hosted form that finishes by itself (its own close or accept) ends the dialog with it.
    if (auto *form = qobject_cast<TVelnorShowForm *>(widget))
        connect(form, &TVelnorShowForm::finished, this, [this](int result) {
            // done is only called while the dialog is still shown.
            if (isVisible())
                done(result);
        });
}

TAdminFormVelnor::~TAdminFormVelnor() = default;

void TAdminFormVelnor::closeEvent(QCloseEvent *e)
{
    if (m_widget) {
        // The close event reaches the hosted widget first, and that widget's handler decides
        // whether the event is accepted.
        QCoreApplication::sendEvent(m_widget, e);
        // A hosted form that refused to close keeps the dialog open as well.
        if (!e->isAccepted())
            return;
    }
    TVelnorForm::closeEvent(e);
}

void TAdminFormVelnor::showEvent(QShowEvent *e)
{
    fitToPreferredSize(this, preferredSize());
    TVelnorForm::showEvent(e);
}
