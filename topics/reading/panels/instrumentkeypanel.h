#pragma once
// The instrument key panel of lesson pages, for transposing instruments: the instruments, the keys each
// is built in, and for the chosen key how notes sound and how they are written for it; or, with
// showRange, the instrument's general and professional ranges.
#include <QGroupBox>
#include <QList>

class QLabel;
class TListWidget;
class TNotation;

class TMInsKeyInfoWidget : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString insNumbers READ insNumbers WRITE setInsNumbers)
    Q_PROPERTY(bool showRange READ showRange WRITE setShowRange)
public:
    explicit TMInsKeyInfoWidget(QWidget *parent = nullptr);
    ~TMInsKeyInfoWidget() override;

    QString insNumbers() const;
    void setInsNumbers(const QString &text);
    bool showRange() const { return m_showRange; }
    void setShowRange(bool on);

public slots:
    void on_instrumentList_currentItemChanged();
    void on_keyList_currentItemChanged();

private:
    void fillList();

    bool m_showRange = false;
    QList<int> m_insNumbers;
    TListWidget *m_instrumentList = nullptr;
    TListWidget *m_keyList = nullptr;
    QLabel *m_lblSoundsGeneral = nullptr;
    QLabel *m_lblWrittenPro = nullptr;
    TNotation *m_soundsGeneral = nullptr;
    TNotation *m_writtenPro = nullptr;
};
