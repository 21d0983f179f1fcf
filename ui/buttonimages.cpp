/*
 * Keeps the skin state and the button icon table. TSkinning holds the device kind derived from the
 * screen size and the skin name, and emits skinChanged only when either actually changes.
 * TButtonImages is a lazily built singleton. Its build step registers the compiled-in resources
 * and the "buttonimages" search path, then turns a fixed table of object names into icons, each
 * assembled from its image file and its state variants. Icon lookups go through a sorted map, so
 * one entry can serve an exact object name or every name starting with it.
 */
#include "ui/buttonimages.h"

#include "core/skinhooks.h"
#include "ui/skincolours.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

void velnorEnsureSkinResources()
{
    // The lambda runs on the first call only, because a function-local static is initialised once;
    // later calls skip the resource registration.
    static const bool done = [] {
        Q_INIT_RESOURCE(velnor_skin);
        return true;
    }();
    // Only silences the unused-variable warning; the static exists to run the lambda once.
    Q_UNUSED(done);
}

// ---------------------------------------------------------------------------------------------
// TSkinning

TSkinning *TSkinning::instance()
{
    static TSkinning *skin = new TSkinning; // never destroyed: widgets may ask during shutdown
    return skin;
}

void TSkinning::setScreenSize(const QSize &size)
{
    // Only the longer side counts, so portrait and landscape give the same kind. For example,
    // 1920x1080 gives side 1920, which is kind 2 ("iphoner", scale 1.0).
    const int side = qMax(size.width(), size.height());
    const int kind = side < 950 ? 1 : (side < 2000 ? 2 : 4);
    // m_deviceKind starts at 0, and this method never produces 0, so the first call always emits
    // skinChanged.
    if (kind != m_deviceKind) {
        m_deviceKind = kind;
        emit skinChanged();
    }
}

QString TSkinning::deviceNameOf(int kind)
{
    switch (kind) {
    case 0:
    // Kind 0, the value before any screen size is set, is named and scaled like kind 1.
    case 1: return QStringLiteral("iphone");
    case 2: return QStringLiteral("iphoner");
    case 3: return QStringLiteral("ipad");
    case 4: return QStringLiteral("ipadr");
    default: return QStringLiteral("invalid");
    }
}

double TSkinning::imageScaleOf(int kind)
{
    switch (kind) {
    case 0:
    case 1: return 0.5;
    case 4: return 2.0;
    default: return 1.0;
    }
}

QString TSkinning::deviceName() const { return deviceNameOf(m_deviceKind); }
double TSkinning::imageScale() const { return imageScaleOf(m_deviceKind); }

void TSkinning::setSkinName(const QString &name)
{
    // Setting the same name again emits nothing.
    if (name == m_skinName)
        return;
    m_skinName = name;
    emit skinChanged();
}

// ---------------------------------------------------------------------------------------------
// TButtonImages

namespace {
TButtonImages *g_buttonImages = nullptr;
}

bool TButtonImageSet::matches(const QString &objectName) const
{
    // A prefix entry accepts every object name beginning with its own name, e.g. "btnPlay" accepts
    // "btnPlay2".
    return exact ? objectName == name : objectName.startsWith(name);
}

QString buttonImagePath(const QString &nameAndVariant)
{
    const QString path = QStringLiteral("buttonimages:btn_%1.png").arg(nameAndVariant);
    // The "buttonimages:" prefix resolves only after build has set that search path. Before then,
    // and for any missing variant, this returns an empty string.
    return QFile::exists(path) ? path : QString();
}

QString highResolutionPath(const QString &path)
{
    // Only a dot of the file name counts: a folder may have one too.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // No dot, or a dot only in a folder name: "a.dir/file" becomes "a.dir/file@2x".
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return path + QStringLiteral("@2x");
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

QPixmap loadPixmapForRatio(const QString &path, double ratio)
{
    if (ratio >= 2.0) {
        const QString dense = highResolutionPath(path);
        if (QFile::exists(dense)) {
            QPixmap pixmap(dense);
            // A ratio of 2 makes the dense image draw at the same logical size as the plain one.
            pixmap.setDevicePixelRatio(2.0);
            return pixmap;
        }
    }
    // Used below a ratio of 2, and also when no "@2x" file exists.
    return QPixmap(path);
}

TButtonImages *TButtonImages::instance()
{
    if (!g_buttonImages) {
        // build must run straight after construction, because the table is empty until then.
        g_buttonImages = new TButtonImages;
        g_buttonImages->build();
    }
    return g_buttonImages;
}

void TButtonImages::release()
{
    delete g_buttonImages;
    // Cleared so the next instance() call builds a fresh table.
    g_buttonImages = nullptr;
}

QIcon TButtonImages::buildIcon(const QString &imageName)
{
    QIcon icon;
    QString path = buttonImagePath(imageName);
    // Every variant is optional; when no file exists at all, the icon stays null and lookups treat
    // it as not found.
    if (!path.isEmpty())
        icon.addFile(path, QSize(), QIcon::Normal, QIcon::Off);
    path = buttonImagePath(imageName + QStringLiteral("_disabled"));
    if (!path.isEmpty()) {
        icon.addFile(path, QSize(), QIcon::Disabled, QIcon::Off);
        const QString on = buttonImagePath(imageName + QStringLiteral("_disabled_on"));
        // The checked-disabled state reuses the plain disabled image when no "_disabled_on" file
        // exists.
        icon.addFile(on.isEmpty() ? path : on, QSize(), QIcon::Disabled, QIcon::On);
    }
    path = buttonImagePath(imageName + QStringLiteral("_click"));
    if (!path.isEmpty())
        icon.addFile(path, QSize(), QIcon::Normal, QIcon::On);
    path = buttonImagePath(imageName + QStringLiteral("_white"));
    if (!path.isEmpty()) {
        icon.addFile(path, QSize(), QIcon::Selected, QIcon::Off);
        icon.addFile(path, QSize(), QIcon::Selected, QIcon::On);
    }
    path = buttonImagePath(imageName + QStringLiteral("_over"));
    if (!path.isEmpty()) {
        icon.addFile(path, QSize(), QIcon::Active, QIcon::Off);
        icon.addFile(path, QSize(), QIcon::Active, QIcon::On);
    }
    return icon;
}

void TButtonImages::add(const QString &objectName, const QString &imageName, bool exact)
{
    TButtonImageSet set;
    set.name = objectName;
    set.exact = exact;
    set.icon = buildIcon(imageName);
    // Prefix entries are keyed with a trailing 'z'. That makes the key sort after the entry's
    // longer names that use lower characters, which is where lowerBound lands. For example, lookup
    // "btnPlay2" sorts before key "btnPlayz" and finds it. Exact entries keep the bare name, so
    // they are found only by an equal name.
    m_sets.insert(exact ? objectName : objectName + QLatin1Char('z'), set);
}

void TButtonImages::build()
{
    velnorEnsureSkinResources();
    // Sets the prefix before any icon is built, so buttonImagePath can find files.
    QDir::setSearchPaths(QStringLiteral("buttonimages"), {QStringLiteral(":/images/buttons/")});

    static const struct { const char *object; const char *image; } table[] = {
        {"btnAdd", "add"}, {"btnAlarmClockRed", "alarmclock_red"}, {"btnAllExclude", "all_exclude"},
        {"btnAttempted", "attempted"}, {"btnAudio", "audio"}, {"btnCancel", "exit"},
        {"btnClear", "clear"}, {"btnContinue", "next"}, {"btnCopy", "copy"},
        {"btnCustomLevel", "custom"}, {"btnDelete", "delete"}, {"btnDisplay", "display"},
        {"btnDown", "down"}, {"btnDrill", "drill"}, {"btnEdit", "edit"},
        {"btnExclude", "previous"}, {"btnExit", "exit"}, {"btnEye", "eye"},
        {"btnFigureChords", "figurechords"}, {"btnHelp", "help"}, {"btnHighlight", "highlight"},
        {"btnImage", "image"}, {"btnInclude", "next"}, {"btnInfo", "info"},
        {"btnInsert", "add"}, {"btnJazzChords", "jazzchords"}, {"btnLesson", "lesson"},
        {"btnLock", "lock"}, {"btnMidi", "midi"}, {"btnMisc", "misc"},
        {"btnMoveDown", "down"}, {"btnMoveUp", "up"}, {"btnMultChoice", "multchoice"},
        {"btnNavigator", "course_navigator"}, {"btnNext", "next"}, {"btnNew", "add"},
        {"btnNo", "exit"}, {"btnNotation", "notation"}, {"btnOK", "ok"},
        {"btnPrevious", "previous"}, {"btnPartAssess", "part_tick"}, {"btnPartEdit", "part_edit"},
        {"btnPartHighlight", "part_highlight"}, {"btnPartPercussion", "part_percussion"}, {"btnPartPlay", "part_speaker2"},
        {"btnPartView", "part_eye"}, {"btnPlay", "play"}, {"btnPrint", "print"},
        {"btnRangeStart", "range_start"}, {"btnRangeEnd", "range_end"}, {"btnRepeat", "reset"},
        {"btnReplay", "replay"}, {"btnReset", "reset"}, {"btnRun", "run"},
        {"btnSkipBack", "skip_back"}, {"btnSkipForward", "skip_forward"}, {"btnSettings", "cog"},
        {"btnStart", "start"}, {"btnStop", "stop"}, {"btnTap", "tap"},
        {"btnTest", "test"}, {"btnText", "text"}, {"btnTransparent", "transparent"},
        {"btnUp", "up"}, {"btnViewReport", "checkresults"}, {"btnYes", "ok"},
        {"btnZoomIn", "zoomin"}, {"btnZoomOut", "zoomout"}, {"btnDblFlat", "dblflat"},
        {"btnDblSharp", "dblsharp"}, {"btnFlat", "flat"}, {"btnSharp", "sharp"},
        {"btnNatural", "natural"}, {"btnDur1", "dur_1"}, {"btnDur2", "dur_2"},
        {"btnDur4", "dur_4"}, {"btnDur5", "dur_5"}, {"btnDur8", "dur_8"},
        {"btnDur16", "dur_16"}, {"btnDur32", "dur_32"}, {"btnRest", "rest"},
        {"btnTie", "tie"}, {"btnDot1", "dur_dot1"}, {"btnDot2", "dur_dot2"},
        {"btnVoice1", "voice1"}, {"btnVoice2", "voice2"}, {"btnTuplet", "tuplet"},
    };
    for (const auto &entry : table) {
        const QString object = QString::fromLatin1(entry.object);
        // "btnNo" and "btnDur1" must not catch "btnNotation" or "btnDur16".
        const bool exact = object == QLatin1String("btnNo") || object == QLatin1String("btnDur1");
        add(object, QString::fromLatin1(entry.image), exact);
    }
}

QIcon TButtonImages::icon(const QString &objectName) const
{
    auto it = m_sets.lowerBound(objectName);
    if (it == m_sets.cend())
        return QIcon();
    // lowerBound may land on an unrelated later key; matches then rejects it and the result is a
    // null icon.
    return it->matches(objectName) ? it->icon : QIcon();
}

void TButtonImages::setButtonIcon(QAbstractButton *button, const QString &name) const
{
    if (!button)
        return;
    const QIcon found = icon(name);
    // A null icon leaves any icon the button already has untouched.
    if (found.isNull())
        return;
    button->setIcon(found);
    // Mouse tracking lets the button receive move events without a pressed button.
    button->setAttribute(Qt::WA_MouseTracking, true);
}

void TButtonImages::applyToWidget(QAbstractButton *button) const
{
    if (button)
        setButtonIcon(button, button->objectName());
}

void TButtonImages::setActionIcon(QAction *action, const QString &name) const
{
    if (!action)
        return;
    const QIcon found = icon(name);
    if (!found.isNull())
        action->setIcon(found);
}

void TButtonImages::applyToButtonBox(QDialogButtonBox *box) const
{
    if (!box)
        return;
    // Only these five standard buttons get icons; box->button returns null for absent buttons, and
    // setButtonIcon ignores null.
    setButtonIcon(box->button(QDialogButtonBox::Ok), QStringLiteral("btnOK"));
    setButtonIcon(box->button(QDialogButtonBox::Help), QStringLiteral("btnHelp"));
    setButtonIcon(box->button(QDialogButtonBox::Cancel), QStringLiteral("btnCancel"));
    setButtonIcon(box->button(QDialogButtonBox::Close), QStringLiteral("btnExit"));
    setButtonIcon(box->button(QDialogButtonBox::RestoreDefaults), QStringLiteral("btnReset"));
}

void installSkinHooks()
{
    // The icon hook builds the TButtonImages table on its first use.
    skinhooks::install([](const QString &name) { return skinColour(name); },
                       [](const QString &name) { return TButtonImages::instance()->icon(name); });
}
