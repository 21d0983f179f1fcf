#pragma once
// A choice of how scale degrees are named (0 "Tonic, Dominant etc", 1 "First, Fifth etc", 2 "1, 5
// etc") for a host that offers it; it reads and writes no setting itself.
#include <QWidget>

class QGroupBox;
class QRadioButton;

class TSettingsScaleDegrees : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsScaleDegrees(QWidget *parent = nullptr);
    ~TSettingsScaleDegrees() override;

    // 0 names, 2 numbers, otherwise 1 (also when nothing is checked).
    int scaleDegreeNaming() const;
    // Checks the button of 0, 1 or 2; any other value changes nothing.
    void setScaleDegreeNaming(int naming);
    void retranslate();

    QGroupBox *groupBoxOuter = nullptr;
    QRadioButton *scadeg_alphaName = nullptr;
    QRadioButton *scadeg_ordinalName = nullptr;
    QRadioButton *scadeg_number = nullptr;

public slots:
    void on_scadeg_alphaName_clicked() {}
    void on_scadeg_ordinalName_clicked() {}
    void on_scadeg_number_clicked() {}

protected:
    void changeEvent(QEvent *event) override;
};
