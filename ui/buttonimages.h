#pragma once
// The skin: device kind and skin name (TSkinning), the table from button object name to icon
// (TButtonImages), and image loading that picks the "@2x" file on dense screens.
#include <QIcon>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QString>

class QAbstractButton;
class QAction;
class QDialogButtonBox;

// Makes sure the compiled-in skin resources (":/images/...", ":/styles/...") are registered; the
// resource objects live in a static library, so something must reference them.
void velnorEnsureSkinResources();

class TSkinning : public QObject
{
    Q_OBJECT
public:
    static TSkinning *instance();

    int deviceKind() const { return m_deviceKind; }
    void setScreenSize(const QSize &size);
    QString deviceName() const;
    double imageScale() const;
    QString skinName() const { return m_skinName; }
    void setSkinName(const QString &name);

    static QString deviceNameOf(int kind);
    static double imageScaleOf(int kind);

signals:
    void skinChanged();

private:
    explicit TSkinning(QObject *parent = nullptr) : QObject(parent) {}
    int m_deviceKind = 0;
    QString m_skinName;
};

struct TButtonImageSet
{
    QString name;
    bool exact = false;
    QIcon icon;

    bool matches(const QString &objectName) const;
};

class TButtonImages
{
public:
    static TButtonImages *instance();
    static void release();

    QIcon icon(const QString &objectName) const;
    void setButtonIcon(QAbstractButton *button, const QString &name) const;
    void applyToWidget(QAbstractButton *button) const;
    void setActionIcon(QAction *action, const QString &name) const;
    void applyToButtonBox(QDialogButtonBox *box) const;

    // The icon of one image name, from its files and their variants; null when none exists.
    static QIcon buildIcon(const QString &imageName);
    int count() const { return m_sets.size(); }

private:
    TButtonImages() = default;
    void build();
    void add(const QString &objectName, const QString &imageName, bool exact);

    QMap<QString, TButtonImageSet> m_sets;
};

// Gives code below the user interface the skin's named colours and button icons (core/skinhooks.h).
void installSkinHooks();

// "buttonimages:btn_<nameAndVariant>.png" when that file exists, otherwise empty.
QString buttonImagePath(const QString &nameAndVariant);

// The pixmap of a path; at a device pixel ratio of 2 or more its "@2x" file when that exists.
QPixmap loadPixmapForRatio(const QString &path, double ratio);
// The "@2x" path of an image path: "@2x" before the last "." of the file name, or after a name
// without one.
QString highResolutionPath(const QString &path);
