/*
 * Declares the page widget. Its child widget pointers are public and are set by buildWidgets,
 * which the constructor calls. Selection state, the mute flag and the users page are private.
 */
#pragma once
// The "People" page: the school's classes (create, copy, rename, delete; teacher, syllabi, hidden)
// with the users of the selected class beside them, clearing of class results, and the per-class
// settings forms. One selected class is edited in the details and saved when left; several selected
// classes are edited together and saved at once.
#include "adminframework/adminpage.h"
#include "core/inttext.h"
#include "uiwidgets/ttablewidget.h"

#include <QList>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QToolButton;
class TClass;
class TClassSyllabusEditor;
class TComboBox;

class TAdminClassesPage : public TAdminPage
{
    Q_OBJECT
public:
    // Reads syllabi, users and classes from the session when there is one, and adds the users page
    // when one is registered.
    TAdminClassesPage(int pageId, QObject *owner, QWidget *parent);
    ~TAdminClassesPage() override;

    QString helpPage() const override { return QStringLiteral("/main/people.html"); }
    void retranslate() override;
    bool validateAndSave() override;

    int currentClassNumber() const { return m_currentClass; }
    QList<int> selectedClassNumbers() const { return m_selected; }
    TAdminPage *usersPage() const { return m_usersPage; }
    // The class list's minimum and maximum heights for n rows of height h: (min(n,4)+1.5)h and
    // (max(n,4)+1.5)h, truncated; 0 without rows.
    static QPair<int, int> classListHeights(int rows, int rowHeight);

    // Null until buildWidgets creates the widgets.
    TTableWidget *classList = nullptr;
    QLabel *labelClassList = nullptr;
    QToolButton *btnNewClass = nullptr;
    QToolButton *btnDeleteClass = nullptr;
    QToolButton *btnCopyClass = nullptr;
    QToolButton *btnSettingsClassMenu = nullptr;
    QToolButton *btnMiscClassMenu = nullptr;
    QLabel *label = nullptr;
    QToolButton *btnMiscClassDetailsMenu = nullptr;
    QLabel *labelName = nullptr;
    QLineEdit *class_name = nullptr;
    QLabel *labelTeacher = nullptr;
    TComboBox *comboTeacher = nullptr;
    QLabel *labelSyllabi = nullptr;
    TClassSyllabusEditor *classSyllabus = nullptr;
    QLabel *labelOptions = nullptr;
    QCheckBox *hidden = nullptr;
    QMenu *resultsMenu = nullptr;
    QMenu *miscMenu = nullptr;
    QMenu *settingsMenu = nullptr;
    QMenu *syllabusMenu = nullptr;
    QAction *actionResClearPractice = nullptr;
    QAction *actionResClearTests = nullptr;
    QAction *actionResClearCourses = nullptr;
    QAction *actionClassMetro = nullptr;
    QAction *actionClassTopics = nullptr;
    QAction *actionClassProfessor = nullptr;
    QAction *actionClassSyllabusDefault = nullptr;
    QAction *actionClassSyllabusAll = nullptr;

signals:
    // Emitted by loadSelection with the current class and whether several classes are selected.
    void classSelected(int classNum, bool multiple);

public slots:
    void on_actionClassMetro_triggered();
    void on_actionClassTopics_triggered();
    void on_actionClassProfessor_triggered();
    void on_actionResClearPractice_triggered();
    void on_actionResClearTests_triggered();
    void on_actionResClearCourses_triggered();
    void on_actionClassSyllabusDefault_triggered();
    void on_actionClassSyllabusAll_triggered();
    void on_btnNewClass_clicked();
    void on_btnCopyClass_clicked();
    void on_btnDeleteClass_clicked();
    void on_class_name_textEdited(const QString &text);
    void on_classList_itemSelectionChanged();
    void on_comboTeacher_currentIndexChanged(int index);
    // Shared by every option box; sender() tells which one changed.
    void checkbox_stateChanged(int state);
    void on_classSyllabus_detailsChanged();
    void on_classSyllabus_itemSelectionChanged();
    void reselectClass();
    void refreshClassList();
    void refreshSyllabusList();
    void refreshUserList();
    void selectClassRow(int row);
    void selectClassNum(int classNum);
    void classRenamed(int classNum, const QString &name);
    void syllabusRenamed(int syllabusNum, const QString &name);
    void userRenamed(int userNum, const QString &name);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWidgets();
    void loadSelection();
    bool saveClasses();
    void saveAndReload(int classNum);
    void clearResults(int kind);
    void showClassSettings(int tab);
    void fitHeights();
    void setTeacherMixed(bool mixed);
    QList<TClass *> selectedClasses() const;
    TClass *findClass(int classNum) const;

    // Class shown in the details, 0 when none. List refills reselect it.
    int m_currentClass = 0;
    // Class numbers selected at the last loadSelection. Its size decides between single and
    // multi-class editing.
    QList<int> m_selected;
    // True while the page sets its own widgets, and every handler then returns early. It starts
    // true so nothing reacts before the constructor has read the data.
    bool m_updating = true;
    // Set by the first showEvent. Height fitting waits for it.
    bool m_shown = false;
    QString m_newClassText;
    QList<QCheckBox *> m_optionBoxes;
    // For each option box, whether the selected classes differ in that flag.
    QList<bool> m_mixed;
    // Null when no users page is registered, or once that page is destroyed.
    QPointer<TAdminPage> m_usersPage;
};
