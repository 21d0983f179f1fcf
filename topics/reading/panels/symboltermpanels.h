/*
 * Declares the symbol and term reference panels; each exposes its fixed set of catalogue numbers
 * as a text property, which a page sets to narrow the list and read back as text. Slots named
 * on_<child>_<signal> are connected to the children of that name by the constructors.
 */
#pragma once
// Two reference panels of lesson pages that list a knowledge catalogue, all of it or one category: the
// symbol panel shows the chosen symbol's image and meaning, the term panel the chosen term's meaning.
#include <QGroupBox>
#include <QList>

class QLabel;
class QListWidgetItem;
class QRadioButton;
class QTextEdit;
class QWidget;
class TComboBox;
class TListWidget;

class TMSymInfoWidget : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString symbolNumbers READ symbolNumbers WRITE setSymbolNumbers)
public:
    TMSymInfoWidget(int durationNaming, QWidget *parent = nullptr);
    ~TMSymInfoWidget() override;

    QString symbolNumbers() const;
    void setSymbolNumbers(const QString &text);

public slots:
    void on_showAll_clicked();
    void on_showFiltered_clicked();
    void on_symbolFilter_currentIndexChanged(int index);
    void on_symbolList_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);

private:
    void fillList(int category);

    // Naming passed to expandMarkup for both the list texts and the meaning.
    int durationNaming;
    // Empty means the whole catalogue, with the category filters shown.
    QList<int> m_symbolNumbers;
    // True until the constructor has filled the category combo; fillList does nothing meanwhile.
    bool m_building = true;
    TListWidget *m_symbolList = nullptr;
    QLabel *m_symbolImage = nullptr;
    QLabel *m_meaningText = nullptr;
    QWidget *m_filterOptions = nullptr;
    QRadioButton *m_showAll = nullptr;
    QRadioButton *m_showFiltered = nullptr;
    TComboBox *m_symbolFilter = nullptr;
};

class TMTerInfoWidget : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString termNumbers READ termNumbers WRITE setTermNumbers)
public:
    explicit TMTerInfoWidget(QWidget *parent = nullptr);
    ~TMTerInfoWidget() override;

    QString termNumbers() const;
    void setTermNumbers(const QString &text);

public slots:
    void on_showAll_clicked();
    void on_showFiltered_clicked();
    void on_termFilter_currentIndexChanged(int index);
    void on_termList_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);

private:
    void fillList(int category);

    QList<int> m_termNumbers;
    bool m_building = true;
    TListWidget *m_termList = nullptr;
    QTextEdit *m_meaningText = nullptr;
    QWidget *m_filterOptions = nullptr;
    QRadioButton *m_showAll = nullptr;
    QRadioButton *m_showFiltered = nullptr;
    TComboBox *m_termFilter = nullptr;
};
