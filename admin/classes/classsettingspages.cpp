/*
 * Builds three admin pages for one class: metronome and controller switches, Professor level
 * thresholds, and active topics with retries and minimum levels. Each page loads its widgets from
 * the class with m_updating set, so its handlers and validateAndSave ignore the changes that
 * loading makes. Each page looks the class up again through findClass for every read and write. On
 * validateAndSave a page copies widget state into the record through storeField and then calls
 * saveClasses. The topics page also stores and saves after each cell edit and each syllabus
 * change, and its level column is edited by TClassLevelsDelegate, which writes levels straight
 * into the class.
 */
#include "admin/classes/classsettingspages.h"

#include "adminframework/adminformgeneric.h"
#include "adminframework/adminmanager.h"
#include "adminframework/settingssave.h"
#include "records/appsession.h"
#include "records/curriculum/level.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "records/schoolclass.h"
#include "topicsframework/topic.h"
#include "topicsframework/topicmanager.h"
#include "ui/celldelegates.h"
#include "ui/velnorform.h"
#include "uiwidgets/tcheckboxtable.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Wraps a page in a generic admin form whose caption is the page's window title at this moment, so
// the page must set its title during construction, as all three constructors do.
TAdminForm *classHost(TAdminPage *page, QWidget *parent, Qt::WindowFlags flags)
{
    auto *form = new TAdminFormGeneric(page, parent, flags);
    form->setWindowCaption(page->windowTitle());
    return form;
}

// Creates a widget owned by `parent` and names it after the member that will hold it, so each
// widget can be found by object name.
template <typename W>
W *settingsWidget(QWidget *parent, const char *name)
{
    auto *widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Copies a value into a record field, marking the record modified when it differs.
template <typename T>
void storeField(TDataRecord &record, T &field, const T &value)
{
    // An equal value leaves `modified` untouched, so storing an unchanged page never clears a mark
    // set by an earlier change.
    if (field != value) {
        field = value;
        record.modified = true;
    }
}
} // namespace

// Maps ADMIN_CLASS with index 0, 1 or 2 to a factory; the lambda receives (id, classNum, owner,
// parent) and reorders them for createHostForm, which takes the class number last.
VELNOR_REGISTER_ADMIN_HOST(TClassMetroPage, ADMIN_CLASS, 0, [](int id, int classNum, QObject *owner, QWidget *parent) {
    return TClassMetroPage::createHostForm(id, owner, parent, classNum);
});
VELNOR_REGISTER_ADMIN_HOST(TClassTopicsPage, ADMIN_CLASS, 1, [](int id, int classNum, QObject *owner, QWidget *parent) {
    return TClassTopicsPage::createHostForm(id, owner, parent, classNum);
});
VELNOR_REGISTER_ADMIN_HOST(TClassProfessorPage, ADMIN_CLASS, 2,
                           [](int id, int classNum, QObject *owner, QWidget *parent) {
                               return TClassProfessorPage::createHostForm(id, owner, parent, classNum);
                           });

// ------------------------------------------------------------------------------------------------

TClassSettingsPage::TClassSettingsPage(int pageId, QObject *owner, QWidget *parent, int classNumber)
    : TAdminPage(pageId, owner, parent), m_classNumber(classNumber)
{
}

TClass *TClassSettingsPage::findClass() const
{
    // Looked up by number on each call; null when there is no session, no class list, or no class
    // with m_classNumber.
    TAppSession *s = session();
    return s && s->classList() ? s->classList()->find(m_classNumber) : nullptr;
}

bool TClassSettingsPage::saveClasses(bool mayLeave)
{
    // With no session there is nothing to save, and true lets the form close.
    TAppSession *s = session();
    if (!s || s->saveClasses())
        return true;
    // Reports the failure with the session's own result; with mayLeave false the user is not asked
    // and false keeps the form open, for example when a save on the topics page fails during
    // editing.
    showTaskError(tr("We couldn't save class details."), s->result());
    return mayLeave && askQuestion(TSettingsSave::leaveQuestion());
}

// ------------------------------------------------------------------------------------------------

TClassMetroPage::TClassMetroPage(int pageId, QObject *owner, QWidget *parent, int classNumber)
    : TClassSettingsPage(pageId, owner, parent, classNumber)
{
    // Builds the widgets before retranslate and load, because both write to every widget pointer.
    setObjectName(QStringLiteral("ClassMetroPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    metronomeGroup = settingsWidget<QGroupBox>(this, "metronomeGroup");
    auto *metroLayout = new QVBoxLayout(metronomeGroup);
    use_metro_rhy = settingsWidget<QCheckBox>(metronomeGroup, "use_metro_rhy");
    user_chg_metro = settingsWidget<QCheckBox>(metronomeGroup, "user_chg_metro");
    metroLayout->addWidget(use_metro_rhy);
    metroLayout->addWidget(user_chg_metro);
    layout->addWidget(metronomeGroup);
    controllerGroup = settingsWidget<QGroupBox>(this, "controllerGroup");
    auto *controllerLayout = new QVBoxLayout(controllerGroup);
    labelControllers = settingsWidget<QLabel>(controllerGroup, "labelControllers");
    controllerLayout->addWidget(labelControllers);
    use_keyboard = settingsWidget<QCheckBox>(controllerGroup, "use_keyboard");
    use_guitar = settingsWidget<QCheckBox>(controllerGroup, "use_guitar");
    use_midi_keyboard = settingsWidget<QCheckBox>(controllerGroup, "use_midi_keyboard");
    use_solfege = settingsWidget<QCheckBox>(controllerGroup, "use_solfege");
    for (QCheckBox *box : {use_keyboard, use_guitar, use_midi_keyboard, use_solfege})
        controllerLayout->addWidget(box);
    layout->addWidget(controllerGroup);
    layout->addStretch(1);
    setTabOrder(use_metro_rhy, user_chg_metro);
    applyButtonImages(this);
    retranslate();
    // Loading last fills the check boxes from the class, or from a default TClass when the class
    // is missing.
    load();
}

TAdminForm *TClassMetroPage::createHostForm(int formId, QObject *owner, QWidget *parent, int classNumber)
{
    // The page is built without a parent and handed to classHost, which places it in a dialog
    // form.
    return classHost(new TClassMetroPage(formId, owner, nullptr, classNumber), parent, adminDialogFlags());
}

void TClassMetroPage::retranslate()
{
    metronomeGroup->setTitle(tr("Metronome"));
    use_metro_rhy->setText(tr("Enable the metronome in relevant topics"));
    user_chg_metro->setText(tr("Allow students to enable or disable the metronome during practice"));
    controllerGroup->setTitle(tr("Onscreen controller settings"));
    labelControllers->setText(
        tr("Uncheck to disable the controller in all topics.\nCheck to enable depending on the drill settings. "));
    use_keyboard->setText(tr("Keyboard"));
    use_guitar->setText(tr("Guitar"));
    use_midi_keyboard->setText(tr("External midi input"));
    use_solfege->setText(tr("Solfege"));
}

void TClassMetroPage::load()
{
    // While set, validateAndSave returns at once, so a save triggered during loading cannot write
    // half-loaded values back.
    m_updating = true;
    // A default-built class stands in when findClass fails, so the widgets show its defaults
    // instead of dereferencing null; `c` points at this local only within this call.
    const TClass fallback;
    const TClass *c = findClass();
    if (!c)
        c = &fallback;
    setWindowTitle(tr("Metronome & Controllers Settings - %1").arg(c->CLASS_NAME));
    use_metro_rhy->setChecked(c->USE_METRO);
    user_chg_metro->setChecked(c->USER_CHG_METRO);
    use_guitar->setChecked(c->USE_GUITAR);
    use_keyboard->setChecked(c->USE_KEYBOARD);
    use_midi_keyboard->setChecked(c->USE_MIDI_KEYBOARD);
    use_solfege->setChecked(c->USE_SOLFEGE);
    m_updating = false;
}

bool TClassMetroPage::validateAndSave()
{
    // A class number below 1 or a load in progress counts as nothing to save, and true lets the
    // form close.
    if (m_classNumber < 1 || m_updating)
        return true;
    TClass *c = findClass();
    if (!c)
        return true;
    storeField(*c, c->USE_METRO, use_metro_rhy->isChecked());
    storeField(*c, c->USER_CHG_METRO, user_chg_metro->isChecked());
    storeField(*c, c->USE_KEYBOARD, use_keyboard->isChecked());
    storeField(*c, c->USE_MIDI_KEYBOARD, use_midi_keyboard->isChecked());
    storeField(*c, c->USE_GUITAR, use_guitar->isChecked());
    storeField(*c, c->USE_SOLFEGE, use_solfege->isChecked());
    // mayLeave is true, so a failed save still lets the user choose to close the form.
    return saveClasses(true);
}

// ------------------------------------------------------------------------------------------------

TClassProfessorPage::TClassProfessorPage(int pageId, QObject *owner, QWidget *parent, int classNumber)
    : TClassSettingsPage(pageId, owner, parent, classNumber)
{
    setObjectName(QStringLiteral("ClassProfessorPage"));
    auto *layout = new QVBoxLayout(this);
    use_professor = settingsWidget<QCheckBox>(this, "use_professor");
    layout->addWidget(use_professor);
    classProfessorSettings = settingsWidget<QGroupBox>(this, "classProfessorSettings");
    auto *groupLayout = new QVBoxLayout(classProfessorSettings);
    // Every threshold and question spin box accepts 1 to 100; the threshold handlers later narrow
    // these ranges against each other.
    const auto spin = [](QWidget *parent, const char *name) {
        QSpinBox *box = settingsWidget<QSpinBox>(parent, name);
        box->setRange(1, 100);
        return box;
    };
    sameButton = settingsWidget<QRadioButton>(classProfessorSettings, "sameButton");
    groupLayout->addWidget(sameButton);
    sameBox = settingsWidget<QFrame>(classProfessorSettings, "sameBox");
    auto *sameGrid = new QGridLayout(sameBox);
    sameMinimumText = settingsWidget<QLabel>(sameBox, "sameMinimumText");
    sameQuestions = spin(sameBox, "sameQuestions");
    sameUpText = settingsWidget<QLabel>(sameBox, "sameUpText");
    sameUpPercent = spin(sameBox, "sameUpPercent");
    sameDownText = settingsWidget<QLabel>(sameBox, "sameDownText");
    sameDownPercent = spin(sameBox, "sameDownPercent");
    sameGrid->addWidget(sameMinimumText, 0, 0);
    sameGrid->addWidget(sameQuestions, 0, 1);
    sameGrid->addWidget(sameUpText, 1, 0);
    sameGrid->addWidget(sameUpPercent, 1, 1);
    sameGrid->addWidget(sameDownText, 2, 0);
    sameGrid->addWidget(sameDownPercent, 2, 1);
    groupLayout->addWidget(sameBox);
    individualButton = settingsWidget<QRadioButton>(classProfessorSettings, "individualButton");
    groupLayout->addWidget(individualButton);
    individualBox = settingsWidget<QFrame>(classProfessorSettings, "individualBox");
    auto *individualGrid = new QGridLayout(individualBox);
    individualTopicText = settingsWidget<QLabel>(individualBox, "individualTopicText");
    professorTopic = settingsWidget<TComboBox>(individualBox, "professorTopic");
    professorTopic->setMinimumWidth(150);
    professorTopic->setMaxVisibleItems(8);
    individualMinimumText = settingsWidget<QLabel>(individualBox, "individualMinimumText");
    individualQuestions = spin(individualBox, "individualQuestions");
    individualUpText = settingsWidget<QLabel>(individualBox, "individualUpText");
    individualUpPercent = spin(individualBox, "individualUpPercent");
    individualDownText = settingsWidget<QLabel>(individualBox, "individualDownText");
    individualDownPercent = spin(individualBox, "individualDownPercent");
    individualGrid->addWidget(individualTopicText, 0, 0);
    individualGrid->addWidget(professorTopic, 0, 1);
    individualGrid->addWidget(individualMinimumText, 1, 0);
    individualGrid->addWidget(individualQuestions, 1, 1);
    individualGrid->addWidget(individualUpText, 2, 0);
    individualGrid->addWidget(individualUpPercent, 2, 1);
    individualGrid->addWidget(individualDownText, 3, 0);
    individualGrid->addWidget(individualDownPercent, 3, 1);
    groupLayout->addWidget(individualBox);
    layout->addWidget(classProfessorSettings);
    ignoreAdvice = settingsWidget<QCheckBox>(this, "ignoreAdvice");
    layout->addWidget(ignoreAdvice);
    layout->addStretch(1);

    // Both radio buttons share the classProfessorSettings parent and so are auto-exclusive, which
    // lets one handler serve both.
    connect(sameButton, &QRadioButton::clicked, this, &TClassProfessorPage::on_sameButton_clicked);
    connect(individualButton, &QRadioButton::clicked, this, &TClassProfessorPage::on_individualButton_clicked);
    connect(professorTopic, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TClassProfessorPage::on_professorTopic_currentIndexChanged);
    // These handlers have no m_updating check, so the setValue calls in load and showTopic also
    // narrow the paired ranges and relabel the thresholds.
    connect(sameUpPercent, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &TClassProfessorPage::on_sameUpPercent_valueChanged);
    connect(sameDownPercent, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &TClassProfessorPage::on_sameDownPercent_valueChanged);
    connect(individualUpPercent, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &TClassProfessorPage::on_individualUpPercent_valueChanged);
    connect(individualDownPercent, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &TClassProfessorPage::on_individualDownPercent_valueChanged);
    retranslate();
    // The title is set here rather than in load, so it shows the class name found at construction.
    const TClass *c = findClass();
    setWindowTitle(tr("Professor - %1").arg(c ? c->CLASS_NAME : QString()));
    load();
}

TAdminForm *TClassProfessorPage::createHostForm(int formId, QObject *owner, QWidget *parent, int classNumber)
{
    return classHost(new TClassProfessorPage(formId, owner, nullptr, classNumber), parent, adminDialogFlags());
}

void TClassProfessorPage::retranslate()
{
    // The threshold labels set here are replaced with the live range as soon as a threshold spin
    // box changes value.
    use_professor->setText(tr("Enable Professor"));
    classProfessorSettings->setTitle(tr("Professor Settings"));
    sameButton->setText(tr("Use the SAME settings for all topics"));
    sameMinimumText->setText(tr("Minimum Number of Questions to be Attempted:"));
    sameUpText->setText(tr("Level Up Threshold %"));
    sameDownText->setText(tr("Level Down Threshold 1-100%"));
    individualButton->setText(tr("Use INDIVIDUAL settings for each topic"));
    individualTopicText->setText(tr("Topic:"));
    individualMinimumText->setText(tr("Minimum Number of Questions to be Attempted:"));
    individualUpText->setText(tr("Level Up Threshold %"));
    individualDownText->setText(tr("Level Down Threshold %"));
    ignoreAdvice->setText(tr("Allow students to ignore professor's advice"));
}

void TClassProfessorPage::load()
{
    m_updating = true;
    // No topic counts as shown until showTopic at the end of load, so a storeTopic in between
    // writes nothing.
    m_topicIndex = -1;
    TIntTextList topicItems;
    if (TAppSession *s = session())
        if (const auto manager = TTopicManager::of(*s))
            topicItems = topicChoiceList(manager->topics, false);
    // Refilling the topic combo may emit currentIndexChanged; m_updating makes the handler return,
    // so no topic is stored against a half-built list.
    const int index = professorTopic->setValueItems(topicItems, professorTopic->currentValue(-1), 0);
    const TClass fallback;
    const TClass *c = findClass();
    if (!c)
        c = &fallback;
    use_professor->setChecked(c->USE_PROFESSOR);
    ignoreAdvice->setChecked(c->IGNORE_PROFESSOR);
    sameButton->setChecked(c->USE_GENERAL);
    sameBox->setEnabled(c->USE_GENERAL);
    sameQuestions->setValue(c->MIN_ATTEMPTED);
    // The down threshold is set before the up one: setting down to 30 raises up's minimum to 30,
    // then setting up to 80 lowers down's maximum to 80. A stored up value below the down value is
    // lifted to the down value by the spin box minimum.
    sameDownPercent->setValue(c->PERC_DOWN);
    sameUpPercent->setValue(c->PERC_UP);
    // The two boxes are enabled opposite to each other, matching the radio buttons, so only the
    // chosen mode's inputs can be edited.
    individualButton->setChecked(!c->USE_GENERAL);
    individualBox->setEnabled(!c->USE_GENERAL);
    m_updating = false;
    // If the combo has no current index after refilling, the index returned by setValueItems is
    // shown instead.
    showTopic(professorTopic->currentIndex() >= 0 ? professorTopic->currentIndex() : index);
}

void TClassProfessorPage::on_sameButton_clicked()
{
    // Reads sameButton's state rather than which button was clicked, so the result is the same
    // whichever radio button called it.
    if (m_updating)
        return;
    const bool same = sameButton->isChecked();
    sameBox->setEnabled(same);
    individualBox->setEnabled(!same);
    if (same)
        sameDownPercent->setFocus();
    else
        professorTopic->setFocus();
}

void TClassProfessorPage::on_individualButton_clicked()
{
    // The radio buttons are exclusive, so sameButton's state already reflects a click on this one.
    on_sameButton_clicked();
}

// The up threshold never goes below the down one of its group, nor the down one above the up one.
void TClassProfessorPage::on_sameDownPercent_valueChanged(int value)
{
    // For example, a down value of 40 makes 40 the lowest allowed up value and relabels it "Level
    // Up Threshold 40-100%".
    sameUpPercent->setMinimum(value);
    sameUpText->setText(tr("Level Up Threshold %1-100%").arg(value));
}

void TClassProfessorPage::on_sameUpPercent_valueChanged(int value)
{
    // For example, an up value of 70 makes 70 the highest allowed down value, shown as "Level Down
    // Threshold 1-70%".
    sameDownPercent->setMaximum(value);
    sameDownText->setText(tr("Level Down Threshold 1-%1%").arg(value));
}

void TClassProfessorPage::on_individualDownPercent_valueChanged(int value)
{
    // Same pairing as the shared thresholds, applied to the per-topic spin boxes.
    individualUpPercent->setMinimum(value);
    individualUpText->setText(tr("Level Up Threshold %1-100%").arg(value));
}

void TClassProfessorPage::on_individualUpPercent_valueChanged(int value)
{
    individualDownPercent->setMaximum(value);
    individualDownText->setText(tr("Level Down Threshold 1-%1%").arg(value));
}

void TClassProfessorPage::showTopic(int index)
{
    // Recorded first, so a later storeTopic writes the values shown here back to this same topic.
    m_topicIndex = index;
    m_updating = true;
    // Defaults of 30 down, 15 questions and 80 up apply when no topic is selected, the class is
    // missing, or the class has no row for the topic.
    int down = 30;
    int questions = 15;
    int up = 80;
    if (index >= 0)
        if (const TClass *c = findClass())
            if (const TClassTopic *row = c->findTopic(professorTopic->valueAt(index, 0))) {
                down = row->PERC_DOWN;
                questions = row->MIN_ATTEMPTED;
                up = row->PERC_UP;
            }
    // Down is set before up, matching the order used in load.
    individualDownPercent->setValue(down);
    individualUpPercent->setValue(up);
    individualQuestions->setValue(questions);
    m_updating = false;
}

void TClassProfessorPage::storeTopic()
{
    TClass *c = findClass();
    // Does nothing when the class is gone or no topic has been shown yet.
    if (!c || m_topicIndex < 0)
        return;
    // Uses m_topicIndex, the topic whose values are on screen, not the combo's current index,
    // which may already point to a newly chosen topic; the argument order is up, down, questions.
    c->setTopicThresholds(professorTopic->valueAt(m_topicIndex, 0), individualUpPercent->value(),
                          individualDownPercent->value(), individualQuestions->value());
}

void TClassProfessorPage::on_professorTopic_currentIndexChanged(int index)
{
    if (m_updating)
        return;
    // The combo already shows the new index, so the old topic is stored through m_topicIndex
    // before showTopic moves m_topicIndex and the spin boxes to the new one.
    storeTopic();
    showTopic(index);
}

bool TClassProfessorPage::validateAndSave()
{
    TClass *c = findClass();
    // A missing class or a load in progress means nothing is saved, and true lets the form close.
    if (!c || m_updating)
        return true;
    storeField(*c, c->USE_PROFESSOR, use_professor->isChecked());
    storeField(*c, c->IGNORE_PROFESSOR, ignoreAdvice->isChecked());
    storeField(*c, c->USE_GENERAL, sameButton->isChecked());
    // Only the chosen mode's values are written. In individual mode just the topic on screen is
    // stored here; topics left earlier were stored when the combo moved away from them.
    if (sameButton->isChecked()) {
        storeField(*c, c->PERC_DOWN, sameDownPercent->value());
        storeField(*c, c->PERC_UP, sameUpPercent->value());
        storeField(*c, c->MIN_ATTEMPTED, sameQuestions->value());
    } else {
        storeTopic();
    }
    return saveClasses(true);
}

// ------------------------------------------------------------------------------------------------

TClassTopicsPage::TClassTopicsPage(int pageId, QObject *owner, QWidget *parent, int classNumber)
    : TClassSettingsPage(pageId, owner, parent, classNumber)
{
    setObjectName(QStringLiteral("ClassTopicsPage"));
    // Set for the whole setup and cleared before retranslate and load; load sets it again for its
    // own work.
    m_updating = true;
    setMinimumSize(660, 600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    retry_wrong = settingsWidget<QCheckBox>(this, "retry_wrong");
    layout->addWidget(retry_wrong);
    topics = settingsWidget<TCheckBoxTable>(this, "topics");
    topics->setColumnCount(3);
    topics->verticalHeader()->hide();
    topics->horizontalHeader()->setHighlightSections(false);
    // Editing starts when a cell becomes current, when a selected cell is clicked, or on any key
    // press, so retries and levels can be typed or picked without double-clicking.
    topics->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The topic name column takes the spare width; the retries and level columns keep fixed
    // widths.
    topics->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    topics->setColumnWidth(1, 60);
    topics->setColumnWidth(2, 160);
    layout->addWidget(topics, 1);
    auto *bottom = new QHBoxLayout;
    labelSyllabus = settingsWidget<QLabel>(this, "labelSyllabus");
    labelSyllabus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    comboSyllabus = settingsWidget<TComboBox>(this, "comboSyllabus");
    comboSyllabus->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    btnSelectAllTopics = settingsWidget<QPushButton>(this, "btnSelectAllTopics");
    btnSelectNoneTopics = settingsWidget<QPushButton>(this, "btnSelectNoneTopics");
    for (QPushButton *b : {btnSelectAllTopics, btnSelectNoneTopics}) {
        b->setMinimumWidth(60);
        b->setProperty("style", QStringLiteral("btnBlank"));
    }
    bottom->addWidget(labelSyllabus, 1);
    bottom->addWidget(comboSyllabus);
    bottom->addWidget(btnSelectAllTopics);
    bottom->addWidget(btnSelectNoneTopics);
    layout->addLayout(bottom);
    setTabOrder(retry_wrong, topics);
    setTabOrder(topics, comboSyllabus);
    setTabOrder(comboSyllabus, btnSelectAllTopics);
    setTabOrder(btnSelectAllTopics, btnSelectNoneTopics);

    TAppSession *s = session();
    if (s && s->syllabusList())
        comboSyllabus->setValueItems(s->syllabusList()->availableSyllabi(s->countryCode(), 0, 0, false), 15, 0);
    // Retries are edited with a spin box delegate built with 0 and 100, the same bounds
    // storeAndSave applies when it parses the text.
    topics->setItemDelegateForColumn(1, new TSpinBoxDelegate(0, 100, this));
    topics->setItemDelegateForColumn(2, new TClassLevelsDelegate(this));
    connect(retry_wrong, &QCheckBox::clicked, this, &TClassTopicsPage::on_retry_wrong_clicked);
    connect(topics, &QTableWidget::cellChanged, this, &TClassTopicsPage::on_topics_cellChanged);
    connect(comboSyllabus, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TClassTopicsPage::on_comboSyllabus_currentIndexChanged);
    connect(btnSelectAllTopics, &QPushButton::clicked, this, &TClassTopicsPage::on_btnSelectAllTopics_clicked);
    connect(btnSelectNoneTopics, &QPushButton::clicked, this, &TClassTopicsPage::on_btnSelectNoneTopics_clicked);
    m_updating = false;
    // retranslate must run before load, because load fills the level column with m_notSelected,
    // which retranslate sets.
    retranslate();
    const TClass *c = findClass();
    setWindowTitle(tr("Active Topics - %1").arg(c ? c->CLASS_NAME : QString()));
    load();
}

TAdminForm *TClassTopicsPage::createHostForm(int formId, QObject *owner, QWidget *parent, int classNumber)
{
    // Unlike the other two pages, this one gets resizable form flags, fitting its stretching
    // topics table.
    return classHost(new TClassTopicsPage(formId, owner, nullptr, classNumber), parent, adminResizableFlags());
}

void TClassTopicsPage::retranslate()
{
    // Kept in a member because levelText and the level delegate reuse the same translated text.
    m_notSelected = tr("--- Not selected ---");
    retry_wrong->setText(tr("Students may retry questions"));
    labelSyllabus->setText(tr("Syllabus for minimum levels:"));
    btnSelectAllTopics->setText(tr("All"));
    btnSelectNoneTopics->setText(tr("None"));
    topics->setHorizontalHeaderLabels({tr("Topic"), tr("Retries"), tr("Minimum Level")});
}

TSyllabus *TClassTopicsPage::levelSyllabus() const
{
    TAppSession *s = session();
    // m_levelSyllabus is -1 when the syllabus combo had no value at load time.
    return s && s->syllabusList() ? s->syllabusList()->find(m_levelSyllabus) : nullptr;
}

QString TClassTopicsPage::levelText(int topicNumber) const
{
    const TClass *c = findClass();
    const TSyllabus *syllabus = levelSyllabus();
    // Each fallback returns the not-selected text: no class, no syllabus, a level of 0 or below,
    // no level list for the topic, or a level number the list lacks (a stored level 3 missing from
    // the list shows as not selected).
    if (!c || !syllabus)
        return m_notSelected;
    const int level = c->levelOf(topicNumber, syllabus->SYLLABUS_NUM);
    if (level <= 0)
        return m_notSelected;
    if (const TLevelList *levels = syllabus->topicLevels(topicNumber))
        if (const TLevel *found = levels->find(level))
            return found->LEVEL_NAME;
    return m_notSelected;
}

void TClassTopicsPage::load()
{
    m_updating = true;
    const TClass *c = findClass();
    // Without a class, retries are shown as allowed.
    retry_wrong->setChecked(c ? c->RETRYWRONG : true);
    // The level column follows whichever syllabus the combo shows when the page loads.
    m_levelSyllabus = comboSyllabus->currentValue(-1);
    topics->clearCells();
    TIntTextList topicItems;
    if (TAppSession *s = session())
        if (const auto manager = TTopicManager::of(*s))
            topicItems = topicChoiceList(manager->topics, false);
    topics->setRowCount(topicItems.size());
    for (int row = 0; row < topicItems.size(); ++row) {
        const int topicNumber = topicItems.at(row).value;
        const TClassTopic *topicRow = c ? c->findTopic(topicNumber) : nullptr;
        // A topic with no row in the class shows as active with 1 retry.
        const bool active = topicRow ? topicRow->TOPIC_ACTIVE : true;
        const int retries = topicRow ? topicRow->NUMRETRIES : 1;
        // The topic number becomes column 0's item value, which itemValue(row, 0) reads back
        // everywhere else on the page.
        topics->setCheckItem(row, 0, topicItems.at(row).text, topicNumber, active);
        QTableWidgetItem *retriesItem = topics->setCell(row, 1, QString::number(retries), retries);
        retriesItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        topics->setCell(row, 2, levelText(topicNumber), 0);
        // Done after all three cells exist, since it enables the retries and level cells from the
        // row's check state.
        refreshRowFlags(row);
    }
    topics->fitColumnToHeader(1);
    // The first row is made current because storeAndSave stores only the current row.
    if (topics->rowCount() > 0)
        topics->makeRowCurrent(0);
    m_updating = false;
}

void TClassTopicsPage::refreshRowFlags(int row)
{
    // Changing cell flags makes the table emit cellChanged; this flag makes the handler return so
    // a flag refresh never moves the current cell or saves.
    m_rowRefresh = true;
    const bool active = topics->isRowChecked(row, 0);
    // Retries can be edited only on an active row while retries are allowed; the level needs only
    // an active row.
    topics->setCellEnabled(row, 1, active && retry_wrong->isChecked());
    topics->setCellEnabled(row, 2, active);
    m_rowRefresh = false;
}

void TClassTopicsPage::on_retry_wrong_clicked()
{
    // The new retry_wrong state is only shown here; RETRYWRONG reaches the class at the next
    // storeAndSave.
    for (int row = 0; row < topics->rowCount(); ++row)
        refreshRowFlags(row);
}

void TClassTopicsPage::on_topics_cellChanged(int row, int column)
{
    if (m_rowRefresh)
        return;
    // storeAndSave stores only the current row, so the changed cell is made current first. Ticking
    // row 5 while row 2 is current stores row 5's new state.
    if (topics->currentRow() != row || topics->currentColumn() != column)
        topics->setCurrentCell(row, column);
    if (column == 0)
        refreshRowFlags(row);
    // During loads and bulk changes the edit is not saved; a failed save here never offers to
    // close the form.
    if (!m_updating)
        (void)storeAndSave(false);
}

void TClassTopicsPage::selectAll(bool active)
{
    TClass *c = findClass();
    if (!c)
        return;
    (void)storeAndSave(false);
    // Keeps the cellChanged handler from saving once per changed row.
    m_updating = true;
    for (int row = 0; row < topics->rowCount(); ++row) {
        if (topics->isRowChecked(row, 0) == active)
            continue;
        // Made current before the check changes, matching what the cellChanged handler would do
        // for a single edit.
        topics->setCurrentCell(row, 0);
        topics->setRowChecked(row, active, 0);
        refreshRowFlags(row);
    }
    // Existing rows change state; a topic without a row gets one only when made inactive.
    for (int row = 0; row < topics->rowCount(); ++row)
        c->classTopics.setTopicActive(c->CLASS_NUM, topics->itemValue(row, 0), active);
    m_updating = false;
}

void TClassTopicsPage::on_btnSelectAllTopics_clicked()
{
    selectAll(true);
}

void TClassTopicsPage::on_btnSelectNoneTopics_clicked()
{
    selectAll(false);
}

void TClassTopicsPage::on_comboSyllabus_currentIndexChanged(int index)
{
    const int number = comboSyllabus->valueAt(index, -1);
    TAppSession *s = session();
    const TSyllabus *syllabus = s && s->syllabusList() ? s->syllabusList()->find(number) : nullptr;
    setCopyright(syllabus ? syllabus->COPYRIGHT_MESSAGE : QString());
    if (m_updating)
        return;
    // Pending edits are saved before the level column switches syllabus; edits made through the
    // delegate have already been written into the class.
    if (!storeAndSave(false)) {
        // The level column still shows the old syllabus's levels: the combo goes back to it.
        m_updating = true;
        comboSyllabus->selectValue(m_levelSyllabus);
        m_updating = false;
        const TSyllabus *shown = levelSyllabus();
        setCopyright(shown ? shown->COPYRIGHT_MESSAGE : QString());
        return;
    }
    // Guards the column refill so each rewritten level cell does not trigger a save.
    m_updating = true;
    m_levelSyllabus = number;
    for (int row = 0; row < topics->rowCount(); ++row)
        topics->setCell(row, 2, levelText(topics->itemValue(row, 0)), 0);
    m_updating = false;
}

bool TClassTopicsPage::validateAndSave()
{
    // Closing is true, so a failed save asks whether to leave without saving.
    return storeAndSave(true);
}

bool TClassTopicsPage::storeAndSave(bool closing)
{
    TClass *c = findClass();
    // A class that is gone is not saved, and true lets the form close.
    if (!c)
        return true;
    storeField(*c, c->RETRYWRONG, retry_wrong->isChecked());
    // Levels are not stored here: TClassLevelsDelegate::setModelData writes them into the class
    // directly.
    const int row = topics->currentRow();
    if (row >= 0) {
        const int topicNumber = topics->itemValue(row, 0);
        // The retries text is parsed and clamped: "abc" parses to 0, and "250" is clamped to 100.
        const int retries = qBound(0, topics->cellText(row, 1).trimmed().toInt(), 100);
        c->setTopicActiveAndRetries(topicNumber, topics->isRowChecked(row, 0), retries);
    }
    // Only closing the form can leave the changes unsaved; an edit on the page keeps them for a retry.
    return saveClasses(closing);
}

// ------------------------------------------------------------------------------------------------

TClassLevelsDelegate::TClassLevelsDelegate(TClassTopicsPage *page) : QStyledItemDelegate(page), m_page(page) {}

int TClassLevelsDelegate::topicOf(const QModelIndex &index) const
{
    // The row's topic number is read from column 0's item value, whichever column the index is in.
    return m_page->topics->itemValue(index.row(), 0);
}

QWidget *TClassLevelsDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Lists the practice levels of the row's topic from the page's level syllabus; without a class
    // or syllabus the list holds only the not-selected entry.
    auto *combo = new TComboBox(parent);
    const TClass *c = m_page->findClass();
    const TSyllabus *syllabus = m_page->levelSyllabus();
    TIntTextList items;
    if (c && syllabus)
        if (const TLevelList *levels = syllabus->topicLevels(topicOf(index))) {
            TLevelList practice;
            levels->practiceLevelsFrom(practice, 0, 0);
            items = practice.levelNames();
        }
    // Value 0 stands for "not selected", which levelText also shows for any level of 0 or below.
    items.prepend(TIntText(0, m_page->notSelectedText()));
    // Opens on the class's stored level, or on 0 when there is no class or no syllabus.
    combo->setValueItems(items, c && syllabus ? c->levelOf(topicOf(index), syllabus->SYLLABUS_NUM) : 0, 0);
    return combo;
}

void TClassLevelsDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<TComboBox *>(editor);
    if (!combo) {
        // Editors that are not TComboBox fall back to the base delegate's behaviour.
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const TClass *c = m_page->findClass();
    const TSyllabus *syllabus = m_page->levelSyllabus();
    // Selects the stored level again, so the editor tracks changes made to the class since it was
    // created.
    combo->selectValue(c && syllabus ? c->levelOf(topicOf(index), syllabus->SYLLABUS_NUM) : 0);
}

void TClassLevelsDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *combo = qobject_cast<TComboBox *>(editor);
    if (!combo) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    TClass *c = m_page->findClass();
    const TSyllabus *syllabus = m_page->levelSyllabus();
    // With no class or no syllabus nothing is written, and the cell text stays as it was.
    if (!c || !syllabus)
        return;
    // The level is stored under the current level syllabus, so the same topic can hold a different
    // level for each syllabus.
    c->setLevel(topicOf(index), syllabus->SYLLABUS_NUM, combo->currentValue(0));
    // The changed text stores and saves the row (cellChanged).
    model->setData(index, combo->currentText(), Qt::DisplayRole);
}
