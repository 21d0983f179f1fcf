/*
 * Declares three modal editors built on TVelnorForm, plus a helper that fills minute-choice
 * combos. Each form exposes its widgets as public pointers and pairs a load call with a store
 * call. The drill percentage form takes a course and entry through setEntry and writes back with
 * storeEntry. The time limit editor reads a course and its entry list through edit and writes the
 * whole-course values with saveToCourse. The timeslot editor copies a const course in edit and
 * writes its list back through saveToCourse. The entries page opens the drill percentage form with
 * setEntry followed by exec, and uses maxMinutes and fillMinutesCombo for its own per-entry timer
 * combos.
 */
#pragma once
// The small editors the course pages open for one course or entry: the drill threshold
// (percentage) parameters, the course and entry time limits, and the course timeslots. They change
// records in memory only; the page that opened them saves.
#include "records/curriculum/coursetimeslot.h"
#include "ui/velnorform.h"

#include <QList>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QToolButton;
class QTreeWidgetItem;
class TAppSession;
class TComboBox;
class TCourse;
class TCourseEntry;
class TCourseEntryList;
class TTreeWidget;

// Fills a minutes combo with first..last (and "Unlimited" = 0 in front when asked), selecting `value`
// or the first item when `value` is not offered. Sends no change signal.
void fillMinutesCombo(TComboBox *combo, int first, int last, int value, bool unlimited);

// Opened by the entries page's Set button, only when the current entry has a drill part. The page
// calls setEntry, runs the form modally with exec and then releases it with deleteLater.
class TAdminCourseDrillPercentageForm : public TVelnorForm
{
    Q_OBJECT
public:
    explicit TAdminCourseDrillPercentageForm(QWidget *parent);

    void setEntry(TCourse *course, TCourseEntry *entry);
    void loadEntry();
    // Validates the shown values and, when valid, copies them into the entry's drill part.
    [[nodiscard]] bool storeEntry();
    void retranslate() override;

    QLabel *windowCaption = nullptr;
    QToolButton *btnHelp = nullptr;
    QGroupBox *groupBackward = nullptr;
    QGroupBox *groupStationary = nullptr;
    QGroupBox *groupForwards = nullptr;
    QSpinBox *backPercentage = nullptr;
    QSpinBox *forwardPercentage = nullptr;
    QCheckBox *backRepeatDrills = nullptr;
    QCheckBox *backLessons = nullptr;
    QCheckBox *backContinue = nullptr;
    QCheckBox *stationaryRepeatDrills = nullptr;
    QCheckBox *stationaryLessons = nullptr;
    QCheckBox *stationaryContinue = nullptr;
    QCheckBox *forwardRepeatDrills = nullptr;
    QCheckBox *forwardLessons = nullptr;
    QCheckBox *forwardContinue = nullptr;
    QCheckBox *resetQuestions = nullptr;

public slots:
    void on_btnHelp_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QList<QLabel *> m_scoreLabels;
    QList<QLabel *> m_actionLabels;
    // Point at the opening page's course and entry. The form changes these objects directly, and
    // the page decides when they are saved.
    TCourse *m_course = nullptr;
    TCourseEntry *m_entry = nullptr;
};

class TCourseTimeLimitEditor : public TVelnorForm
{
    Q_OBJECT
public:
    // Also caps the entries page's per-entry time limit combo, which offers Unlimited (0) and then
    // 1 to 180 minutes.
    static constexpr int maxMinutes = 180;

    TCourseTimeLimitEditor(TAppSession *session, QWidget *parent);

    void edit(TCourse *course, TCourseEntryList *entries);
    // Writes the whole-course limit, alert type and warning into the course (changed values only).
    void saveToCourse(TCourse *course);
    void retranslate() override;

    QLabel *windowCaption = nullptr;
    QGroupBox *wholeDetailsGroup = nullptr;
    TComboBox *timeLimitWhole = nullptr;
    TComboBox *alertTypeWhole = nullptr;
    TComboBox *warningTimeWhole = nullptr;
    QLabel *labelTotalNote = nullptr;
    QGroupBox *entriesGroup = nullptr;
    TTreeWidget *timerTree = nullptr;
    TTreeWidget *timerSummary = nullptr;
    QWidget *entryDetailsGroup = nullptr;
    TComboBox *timeLimitEntry = nullptr;
    TComboBox *alertTypeEntry = nullptr;
    TComboBox *warningTimeEntry = nullptr;
    QLabel *labelTestInfo = nullptr;
    QWidget *legendGroup = nullptr;

public slots:
    void on_timerTree_itemSelectionChanged();
    void entrySectionResized(int logicalIndex, int oldSize, int newSize);

private:
    // Tells controlChanged which of the limit, alert, warning or whole-course controls moved, so
    // one method handles all of them.
    enum class Control { Limit, Alert, Warning, Whole };
    void controlChanged(Control control);
    void fillEntryRow(int row);
    void showEntry(int row);
    void updateControls();
    int totalEntrySeconds() const;
    QList<int> selectedRows() const;

    QList<QLabel *> m_labels;
    TAppSession *m_session = nullptr;
    TCourseEntryList *m_entries = nullptr;
    int m_storedWholeLimit = 0;
    bool m_wholeTouched = false;
    int m_currentRow = -1;
    bool m_loading = true;
    bool m_updating = true;
};

class TCourseTimeslotEditor : public TVelnorForm
{
    Q_OBJECT
public:
    explicit TCourseTimeslotEditor(QWidget *parent);

    // Takes a const course, so changes collect in m_list and reach a course only through
    // saveToCourse.
    void edit(const TCourse *course);
    void saveToCourse(TCourse *course);
    void retranslate() override;
    const TCourseTimeslotList &timeslots() const { return m_list; }

    QLabel *windowCaption = nullptr;
    QToolButton *btnInsertTimeslot = nullptr;
    QToolButton *btnDeleteTimeslot = nullptr;
    TTreeWidget *timeslotTree = nullptr;
    QGroupBox *timeslotDetailsGroup = nullptr;
    QRadioButton *typeSpecificDate = nullptr;
    QDateEdit *specificDate = nullptr;
    QRadioButton *typeDateRange = nullptr;
    QLabel *labelStartDate = nullptr;
    QDateEdit *startDate = nullptr;
    QLabel *labelEndDate = nullptr;
    QDateEdit *endDate = nullptr;
    QRadioButton *timeAny = nullptr;
    QRadioButton *timeRange = nullptr;
    QLabel *labelStartTime = nullptr;
    QTimeEdit *startTimeFrom = nullptr;
    QLabel *labelEndTime = nullptr;
    QTimeEdit *startTimeTo = nullptr;
    QLabel *labelTimeZone = nullptr;
    TComboBox *timeZone = nullptr;
    QCheckBox *daylightSaving = nullptr;

public slots:
    void on_btnInsertTimeslot_clicked();
    void on_btnDeleteTimeslot_clicked();
    void on_timeZone_currentIndexChanged(int index);
    void on_timeslotTree_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void entry_changed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fillRow(int index);
    void showTimeslot(int index);
    void applyCurrent();
    void updateEnables();

    // The working list that timeslots() exposes and the tree rows are built from.
    TCourseTimeslotList m_list;
    int m_current = -1;
    bool m_loading = true;
    bool m_updating = true;
};
