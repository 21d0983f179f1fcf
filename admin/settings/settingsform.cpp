/*
 * Builds the frame shared by the settings forms: a caption label and a Help button in a top row,
 * and an empty body layout that takes all the remaining height for a subclass to fill. The caption
 * is translated from the context and source text the subclass passes in, each time retranslate
 * runs.
 */
#include "admin/settings/settingsform.h"

#include "app/helpsystem.h"
#include "records/appsession.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TSettingsForm::TSettingsForm(int formId, QObject *owner, QWidget *parent, const char *uiContext, const char *caption,
                             const QString &helpPage)
    : TAdminForm(formId, owner, parent, adminDialogFlags()), m_uiContext(uiContext), m_caption(caption),
      m_helpPage(helpPage)
{
    // The title is a single space; the form's visible title is the caption label.
    setWindowTitle(QStringLiteral(" "));
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    windowCaption = new QLabel(this);
    windowCaption->setObjectName(QStringLiteral("windowCaption"));
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    top->addWidget(windowCaption, 1);
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setProperty("style", QStringLiteral("btnTool"));
    btnHelp->setIconSize(QSize(20, 20));
    btnHelp->setVisible(THelpSystem::helpAvailable());
    top->addWidget(btnHelp);
    outer->addLayout(top);
    body = new QVBoxLayout;
    outer->addLayout(body, 1);
    connect(btnHelp, &QToolButton::clicked, this, &TSettingsForm::showHelpPage);
    // Called by qualified name because, in the base constructor, only this version can run and no
    // subclass widget exists yet.
    TSettingsForm::retranslate();
}

TSettingsForm::~TSettingsForm() = default;

void TSettingsForm::retranslate()
{
    // Both pointers are kept as passed, so the context and caption must stay alive as long as the
    // form does.
    windowCaption->setText(QCoreApplication::translate(m_uiContext, m_caption));
    btnHelp->setToolTip(QCoreApplication::translate(m_uiContext, "Help"));
}

QSqlDatabase TSettingsForm::connection() const
{
    if (const TAppSession *appSession = session())
        return appSession->mainDatabase();
    return QSqlDatabase::database();
}

void TSettingsForm::showHelpPage()
{
    if (THelpSystem *help = THelpSystem::instance())
        help->showHelp(m_helpPage);
}

void TSettingsForm::fitToContents(int width)
{
    QLayout *outer = layout();
    outer->activate();
    const int inner = width;
    // Wrapped labels need a height-for-width answer. For example, at a width of 500 the layout is
    // asked for its height at 500, and the layout's minimum height wins if it is taller.
    const int height = outer->hasHeightForWidth() ? outer->totalHeightForWidth(inner) : outer->totalSizeHint().height();
    setMinimumSize(width, qMax(height, outer->totalMinimumSize().height()));
    resize(minimumSize());
}
