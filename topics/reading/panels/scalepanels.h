#pragma once
// Two scale panels of lesson pages: the scale panel (a scale's description and notes on a staff in the
// chosen direction with the size of every step under it; a click plays it) and the scale home key panel
// (a mode beside the scale it comes from, with the degree it starts on marked).
#include <QGroupBox>
#include <QList>

class QLabel;
class QRadioButton;
class QTextBrowser;
class TListWidget;
class TNotation;

class TMScaInfoWidget : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString scaleNumbers READ scaleNumbers WRITE setScaleNumbers)
public:
    explicit TMScaInfoWidget(QWidget *parent = nullptr);
    ~TMScaInfoWidget() override;

    QString scaleNumbers() const;
    void setScaleNumbers(const QString &text);

    // The name of a step of that many semitones in the naming of the setting (1 half and whole steps).
    static QString stepName(int semitones, int naming);
    static QString keyText(int naming);

public slots:
    void update_scale();
    void on_notation_Clicked();

private:
    void fillList();

    QList<int> m_scaleNumbers;
    TListWidget *m_scaleList = nullptr;
    QTextBrowser *m_description = nullptr;
    QRadioButton *m_dirAsc = nullptr;
    QRadioButton *m_dirDesc = nullptr;
    QRadioButton *m_dirAscDesc = nullptr;
    TNotation *m_notation = nullptr;
    QLabel *m_keyText = nullptr;
};

class TMScaHomKeyInfoWidget : public QGroupBox
{
    Q_OBJECT
public:
    explicit TMScaHomKeyInfoWidget(QWidget *parent = nullptr);
    ~TMScaHomKeyInfoWidget() override;

public slots:
    void on_scaleList_currentRowChanged();

private:
    void fillList();

    TListWidget *m_scaleList = nullptr;
    QLabel *m_sourceScale = nullptr;
    QLabel *m_sourceDegree = nullptr;
    TNotation *m_notation = nullptr;
};
