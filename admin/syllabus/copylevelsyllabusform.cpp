/*
 * Builds the "Copy Level to Syllabus" dialog, fills its destination combo from copyTargets and
 * keeps the count of existing levels in step with the chosen destination. The constructor lays out
 * the original group (syllabus, hidden topic, level) and the destination group, calls retranslate,
 * and fills the values before it connects the combo, so the first count comes from one direct call
 * rather than from a signal. On Copy, checkInput must pass before the dialog accepts. The caller
 * then reads destinationSyllabus and levelName and does the copying itself.
 */
#include "admin/syllabus/copylevelsyllabusform.h"

#include "core/texthelpers.h"
#include "records/appsession.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "uiwidgets/tcombobox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Translates under the form's own context, so every string of the dialog shares one translation
// context no matter which function asks for it.
QString copyFormText(const char *text)
{
    return QCoreApplication::translate("TAdminCopyLevelSyllabusForm", text);
}

} // namespace

// m_topicNum is taken from the source level list, so the count and the duplicate check look at the
// same topic in the destination; it stays 0 when levels is null.
TAdminCopyLevelSyllabusForm::TAdminCopyLevelSyllabusForm(TAppSession *session, const TSyllabus *source,
                                                         const TLevelList *levels, const QString &topicName,
                                                         const QString &levelName, QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      m_session(session), m_topicNum(levels ? levels->TOPIC_NUM : 0)
{
    setObjectName(QStringLiteral("TAdminCopyLevelSyllabusForm"));
    resize(471, 181);
    auto *grid = new QGridLayout(this);
    windowCaption = new QLabel(this);
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    btnHelp = new QToolButton(this);
    btnHelp->setProperty("style", QStringLiteral("btnTool"));
    btnHelp->setIconSize(QSize(20, 20));
    btnHelp->hide();
    grid->addWidget(windowCaption, 0, 0);
    grid->addWidget(btnHelp, 0, 1, Qt::AlignRight);

    groupBox = new QGroupBox(this);
    auto *original = new QGridLayout(groupBox);
    m_labelSyllabus = new QLabel(groupBox);
    syllabus_name_original = new QLabel(groupBox);
    syllabus_name_original->setObjectName(QStringLiteral("syllabus_name_original"));
    m_labelTopic = new QLabel(groupBox);
    topic_name = new QLabel(groupBox);
    topic_name->setObjectName(QStringLiteral("topic_name"));
    m_labelLevel = new QLabel(groupBox);
    level_name_original = new QLabel(groupBox);
    level_name_original->setObjectName(QStringLiteral("level_name_original"));
    original->addWidget(m_labelSyllabus, 0, 0);
    original->addWidget(syllabus_name_original, 0, 1);
    original->addWidget(m_labelTopic, 1, 0);
    original->addWidget(topic_name, 1, 1);
    original->addWidget(m_labelLevel, 2, 0);
    original->addWidget(level_name_original, 2, 1);
    original->setColumnStretch(1, 1);
    grid->addWidget(groupBox, 1, 0);

    groupBox_2 = new QGroupBox(this);
    auto *destination = new QGridLayout(groupBox_2);
    m_labelDestination = new QLabel(groupBox_2);
    syllabus = new TComboBox(groupBox_2);
    syllabus->setObjectName(QStringLiteral("syllabus"));
    m_labelCount = new QLabel(groupBox_2);
    number_of_levels = new QLabel(groupBox_2);
    number_of_levels->setObjectName(QStringLiteral("number_of_levels"));
    m_labelNewName = new QLabel(groupBox_2);
    level_name = new QLineEdit(groupBox_2);
    level_name->setObjectName(QStringLiteral("level_name"));
    destination->addWidget(m_labelDestination, 0, 0);
    destination->addWidget(syllabus, 0, 1);
    destination->addWidget(m_labelCount, 1, 0);
    destination->addWidget(number_of_levels, 1, 1);
    destination->addWidget(m_labelNewName, 2, 0);
    destination->addWidget(level_name, 2, 1);
    grid->addWidget(groupBox_2, 1, 1);

    btnCopy = new QPushButton(this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setMinimumWidth(80);
    btnCopy->setProperty("style", QStringLiteral("btnBlankDark"));
    btnCopy->setAutoDefault(false);
    grid->addWidget(btnCopy, 2, 1, Qt::AlignRight);
    // retranslate sets text on every label and button created above, so it can only run once the
    // layout is built.
    retranslate();
    setWindowTitle(QStringLiteral(" "));

    topic_name->setText(topicName);
    // The topic row is filled but hidden. The form has no control for the topic, which always
    // follows the source level.
    topic_name->hide();
    m_labelTopic->hide();
    syllabus_name_original->setText(source ? source->SYLLABUS_NAME : QString());
    level_name_original->setText(levelName);
    // The new name starts as the source level's name. checkInput refuses it if the destination
    // topic already has a level with that name, compared case-insensitively.
    level_name->setText(levelName);
    // The source syllabus is left out of the destinations. With no session or list the combo stays
    // empty, and checkInput then refuses the missing destination.
    if (m_session && m_session->syllabusList())
        syllabus->setValueItems(copyTargets(*m_session->syllabusList(), source ? source->SYLLABUS_NUM : 0), 0, 0);
    if (syllabus->count() > 0)
        syllabus->setCurrentIndex(0);
    // Called directly once because the combo signal is connected only afterwards; without this
    // call the count label would stay blank until the user changed the destination.
    on_syllabus_currentIndexChanged();
    connect(btnCopy, &QPushButton::clicked, this, &TAdminCopyLevelSyllabusForm::on_btnCopy_clicked);
    connect(syllabus, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TAdminCopyLevelSyllabusForm::on_syllabus_currentIndexChanged);
}

TAdminCopyLevelSyllabusForm::~TAdminCopyLevelSyllabusForm() = default;

TIntTextList TAdminCopyLevelSyllabusForm::copyTargets(const TSyllabusList &list, int leaveOut)
{
    // A locked import or a syllabus that is not editable must not receive levels.
    TIntTextList targets;
    // otherSchoolSyllabi supplies candidate numbers and names without leaveOut. Each candidate is
    // looked up again so its flags can be checked, and any entry the list cannot find is dropped.
    for (const TIntText &item : list.otherSchoolSyllabi(leaveOut)) {
        const TSyllabus *s = list.find(item.value);
        if (s && s->EDITABLE && !s->isLocked() && !s->deleted)
            targets.append(item);
    }
    return targets;
}

void TAdminCopyLevelSyllabusForm::retranslate()
{
    windowCaption->setText(copyFormText("Copy Level to Syllabus"));
    btnHelp->setToolTip(copyFormText("Help"));
    groupBox->setTitle(copyFormText("Original"));
    m_labelSyllabus->setText(copyFormText("Syllabus:"));
    m_labelTopic->setText(copyFormText("Topic:"));
    m_labelLevel->setText(copyFormText("Level:"));
    groupBox_2->setTitle(copyFormText("Destination"));
    m_labelDestination->setText(copyFormText("Destination Syllabus:"));
    m_labelCount->setText(copyFormText("Number of existing levels:"));
    m_labelNewName->setText(copyFormText("New level name:"));
    btnCopy->setText(copyFormText("Copy"));
}

// Returns the value stored with the current combo item, with 0 passed to currentValue as the
// fallback.
int TAdminCopyLevelSyllabusForm::destinationSyllabus() const
{
    return syllabus->currentValue(0);
}

QString TAdminCopyLevelSyllabusForm::levelName() const
{
    // Trimmed, so a name made only of spaces counts as empty and surrounding spaces never reach
    // the stored name or the duplicate comparison.
    return level_name->text().trimmed();
}

void TAdminCopyLevelSyllabusForm::on_syllabus_currentIndexChanged()
{
    // Counts only levels not marked deleted, so deletions still pending in memory are already
    // reflected; a destination with no list for this topic shows 0.
    int n = 0;
    const TSyllabus *target =
        m_session && m_session->syllabusList() ? m_session->syllabusList()->find(destinationSyllabus()) : nullptr;
    if (target) {
        if (const TLevelList *list = target->topicLevels(m_topicNum))
            for (const TLevel *level : *list)
                if (!level->deleted)
                    ++n;
    }
    number_of_levels->setText(QString::number(n));
}

// The checks run in order (destination, non-empty name, unique name) and stop at the first
// warning. For example, a destination level named "grade 1" blocks "Grade 1".
bool TAdminCopyLevelSyllabusForm::checkInput()
{
    if (destinationSyllabus() < 1) {
        showWarning(copyFormText("You must select a syllabus to copy to."));
        return false;
    }
    const QString name = levelName();
    if (name.isEmpty()) {
        showWarning(copyFormText("You must supply a level name."));
        return false;
    }
    const TSyllabus *target =
        m_session && m_session->syllabusList() ? m_session->syllabusList()->find(destinationSyllabus()) : nullptr;
    if (const TLevelList *list = target ? target->topicLevels(m_topicNum) : nullptr) {
        for (const TLevel *level : *list)
            if (!level->deleted && level->LEVEL_NAME.compare(name, Qt::CaseInsensitive) == 0) {
                showWarning(copyFormText("That level name is already in the syllabus."));
                return false;
            }
    }
    return true;
}

void TAdminCopyLevelSyllabusForm::on_btnCopy_clicked()
{
    // Only accept() ends the dialog with Accepted; when the input is refused the dialog stays open
    // so it can be corrected.
    if (checkInput())
        accept();
}
