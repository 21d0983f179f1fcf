/*
 * Hosts the three drill-option panes in one stacked widget and sends each call to the pane for the
 * stored mode. showOptions records the syllabus number and mode, loads that pane from the syllabus
 * found in the session's list and brings it to the front. helpPage and validateAndSave later act
 * on that same stored pair. When the number is not found, the pane loads a default-constructed
 * record owned by the page.
 */
#include "admin/syllabus/syllabusoptionspage.h"

#include "admin/syllabus/syllabusoptionschordwidget.h"
#include "admin/syllabus/syllabusoptionstimesigwidget.h"
#include "admin/syllabus/syllabusoptionswidget.h"
#include "records/appsession.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

TSyllabusOptionsPage::TSyllabusOptionsPage(int pageId, QObject *owner, QWidget *parent)
    : TAdminPage(pageId, owner, parent), m_emptySyllabus(std::make_unique<TSyllabus>())
{
    setObjectName(QStringLiteral("syllabusOptionsPage"));
    auto *layout = new QVBoxLayout(this);
    stack = new QStackedWidget(this);
    drillOptionsPane = new TSyllabusOptionsWidget(stack);
    // Choice lists are filled once here; showOptions only loads values into them.
    drillOptionsPane->fillChoices();
    chordPane = new TSyllabusOptionsChordWidget(stack);
    chordPane->fillChordList();
    beamingPane = new TSyllabusOptionsTimeSigWidget(stack);
    stack->addWidget(drillOptionsPane);
    stack->addWidget(chordPane);
    stack->addWidget(beamingPane);
    layout->addWidget(stack);
}

TSyllabusOptionsPage::~TSyllabusOptionsPage() = default;

TSyllabus *TSyllabusOptionsPage::findSyllabus() const
{
    TAppSession *s = session();
    // Without a session or a syllabus list no syllabus is found, and callers handle that like an
    // unknown number.
    if (!s || !s->syllabusList())
        return nullptr;
    return s->syllabusList()->find(m_syllabusNumber);
}

QString TSyllabusOptionsPage::showOptions(int syllabusNumber, int mode)
{
    m_syllabusNumber = syllabusNumber;
    m_mode = mode;
    TSyllabus *syllabus = findSyllabus();
    // Loading from the empty record makes an unknown number show default options, not the previous
    // syllabus's.
    if (!syllabus)
        syllabus = m_emptySyllabus.get();
    QString title;
    switch (mode) {
    case DrillOptionsMode:
        drillOptionsPane->loadOptions(syllabus->drillOptions);
        stack->setCurrentWidget(drillOptionsPane);
        title = tr("Drill Options - %1").arg(syllabus->SYLLABUS_NAME);
        break;
    case ChordSymbolsMode:
        chordPane->loadOptions(syllabus->drillOptions);
        stack->setCurrentWidget(chordPane);
        title = tr("Chord Symbols - %1").arg(syllabus->SYLLABUS_NAME);
        break;
    case BeamingMode:
        beamingPane->loadOptions(syllabus->drillOptions);
        stack->setCurrentWidget(beamingPane);
        title = tr("Beaming - %1").arg(syllabus->SYLLABUS_NAME);
        break;
    // An unknown mode leaves the stack as it is and returns an empty title, though the number and
    // mode are still stored.
    default:
        break;
    }
    stack->adjustSize();
    adjustSize();
    return title;
}

QString TSyllabusOptionsPage::helpPage() const
{
    switch (m_mode) {
    case DrillOptionsMode:
        return QStringLiteral("/admin/syllabus_drill.html");
    case ChordSymbolsMode:
        return QStringLiteral("/admin/syllabus_chord.html");
    case BeamingMode:
        return QStringLiteral("/admin/syllabus_beaming.html");
    default:
        return QString();
    }
}

void TSyllabusOptionsPage::retranslate()
{
    drillOptionsPane->retranslate();
    chordPane->retranslate();
    beamingPane->retranslate();
}

bool TSyllabusOptionsPage::validateAndSave()
{
    // Both start at 0, so before any showOptions call there is nothing to save and the host may go
    // on.
    if (m_syllabusNumber <= 0 || m_mode <= 0)
        return true;
    TSyllabus *syllabus = findSyllabus();
    // A syllabus that has left the list or is marked deleted is not written to, and returning true
    // lets the host proceed.
    if (!syllabus || syllabus->deleted)
        return true;
    switch (m_mode) {
    case BeamingMode:
        return beamingPane->saveOptions(syllabus->drillOptions);
    case ChordSymbolsMode:
        return chordPane->saveOptions(syllabus->drillOptions);
    // The drill pane has no failing case, so this branch always succeeds; only the chord and
    // beaming panes can return false after their warning box.
    case DrillOptionsMode:
        drillOptionsPane->saveOptions(syllabus->drillOptions);
        return true;
    default:
        return true;
    }
}
