#pragma once
// The floating frame of every on-screen answer device (piano, guitar, solfege ladder, scale display).
// Besides being visible or not, it remembers whether the program wants it shown, so that minimising
// the owner window can hide every tool window and restoring it brings back exactly the wanted ones.
#include <QFrame>
#include <QPointer>

class TWindowFlagsHelper;

class TToolWindow : public QFrame
{
    Q_OBJECT
public:
    // A titled tool window without close, minimise or maximise buttons, kept above its owner.
    static constexpr int deviceFlagsValue = int(Qt::Tool) | int(Qt::WindowTitleHint) | int(Qt::CustomizeWindowHint);
    static Qt::WindowFlags deviceWindowFlags() { return Qt::WindowFlags(deviceFlagsValue); }

    explicit TToolWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    bool isShown() const { return m_shown; }
    void setShown(bool visible);
    TWindowFlagsHelper *flagsHelper() const { return m_flagsHelper; }

    // The main window's minimise and restore: every tool window among the top-level widgets is hidden
    // while minimised, else made visible as its wish says. The wish itself is left alone.
    static void applyOwnerState(bool minimised);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Tool windows also follow the window they belong to, so a device window comes and goes with the
    // drill's main window even where no shell walks the top-level widgets.
    void watchOwnerWindow();

    TWindowFlagsHelper *m_flagsHelper = nullptr;
    bool m_shown = false;
    QPointer<QWidget> m_ownerWindow;
};
