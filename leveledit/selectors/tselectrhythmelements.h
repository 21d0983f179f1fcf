#pragma once
// The rhythm elements (rhythmelements.h) offered for picking.
// TSelectRhythmElementsBtn: a palette of image buttons, simple time on one page and compound time on the
// other; at most one button is checked; every click reports its element index (also for a button
// whose image is missing, which then cannot be checked). Element 8 ("T5") starts disabled.
// TSelectRhythmElements: the same elements as check boxes beside their images on two tabs; the owner
// sets and reads them by element index and counts them per time. Unless the elements are made
// independent, the quaver triplet (7) and the compound three quavers (10) exclude each other: a click on
// any box leaves the checked one of them enabled and disables and clears the other (both enabled when
// neither is checked). customElementClicked follows every user click, after that rule.
// Neither keeps level data: the owner moves element indexes in and out.
#include "uiwidgets/tbuttongroup.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;

class TSelectRhythmElementsBtn : public QWidget
{
    Q_OBJECT
public:
    explicit TSelectRhythmElementsBtn(QWidget *parent = nullptr);
    ~TSelectRhythmElementsBtn() override;

    void setSimpleTime(bool simple);
    // Checks the element's button (unchecking the one before); nothing for an unknown index or a button
    // without image.
    void selectElement(int elementIndex);
    void clearSelection();
    void setElementEnabled(int elementIndex, bool enabled);

    QPushButton *elementButton(int elementIndex) const;
    QStackedWidget *pages() const { return m_stack; }

signals:
    void elementClicked(int elementIndex);

private:
    TButtonGroup m_buttonGroup;
    QStackedWidget *m_stack = nullptr;
};

class TSelectRhythmElements : public QWidget
{
    Q_OBJECT
public:
    explicit TSelectRhythmElements(QWidget *parent = nullptr);
    ~TSelectRhythmElements() override;

    // These four act on indexes 0 to 50 only (the queries give false otherwise); the setters neither
    // couple 7 and 10 nor signal.
    void setElementChecked(int elementIndex, bool checked);
    void setElementEnabled(int elementIndex, bool enabled);
    bool isElementChecked(int elementIndex) const;
    bool isElementEnabled(int elementIndex) const;
    void setElementsIndependent(bool independent) { m_elementsIndependent = independent; }
    int simpleCheckedCount() const;
    int compoundCheckedCount() const;

    QCheckBox *elementCheck(int elementIndex) const { return m_elementChecks.value(elementIndex); }
    QLabel *elementLabel(int elementIndex) const { return m_elementLabels.value(elementIndex); }
    QTabWidget *tabs() const { return m_tabs; }

signals:
    void customElementClicked(int elementIndex);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void elementClicked();

private:
    QList<QCheckBox *> m_elementChecks;
    QList<QLabel *> m_elementLabels;
    bool m_elementsIndependent = false;
    bool m_imagesLoaded = false;
    QTabWidget *m_tabs = nullptr;
};
