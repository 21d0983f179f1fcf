/*
 * Declares three self-contained group boxes that callers read on demand or listen to through
 * signals. TSelectAllSingle gives the checked id (0, 1 or 2) and, for ids 1 and 2, the value and
 * text of the item chosen in whichever combo or list mode is active. TSelectCourseAttempts gives a
 * Kind id and, for Single, a 1-based attempt number, once its combo has been filled through
 * setAttemptCount. TSelectResultsPercentage emits nothing and is read through getParams into
 * TReportParams. The radio signals of the other two fire on user clicks, not when a setter checks
 * a radio.
 */
#pragma once
// The result filters of the student home page and the reports page: everything or one item of one
// of two lists (TSelectAllSingle), a percentage cut-off of the detailed or the questions score
// (TSelectResultsPercentage), and which course attempts a view covers (TSelectCourseAttempts).
#include <QGroupBox>
#include <QList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class QLabel;
class TComboBox;
class TReportParams;
class TTableWidget;

// The Q_PROPERTY entries expose the group and radio titles, radio 2 visibility and the combo or
// list mode as properties.
class TSelectAllSingle : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString titleGroup READ title WRITE setTitle)
    Q_PROPERTY(QString titleRadio0 READ titleRadio0 WRITE setTitleRadio0)
    Q_PROPERTY(QString titleRadio1 READ titleRadio1 WRITE setTitleRadio1)
    Q_PROPERTY(QString titleRadio2 READ titleRadio2 WRITE setTitleRadio2)
    Q_PROPERTY(bool radio2Visible READ radio2Visible WRITE setRadio2Visible)
    Q_PROPERTY(bool useListBoxes READ useListBoxes WRITE setUseListBoxes)
public:
    explicit TSelectAllSingle(QWidget *parent = nullptr);
    ~TSelectAllSingle() override;

    QString titleRadio0() const;
    void setTitleRadio0(const QString &text);
    QString titleRadio1() const;
    void setTitleRadio1(const QString &text);
    QString titleRadio2() const;
    void setTitleRadio2(const QString &text);
    bool radio2Visible() const;
    void setRadio2Visible(bool on);
    bool useListBoxes() const { return m_useListBoxes; }
    void setUseListBoxes(bool on);

    int checkedId() const;
    int currentValue() const;
    QString currentText() const;
    TComboBox *comboBox1() const;
    TComboBox *comboBox2() const;
    TTableWidget *listWidget1() const;
    TTableWidget *listWidget2() const;
    void updateControls();
    void addWidget(QWidget *widget);
    bool isButtonEnabled(int id) const;
    void setButtonEnabled(int id, bool enabled);
    void setButtonChecked(int id, bool selected);

signals:
    void radioClicked(int value);

public slots:
    void radioButton_clicked();

private:
    QList<TComboBox *> m_combos;       // by id; none for 0
    // Indexed by radio id like m_combos, with a null entry at 0.
    QList<TTableWidget *> m_lists;
    // Parentless; the destructor deletes it.
    QButtonGroup *m_group;
    // False shows the combo boxes, true the list tables.
    bool m_useListBoxes = false;
    // Index equals button id, 0 to 2.
    QList<QRadioButton *> m_radios;
    // Blank widgets rather than spacer items, so they can be hidden along with the control they
    // indent.
    QWidget *m_spacerCombo1;
    QWidget *m_spacerList1;
    QWidget *m_verticalSpacer1;
    QWidget *m_verticalSpacer2;
};

// Has no signal of its own; its state is read through getParams or the public widget pointers.
class TSelectResultsPercentage : public QGroupBox
{
    Q_OBJECT
public:
    explicit TSelectResultsPercentage(QWidget *parent = nullptr);

    void retranslate();
    void setAllResults();
    // The signed cut-off (N above, -N below, 0 all), the score it applies to and, for a cut-off,
    // the notice that results may be missing.
    void getParams(TReportParams &params) const;

    // While percentageTypeClicked runs on clicks, each spin box is enabled only when its radio is
    // checked.
    QRadioButton *percentageAll;
    QRadioButton *percentageAbove;
    QSpinBox *percentageCutoffAbove;
    QRadioButton *percentageBelow;
    QSpinBox *percentageCutoffBelow;
    QRadioButton *percentageUseDetailed;
    QRadioButton *percentageUseQuestions;

public slots:
    void percentageTypeClicked();

private:
    QLabel *m_typeLabel;
    QLabel *m_notice;
};

class TSelectCourseAttempts : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(bool attemptBestVisible READ attemptBestVisible WRITE setAttemptBestVisible)
    Q_PROPERTY(bool attemptAllVisible READ attemptAllVisible WRITE setAttemptAllVisible)
    Q_PROPERTY(bool attemptCombinedVisible READ attemptCombinedVisible WRITE setAttemptCombinedVisible)
    Q_PROPERTY(bool attemptDetailedVisible READ attemptDetailedVisible WRITE setAttemptDetailedVisible)
public:
    // Values serve both as button-group ids and as the attemptTypeChanged argument.
    enum Kind { Last = 0, All = 1, Combined = 2, Single = 3, Best = 4 };

    explicit TSelectCourseAttempts(QWidget *parent = nullptr);
    ~TSelectCourseAttempts() override;

    bool attemptBestVisible() const;
    void setAttemptBestVisible(bool on);
    bool attemptAllVisible() const;
    void setAttemptAllVisible(bool on);
    bool attemptCombinedVisible() const;
    void setAttemptCombinedVisible(bool on);
    bool attemptDetailedVisible() const;
    void setAttemptDetailedVisible(bool on);

    void setAttemptType(int id);
    int attemptType() const;
    // A count below 1 becomes 1; a selected of 0 or less keeps the current attempt, and a selected
    // past count is clamped and announced with attemptNumChanged.
    void setAttemptCount(int count, int selected);
    // 1-based; always 1 unless Single is checked.
    int attemptNum() const;
    bool useDetailed() const;
    void setUseDetailed(bool on);
    void updateControls();

    QRadioButton *button(int id) const;
    // Its object name ties it to on_comboAttempts_currentIndexChanged through connectSlotsByName.
    TComboBox *comboAttempts = nullptr;
    QCheckBox *cbAttemptBestDetailed = nullptr;

signals:
    void attemptTypeChanged(int value);
    // value is the 1-based attempt number.
    void attemptNumChanged(int value);

public slots:
    void radioClicked(int value);
    void on_comboAttempts_currentIndexChanged(int value);
    void on_cbAttemptBestDetailed_clicked();

private:
    // False during construction and while setAttemptCount refills the combo; during those times
    // the slots return without emitting.
    bool m_signalsOn = false;
    QButtonGroup *m_group;
    QWidget *m_useDetailedGroup;
};
