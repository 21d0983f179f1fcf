#pragma once
// The course's own drill options: sounds, rhythm names and solfege in the syllabus options pane,
// chord symbols in the chord pane, and whether they replace the syllabus's options in every drill
// entry. Closing always accepts; the courses page then writes the values into the course record.
#include "ui/velnorform.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QToolButton;
class TCourse;
class TSyllabusOptionsChordWidget;
class TSyllabusOptionsWidget;

class TCourseSyllabusOptions : public TVelnorForm
{
    Q_OBJECT
public:
    explicit TCourseSyllabusOptions(QWidget *parent);

    void edit(const TCourse *course);
    void saveToCourse(TCourse *course);
    void retranslate() override;
    // The help page for the loaded course type; empty for a lesson set.
    QString helpPage() const;

    QLabel *windowCaption = nullptr;
    QToolButton *btnHelp = nullptr;
    TSyllabusOptionsWidget *syllabus_options = nullptr;
    QGroupBox *groupDrillOptions = nullptr;
    TSyllabusOptionsChordWidget *syllabusOptionsChord = nullptr;
    QCheckBox *useSyllabus = nullptr;
    QCheckBox *useOptionsForNonFixed = nullptr;

public slots:
    void on_btnHelp_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int m_courseType = -1;
    bool m_loading = true;
};
