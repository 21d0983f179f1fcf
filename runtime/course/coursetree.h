#pragma once
// The course navigator: a small tool window listing the entries of the running course or test with
// their scores and states; entries up to the furthest reached can be clicked to go there. It fades in
// and out, and closing it only hides it.
#include <QAction>
#include <QIcon>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

class QAction;
class QTreeWidgetItem;
class TCourseRunnerState;
class THtmlDelegate;
class TTreeWidget;
class TWindowFlagsHelper;

class TCourseTree : public QWidget
{
    Q_OBJECT
public:
    explicit TCourseTree(QWidget *parent = nullptr);
    ~TCourseTree() override;

    void setRunner(TCourseRunnerState *runner);
    void refresh(bool busy);
    void retranslate();
    QAction *navigatorAction() const { return m_navigatorAction; }
    TTreeWidget *entryTree() const { return m_entryTree; }
    QTreeWidgetItem *currentItem() const { return m_currentItem; }
    QPropertyAnimation &animation() { return m_animation; }

signals:
    void closed();
    void entryActivated(int entryNum);

public slots:
    void on_entryTree_itemClicked(QTreeWidgetItem *item);
    void courseNavAnimFinished();
    void courseNavVisToggled(bool visible);
    void updateEntriesInTree();
    void runnerChanged(bool busy);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fillEntries();
    void setupColumns();
    void selectCurrent();

    TWindowFlagsHelper *m_flags = nullptr;
    QIcon m_attemptedIcon;
    QPropertyAnimation m_animation;
    bool m_runnerGiven = false;
    bool m_navigatorOn = true;
    QPointer<QAction> m_navigatorAction;
    QTreeWidgetItem *m_currentItem = nullptr;
    THtmlDelegate *m_delegate = nullptr;
    QPointer<TCourseRunnerState> m_runner;
    bool m_updating = false;
    bool m_shown = false;
    int m_iconSize = 24;
    TTreeWidget *m_entryTree = nullptr;
};
