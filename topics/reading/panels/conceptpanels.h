/*
 * Both panels are QGroupBox subclasses whose slots follow Qt's on_<objectName>_<signal> naming, so
 * connectSlotsByName in each constructor wires them to the child lists.
 */
#pragma once
// Two small list-and-detail panels of lesson pages: music concepts with their meaning, and guitar chord
// symbols drawn as six-string tablature.
#include <QGroupBox>
#include <QList>

class QListWidgetItem;
class QTextEdit;
class TGuitarTab;
class TListWidget;

class TMConInfoWidget : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString conceptNumbers READ conceptNumbers WRITE setConceptNumbers)
public:
    // durationNaming is set only here and is passed to TDuration::expandMarkup when list texts are
    // built.
    TMConInfoWidget(int durationNaming, QWidget *parent = nullptr);
    ~TMConInfoWidget() override;

    QString conceptNumbers() const;
    void setConceptNumbers(const QString &text);

public slots:
    void on_conceptList_currentItemChanged(QListWidgetItem *current);

private:
    void fillList();

    int durationNaming;
    // Parsed from the conceptNumbers property; an empty list shows the whole catalogue.
    QList<int> m_conceptNumbers;
    TListWidget *m_conceptList = nullptr;
    QTextEdit *m_meaningText = nullptr;
};

class TMGuiSymInfoWidget : public QGroupBox
{
    Q_OBJECT
public:
    explicit TMGuiSymInfoWidget(QWidget *parent = nullptr);
    ~TMGuiSymInfoWidget() override;

public slots:
    void on_symbolList_currentItemChanged(QListWidgetItem *current);

private:
    TListWidget *m_symbolList = nullptr;
    TGuitarTab *m_symbol = nullptr;
};
