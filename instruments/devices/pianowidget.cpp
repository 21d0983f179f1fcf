/*
 * Implements the on-screen piano. The base class holds the key range and geometry, the keys held
 * down, the hit test that maps a point to a key and a velocity, and the press and release logic
 * that emits pianoEvent, which the constructor forwards to a TInstrumentEvents object. White keys
 * are laid left to right from half a gap in, each slot m_whiteKeyWidth wide, and each black key
 * sits a computed offset left of the white key after it. The desktop class loads pictures for the
 * pixel ratio and scales them to the screen; the mobile class uses them unscaled, follows the
 * skin's size class and scrolls to the held keys.
 */
#include "instruments/devices/pianowidget.h"

#include "runtime/drillform.h"

#include "ui/buttonimages.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace {
// Twelfths of a black key's width by which it starts left of the white key above it.
const int kBlackShift[12] = {3, 4, 3, 2, 3, 3, 4, 3, 3, 3, 2, 3};

bool hasBlackOnLeft(int pitchClass)
{
    // True for the white pitch classes (note number mod 12) that have a black key just below them:
    // 2, 4, 7, 9 and 11.
    return pitchClass == 2 || pitchClass == 4 || pitchClass == 7 || pitchClass == 9 || pitchClass == 11;
}

bool hasBlackOnRight(int pitchClass)
{
    // True for the white pitch classes that have a black key just above them: 0, 2, 5, 7 and 9.
    return pitchClass == 0 || pitchClass == 2 || pitchClass == 5 || pitchClass == 7 || pitchClass == 9;
}

QSize deviceIndependentSize(const QImage &image)
{
    // A ratio of zero or less counts as 1, so the division is always defined.
    const double ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    return QSize(int(image.width() / ratio), int(image.height() / ratio));
}
} // namespace

TPianoWidget::TPianoWidget(QWidget *parent, Qt::WindowFlags flags) : TToolWindow(parent, flags)
{
    qRegisterMetaType<TNoteName>("TNoteName");
    setObjectName(QStringLiteral("PianoWidget"));
    QPalette black = palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        black.setColor(QPalette::ColorGroup(group), QPalette::Window, Qt::black);
    setPalette(black);
    // Auto-fill paints the black Window colour behind the keys, including the half gap at the
    // left.
    setAutoFillBackground(true);
    setMouseTracking(true);
    // The octave labels use bold Arial; the layouts set its pixel size.
    m_labelFont = QFont(QStringLiteral("Arial"));
    m_labelFont.setWeight(QFont::Bold);
    m_events = new TInstrumentEvents(this);
    connect(this, &TPianoWidget::pianoEvent, m_events, &TInstrumentEvents::pianoEvent);
}

void TPianoWidget::setTreatAsSharp(bool sharp)
{
    if (sharp == m_treatAsSharp)
        return;
    m_treatAsSharp = sharp;
    update();
}

void TPianoWidget::setNoteSpellings(const TPitchClassSpelling &spellings)
{
    m_noteSpellings = spellings;
    update();
}

int TPianoWidget::keyDownIndex(int noteNumber) const
{
    // Held keys are matched by note number, so two spellings of one number are the same key.
    for (int i = 0; i < m_keysDown.size(); ++i)
        if (m_keysDown.at(i).noteNumber == noteNumber)
            return i;
    return -1;
}

void TPianoWidget::clearHighlights()
{
    m_keysDown.clear();
    update();
}

void TPianoWidget::highlightNote(const TPitch &pitch, bool removable)
{
    TKeyNote key(pitch, 80);
    key.latched = removable;
    // An invalid key, or one already held, changes nothing, and the held key keeps its latched
    // flag.
    if (!key.isValid() || keyDownIndex(key.noteNumber) >= 0)
        return;
    m_keysDown.append(key);
    update();
}

void TPianoWidget::unhighlightNote(const TPitch &pitch)
{
    // A none pitch maps to -1, so isKey rejects it.
    const int number = pitch.isNone() ? -1 : pitch.noteNumber();
    if (!TKeyNote::isKey(number))
        return;
    const int index = keyDownIndex(number);
    // The held key is released whether or not it is latched.
    if (index >= 0)
        m_keysDown.removeAt(index);
    update();
}

void TPianoWidget::highlightNotes(const TPitchList &pitches, bool firstNoteRemovable)
{
    // Unlike the guitar, the piano does not store the first-removable flag; only the first pitch
    // can be left unlatched.
    clearHighlights();
    for (int i = 0; i < pitches.size(); ++i)
        highlightNote(pitches.at(i), i > 0 || firstNoteRemovable);
}

void TPianoWidget::highlightedPitches(TPitchList &pitches) const
{
    for (const TKeyNote &key : m_keysDown)
        if (!pitches.contains(key.pitch))
            pitches.append(key.pitch);
}

QVector<int> TPianoWidget::whiteKeys() const
{
    // Rebuilt on every call by testing each note in the range, so whiteKeyCount and keyAt walk the
    // whole range each time.
    QVector<int> keys;
    for (int n = m_lowKey; n <= m_highKey; ++n)
        if (isWhiteKey(n))
            keys.append(n);
    return keys;
}

int TPianoWidget::whiteKeyCount() const
{
    return whiteKeys().size();
}

int TPianoWidget::blackKeyOffset(int noteNumber) const
{
    // The double modulo keeps the pitch class in 0 to 11 for a negative number.
    const int pitchClass = ((noteNumber % 12) + 12) % 12;
    // With a 12-pixel black key and gap 1, pitch class 1 gives 12 * 4 / 6 + 1 = 9, and classes 1
    // and 6 lose 2 more, so 7.
    int offset = m_blackKeyWidth * kBlackShift[pitchClass] / 6 + m_keyGap;
    if (pitchClass == 1 || pitchClass == 6)
        offset -= 2;
    return offset;
}

QRect TPianoWidget::keyRect(int noteNumber) const
{
    if (noteNumber < m_lowKey || noteNumber > m_highKey)
        return QRect();
    // x walks the white slots; when a black key is reached, x is the left edge of the white slot
    // after it, and the black key starts blackKeyOffset to its left. A white key is the gap
    // narrower than its slot.
    int x = m_keyGap / 2;
    for (int n = m_lowKey; n <= m_highKey; ++n) {
        if (isWhiteKey(n)) {
            if (n == noteNumber)
                return QRect(x, 0, m_whiteKeyWidth - m_keyGap, m_whiteKeyHeight);
            x += m_whiteKeyWidth;
        } else if (n == noteNumber) {
            return QRect(x - blackKeyOffset(n), 0, m_blackKeyWidth, m_blackKeyHeight);
        }
    }
    return QRect();
}

TKeyNote TPianoWidget::keyAt(int x, int y) const
{
    const QVector<int> whites = whiteKeys();
    if (whites.isEmpty())
        return TKeyNote();
    // The white key under x; a point beyond either end counts as the end key, so the keys outside
    // the keyboard are never reached.
    const int d = qBound(0, m_whiteKeyWidth > 0 ? x / m_whiteKeyWidth : 0, whites.size() - 1);
    // A zero white key width sends every point to the lowest white key.
    int n = whites.at(d);
    const int pitchClass = n % 12;
    // Only within the black keys' height is a neighbour tested: r is x inside the white slot, the
    // left black key covers the first blackKeyWidth less its offset, and the right one starts its
    // offset before the slot's right edge.
    if (y < m_blackKeyHeight) {
        const int r = x - d * m_whiteKeyWidth;
        if (r < m_blackKeyWidth - blackKeyOffset(n - 1) && n > m_lowKey && hasBlackOnLeft(pitchClass))
            n -= 1;
        else if (r > m_whiteKeyWidth - blackKeyOffset(n + 1) && n < m_highKey && hasBlackOnRight(pitchClass))
            n += 1;
    }
    const int height = isWhiteKey(n) ? m_whiteKeyHeight : m_blackKeyHeight;
    // Velocity grows with depth into the key, from 50 at the top to 127 at the bottom, so y 100 on
    // a 200-pixel key gives 100 * 77 / 200 + 50 = 88.
    const int velocity = height > 0 ? qBound(1, y * 77 / height + 50, 127) : 80;
    TKeyNote key(n, m_treatAsSharp, m_noteSpellings, velocity);
    // Mouse keys are always latched, so sticky mode can release them again.
    key.latched = true;
    return key;
}

void TPianoWidget::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    const TKeyNote key = keyAt(event->pos().x(), event->pos().y());
    if (!key.isValid())
        return;
    const int index = keyDownIndex(key.noteNumber);
    // Sticky mode toggles a held key: a latched one is released with velocity 0, while an
    // unlatched one stays and nothing is sent.
    if (m_sticky && index >= 0) {
        if (m_keysDown.at(index).latched) {
            m_keysDown.removeAt(index);
            update();
            emit pianoEvent(key.pitch.noteName, key.pitch.octave, 0);
        }
        return;
    }
    // Otherwise the key is held if it was not, and note-on with the point's velocity is always
    // sent.
    if (index < 0) {
        m_keysDown.append(key);
        update();
    }
    emit pianoEvent(key.pitch.noteName, key.pitch.octave, key.velocity);
}

void TPianoWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    const TKeyNote key = keyAt(event->pos().x(), event->pos().y());
    // In sticky mode keys stay down; otherwise the key under the release point is released, and
    // velocity 0 is sent even if it was not held.
    if (!key.isValid() || m_sticky)
        return;
    const int index = keyDownIndex(key.noteNumber);
    if (index >= 0) {
        m_keysDown.removeAt(index);
        update();
    }
    emit pianoEvent(key.pitch.noteName, key.pitch.octave, 0);
}

void TPianoWidget::paintEvent(QPaintEvent *event)
{
    TToolWindow::paintEvent(event);
    QPainter painter(this);
    painter.setFont(m_labelFont);
    painter.setPen(QColor(180, 180, 180));
    // One flag per note in the range; held keys outside the range are not drawn.
    QVector<bool> down(m_highKey - m_lowKey + 1, false);
    for (const TKeyNote &key : m_keysDown)
        if (key.noteNumber >= m_lowKey && key.noteNumber <= m_highKey)
            down[key.noteNumber - m_lowKey] = true;
    // Every label is centred using the width of C8.
    const int labelWidth = painter.fontMetrics().horizontalAdvance(QStringLiteral("C8"));
    int x = m_keyGap / 2;
    for (int n = m_lowKey; n <= m_highKey; ++n) {
        if (!isWhiteKey(n))
            continue;
        painter.drawImage(QPoint(x, 0), down[n - m_lowKey] ? m_whiteDownImage : m_whiteUpImage);
        // Only C keys get a label, and note number 60 reads C4, since the octave is n / 12 - 1.
        if (n % 12 == 0)
            painter.drawText(x + (m_whiteKeyWidth - labelWidth) / 2, m_whiteKeyHeight - 10,
                             QStringLiteral("C%1").arg(n / 12 - 1));
        x += m_whiteKeyWidth;
    }
    // Black keys are drawn in a second pass so they cover the white keys they overlap.
    x = m_keyGap / 2;
    for (int n = m_lowKey; n <= m_highKey; ++n) {
        if (isWhiteKey(n))
            x += m_whiteKeyWidth;
        else
            painter.drawImage(QPoint(x - blackKeyOffset(n), 0), down[n - m_lowKey] ? m_blackDownImage : m_blackUpImage);
    }
}

// ---- desktop ---------------------------------------------------------------------------------------

TPianoWidgetDesktop::TPianoWidgetDesktop(QWidget *parent, Qt::WindowFlags flags) : TPianoWidget(parent, flags)
{
    // The desktop keyboard keeps a 1-pixel gap between white keys.
    m_keyGap = 1;
}

void TPianoWidgetDesktop::setOneOctave(bool oneOctave)
{
    if (oneOctave == m_oneOctave)
        return;
    m_oneOctave = oneOctave;
    // One octave is 60 to 72: thirteen keys, eight of them white.
    m_lowKey = oneOctave ? 60 : TKeyNote::lowestKey;
    m_highKey = oneOctave ? 72 : TKeyNote::highestKey;
    // Before the first show the layout is forced so the size follows the new range; after it only
    // a repaint is asked for.
    if (!m_shownOnce)
        updateLayout(true);
    update();
}

void TPianoWidgetDesktop::loadImages(double scale)
{
    const QString suffix = scale >= 2 ? QStringLiteral("@2x") : QString();
    const double ratio = scale >= 2 ? 2.0 : 1.0;
    auto load = [&](const char *name) {
        QImage image(QStringLiteral(":/images/%1%2.png").arg(QLatin1String(name), suffix));
        // Each picture is tagged with the ratio it was made for, so it draws at its
        // device-independent size.
        image.setDevicePixelRatio(ratio);
        return image;
    };
    m_sourceBlackDown = load("pianoblack_touch");
    m_sourceBlackUp = load("pianoblack");
    m_sourceWhiteDown = load("pianowhite_touch");
    m_sourceWhiteUp = load("pianowhite");
}

double TPianoWidgetDesktop::fitFactor(const QSize &screenSize, int keyboardWidth, int whiteKeyImageHeight)
{
    // Same target rule as the guitar's; a width of 0 or less stays as the target, which then gives
    // 1.
    int target = screenSize.width();
    if (screenSize.width() > 1280)
        target = int(screenSize.width() * 0.75);
    else if (screenSize.width() > 0)
        target = screenSize.width() - 50;
    // A white key taller than a quarter of the screen shrinks the target by that proportion.
    if (whiteKeyImageHeight > screenSize.height() * 0.25)
        target = int(target * (screenSize.height() * 0.25 / whiteKeyImageHeight));
    // The keyboard only shrinks: a keyboard 1612 pixels wide with a target of 1440 gives about
    // 0.89, and a narrower keyboard keeps 1.
    if (target > 0 && keyboardWidth >= target)
        return double(target) / keyboardWidth;
    return 1.0;
}

void TPianoWidgetDesktop::updateLayout(bool force)
{
    double scale = 2.0;
    QSize screen(-1, -1);
    // A top-level piano with a parent reads the parent's window, one without a parent reads its
    // own, and an embedded piano reads none, which keeps scale 2 and no screen and so gives the
    // @2x pictures at factor 1.
    const QWidget *host = (isWindow() && parentWidget()) ? parentWidget()->window() : (isWindow() ? this : nullptr);
    if (host && host->windowHandle()) {
        QWindow *native = host->windowHandle();
        scale = native->devicePixelRatio() >= 2 ? 2.0 : 1.0;
        if (native->screen())
            screen = native->screen()->size();
    }
    layoutFor(screen, scale, force);
}

void TPianoWidgetDesktop::layoutFor(const QSize &screenSize, double scale, bool force)
{
    // Pictures are reloaded when missing or made for another ratio.
    if (m_sourceBlackDown.isNull() || !qFuzzyCompare(m_sourceBlackDown.devicePixelRatio(), scale >= 2 ? 2.0 : 1.0))
        loadImages(scale);
    // Unless forced, an unchanged screen and scale leave the layout as it is.
    if (!force && screenSize == m_screenSize && qFuzzyCompare(scale, m_scale))
        return;
    m_screenSize = screenSize;
    m_scale = scale;
    const QSize whiteSource = deviceIndependentSize(m_sourceWhiteUp);
    const int count = whiteKeyCount();
    // The natural width counts each white key together with its gap.
    m_factor = fitFactor(screenSize, (m_keyGap + whiteSource.width()) * count, whiteSource.height());
    auto scaled = [this](const QImage &source) {
        if (source.isNull())
            return QImage();
        // The factor applies to device pixels, rounded to nearest; the ratio is copied back so the
        // sizes below come out device-independent.
        QImage image = source.scaled(qRound(source.width() * m_factor), qRound(source.height() * m_factor),
                                     Qt::KeepAspectRatio, Qt::SmoothTransformation);
        image.setDevicePixelRatio(source.devicePixelRatio());
        return image;
    };
    m_blackDownImage = scaled(m_sourceBlackDown);
    m_blackUpImage = scaled(m_sourceBlackUp);
    m_whiteDownImage = scaled(m_sourceWhiteDown);
    m_whiteUpImage = scaled(m_sourceWhiteUp);
    const QSize black = deviceIndependentSize(m_blackUpImage);
    const QSize white = deviceIndependentSize(m_whiteUpImage);
    m_blackKeyWidth = black.width();
    m_blackKeyHeight = black.height();
    // The white key width includes the gap, so the widget is exactly count slots wide.
    m_whiteKeyWidth = m_keyGap + white.width();
    m_whiteKeyHeight = white.height();
    setFixedSize(count * m_whiteKeyWidth, m_whiteKeyHeight);
    // Label size follows the factor: 20 pixels at factor 1, and at least 1.
    m_labelFont.setPixelSize(qMax(1, int(m_factor * 20)));
}

void TPianoWidgetDesktop::showEvent(QShowEvent *event)
{
    // Set before the layout so that later range changes no longer force one.
    m_shownOnce = true;
    updateLayout(false);
    // Only a show the program asks for, of a top-level piano, places the window.
    if (!event->spontaneous() && isWindow())
        TDrillForm::placeToolWindow(this);
    TPianoWidget::showEvent(event);
}

// ---- mobile ----------------------------------------------------------------------------------------

TPianoWidgetMobile::TPianoWidgetMobile(QWidget *parent, Qt::WindowFlags flags) : TPianoWidget(parent, flags)
{
    // The style sheet paints the background black as well as the palette.
    setStyleSheet(QStringLiteral("background-color: black;"));
    layoutKeys();
    connect(TSkinning::instance(), &TSkinning::skinChanged, this, &TPianoWidgetMobile::layoutKeys);
}

void TPianoWidgetMobile::layoutKeys()
{
    // Size class 2 uses a 2-pixel gap and 20-pixel labels, class 1 a 1-pixel gap and 10-pixel
    // labels; other classes keep the current values.
    const int sizeClass = TSkinning::instance()->deviceKind();
    if (sizeClass == 2) {
        m_keyGap = 2;
        m_labelFont.setPixelSize(20);
    } else if (sizeClass == 1) {
        m_keyGap = 1;
        m_labelFont.setPixelSize(10);
    }
    // Pictures are used at their own size, with no scaling to the screen or the ratio.
    m_blackDownImage = QImage(QStringLiteral(":/images/pianoblack_touch.png"));
    m_blackUpImage = QImage(QStringLiteral(":/images/pianoblack.png"));
    m_whiteDownImage = QImage(QStringLiteral(":/images/pianowhite_touch.png"));
    m_whiteUpImage = QImage(QStringLiteral(":/images/pianowhite.png"));
    m_blackKeyWidth = m_blackUpImage.width();
    m_blackKeyHeight = m_blackUpImage.height();
    m_whiteKeyHeight = m_whiteUpImage.height();
    m_whiteKeyWidth = m_whiteUpImage.width() + m_keyGap;
    setFixedSize(whiteKeyCount() * m_whiteKeyWidth, m_whiteKeyHeight);
}

void TPianoWidgetMobile::setScrollArea(QScrollArea *scrollArea)
{
    m_scrollArea = scrollArea;
}

int TPianoWidgetMobile::scrollTarget(int viewportWidth) const
{
    // With nothing held, the target is the left of the middle note of the range, which can be a
    // black key.
    if (m_keysDown.isEmpty())
        return keyRect(m_lowKey + (m_highKey - m_lowKey) / 2).left();
    int lowest = m_keysDown.first().noteNumber;
    int highest = lowest;
    for (const TKeyNote &key : m_keysDown) {
        lowest = qMin(lowest, key.noteNumber);
        highest = qMax(highest, key.noteNumber);
    }
    const int low = keyRect(lowest).left();
    const int high = keyRect(highest).left();
    if (lowest == highest)
        return low;
    // Two or more held keys give the midpoint of the lowest and highest keys' lefts when that span
    // fits the viewport, else the lowest's left, so lefts 100 and 700 in a 400-pixel viewport give
    // 100.
    return viewportWidth >= high - low ? (low + high) / 2 : low;
}

void TPianoWidgetMobile::resizeEvent(QResizeEvent *event)
{
    TPianoWidget::resizeEvent(event);
    if (!m_scrollArea)
        return;
    const int viewportWidth = m_scrollArea->viewport()->width();
    // The half-viewport horizontal margin brings the target near the middle of the viewport; y is
    // the keyboard's bottom, with a 50-pixel margin.
    m_scrollArea->ensureVisible(scrollTarget(viewportWidth), height(), viewportWidth / 2, 50);
}
