#pragma once
// The window in which a student starts practice: a syllabus that holds the topic and a level of it.
// The level editing forms install the full window (with custom levels and lessons); until then the
// small chooser below serves. Either is a widget with the signal finished(int): 0 when the student
// cancelled, otherwise the drill's syllabus, levels and current level are set and read.
#include "ui/velnorform.h"

#include <functional>

class QComboBox;
class QDialogButtonBox;
class QListWidget;
class TAppSession;
class TDrill;
class TLessonRunner;

namespace levelchooser {

// Makes the window (not yet shown) for the syllabus to offer first, the drill whose levels it sets,
// the topic's lesson runner (may be null), the session and the parent window.
using Factory = std::function<QWidget *(int syllabusNum, TDrill *drill, TLessonRunner *lessonRunner,
                                        TAppSession *session, QWidget *parent)>;
void setFactory(Factory factory);
// The installed window, else the small chooser.
QWidget *create(int syllabusNum, TDrill *drill, TLessonRunner *lessonRunner, TAppSession *session, QWidget *parent);

} // namespace levelchooser

// The small chooser: the syllabi of the session that hold the topic, the levels the student may
// practise in the chosen one (the student's stored level preselected), OK and Cancel.
class TLevelSyllabusChooser : public TVelnorForm
{
    Q_OBJECT
public:
    TLevelSyllabusChooser(int syllabusNum, TDrill *drill, TAppSession *session, QWidget *parent);
    ~TLevelSyllabusChooser() override;

    void retranslate() override;
    void accept() override;

    QComboBox *syllabusCombo() const { return m_syllabi; }
    QListWidget *levelList() const { return m_levels; }
    QDialogButtonBox *buttons() const { return m_buttons; }

private:
    void fillSyllabi(int syllabusNum);
    void syllabusChosen();

    TDrill *m_drill = nullptr;
    TAppSession *m_session = nullptr;
    QComboBox *m_syllabi = nullptr;
    QListWidget *m_levels = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
