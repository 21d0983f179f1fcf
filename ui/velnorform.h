#pragma once
// Bases of every window: TVelnorForm for modal dialogs, TVelnorShowForm for forms shown in or
// beside the main window that behave like dialogs. Both polish their buttons with the skin's
// images, adjust their size, retranslate on a language change and never close on Escape.
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QSize>

#include "ui/messageroutines.h"
#include "ui/windowflagshelper.h"

// The polish step's pass that gives image-less buttons their skin icon by object name.
void applyButtonImages(QWidget *widget);
// Centres `window` over `parent` (or the screen), within the available desktop.
void positionOverParent(QWidget *window, QWidget *parent);
// `frame` moved onto `desk`, and cut to it where it is larger.
QRect frameWithinDesk(QRect frame, const QRect &desk);
// The frame (a client of `size` with the frame allowances `extra`) of a window centred on `centre`,
// kept within `desk` by frameWithinDesk.
QRect frameOverParent(const QSize &size, const QSize &extra, const QPoint &centre, const QRect &desk);
// The frame a window gets around its client area, borders and title bar together: as a shown
// (unmaximised) window has it, else 10 wide and 40 high.
QSize frameAllowances();

class TVelnorForm : public QDialog, public IMessageRoutines
{
    Q_OBJECT
public:
    explicit TVelnorForm(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QSize preferredSize() const { return m_preferredSize; }
    void setPreferredSize(int width, int height);
    void setPreferredSize(const QSize &size) { setPreferredSize(size.width(), size.height()); }
    void setParent(QWidget *parent);

    QSize sizeHint() const override;

    // Re-applies the form's translated texts; called on every language change.
    virtual void retranslate() = 0;

    TWindowFlagsHelper flagsHelper;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    QSize m_preferredSize{-1, -1};
    // The window that had the keyboard when this one showed; it gets it back if nothing else has it
    // once this one hides.
    QPointer<QWidget> m_activeBeforeShow;
};

class TVelnorShowForm : public QFrame, public IMessageRoutines
{
    Q_OBJECT
public:
    explicit TVelnorShowForm(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QSize preferredSize() const { return m_preferredSize; }
    void setPreferredSize(int width, int height);
    void setPreferredSize(const QSize &size) { setPreferredSize(size.width(), size.height()); }
    void setParent(QWidget *parent);

    int result() const { return m_result; }
    void setResult(int r) { m_result = r; }
    bool hiddenByMinimise() const { return m_hiddenByMinimise; }
    int showCount() const { return m_showCount; }

    // Called by the main window when its window state changes.
    void mainWindowMinimised(bool minimised);

    QSize sizeHint() const override;

    virtual void retranslate() = 0;

    TWindowFlagsHelper flagsHelper;

signals:
    void accepted();
    void finished(int result);
    void rejected();

public slots:
    void accept();
    virtual void done(int r);
    void reject();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    QSize m_preferredSize{-1, -1};
    int m_result = 0;
    bool m_hiddenByMinimise = false;
    int m_showCount = 0;
};
