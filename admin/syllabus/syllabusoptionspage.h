#pragma once
// The page behind the syllabus page's three options forms: one syllabus's drill options in one of
// three panes, by mode (34 drill options, 35 chord symbols, 36 beaming). It writes nothing to the
// database: validateAndSave puts the shown pane into the syllabus record of the session's list and
// raises its change flags; the syllabus page saves the syllabus.
#include "adminframework/adminpage.h"

#include <memory>

class QStackedWidget;
class TSyllabus;
class TSyllabusOptionsChordWidget;
class TSyllabusOptionsTimeSigWidget;
class TSyllabusOptionsWidget;

class TSyllabusOptionsPage : public TAdminPage
{
    Q_OBJECT
public:
    enum Mode { DrillOptionsMode = 34, ChordSymbolsMode = 35, BeamingMode = 36 };

    TSyllabusOptionsPage(int pageId, QObject *owner, QWidget *parent);
    ~TSyllabusOptionsPage() override;

    // Shows the syllabus's options in the mode's pane; the title for the host's caption, empty for an
    // unknown mode.
    QString showOptions(int syllabusNumber, int mode);

    QString helpPage() const override;
    void retranslate() override;
    [[nodiscard]] bool validateAndSave() override;

    int syllabusNumber() const { return m_syllabusNumber; }
    int mode() const { return m_mode; }

    TSyllabusOptionsWidget *drillOptionsPane = nullptr;
    TSyllabusOptionsChordWidget *chordPane = nullptr;
    TSyllabusOptionsTimeSigWidget *beamingPane = nullptr;
    QStackedWidget *stack = nullptr;

private:
    TSyllabus *findSyllabus() const;

    std::unique_ptr<TSyllabus> m_emptySyllabus;
    int m_syllabusNumber = 0;
    int m_mode = 0;
};
