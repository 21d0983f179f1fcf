/*
 * Edits a copy of a label list in a dialog: the list widget shows one row per label and the text
 * editor shows the current one. m_currentLabel names the label the editor holds. storeLabel copies
 * the editor back into that label before any change of row, insert, removal, move or close, and
 * showLabel then loads the next one. m_updating is set while the code changes rows or content
 * itself, so the row-change slot and storeLabel ignore what that triggers. loadLabels fills the
 * dialog and storeLabels hands the edited copy back.
 */
#include "notationeditor/labelseditor.h"

#include "ui/buttonimages.h"
#include "uiwidgets/ttexteditor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TListWidgetLayout::TListWidgetLayout(QWidget *parent) : TListWidget(parent) {}

TListWidgetLayout::~TListWidgetLayout() = default;

// Makes QAbstractItemView's protected delayed layout callable, so row heights are recomputed after
// a label's text changes.
void TListWidgetLayout::forceLayout()
{
    scheduleDelayedItemsLayout();
}

namespace {

QToolButton *labelTool(QWidget *parent, const char *name, const char *image, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    TButtonImages::instance()->setButtonIcon(button, QLatin1String(image));
    return button;
}

} // namespace

TLabelsEditor::TLabelsEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NotationLabelsEditor"));
    resize(717, 303);
    setWindowTitle(tr("Dialog"));
    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setSpacing(9);
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *tools = new QHBoxLayout;
    tools->setSpacing(2);
    tools->setContentsMargins(0, 6, 0, 0);
    between = new QCheckBox(tr("Labels between"), this);
    between->setObjectName(QStringLiteral("between"));
    LabelInsert = labelTool(this, "LabelInsert", "btnAdd", tr("Add a new label to the end"));
    LabelRemove = labelTool(this, "LabelRemove", "btnDelete", tr("Remove this label"));
    QFont small = LabelRemove->font();
    small.setPointSize(8);
    small.setBold(true);
    LabelRemove->setFont(small);
    LabelMoveDown = labelTool(this, "LabelMoveDown", "btnDown", tr("Move label down to next note"));
    LabelMoveUp = labelTool(this, "LabelMoveUp", "btnUp", tr("Move label up to previous note"));
    small.setBold(false);
    LabelMoveUp->setFont(small);
    tools->addWidget(between);
    tools->addStretch();
    for (QToolButton *b : {LabelInsert, LabelRemove, LabelMoveDown, LabelMoveUp})
        tools->addWidget(b);
    left->addLayout(tools);
    listWidget = new TListWidgetLayout(this);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setMinimumWidth(200);
    listWidget->setAlternatingRowColors(true);
    left->addWidget(listWidget);
    row->addLayout(left);
    textEditor = new TTextEditor(this);
    textEditor->setObjectName(QStringLiteral("textEditor"));
    textEditor->setWindowFlags(Qt::Widget);
    row->addWidget(textEditor, 1);
    mainLayout->addLayout(row, 1);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    mainLayout->addWidget(buttonBox);
    // OK stores the label being edited before the dialog closes.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &TLabelsEditor::accept_clicked);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connects the on_<object name>_<signal> slots, which is why each tool button, the list and
    // the check box are given object names.
    QMetaObject::connectSlotsByName(this);
    textEditor->show();
    m_updating = false;
    // The dialog starts with no label shown, and with the editor and Remove disabled.
    showLabel(-1);
}

TLabelsEditor::~TLabelsEditor() = default;

QString TLabelsEditor::rowText(const TNotationLabel &label)
{
    // An HTML label is listed by a marker rather than by its markup.
    return label.html ? QStringLiteral("<html>") : label.text;
}

void TLabelsEditor::loadLabels(const TNotationLabelList &labels)
{
    m_updating = true;
    m_workingLabels.assign(labels);
    setWindowTitle(m_workingLabels.position != 0 ? tr("Labels below") : tr("Labels above"));
    between->setChecked(m_workingLabels.between);
    listWidget->clear();
    for (const TNotationLabel *label : m_workingLabels.labels)
        listWidget->addItem(rowText(*label));
    // With no current label, the makeCurrent call below cannot store the previous editor content
    // into the first label that was just loaded.
    m_currentLabel = -1;
    m_updating = false;
    makeCurrent(m_workingLabels.count() > 0 ? 0 : -1);
}

void TLabelsEditor::makeCurrent(int row)
{
    if (row < 0) {
        showLabel(-1);
        return;
    }
    // Choosing the row that is already current would not change the current row, so no row-change
    // slot would run; the store and the show happen here instead.
    if (listWidget->currentRow() == row) {
        storeLabel();
        showLabel(row);
    } else {
        listWidget->setCurrentRowVisible(row);
    }
}

void TLabelsEditor::showLabel(int index)
{
    m_updating = true;
    m_currentLabel = index;
    const TNotationLabel label = index >= 0 && index < m_workingLabels.count() ? *m_workingLabels.at(index)
                                                                              : TNotationLabel();
    if (label.html) {
        textEditor->setHtml(label.text);
    } else {
        textEditor->setPlainText(label.text);
        QTextCharFormat format;
        format.setFontFamily(label.fontFamily);
        format.setFontPointSize(label.size);
        format.setFontWeight(label.bold ? 75 : 50);
        format.setFontItalic(label.italic);
        format.setFontUnderline(label.underline);
        format.setForeground(QBrush(label.colour, Qt::SolidPattern));
        textEditor->applyCharFormat(format);
        textEditor->setAlignment(Qt::Alignment(label.alignment));
    }
    const int count = m_workingLabels.count();
    LabelRemove->setEnabled(count > 0);
    textEditor->setEnabled(count > 0);
    LabelMoveUp->setEnabled(m_currentLabel > 0);
    // Example: with three labels and index 2, Up is enabled and Down is not, since 3 < 3 fails.
    LabelMoveDown->setEnabled(m_currentLabel + 1 < count);
    LabelInsert->setEnabled(true);
    between->setEnabled(true);
    m_updating = false;
    // A label that was just inserted has its text selected, so typing replaces "New label".
    if (m_focusEditorPending) {
        m_focusEditorPending = false;
        textEditor->selectAllText();
    }
}

void TLabelsEditor::storeLabel()
{
    // Nothing is stored while the code itself is updating the dialog, or when no label is current,
    // as during loading or after a removal.
    if (m_updating || m_currentLabel < 0 || m_currentLabel >= m_workingLabels.count())
        return;
    TNotationLabel *label = m_workingLabels.at(m_currentLabel);
    label->html = textEditor->isHtmlMode();
    if (label->html) {
        label->text = textEditor->html();
    } else {
        label->text = textEditor->plainText();
        const QTextCharFormat format = textEditor->currentCharFormat();
        const QFont font = format.font();
        label->fontFamily = font.family();
        // A font set in pixels, or with no size set, reports a point size of -1, and in that case
        // the label's size is left unchanged.
        if (font.pointSize() > 0)
            label->size = font.pointSize();
        // Any weight above 57 counts as bold.
        label->bold = font.weight() > 57;
        label->italic = font.style() != QFont::StyleNormal;
        label->underline = font.underline();
        label->colour = format.foreground().color();
        label->alignment = int(textEditor->alignment() & Qt::AlignHorizontal_Mask);
    }
    label->dropDocument();
    if (QListWidgetItem *item = listWidget->item(m_currentLabel))
        item->setText(rowText(*label));
    // The layout is forced shortly afterwards through the event loop. The list is the context
    // object, so the call is dropped if the list has been destroyed by then.
    QTimer::singleShot(1, listWidget, [list = listWidget] {
        QMetaObject::invokeMethod(list, "forceLayout");
    });
}

void TLabelsEditor::on_listWidget_currentRowChanged(int row)
{
    if (m_updating)
        return;
    storeLabel();
    showLabel(row);
}

void TLabelsEditor::on_LabelInsert_clicked()
{
    storeLabel();
    // The current label has just been stored, and clearing the index makes the store that follows
    // the row change do nothing.
    m_currentLabel = -1;
    m_updating = true;
    auto *label = new TNotationLabel;
    label->text = tr("New label");
    m_workingLabels.append(label);
    listWidget->addItem(label->text);
    m_focusEditorPending = true;
    m_updating = false;
    makeCurrent(m_workingLabels.count() - 1);
}

void TLabelsEditor::on_LabelRemove_clicked()
{
    const int index = m_currentLabel;
    if (index < 0 || index >= m_workingLabels.count())
        return;
    m_updating = true;
    delete m_workingLabels.labels.takeAt(index);
    delete listWidget->takeItem(index);
    m_currentLabel = -1;
    m_updating = false;
    const int count = m_workingLabels.count();
    // Example: removing index 2 of three labels leaves two and selects row 1. Removing the only
    // label gives -1, which empties and disables the editor.
    const int row = count == 0 ? -1 : std::min(index, count - 1);
    // After takeItem the list may already stand on that row, and then no row change would follow,
    // so the label is shown directly. m_currentLabel is -1, so the removed label's editor content
    // is not stored into it.
    if (row >= 0 && listWidget->currentRow() == row)
        showLabel(row);
    else
        makeCurrent(row);
}

void TLabelsEditor::swapLabels(int a, int b)
{
    storeLabel();
    m_updating = true;
    // Both the labels and the list rows are swapped while updates are ignored. The cleared index
    // stops the content already stored from being written again into the label that now sits at a.
    m_workingLabels.labels.swapItemsAt(a, b);
    listWidget->moveItem(a, b);
    m_currentLabel = -1;
    m_updating = false;
    if (listWidget->currentRow() == b)
        showLabel(b);
    else
        listWidget->setCurrentRowVisible(b);
}

void TLabelsEditor::on_LabelMoveDown_clicked()
{
    if (m_currentLabel < 0 || m_currentLabel + 1 >= m_workingLabels.count())
        return;
    swapLabels(m_currentLabel, m_currentLabel + 1);
}

void TLabelsEditor::on_LabelMoveUp_clicked()
{
    // Moving up needs a label above, so the first label (index 0) and the no-label case (-1)
    // return early.
    if (m_currentLabel <= 0 || m_currentLabel >= m_workingLabels.count())
        return;
    swapLabels(m_currentLabel, m_currentLabel - 1);
}

void TLabelsEditor::on_between_clicked()
{
    // Only the current label is stored here; the check box's state is copied into the list by
    // storeLabels.
    storeLabel();
}

void TLabelsEditor::accept_clicked()
{
    storeLabel();
    accept();
}

void TLabelsEditor::storeLabels(TNotationLabelList &labels)
{
    // The edits still in the editor are stored first, then the between flag, before the copy
    // replaces the caller's list.
    storeLabel();
    m_workingLabels.between = between->isChecked();
    labels.assign(m_workingLabels);
}
