/*
 * TPopUpDialog handles placement of the pointer, background and frame, and calls three hooks that
 * subclasses fill. TPopUpMenu shows QAction entries and emits triggered with the chosen one.
 * TPopUpComboMenu opens that menu from a button and writes the current entry's text onto it.
 * TPopUpTempo shows a tempo slider with a beat symbol. Each subclass builds its own frame and
 * background and registers them with setFrameAndBackground so showAt can place them.
 */
#pragma once
// Touch-style pop-ups that open inside their parent: a backdrop over the whole parent, a rounded
// panel under an anchor widget and a pointer arrow from the anchor to the panel.
#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QSlider;
class QSpacerItem;
class QVBoxLayout;
class TNotationDuration;

class TPopUpDialog : public QWidget
{
    Q_OBJECT
public:
    // The second argument is not used.
    TPopUpDialog(QWidget *parent, QWidget *ignored = nullptr);
    ~TPopUpDialog() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    void setFrameAndBackground(QWidget *frame, QWidget *background);
    // A null backdrop rectangle means a transparent background over the whole pop-up.
    void showAt(QWidget *anchor, const QRect &backdrop);
    void setBackgroundRect(const QRect &rect);
    void movePointer(QWidget *anchor, int offset);

    QLabel *pointer() const { return m_pointer; }
    QWidget *panel() const { return m_frame; }
    QWidget *backdrop() const { return m_background; }

    // Size constants of the skin's device kind: side margin, pointer offset, panel offset, extra list width.
    struct Metrics
    {
        int sideMargin;
        int pointerOffset;
        int panelOffset;
        int extraListWidth;
    };
    static Metrics metricsFor(int deviceKind);

protected:
    // Called by showAt before placement; it must give the frame its final size.
    virtual void prepareContents() = 0;
    // Called after placement with the room from the frame's corner to the background's far edges.
    virtual void fitContents(const QSize &available) = 0;
    // Called just before the pop-up is shown; does nothing by default.
    virtual void contentsShown() {}

    void placeFrame(int panelOffset, int sideMargin);

    // Protected so subclasses can raise it above the widgets they add.
    QLabel *m_pointer = nullptr;

private:
    // Guarded pointers: once either widget is gone, setBackgroundRect and placeFrame return early.
    QPointer<QWidget> m_frame;
    QPointer<QWidget> m_background;
};

class TPopUpMenu : public TPopUpDialog
{
    Q_OBJECT
public:
    TPopUpMenu(QWidget *parent, QWidget *ignored = nullptr);
    ~TPopUpMenu() override;

    void addAction(QAction *action);
    void setItemText(int row, const QString &text);
    void selectByData(int value);
    QAction *actionByData(int value) const;
    void setCurrentRow(int row);
    QAction *currentAction() const;
    void clear();

    QListWidget *listWidget() const { return m_listWidget; }
    QList<QAction *> actions() const { return m_actions; }

signals:
    void triggered(QAction *action);

public slots:
    // The name follows the pattern connectSlotsByName uses to find the list's itemClicked signal.
    virtual void on_listWidget_itemClicked(QListWidgetItem *item);

protected:
    void prepareContents() override;
    void fitContents(const QSize &available) override;
    void contentsShown() override;

    // True only inside addAction.
    bool m_adding = false;
    QWidget *m_backgroundWidget = nullptr;
    QFrame *m_frameWidget = nullptr;
    QHBoxLayout *m_frameLayout = nullptr;
    QListWidget *m_listWidget = nullptr;
    // Kept parallel to the list rows.
    QList<QAction *> m_actions;
};

class TPopUpComboMenu : public TPopUpMenu
{
    Q_OBJECT
public:
    TPopUpComboMenu(QAbstractButton *button, QWidget *parent);
    ~TPopUpComboMenu() override;

public slots:
    void on_listWidget_currentItemChanged(QListWidgetItem *item, QListWidgetItem *previous);
    void button_clicked();

protected:
    void prepareContents() override;

private:
    // May be null; then no click opens the menu and no text is written.
    QAbstractButton *m_button = nullptr;
};

class TPopUpTempo : public TPopUpDialog
{
    Q_OBJECT
public:
    TPopUpTempo(QWidget *parent, QWidget *ignored = nullptr);
    ~TPopUpTempo() override;

    void setBeatVisible(bool visible);
    QSlider *slider() const { return m_slider; }
    QLabel *tempoText() const { return m_tempoText; }
    TNotationDuration *beatSymbol() const { return m_beatSymbol; }

signals:
    void userSetTempo(int newTempo);

private slots:
    void on_tempoSlider_valueChanged(int value);
    void midi_tempoChanged(int tempo, int duration, int dotCount);

protected:
    void prepareContents() override;
    void fitContents(const QSize &) override {}
    void contentsShown() override {}

private:
    QWidget *m_backgroundWidget = nullptr;
    QFrame *m_frameWidget = nullptr;
    QVBoxLayout *m_verticalLayout = nullptr;
    QHBoxLayout *m_horizontalLayout = nullptr;
    QLabel *m_tempoText = nullptr;
    QSlider *m_slider = nullptr;
    // True while the slider is being set from code rather than by the user.
    bool m_updating = false;
    TNotationDuration *m_beatSymbol = nullptr;
};
