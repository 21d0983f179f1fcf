/*
 * Declares the container classes. Each keeps at most one piece of state of its own: TButtonGroup a
 * button-to-label hash, TStackedWidget a size-to-current flag, TFrameSelectable a selected flag,
 * and TGroupBox none.
 */
#pragma once
// Small containers: button group worked by id with clickable labels, group box with indented title,
// stacked widget sized to its current page, clickable frame with a selected look.
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QPointer>
#include <QStackedWidget>

class TLabelWidget;

class TButtonGroup : public QButtonGroup
{
    Q_OBJECT
public:
    explicit TButtonGroup(QObject *parent = nullptr);
    ~TButtonGroup() override;

    using QButtonGroup::addButton;
    // The label may be null; adding the same button again replaces its label entry.
    void addButton(QAbstractButton *button, TLabelWidget *label, int id);
    TLabelWidget *labelOf(QAbstractButton *button) const;
    int buttonCount() const;
    void setCheckedId(int id);
    void setIdChecked(int id, bool checked);
    bool isIdChecked(int id, bool defaultValue) const;
    QList<int> checkedIds() const;
    void checkAll();
    void uncheckAll();
    void uncheckOthers(int id);
    void setIdEnabled(int id, bool enabled);
    void setIdVisible(int id, bool visible);
    void removeAllButtons();
    void deleteAllButtons();

private slots:
    // Reached from a label's clickedValue signal; it finds the label's button through m_labels.
    void labelClicked();

private:
    // Entries go with their button, so a label click never reaches a destroyed button.
    QHash<QAbstractButton *, QPointer<TLabelWidget>> m_labels;
};

class TGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit TGroupBox(QWidget *parent = nullptr);
    ~TGroupBox() override;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
};

class TStackedWidget : public QStackedWidget
{
    Q_OBJECT
    Q_PROPERTY(bool adjustSizeToCurrent READ adjustSizeToCurrent WRITE setAdjustSizeToCurrent DESIGNABLE true SCRIPTABLE true STORED true)
public:
    explicit TStackedWidget(QWidget *parent = nullptr);
    ~TStackedWidget() override;

    bool adjustSizeToCurrent() const { return m_adjustSizeToCurrent; }
    // Changing the flag does not call updateGeometry; the currentChanged connection does that on
    // the next page change.
    void setAdjustSizeToCurrent(bool adjust) { m_adjustSizeToCurrent = adjust; }
    void setCurrentPageSizePolicy(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // When true, sizeHint and minimumSizeHint come from the current page only.
    bool m_adjustSizeToCurrent = false;
};

class TFrameSelectable : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSelectable(QWidget *parent = nullptr);
    ~TFrameSelectable() override;

    // Virtual, but the constructor's call still reaches only this version.
    virtual void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

signals:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Read back by isSelected and set only through setSelected.
    bool m_selected = false;
};
