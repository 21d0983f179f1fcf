#pragma once
// TLevelEditForm (administration form 82, "<topic> - Level Editing" / "- Level Viewing"): the topic's
// level editor over the levels of one topic in one syllabus, chosen in the "Current Level:" combo.
// Moving to another level and closing first store the editor into the level, check it (the topic's
// check, no library-question requirement), try question generation ("Ignore and save anyway" / "Go
// back to the level") and write it with its sub-tables in one transaction; a refused level keeps the
// user on it. When the write itself fails (the database is gone), closing offers to discard the
// changes, so the window can always be closed. A read-only form never writes.
//
// The syllabus entries page makes it: a drill with the session's user, class and database, the
// syllabus and its levels of the topic, every topic level read and the chosen one current; then
// TLevelEditForm(session, drill, may save, main window); the session is the form's owner and gives it
// the topic manager. The page deletes the drill after finished.
#include "app/adminform.h"

#include <QPointer>

class QLabel;
class QToolButton;
class TAppSession;
class TComboBox;
class TDrill;
class TLevelEditor;

namespace levelforms {
class TCentreKeeper;
}

class TLevelEditForm : public TAdminForm
{
    Q_OBJECT
public:
    static constexpr int formNumber = 82;
    enum class SaveOutcome { Saved, Refused, WriteFailed };

    TLevelEditForm(TAppSession *owner, TDrill *drill, bool editable, QWidget *parent);
    ~TLevelEditForm() override;

    void retranslate() override;

    // Stores, checks and writes the current level; Saved also for a read-only form.
    SaveOutcome saveLevel();
    void showLevel(int row);

    bool isEditable() const { return m_editable; }
    TLevelEditor *editor() const { return m_editor; }
    TComboBox *levelCombo() const { return m_combo; }
    QLabel *caption() const { return m_caption; }
    QLabel *closeNote() const { return m_closeNote; }
    QToolButton *helpButton() const { return m_btnHelp; }
    levelforms::TCentreKeeper *centreKeeper() const { return m_centre; }

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_btnHelp_clicked();
    void on_customLevelCombo_currentIndexChanged(int index);
    void reselectRow();

private:
    QPointer<TDrill> m_drill;
    TLevelEditor *m_editor = nullptr;
    bool m_comboGuard = true;
    bool m_editable = false;
    levelforms::TCentreKeeper *m_centre = nullptr;
    QLabel *m_caption = nullptr;
    QToolButton *m_btnHelp = nullptr;
    QLabel *m_comboLabel = nullptr;
    TComboBox *m_combo = nullptr;
    QLabel *m_closeNote = nullptr;
};
