#pragma once
// The groups and topics of the edition: the topic group page (renames the school's own groups, moves
// groups), the topic page (the shown group's topics: rename and re-mark, new custom topics, delete
// unused custom topics, move within the group or to another group) and the form "Groups and Topics"
// that holds both (form 38). Names are kept twice: formatted ("^" where a label may wrap; a group's
// literal "&" as "&&") and plain (every "^" a space), the plain one checked for blanks and duplicates.
#include "adminframework/adminpage.h"
#include "app/adminform.h"

#include <QList>
#include <QPointer>

class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TComboBox;
class TListWidget;
class TTopicGroup;
class TTopicGroupList;

class TAdminTopicPage : public TAdminPage
{
    Q_OBJECT
public:
    // At most this many topics in one group.
    static constexpr int maxTopicsPerGroup = 12;

    TAdminTopicPage(int pageId, QObject *owner, QWidget *parent);
    ~TAdminTopicPage() override;

    QString helpPage() const override { return QStringLiteral("/admin/topics_groups.html"); }
    void retranslate() override;
    [[nodiscard]] bool validateAndSave() override;
    void selectTopic(int topicNumber);
    int shownTopic() const { return m_shownTopic; }
    int shownGroup() const { return m_shownGroup; }

    QLabel *windowCaption = nullptr;
    QToolButton *btnNew = nullptr;
    QToolButton *btnDelete = nullptr;
    QToolButton *btnUp = nullptr;
    QToolButton *btnDown = nullptr;
    QToolButton *btnHelp = nullptr;
    TListWidget *list = nullptr;
    QGroupBox *topicDetails = nullptr;
    QLineEdit *edtName = nullptr;
    TComboBox *comboGroup = nullptr;
    QSpinBox *default_marks = nullptr;

public slots:
    void on_btnNew_clicked();
    void on_btnDelete_clicked();
    void on_btnDown_clicked();
    void on_btnHelp_clicked();
    void on_btnUp_clicked();
    void on_comboGroup_currentIndexChanged(int index);
    void on_edtName_textEdited(const QString &text);
    void on_list_itemSelectionChanged();
    void groupRenamed(int appNum, int groupNum, const QString &name);
    void groupSelected(int appNum, int groupNum);
    void refreshList();
    void reselectShown();

private:
    TTopicGroup *currentGroup() const;
    void showCurrent();
    bool saveChanges();
    void move(int offset);

    int m_edition = 0;
    int m_shownGroup = 0;
    int m_shownTopic = 0;
    bool m_updating = true;
    QLabel *m_labelName = nullptr;
    QLabel *m_labelGroup = nullptr;
    QLabel *m_labelMarks = nullptr;
};

class TAdminTopicGroupPage : public TAdminPage
{
    Q_OBJECT
public:
    TAdminTopicGroupPage(int pageId, QObject *owner, QWidget *parent);
    ~TAdminTopicGroupPage() override;

    void retranslate() override;
    [[nodiscard]] bool validateAndSave() override;
    void setTopicPage(TAdminTopicPage *page);
    void selectGroup(int groupNumber);
    int shownGroup() const { return m_shownGroup; }
    const QList<int> &selectedGroups() const { return m_selectedGroups; }

    QLabel *windowCaption = nullptr;
    QToolButton *btnUp = nullptr;
    QToolButton *btnDown = nullptr;
    TListWidget *list = nullptr;
    QGroupBox *groupDetails = nullptr;
    QLineEdit *edtName = nullptr;

signals:
    void groupRenamed(int appNum, int groupNum, const QString &name);
    void groupSelected(int appNum, int groupNum);

public slots:
    void on_btnDown_clicked();
    void on_btnUp_clicked();
    void on_edtName_textEdited(const QString &text);
    void on_list_itemSelectionChanged();
    void refreshList();
    void reselectShown();

private:
    TTopicGroupList *groups() const;
    // The selected group numbers: the selected rows, or the current row alone when it is not selected.
    void updateSelection();
    void showCurrent();
    bool saveChanges();
    void move(int offset);

    int m_edition = 0;
    QList<int> m_selectedGroups;
    int m_shownGroup = 0;
    bool m_updating = true;
    QPointer<TAdminTopicPage> m_topicPage;
    QLabel *m_labelName = nullptr;
};

class TfrmAdminTopic : public TAdminForm
{
    Q_OBJECT
public:
    TfrmAdminTopic(int formId, QObject *owner, QWidget *parent);
    ~TfrmAdminTopic() override;

    void retranslate() override;

    TAdminTopicGroupPage *groupPage = nullptr;
    TAdminTopicPage *topicPage = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};
