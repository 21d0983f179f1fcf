#pragma once
// A two-column check table: which items belong to a record (column 0) and which one of them is its
// default (column 1). It can show several records at once, with mixed rows partially checked; storing
// back keeps each record's own state for such rows. The user-class and class-syllabus tables bind it
// to their records.
#include "core/inttext.h"
#include "uiwidgets/ttablewidget.h"

#include <QList>

class TCenteredCheckBox;
class TClass;
class TUser;

class TNameDefaultEditor : public TTableWidget
{
    Q_OBJECT
public:
    explicit TNameDefaultEditor(QWidget *parent = nullptr);
    ~TNameDefaultEditor() override;

    // Rebuilds the rows (no check boxes until a record is shown).
    void fillRows(const TIntTextList &items, const QString &caption);
    void showValues(const QList<int> &values, int defaultValue);
    void mergeValues(const QList<int> &values, int defaultValue);
    void storeValues(QList<int> &values, int &defaultValue) const;
    void selectDefaultRow();
    void makeDefaultRow(int row);
    int defaultRow() const;
    void renameValue(int value, const QString &text);
    int currentValue() const;

    // The check state of a cell: -1 when it shows no box, else Qt::CheckState.
    int state(int row, int column) const;

signals:
    void detailsChanged();

public slots:
    void myItemChanged(QTableWidgetItem *item);

protected:
    void showEvent(QShowEvent *event) override;
    // Values of the rows, in row order.
    QList<int> rowValues() const;

private:
    void setState(int row, int column, int checkState);
    void setTristate(int row, int column, bool on);
    void setDefaultCheckable(int row, bool checkable);

    TCenteredCheckBox *m_delegate;
    bool m_filling = false;
};

class TUserClassEditor : public TNameDefaultEditor
{
    Q_OBJECT
public:
    using TNameDefaultEditor::TNameDefaultEditor;

    void fillClasses(const TIntTextList &classes);
    void setClasses(const TIntTextList &classes);
    void showUser(const TUser &user);
    void mergeUser(const TUser &user);
    // Nothing ticked stores the default class 1 as the only class.
    void storeIntoUser(TUser &user, const QList<int> &extraClasses = QList<int>()) const;
    void renameClass(int classNumber, const QString &name) { renameValue(classNumber, name); }
    int currentClass() const { return currentValue(); }
};

class TClassSyllabusEditor : public TNameDefaultEditor
{
    Q_OBJECT
public:
    using TNameDefaultEditor::TNameDefaultEditor;

    void fillSyllabi(const TIntTextList &syllabi);
    void setSyllabi(const TIntTextList &syllabi);
    void showClass(const TClass &schoolClass);
    void mergeClass(const TClass &schoolClass);
    // Nothing ticked stores an empty list with the default syllabus 15.
    void storeIntoClass(TClass &schoolClass) const;
    void renameSyllabus(int syllabusNumber, const QString &name) { renameValue(syllabusNumber, name); }
    int currentSyllabus() const { return currentValue(); }
};
