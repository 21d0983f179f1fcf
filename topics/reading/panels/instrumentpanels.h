#pragma once
// Two instrument panels of lesson pages: the instrument knowledge panel (an instrument's answers to the
// nine knowledge questions) and the instrument recognition panel (an instrument's picture, which plays
// one of its sound samples when clicked).
#include <QByteArray>
#include <QFrame>
#include <QGroupBox>
#include <QList>

class QLineEdit;
class TLabelWidget;
class TListWidget;

class TMInsKnoInfoWidget : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString insNumbers READ insNumbers WRITE setInsNumbers)
public:
    static constexpr int questionCount = 9;

    explicit TMInsKnoInfoWidget(QWidget *parent = nullptr);
    ~TMInsKnoInfoWidget() override;

    QString insNumbers() const;
    void setInsNumbers(const QString &text);

    // The answer fields in knowledge-question order.
    const QList<QLineEdit *> &answerFields() const { return m_answers; }

public slots:
    void on_instrumentList_currentItemChanged();

private:
    void fillList();

    QList<int> m_insNumbers;
    QList<QLineEdit *> m_answers;
    TListWidget *m_instrumentList = nullptr;
};

class TMInsRecInfoWidget : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString insNumbers READ insNumbers WRITE setInsNumbers)
public:
    explicit TMInsRecInfoWidget(QWidget *parent = nullptr);
    ~TMInsRecInfoWidget() override;

    QString insNumbers() const;
    void setInsNumbers(const QString &text);

    // The bytes of the last sample read.
    const QByteArray &sample() const { return m_sample; }

public slots:
    void on_instrumentList_currentItemChanged();
    void on_btnPlay_clicked();

private:
    void fillList();

    QList<int> m_insNumbers;
    QByteArray m_sample;
    TListWidget *m_instrumentList = nullptr;
    TLabelWidget *m_image = nullptr;
};
