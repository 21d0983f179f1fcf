#pragma once
// Applies a form's window flags to its native window each time it is shown. The style-mask
// mapping is the platform-independent part; on X11/Wayland (no native style mask, no child
// windows) the mask is carried out through Qt's own window flags and transient parent.
#include <QObject>

class QWidget;

class TWindowFlagsHelper : public QObject
{
    Q_OBJECT
public:
    // Native style-mask bits.
    enum StyleMask {
        MaskTitled = 1,
        MaskClosable = 2,
        MaskMiniaturizable = 4,
        MaskResizable = 8,
        MaskUtility = 16
    };

    TWindowFlagsHelper(QWidget *watched, Qt::WindowFlags flags);

    Qt::WindowFlags flags() const { return m_flags; }
    bool eventFilter(QObject *object, QEvent *event) override;
    void applyStyleMask();

    // The style mask the flags ask for (pure; see applyStyleMask).
    static int styleMaskFor(Qt::WindowFlags flags);
    // Window flags that express a style mask through Qt on this platform.
    static Qt::WindowFlags qtFlagsForMask(Qt::WindowFlags flags, int mask);
    // Whether a window of these flags is attached above its parent window (dialogs, tool windows).
    static bool attachesToParent(Qt::WindowFlags flags);

    // How many times the mask has been applied (for tests).
    int applyCount() const { return m_applyCount; }
    int currentMask() const { return m_currentMask; }

private:
    Qt::WindowFlags m_flags;
    int m_applyCount = 0;
    int m_currentMask = -1;
};
