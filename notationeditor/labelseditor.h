#pragma once
// The labels of one measure, above or below its staff, edited on a deep working copy: labels are added,
// removed and moved in the order they go with the measure's notes, each one plain text in a single
// format or rich text (HTML). The measure changes only through storeLabels after OK.
#include "notation/notationlabel.h"
#include "uiwidgets/tlistwidget.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QToolButton;
class TTextEditor;

// A list whose rows can be told to lay out again (after a row's text changed to more lines).
class TListWidgetLayout : public TListWidget
{
    Q_OBJECT
public:
    explicit TListWidgetLayout(QWidget *parent = nullptr);
    ~TListWidgetLayout() override;

public slots:
    void forceLayout();
};

class TLabelsEditor : public QDialog
{
    Q_OBJECT
public:
    explicit TLabelsEditor(QWidget *parent = nullptr);
    ~TLabelsEditor() override;

    // Copies the measure's list, fills the dialog and shows the first label.
    void loadLabels(const TNotationLabelList &labels);
    // Stores the shown label and the between box, then replaces the list with a copy of the working list.
    void storeLabels(TNotationLabelList &labels);

    const TNotationLabelList &working() const { return m_workingLabels; }
    int currentLabel() const { return m_currentLabel; }

    QCheckBox *between = nullptr;
    QToolButton *LabelInsert = nullptr;
    QToolButton *LabelRemove = nullptr;
    QToolButton *LabelMoveDown = nullptr;
    QToolButton *LabelMoveUp = nullptr;
    TListWidgetLayout *listWidget = nullptr;
    TTextEditor *textEditor = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

public slots:
    void accept_clicked();
    void on_between_clicked();
    void on_LabelInsert_clicked();
    void on_LabelMoveDown_clicked();
    void on_LabelMoveUp_clicked();
    void on_LabelRemove_clicked();
    void on_listWidget_currentRowChanged(int row);

private:
    void showLabel(int index);
    void storeLabel();
    void makeCurrent(int row);
    void swapLabels(int a, int b);
    static QString rowText(const TNotationLabel &label);

    int m_currentLabel = -1;
    TNotationLabelList m_workingLabels;
    bool m_focusEditorPending = false;
    bool m_updating = true;
};
