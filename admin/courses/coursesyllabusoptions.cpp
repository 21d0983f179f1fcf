/*
 * Provides the options dialog for a single course, hosting a general syllabus pane, a chord pane
 * and two check boxes. edit() fills the panes from a course and records its type, and
 * saveToCourse() writes them back. helpPage() depends on the type that edit() stored, so edit()
 * must run before help is asked for. Closing the dialog stops all audio and then accepts.
 */
#include "admin/courses/coursesyllabusoptions.h"

#include "admin/syllabus/syllabusoptionschordwidget.h"
#include "admin/syllabus/syllabusoptionswidget.h"
#include "app/helpsystem.h"
#include "core/programsettings.h"
#include "records/curriculum/course.h"
#include "sound/front/audiosystem.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TCourseSyllabusOptions::TCourseSyllabusOptions(QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint
                              | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("CourseSyllabusOptions"));
    // The #btnOk selector matches by objectName, so it styles any child that carries that name.
    setStyleSheet(QStringLiteral("#btnOk {min-width: 150px}"));
    auto *grid = new QGridLayout(this);
    windowCaption = new QLabel(this);
    windowCaption->setObjectName(QStringLiteral("windowCaption"));
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setProperty("style", QStringLiteral("btnTool"));
    // Row 0 holds the caption and a right-aligned help button; row 1 holds the two panes; rows 2
    // and 3 hold the check boxes in column 0.
    grid->addWidget(windowCaption, 0, 0);
    grid->addWidget(btnHelp, 0, 1, Qt::AlignRight);
    syllabus_options = new TSyllabusOptionsWidget(this);
    syllabus_options->setObjectName(QStringLiteral("syllabus_options"));
    grid->addWidget(syllabus_options, 1, 0);
    groupDrillOptions = new QGroupBox(this);
    groupDrillOptions->setObjectName(QStringLiteral("groupDrillOptions"));
    auto *chords = new QVBoxLayout(groupDrillOptions);
    syllabusOptionsChord = new TSyllabusOptionsChordWidget(groupDrillOptions);
    syllabusOptionsChord->setObjectName(QStringLiteral("syllabusOptionsChord"));
    chords->addWidget(syllabusOptionsChord);
    grid->addWidget(groupDrillOptions, 1, 1);
    useSyllabus = new QCheckBox(this);
    useSyllabus->setObjectName(QStringLiteral("useSyllabus"));
    // Checked and disabled, so the box always shows as on and the user cannot change it.
    useSyllabus->setChecked(true);
    useSyllabus->setEnabled(false);
    grid->addWidget(useSyllabus, 2, 0);
    useOptionsForNonFixed = new QCheckBox(this);
    useOptionsForNonFixed->setObjectName(QStringLiteral("useOptionsForNonFixed"));
    grid->addWidget(useOptionsForNonFixed, 3, 0);
    // This must come after the object names are set, since it matches on_btnHelp_clicked to the
    // child named btnHelp.
    QMetaObject::connectSlotsByName(this);
    // Runs only after every widget it touches has been created, because it dereferences each one.
    retranslate();
    setWindowTitle(QStringLiteral(" "));
    // The help button is shown only when the program settings enable help.
    btnHelp->setVisible(TProgramSettings::instance()->cloudProgram.showHelp);
    applyButtonImages(this);
    m_loading = false;
}

void TCourseSyllabusOptions::retranslate()
{
    btnHelp->setToolTip(tr("Help"));
    groupDrillOptions->setTitle(tr("Chords"));
    useSyllabus->setText(tr("Use these settings for all library questions"));
    useOptionsForNonFixed->setText(tr("Use these settings to override all other syllabus and level settings"));
    syllabus_options->retranslate();
    syllabusOptionsChord->retranslate();
}

void TCourseSyllabusOptions::edit(const TCourse *course)
{
    // A null course still works here: the caption gets an empty name, the type becomes -1, the
    // override box is cleared, and both panes are refilled before the early return.
    setWindowTitle(QStringLiteral(" "));
    windowCaption->setText(tr("Options - %1").arg(course ? course->COURSE_NAME : QString()));
    m_courseType = course ? course->COURSE_TYPE : -1;
    useOptionsForNonFixed->setChecked(course && course->USE_OPTIONS_FOR_NON_FIXED);
    syllabus_options->fillChoices();
    syllabusOptionsChord->fillChordList();
    if (!course)
        return;
    syllabus_options->loadOptions(course->drillOptions);
    syllabusOptionsChord->loadOptions(course->drillOptions);
}

void TCourseSyllabusOptions::saveToCourse(TCourse *course)
{
    if (!course)
        return;
    // modified is raised only on a real change; for a stored true, checking the box again leaves
    // the flag untouched.
    if (useOptionsForNonFixed->isChecked() != course->USE_OPTIONS_FOR_NON_FIXED) {
        course->USE_OPTIONS_FOR_NON_FIXED = useOptionsForNonFixed->isChecked();
        course->modified = true;
    }
    // Both panes write straight into the course's drillOptions, and this method does not set
    // modified for them.
    syllabus_options->saveOptions(course->drillOptions);
    // A chord left without any symbol is reported by the pane; the other options are kept.
    (void)syllabusOptionsChord->saveOptions(course->drillOptions);
}

QString TCourseSyllabusOptions::helpPage() const
{
    // For example, a course whose type is ctTest maps to the test page. A type of -1 from a null
    // course, or any other type, gives an empty string.
    if (m_courseType == ctCourse)
        return QStringLiteral("/admin/course_syllabus_options.html");
    if (m_courseType == ctTest)
        return QStringLiteral("/admin/test_syllabus_options.html");
    return QString();
}

void TCourseSyllabusOptions::on_btnHelp_clicked()
{
    // An empty page or a missing help instance both end the click without doing anything.
    const QString page = helpPage();
    if (!page.isEmpty())
        if (THelpSystem *help = THelpSystem::instance())
            help->showHelp(page);
}

void TCourseSyllabusOptions::closeEvent(QCloseEvent *event)
{
    // Audio is stopped before the close goes ahead, so nothing keeps playing once the dialog is
    // gone.
    if (TAudioSystem *audio = TAudioSystem::instance())
        audio->stopAll();
    // Accepting the event lets the window close.
    event->accept();
    accept();
}
