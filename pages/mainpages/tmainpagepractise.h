#pragma once
// The practice page: a button naming the syllabus practised (a menu of syllabi when the user may
// choose among two or more) over one panel per topic group, four to a row, with the names of the
// group's topics that the syllabus has levels for and the class has not switched off. Clicking a topic
// asks the main window to start practice of it (showAdmin 77, syllabus, topic).
#include "adminframework/adminpage.h"
#include "topicsframework/cataloguenumbers.h"

#include <QHash>
#include <QList>

class QAction;
class QPushButton;
class QScrollArea;
class TLabelWidget;
class TScoreBarWidget;
class TTopicGroup;
class TTopicManager;

class TTopicGroupLabels : public QFrame
{
    Q_OBJECT
public:
    TTopicGroupLabels(TTopicGroup *group, const TTopicManager &manager, QWidget *parent);

    void retranslate(const TTopicManager &manager);
    // Shows the labels of the listed topics, hides the others.
    void showTopics(const QList<int> &topicNumbers);
    void repolish();

    TLabelWidget *title() const { return m_title; }
    TScoreBarWidget *colourBar() const { return m_colourBar; }
    TLabelWidget *topicLabel(int topicNumber) const { return m_labels.value(topicNumber); }
    // Topic numbers whose labels are not hidden, in the group's order.
    QList<int> shownTopics() const;

signals:
    void topicLabelClicked(int topicNum);

protected:
    void showEvent(QShowEvent *event) override;

private:
    TTopicGroup *m_group;
    TScoreBarWidget *m_colourBar;
    TLabelWidget *m_title;
    QScrollArea *m_scroll;
    QFrame *m_topicFrame;
    QList<int> m_order;
    QHash<int, TLabelWidget *> m_labels;
};

class TMainPagePractise : public TAdminPage
{
    Q_OBJECT
public:
    // The syllabus chosen when the class's is not offered.
    static constexpr int FallbackSyllabus = cataloguenumbers::fallbackSyllabus;

    TMainPagePractise(int pageId, QObject *owner, QWidget *parent);
    ~TMainPagePractise() override;

    QString helpPage() const override { return QStringLiteral("/main/practise.html"); }
    void retranslate() override;
    bool validateAndSave() override { return true; }
    // No more than the page's least size: the main pages take a page's hint as its minimum, and the
    // topic lists share what the screen leaves them.
    QSize sizeHint() const override { return minimumSizeHint(); }

    void buildTopicGroups();
    void refillSyllabusMenu(bool useClassSyllabus);
    void repolish();

    int syllabusNumber() const { return m_syllabusNum; }
    QPushButton *syllabusButton() const { return m_syllabusButton; }
    const QList<TTopicGroupLabels *> &groupPanels() const { return m_panels; }

public slots:
    void selectSyllabus(int syllabusNum);

private slots:
    void syllabusAction_triggered(QAction *action);
    void topicLabelClicked(int topicNum);

private:
    QFrame *m_mainFrame;
    QPushButton *m_syllabusButton;
    QList<TTopicGroupLabels *> m_panels;
    int m_syllabusNum = FallbackSyllabus;
};
