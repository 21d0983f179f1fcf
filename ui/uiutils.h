#pragma once
// Small routines that windows and widgets use next to the base forms.
#include <QFont>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>

class QAction;
class QDialogButtonBox;
class QIcon;
class QMenu;
class QObject;
class QPushButton;
class QScrollBar;
class QWidget;
class QWizard;

// Sizes the window to fill the reference (its main window when null) less the margin, limited to
// `maximum` when both dimensions are 0 or more, and centres it there.
void fitToMainWindow(QWidget *window, QWidget *reference, const QSize &maximum, int margin);
QWidget *focusFirstChild(QWidget *widget);
void connectButtonBoxReject(QObject *form, QDialogButtonBox *box);
void setWizardButtonTexts(QWizard *wizard, QString *nextText = nullptr, QString *finishText = nullptr);
void moveTextToToolTip(QPushButton *button);
void setNoAdjustSize(QWidget *widget);
void clearMobileProperty(QWidget *widget);
QFont resolvedFont(const QFont &font);
double devicePixelRatioOf(const QWidget *widget);
bool isExplicitlyDisabled(const QWidget *widget);
void activateLayoutsRecursively(QWidget *widget);
int scrollBarExtent(const QScrollBar *scrollBar);

// Sizes given in device-independent pixels.
constexpr double uiScale() { return 1.0; }
// Sizes derived from notation drawing.
constexpr double notationScale() { return 4.0 / 3.0; }

QAction *addValueAction(QMenu *menu, const QIcon &icon, const QString &text, int value);
QAction *addValueAction(QMenu *menu, const QString &text, int value);
QAction *newValueAction(QObject *parent, const QString &text, int value);
int actionValue(const QAction *action, int defaultValue);

// Suspends a widget's repainting for its own lifetime and restores the earlier state.
class TUpdatesDisabler
{
public:
    explicit TUpdatesDisabler(QWidget *widget);
    ~TUpdatesDisabler();
    TUpdatesDisabler(const TUpdatesDisabler &) = delete;
    TUpdatesDisabler &operator=(const TUpdatesDisabler &) = delete;

private:
    QPointer<QWidget> m_widget;
    bool m_wasEnabled = true;
};
