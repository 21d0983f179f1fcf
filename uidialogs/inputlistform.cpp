/*
 * A modal dialog that asks the user to pick entries from a TListWidget filled with TIntText items.
 * The constructor lays out caption, instructions, list and a Select button, runs retranslate, then
 * overwrites the labels with the caller's texts and sets single or extended selection.
 * on_btnOk_clicked, connected by object name, accepts only when something is selected. selectOne
 * and selectMany run the dialog on the stack and read the list's values after exec returns.
 */
#include "uidialogs/inputlistform.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "uiwidgets/tlistwidget.h"

TfrmInputList::TfrmInputList(QWidget *parent, const QList<TIntText> &items, const QString &caption,
                             const QString &instructions, bool multiple)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmInputList"));
    resize(366, 406);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *choices = new QHBoxLayout;
    choices->setObjectName(QStringLiteral("horizontalLayoutChoices"));
    m_windowCaption = new QLabel(this);
    m_windowCaption->setObjectName(QStringLiteral("windowCaption"));
    m_windowCaption->setProperty("style", QStringLiteral("heading1"));
    m_windowCaption->setTextFormat(Qt::PlainText);
    choices->addWidget(m_windowCaption);
    choices->addItem(new QSpacerItem(17, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(choices);
    m_lblInstructions = new QLabel(this);
    m_lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    m_lblInstructions->setWordWrap(true);
    column->addWidget(m_lblInstructions);
    m_listBox = new TListWidget(this);
    m_listBox->setObjectName(QStringLiteral("listBox"));
    QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    policy.setVerticalStretch(1);
    m_listBox->setSizePolicy(policy);
    m_listBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Provisional; the constructor's last line sets the mode the caller asked for.
    m_listBox->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(m_listBox);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnOk = new QPushButton(this);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setProperty("style", QStringLiteral("btnBlankDark"));
    m_btnOk->setDefault(true);
    buttons->addWidget(m_btnOk);
    column->addLayout(buttons);
    retranslate();
    // Links on_btnOk_clicked to m_btnOk through the object name "btnOk"; renaming either one
    // breaks the link.
    QMetaObject::connectSlotsByName(this);

    // These run after retranslate, so the caller's title, caption and instructions replace its
    // placeholder texts.
    setWindowTitle(QStringLiteral(" "));
    m_windowCaption->setText(caption);
    m_lblInstructions->setText(instructions);
    m_listBox->setValueItems(items, 0, 0, false);
    m_listBox->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TfrmInputList::retranslate()
{
    setWindowTitle(QCoreApplication::translate("frmInputList", "frmInputList"));
    m_windowCaption->setText(QCoreApplication::translate("frmInputList", "PLACEHOLDER"));
    m_lblInstructions->setText(QCoreApplication::translate("frmInputList", "lblInstructions"));
    m_btnOk->setText(QCoreApplication::translate("frmInputList", "Select"));
}

void TfrmInputList::on_btnOk_clicked()
{
    // An empty selection keeps the dialog open with a warning worded for the current selection
    // mode.
    if (m_listBox->selectedValues(-1).isEmpty()) {
        showWarning(m_listBox->selectionMode() == QAbstractItemView::ExtendedSelection
                        ? QCoreApplication::translate("frmInputList", "Please select at least one entry.")
                        : QCoreApplication::translate("frmInputList", "Please select an entry."));
        return;
    }
    accept();
}

int TfrmInputList::selectOne(QWidget *parent, const QList<TIntText> &items, const QString &caption,
                             const QString &instructions, int minimumWidth, int minimumHeight)
{
    // The dialog lives on the stack and is destroyed when the function returns, after its values
    // are read.
    TfrmInputList dialog(parent, items, caption, instructions, false);
    dialog.setMinimumSize(minimumWidth, minimumHeight);
    // Any result other than Accepted, such as closing the window, gives -1.
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.m_listBox->currentValue(-1);
}

QList<int> TfrmInputList::selectMany(QWidget *parent, const QList<TIntText> &items, const QString &caption,
                                     const QString &instructions, int minimumWidth, int minimumHeight)
{
    TfrmInputList dialog(parent, items, caption, instructions, true);
    dialog.setMinimumSize(minimumWidth, minimumHeight);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Cancelling gives an empty list; accepting always has at least one value because OK refuses
    // an empty selection.
    return dialog.m_listBox->selectedValues(-1);
}
