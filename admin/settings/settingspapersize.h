#pragma once
// How reports are printed: Letter or A4, one endless page, and only login names for users. Every
// click writes the three choices into the settings object (marked changed only when a value
// changed); the host writes the settings row. The setters only move the controls.
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TCheckBoxWrap;

class TSettingsPaperSize : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsPaperSize(QWidget *parent = nullptr);
    ~TSettingsPaperSize() override;

    // "A4", "Letter", or empty when neither is checked.
    QString paperName() const;
    // Checks A4 for exactly "A4", Letter for anything else.
    void setPaperSize(const QString &name);
    bool endlessPage() const;
    void setEndlessPage(bool endless);
    bool onlyLoginName() const;
    void setOnlyLoginName(bool onlyLogin);
    void retranslate();

    QGroupBox *groupBoxOuter = nullptr;
    QRadioButton *paper_letter = nullptr;
    QRadioButton *paper_a4 = nullptr;
    QCheckBox *endlessPageBox = nullptr;  // object name "endlessPage"
    QGroupBox *groupBox = nullptr;
    TCheckBoxWrap *onlyLoginNameBox = nullptr;  // object name "onlyLoginName"

public slots:
    void scrapeSettings();

protected:
    void changeEvent(QEvent *event) override;

private:
    bool m_updating = true;
};
