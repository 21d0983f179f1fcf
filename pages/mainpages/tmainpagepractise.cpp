/*
 * Builds the student's practice page: a flat syllabus button on top and one panel per topic group
 * of the session's topic manager, four panels to a row, each with a colour bar, a heading and a
 * scrolling list of topic labels. The selected syllabus, taken from the button's menu or chosen
 * among the class's, a fallback and the first offered, is stored in the session and decides which
 * topic labels the panels show: its topics with levels, less the class's inactive topics. Clicking
 * a topic label asks the host to open the practice start form for that syllabus and topic.
 * retranslate and repolish pass through to each panel.
 */
#include "pages/mainpages/tmainpagepractise.h"

#include "core/inttext.h"
#include "records/appsession.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "records/schoolclass.h"
#include "topicsframework/topicmanager.h"
#include "ui/uiutils.h"
#include "uiwidgets/tlabelwidget.h"
#include "uiwidgets/tscorebarwidget.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString doubledAmpersands(QString text)
{
    // A push button reads & as a mnemonic marker; doubling keeps it literal, so "Rock & Roll"
    // becomes "Rock && Roll" and shows as "Rock & Roll".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A long name breaks at its wrap mark, so a topic column keeps the width its other names give it
// and the page still fits a small screen; shorter names stay on one line.
QString practiceLabelText(const TRegisteredTopic &topic)
{
    constexpr int longestOneLine = 24;
    const QString plain = topic.plainFormattedName();
    // A 24-character plain name stays on one line; at 25 the name is rebuilt with formattedName,
    // its argument giving the line break and the indent.
    if (plain.size() <= longestOneLine)
        return plain;
    // The second line indented, so it reads as the same topic.
    return topic.formattedName(QStringLiteral("\n\u00a0\u00a0"));
}

// A group's topic list asks for the height of all its topics, so the page gives each row of groups the
// room its longest list needs while the page has it; on a lower page the lists share what is left and
// scroll.
class TTopicScroll : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        // Height is at least the minimum height; with the panels' NoFrame (frame 0) a 180x60 list
        // gives 180x100 against the 100-pixel minimum, a 180x420 list gives 180x420.
        const int frame = 2 * frameWidth();
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        return QSize(content.width() + frame, std::max(content.height() + frame, minimumHeight()));
    }
};

void repolishWidget(QWidget *widget)
{
    // Unpolish then polish makes the style apply its rules again after properties or the style
    // sheet change.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

// ---- one topic group

TTopicGroupLabels::TTopicGroupLabels(TTopicGroup *group, const TTopicManager &manager, QWidget *parent)
    : QFrame(parent), m_group(group)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    auto *box = new QVBoxLayout(this);
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);

    m_colourBar = new TScoreBarWidget(this);
    m_colourBar->setMinimumSize(0, 16);
    // Full at 100 percent, so the whole bar shows the group's colour.
    m_colourBar->setPercent(100);
    m_colourBar->setBorderWidth(0);
    m_colourBar->setBorderRadius(8);
    m_colourBar->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    QPalette palette = m_colourBar->palette();
    palette.setBrush(QPalette::WindowText, QBrush(group->colour()));
    m_colourBar->setPalette(palette);
    // Under the program's style sheet the fill is the sheet's foreground colour: give the group's.
    m_colourBar->setStyleSheet(QStringLiteral("TScoreBarWidget { color: %1; background: transparent; }")
                                   .arg(group->colour().name()));
    box->addWidget(m_colourBar);

    m_title = new TLabelWidget(this);
    m_title->setObjectName(QStringLiteral("topicGroupLabel"));
    m_title->setIndent(0);
    m_title->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_title->setText(group->headingText());
    box->addWidget(m_title);

    // No parent here; setWidget below gives the frame to the scroll area.
    m_topicFrame = new QFrame;
    m_topicFrame->setObjectName(QStringLiteral("topicFrame"));
    auto *topics = new QVBoxLayout(m_topicFrame);
    topics->setContentsMargins(0, 0, 0, 0);
    topics->setSpacing(0);
    // The frame's size follows its layout's size hint, so hiding labels shrinks it.
    topics->setSizeConstraint(QLayout::SetFixedSize);
    m_topicFrame->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    m_scroll = new TTopicScroll(this);
    m_scroll->setObjectName(QStringLiteral("topicScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_topicFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical bar stays off until showEvent switches it to as-needed.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    // Also the lower bound TTopicScroll::sizeHint gives.
    m_scroll->setMinimumHeight(100);
    box->addWidget(m_scroll);

    // Links whose topic the manager cannot find get no label; m_order keeps the link order, which
    // shownTopics uses.
    for (const TTopicGroupLink *link : group->links) {
        const QSharedPointer<TRegisteredTopic> topic = manager.findTopic(link->TOPIC_NUM);
        if (!topic)
            continue;
        auto *label = new TLabelWidget(m_topicFrame);
        label->setText(practiceLabelText(*topic));
        label->setMouseTracking(true);
        // The topic number travels with clickedValue to topicLabelClicked and from there to the
        // page.
        label->setIntValue(link->TOPIC_NUM);
        label->setIndent(0);
        topics->addWidget(label);
        m_order << link->TOPIC_NUM;
        m_labels.insert(link->TOPIC_NUM, label);
        connect(label, &TLabelWidget::clickedValue, this, &TTopicGroupLabels::topicLabelClicked);
    }
    // Activated now so the frame has its size before the first show.
    topics->activate();
}

void TTopicGroupLabels::retranslate(const TTopicManager &manager)
{
    m_title->setText(m_group->headingText());
    // A label whose topic is no longer found keeps its old text.
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it)
        if (const QSharedPointer<TRegisteredTopic> topic = manager.findTopic(it.key()))
            it.value()->setText(practiceLabelText(*topic));
}

void TTopicGroupLabels::showTopics(const QList<int> &topicNumbers)
{
    // E.g. a group with topics 3, 5 and 7 given [3, 7] hides 5 and shows 3 and 7.
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it)
        it.value()->setVisible(topicNumbers.contains(it.key()));
    // Resizing the frame and updating the scroll area's geometry lets the layout use the new
    // sizeHint for the changed number of labels.
    m_topicFrame->adjustSize();
    m_scroll->updateGeometry();
}

QList<int> TTopicGroupLabels::shownTopics() const
{
    QList<int> shown;
    // Follows link order, not map order; isHidden reflects showTopics even while the page itself
    // is not visible.
    for (int number : m_order)
        if (!m_labels.value(number)->isHidden())
            shown << number;
    return shown;
}

void TTopicGroupLabels::repolish()
{
    for (QWidget *widget : {static_cast<QWidget *>(m_colourBar), static_cast<QWidget *>(m_title),
                            static_cast<QWidget *>(m_scroll), static_cast<QWidget *>(m_topicFrame)})
        repolishWidget(widget);
    for (TLabelWidget *label : m_labels)
        repolishWidget(label);
}

void TTopicGroupLabels::showEvent(QShowEvent *event)
{
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFrame::showEvent(event);
}

// ---- the page

TMainPagePractise::TMainPagePractise(int pageId, QObject *owner, QWidget *parent) : TAdminPage(pageId, owner, parent)
{
    setObjectName(QStringLiteral("MainPagePractise"));
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_mainFrame = new QFrame(this);
    grid->addWidget(m_mainFrame);
    auto *mainGrid = new QGridLayout(m_mainFrame);
    mainGrid->setSpacing(0);
    mainGrid->setContentsMargins(0, 0, 0, 0);
    m_syllabusButton = new QPushButton(this);
    m_syllabusButton->setObjectName(QStringLiteral("syllabusButton"));
    m_syllabusButton->setFlat(true);
    // The button spans the four panel columns in row 0; panels start at row 1.
    mainGrid->addWidget(m_syllabusButton, 0, 0, 1, 4, Qt::AlignLeft | Qt::AlignTop);
    // Panels come first so the syllabus chosen by refillSyllabusMenu can filter their labels.
    buildTopicGroups();
    refillSyllabusMenu(true);
}

TMainPagePractise::~TMainPagePractise() = default;

void TMainPagePractise::buildTopicGroups()
{
    // Updates stay off while old panels are deleted and new ones added.
    TUpdatesDisabler noUpdates(this);
    qDeleteAll(m_panels);
    m_panels.clear();
    TAppSession *appSession = session();
    const QSharedPointer<TTopicManager> manager = appSession ? TTopicManager::of(*appSession) : nullptr;
    if (manager) {
        auto *grid = static_cast<QGridLayout *>(m_mainFrame->layout());
        int i = 0;
        for (TTopicGroup *group : manager->groups) {
            auto *panel = new TTopicGroupLabels(group, *manager, m_mainFrame);
            connect(panel, &TTopicGroupLabels::topicLabelClicked, this, &TMainPagePractise::topicLabelClicked);
            // Four panels per row: panel 5 goes to row 2, column 1.
            grid->addWidget(panel, i / 4 + 1, i % 4);
            m_panels << panel;
            ++i;
        }
    }
    // Reapplies the current syllabus to the new panels.
    selectSyllabus(m_syllabusNum);
}

void TMainPagePractise::refillSyllabusMenu(bool useClassSyllabus)
{
    TAppSession *appSession = session();
    const TIntTextList list = appSession ? appSession->syllabiForCurrentUser(0) : TIntTextList();
    QMenu *menu = m_syllabusButton->menu();
    // The menu exists only with two or more syllabi; with one or none an existing menu is detached
    // and deleted later.
    if (list.size() >= 2) {
        if (menu) {
            menu->clear();
        } else {
            menu = new QMenu(m_syllabusButton);
            m_syllabusButton->setMenu(menu);
            // Connected only when the menu is created, so refilling does not add a second
            // connection.
            connect(menu, &QMenu::triggered, this, &TMainPagePractise::syllabusAction_triggered);
        }
        menu->addActions(menuActions(list, menu));
    } else if (menu) {
        m_syllabusButton->setMenu(nullptr);
        menu->deleteLater();
    }
    int number = m_syllabusNum;
    // Choice order: the current syllabus if still offered and not asked to use the class's; else
    // the class's syllabus, then FallbackSyllabus, then the first offered. E.g. offered {2, 5},
    // class syllabus 7 and the fallback not offered gives 2.
    if (useClassSyllabus || indexOfValue(list, number) < 0) {
        if (appSession && appSession->currentClass())
            number = appSession->currentClass()->SYLLABUS_NUM;
        if (indexOfValue(list, number) < 0) {
            number = FallbackSyllabus;
            if (indexOfValue(list, number) < 0 && !list.isEmpty())
                number = list.first().value;
        }
    }
    selectSyllabus(number);
}

void TMainPagePractise::selectSyllabus(int syllabusNum)
{
    m_syllabusNum = syllabusNum;
    TAppSession *appSession = session();
    if (!appSession)
        return;
    // Stored in the session even when the syllabus list has no entry for it.
    appSession->setCurrentSyllabusNumber(syllabusNum);
    const QList<int> inactive = appSession->currentClass() ? appSession->currentClass()->inactiveTopics() : QList<int>();
    const QSharedPointer<TSyllabusList> syllabi = appSession->syllabusList();
    QList<int> shown;
    if (const TSyllabus *syllabus = syllabi ? syllabi->find(syllabusNum) : nullptr) {
        shown = syllabus->topicsWithLevels(inactive);
        setCopyright(syllabus->COPYRIGHT_MESSAGE);
        m_syllabusButton->setText(tr("%1").arg(doubledAmpersands(syllabus->SYLLABUS_NAME)));
    } else {
        m_syllabusButton->setText(QString());
    }
    // Without a syllabus list, or with an empty one, the panels keep their labels as they are.
    if (syllabi && !syllabi->isEmpty())
        for (TTopicGroupLabels *panel : qAsConst(m_panels))
            panel->showTopics(shown);
}

void TMainPagePractise::syllabusAction_triggered(QAction *action)
{
    // The action's data holds the syllabus number.
    selectSyllabus(action->data().toInt());
}

void TMainPagePractise::topicLabelClicked(int topicNum)
{
    // A negative syllabus number is sent as 0, so -1 never turns into a huge unsigned value.
    emit showAdmin(ADMIN_PRACTISE_START, qulonglong(qMax(m_syllabusNum, 0)), topicNum);
}

void TMainPagePractise::retranslate()
{
    TAppSession *appSession = session();
    // Names are translated before the menu is rebuilt, so its entries carry them; false keeps the
    // current syllabus while it is still offered.
    if (appSession && appSession->syllabusList())
        appSession->syllabusList()->translate();
    refillSyllabusMenu(false);
    if (const QSharedPointer<TTopicManager> manager = appSession ? TTopicManager::of(*appSession) : nullptr)
        for (TTopicGroupLabels *panel : qAsConst(m_panels))
            panel->retranslate(*manager);
}

void TMainPagePractise::repolish()
{
    repolishWidget(m_syllabusButton);
    for (TTopicGroupLabels *panel : qAsConst(m_panels))
        panel->repolish();
}

// Registers the page under the "practise" key with its translatable title.
VELNOR_REGISTER_ADMIN_PAGE(TMainPagePractise, STUDENT_PRACTISE_PAGE, "practise",
                           QT_TRANSLATE_NOOP("TAdminPage", "Practice"));
