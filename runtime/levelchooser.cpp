/*
 * Builds the window in which practice starts: create hands out the window made by an installed
 * factory, else the small chooser. The chooser fills its combo with the syllabi that hold the
 * drill's topic. Each change of syllabus refills the level list from the drill. Accepting reads
 * the topic's levels and sets the drill's current level by its number before the window closes.
 */
#include "runtime/levelchooser.h"

#include "core/inttext.h"
#include "records/appsession.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "records/user.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace levelchooser {

namespace {
Factory &factory()
{
    // Created on first use and kept for the program's life; until setFactory runs it holds an
    // empty function.
    static Factory installed;
    return installed;
}
} // namespace

void setFactory(Factory made)
{
    factory() = std::move(made);
}

QWidget *create(int syllabusNum, TDrill *drill, TLessonRunner *lessonRunner, TAppSession *session, QWidget *parent)
{
    // An empty std::function tests false. Only the installed factory receives the lesson runner;
    // the small chooser ignores it.
    if (factory())
        return factory()(syllabusNum, drill, lessonRunner, session, parent);
    return new TLevelSyllabusChooser(syllabusNum, drill, session, parent);
}

} // namespace levelchooser

TLevelSyllabusChooser::TLevelSyllabusChooser(int syllabusNum, TDrill *drill, TAppSession *session, QWidget *parent)
    : TVelnorForm(parent), m_drill(drill), m_session(session)
{
    setObjectName(QStringLiteral("TLevelSyllabusChooser"));
    auto *layout = new QVBoxLayout(this);
    m_syllabi = new QComboBox(this);
    m_syllabi->setObjectName(QStringLiteral("comboSyllabus"));
    m_levels = new QListWidget(this);
    m_levels->setObjectName(QStringLiteral("listLevels"));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttons"));
    layout->addWidget(m_syllabi);
    layout->addWidget(m_levels);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &TLevelSyllabusChooser::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &TLevelSyllabusChooser::reject);
    connect(m_levels, &QListWidget::itemDoubleClicked, this, &TLevelSyllabusChooser::accept);
    // The combo is filled and preselected before currentIndexChanged is connected, so filling
    // never calls syllabusChosen; the explicit call below then loads the levels once for the
    // preselected syllabus.
    fillSyllabi(syllabusNum);
    connect(m_syllabi, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TLevelSyllabusChooser::syllabusChosen);
    syllabusChosen();
    retranslate();
}

TLevelSyllabusChooser::~TLevelSyllabusChooser() = default;

void TLevelSyllabusChooser::retranslate()
{
    setWindowTitle(m_drill ? m_drill->topicName() : tr("Practice"));
}

void TLevelSyllabusChooser::fillSyllabi(int syllabusNum)
{
    // Without a drill or topic the number is 0, and only syllabi with levels for topic 0 are
    // offered.
    const int topicNum = m_drill && m_drill->topic ? m_drill->topic->TOPIC_NUM : 0;
    QSharedPointer<TSyllabusList> list = m_session ? m_session->syllabusList() : QSharedPointer<TSyllabusList>();
    if (!list)
        return;
    auto offer = [&](const TSyllabus *syllabus) {
        const TLevelList *levels = syllabus ? syllabus->topicLevels(topicNum) : nullptr;
        // Syllabi without levels for the topic are skipped, and findData drops a syllabus already
        // offered, so a list that names one twice adds it once.
        if (levels && !levels->isEmpty() && m_syllabi->findData(syllabus->SYLLABUS_NUM) < 0)
            m_syllabi->addItem(syllabus->SYLLABUS_NAME, syllabus->SYLLABUS_NUM);
    };
    // The syllabi offered to the student's classes, else every syllabus that has the topic.
    if (m_session->currentUser())
        for (const TIntText &item : m_session->syllabiForCurrentUser(topicNum))
            offer(list->find(item.value));
    // Taken when there is no current user or none of the user's syllabi has levels for the topic.
    if (m_syllabi->count() == 0)
        for (const TSyllabus *syllabus : *list)
            offer(syllabus);
    // When syllabusNum is not offered, the combo keeps its first item, which became current when
    // it was added.
    const int index = m_syllabi->findData(syllabusNum);
    if (index >= 0)
        m_syllabi->setCurrentIndex(index);
}

void TLevelSyllabusChooser::syllabusChosen()
{
    m_levels->clear();
    QSharedPointer<TSyllabusList> list = m_session ? m_session->syllabusList() : QSharedPointer<TSyllabusList>();
    // currentIndex is -1 only while the combo is empty; OK then stays disabled.
    const TSyllabus *syllabus = list && m_syllabi->currentIndex() >= 0 ? list->find(m_syllabi->currentData().toInt())
                                                                       : nullptr;
    if (!syllabus || !m_drill) {
        m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
        return;
    }
    // The levels the student may practise start at the class's level; the stored one comes first.
    m_drill->setSyllabus(*syllabus);
    const int current = m_drill->loadSyllabusLevels(*syllabus);
    for (int i = 0; i < m_drill->levels.size(); ++i) {
        auto *item = new QListWidgetItem(m_drill->levels.at(i)->LEVEL_NAME, m_levels);
        item->setData(Qt::UserRole, m_drill->levels.at(i)->LEVEL_DEF_NUM);
    }
    if (m_levels->count() > 0)
        m_levels->setCurrentRow(qBound(0, current, m_levels->count() - 1));
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_levels->count() > 0);
}

void TLevelSyllabusChooser::accept()
{
    // Also reached by a double click, so with no row selected nothing happens.
    if (!m_drill || m_levels->currentRow() < 0)
        return;
    const int levelNum = m_levels->currentItem()->data(Qt::UserRole).toInt();
    TTaskResult result;
    // On failure the window stays open so the student can choose again or cancel.
    if (!m_drill->readTopicLevel(result, m_drill->database)) {
        showTaskErrorBox(this, tr("Practice"), tr("Unable to read the levels of this topic."), result);
        return;
    }
    m_drill->setCurrentLevelByNum(levelNum);
    TVelnorForm::accept();
}
