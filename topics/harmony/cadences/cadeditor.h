/*
 * Declares the cadence level editor as a TLevelEditor whose widgets are public members built by
 * its constructor; the on_ slots keep the check lists and key boxes consistent as the user clicks.
 */
#pragma once
// The cadence level editor: how cadences are identified (names in a terminology, chord numbers) with
// the cadences offered, how they are shown, and the keys.
#include "topicsframework/leveleditor.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TCheckBoxList;

class TMCadLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMCadLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;
    // Returns 0, 1 or 2 from the terminology buttons, the values TMCadLevel::terminology stores.
    int selectedTerminology() const;

    QWidget *customPage = nullptr;
    QGroupBox *cadenceBox = nullptr;
    QCheckBox *identifyNames = nullptr;
    TCheckBoxList *cadenceNameList = nullptr;
    QCheckBox *identifyNumbers = nullptr;
    TCheckBoxList *cadenceNumList = nullptr;
    QGroupBox *groupPlay = nullptr;
    QCheckBox *play_one = nullptr;
    QCheckBox *play_one_melody = nullptr;
    QCheckBox *play_two_melody = nullptr;
    QLabel *labelTwoCadenceNotes = nullptr;
    QGroupBox *terminologyBox = nullptr;
    QRadioButton *term_uk = nullptr;
    QRadioButton *term_us_perf_auth = nullptr;
    QRadioButton *term_us_auth = nullptr;
    QGroupBox *keyBox = nullptr;
    QCheckBox *keyMajor = nullptr;
    QCheckBox *keyMinor = nullptr;

public slots:
    // index is the row of the toggled chord-number item.
    void on_cadenceNumList_itemToggled(int index, bool checked);
    void on_identifyNames_clicked();
    void on_identifyNumbers_clicked();
    void on_keyMinor_clicked();
};
