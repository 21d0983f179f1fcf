#pragma once
// The three per-class settings pages the classes page opens in host form 13: metronome and
// controllers (tab 0), active topics with retries and minimum levels (tab 1), Professor thresholds
// (tab 2). Each edits one class of the session's class list and saves the list when closed.
//
// The class is looked up by number whenever it is used: when the session reads its classes again
// while a form is open, the page follows the new record instead of editing a dropped one, and a class
// that is gone is simply not saved.
#include "adminframework/adminpage.h"

#include <QStyledItemDelegate>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TAdminForm;
class TCheckBoxTable;
class TClass;
class TComboBox;
class TSyllabus;

// Shared by the class pages: looks a class up in the session's list.
class TClassSettingsPage : public TAdminPage
{
    Q_OBJECT
public:
    TClassSettingsPage(int pageId, QObject *owner, QWidget *parent, int classNumber);

    int classNumber() const { return m_classNumber; }
    // The class of the session's list; null when it is not (or no longer) there.
    TClass *findClass() const;

protected:
    // Saves the session's classes; on failure tells why and, with `mayLeave`, asks whether to close
    // without saving (true: leave, the class keeps its marks for the next save).
    bool saveClasses(bool mayLeave);
    const int m_classNumber;
};

class TClassMetroPage : public TClassSettingsPage
{
    Q_OBJECT
public:
    TClassMetroPage(int pageId, QObject *owner, QWidget *parent, int classNumber);
    static TAdminForm *createHostForm(int formId, QObject *owner, QWidget *parent, int classNumber);

    QString helpPage() const override { return QStringLiteral("/admin/class_metro.html"); }
    void retranslate() override;
    bool validateAndSave() override;

    QGroupBox *metronomeGroup = nullptr;
    QCheckBox *use_metro_rhy = nullptr;
    QCheckBox *user_chg_metro = nullptr;
    QGroupBox *controllerGroup = nullptr;
    QLabel *labelControllers = nullptr;
    QCheckBox *use_keyboard = nullptr;
    QCheckBox *use_guitar = nullptr;
    QCheckBox *use_midi_keyboard = nullptr;
    QCheckBox *use_solfege = nullptr;

private:
    void load();
    bool m_updating = false;
};

class TClassProfessorPage : public TClassSettingsPage
{
    Q_OBJECT
public:
    TClassProfessorPage(int pageId, QObject *owner, QWidget *parent, int classNumber);
    static TAdminForm *createHostForm(int formId, QObject *owner, QWidget *parent, int classNumber);

    QString helpPage() const override { return QStringLiteral("/admin/class_professor.html"); }
    void retranslate() override;
    bool validateAndSave() override;

    QCheckBox *use_professor = nullptr;
    QGroupBox *classProfessorSettings = nullptr;
    QRadioButton *sameButton = nullptr;
    QFrame *sameBox = nullptr;
    QSpinBox *sameQuestions = nullptr;
    QSpinBox *sameUpPercent = nullptr;
    QSpinBox *sameDownPercent = nullptr;
    QLabel *sameMinimumText = nullptr;
    QLabel *sameUpText = nullptr;
    QLabel *sameDownText = nullptr;
    QRadioButton *individualButton = nullptr;
    QFrame *individualBox = nullptr;
    TComboBox *professorTopic = nullptr;
    QLabel *individualTopicText = nullptr;
    QSpinBox *individualQuestions = nullptr;
    QSpinBox *individualUpPercent = nullptr;
    QSpinBox *individualDownPercent = nullptr;
    QLabel *individualMinimumText = nullptr;
    QLabel *individualUpText = nullptr;
    QLabel *individualDownText = nullptr;
    QCheckBox *ignoreAdvice = nullptr;

public slots:
    void on_sameButton_clicked();
    void on_individualButton_clicked();
    void on_professorTopic_currentIndexChanged(int index);
    void on_sameUpPercent_valueChanged(int value);
    void on_sameDownPercent_valueChanged(int value);
    void on_individualUpPercent_valueChanged(int value);
    void on_individualDownPercent_valueChanged(int value);

private:
    void load();
    void showTopic(int index);
    void storeTopic();
    int m_topicIndex = -1;
    bool m_updating = false;
};

class TClassTopicsPage : public TClassSettingsPage
{
    Q_OBJECT
public:
    TClassTopicsPage(int pageId, QObject *owner, QWidget *parent, int classNumber);
    static TAdminForm *createHostForm(int formId, QObject *owner, QWidget *parent, int classNumber);

    QString helpPage() const override { return QStringLiteral("/admin/class_topics.html"); }
    void retranslate() override;
    bool validateAndSave() override;

    // The syllabus whose levels the third column shows; null when none.
    TSyllabus *levelSyllabus() const;
    QString notSelectedText() const { return m_notSelected; }
    // The level text of a topic for the level syllabus.
    QString levelText(int topicNumber) const;

    QCheckBox *retry_wrong = nullptr;
    QLabel *labelSyllabus = nullptr;
    TComboBox *comboSyllabus = nullptr;
    TCheckBoxTable *topics = nullptr;
    QPushButton *btnSelectAllTopics = nullptr;
    QPushButton *btnSelectNoneTopics = nullptr;

public slots:
    void on_btnSelectNoneTopics_clicked();
    void on_btnSelectAllTopics_clicked();
    void on_comboSyllabus_currentIndexChanged(int index);
    void on_retry_wrong_clicked();
    void on_topics_cellChanged(int row, int column);

private:
    void load();
    void refreshRowFlags(int row);
    void selectAll(bool active);
    // Stores the current row and saves the classes; `closing` offers to leave after a failed save.
    bool storeAndSave(bool closing);
    QString m_notSelected;
    int m_levelSyllabus = -1;
    bool m_updating = false;
    bool m_rowRefresh = false;
};

// Edits a minimum level cell with a combo box of the level syllabus's levels of the row's topic.
class TClassLevelsDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TClassLevelsDelegate(TClassTopicsPage *page);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    int topicOf(const QModelIndex &index) const;
    TClassTopicsPage *m_page;
};
