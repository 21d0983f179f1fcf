/*
 * Implements the fretboard. A shared base keeps the marks, turns widget points into a string and a
 * fret, and turns presses and releases into guitarEvent signals, which the constructor forwards to
 * a TInstrumentEvents object. A mark is a string and a fret, and a position holds at most one
 * mark. The desktop and mobile classes differ in how they load and scale the picture and fill the
 * geometry that hit testing and mark drawing read: string spacing, top of the first band, fret
 * right edges and button size. A layout must run before clicks or marks land where they are drawn,
 * and each relayout rebuilds the marks from their pitches.
 */
#include "instruments/devices/guitarwidget.h"

#include "runtime/drillform.h"

#include "ui/buttonimages.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollArea>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>

// Out-of-class definitions of the constexpr static arrays; indexing them with a runtime index
// odr-uses them, which before C++17 needs a definition at namespace scope.
constexpr int TGuitarWidget::stringOffsets[];
constexpr int TGuitarWidget::fretTable[];

namespace {
// The note number at which each string starts to carry a pitch, high E first.
const int kOpenStrings[TGuitarWidget::stringCount] = {64, 59, 55, 50, 45, 40};

// Halves rounded up.
int roundHalfUp(double value)
{
    // floor(x + 0.5) maps 2.5 to 3 and 2.49 to 2; negative halves go up as well, -2.5 to -2.
    return int(std::floor(value + 0.5));
}
} // namespace

TGuitarWidget::TGuitarWidget(QWidget *parent, Qt::WindowFlags flags) : TToolWindow(parent, flags)
{
    // Registration lets TNoteName travel in queued signal connections, such as guitarEvent's
    // noteName argument.
    qRegisterMetaType<TNoteName>("TNoteName");
    setObjectName(QStringLiteral("GuitarWidget"));
    setMouseTracking(true);
    // The Window role is set black in every colour group, so the background stays black whether
    // the window is active, inactive or disabled.
    QPalette black = palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        black.setColor(QPalette::ColorGroup(group), QPalette::Window, Qt::black);
    setPalette(black);
    // The events object is a child of the widget and receives every guitarEvent through this
    // connection; instrumentEvents() hands it out.
    m_events = new TInstrumentEvents(this);
    connect(this, &TGuitarWidget::guitarEvent, m_events, &TInstrumentEvents::guitarEvent);
}

void TGuitarWidget::clearHighlights()
{
    m_marks.clear();
    update();
}

void TGuitarWidget::setNoteSpellings(const TPitchClassSpelling &spellings)
{
    m_noteSpellings = spellings;
    update();
}

void TGuitarWidget::setTreatAsSharp(bool sharp)
{
    if (sharp == m_treatAsSharp)
        return;
    m_treatAsSharp = sharp;
    update();
}

int TGuitarWidget::noteNumberAt(int string, int fret, int fretLimit)
{
    // Fret 0 of string 0 gives 60 + 4 = 64, and fret 20 of string 5 gives 60 - 20 + 20 = 60; any
    // string or fret out of range, including the -1 that positionAt uses for none, yields -1.
    if (string < 0 || string >= stringCount || fret < 0 || fret >= fretLimit)
        return -1;
    return 60 + stringOffsets[string] + fret;
}

TGuitarNote TGuitarWidget::notePosition(const TPitch &pitch)
{
    TGuitarNote note;
    if (pitch.isNone())
        return note;
    const int n = pitch.noteNumber();
    // Above 84 even the highest string would need fret 21 or more, so the pitch has no position;
    // 84 itself is fret 20 on string 0.
    if (n > 84)
        return note;
    // Strings are tried from high E down and the first whose open note is not above the pitch
    // wins, so 67 lands on string 0 fret 3 and 62 on string 1 fret 3; a pitch below 40 finds no
    // string and keeps string -1.
    for (int string = 0; string < stringCount; ++string) {
        if (n >= kOpenStrings[string]) {
            note.string = string;
            note.fret = n - kOpenStrings[string];
            note.pitch = pitch;
            // The label comes from the pitch's own note name, not from the widget's spelling
            // settings.
            note.name = TNoteDesc::name(pitch.noteName);
            return note;
        }
    }
    return note;
}

TGuitarNote TGuitarWidget::spellPosition(int string, int fret) const
{
    TGuitarNote note;
    // The position is kept even when it has no pitch, so a hit outside the fretboard still reports
    // its string or its fret.
    note.string = string;
    note.fret = fret;
    const int n = noteNumberAt(string, fret);
    if (n < 0)
        return note;
    // The widget's spelling map and sharp flag choose how the number is named.
    note.pitch.setNoteNumber(n, m_treatAsSharp, m_noteSpellings);
    note.name = TNoteDesc::name(note.pitch.noteName);
    return note;
}

TGuitarNote TGuitarWidget::positionAt(int x, int y) const
{
    int string = -1;
    // Only the six string bands count; the strips above the first and below the last are no string.
    if (m_stringSpacing > 0 && y >= m_stringTop) {
        // With top 30 and spacing 59, y from 30 to 88 is string 0, while y 384 gives 6, beyond the
        // last band.
        string = int(float(y - m_stringTop) / m_stringSpacing);
        if (string >= stringCount)
            string = -1;
    }
    int fret = -1;
    // The fret is the first whose right edge is at or right of x; the open-string zone is fret 0,
    // and an x past the last edge leaves -1.
    if (x >= 0)
        for (int f = 0; f < fretCount; ++f)
            if (x <= m_fretRight[f]) {
                fret = f;
                break;
            }
    TGuitarNote note = spellPosition(string, fret);
    // Hits are always removable, so a mark placed by the mouse can be taken off again in sticky
    // mode.
    note.removable = true;
    return note;
}

int TGuitarWidget::indexOfNote(const TGuitarNote &note) const
{
    // Compares positions only, so two marks of the same pitch on different strings are different
    // marks.
    for (int i = 0; i < m_marks.size(); ++i)
        if (m_marks.at(i).samePosition(note))
            return i;
    return -1;
}

void TGuitarWidget::addNote(const TGuitarNote &note)
{
    // Appends only when no mark holds that position.
    if (indexOfNote(note) < 0)
        m_marks.append(note);
}

void TGuitarWidget::removeNote(const TGuitarNote &note)
{
    const int index = indexOfNote(note);
    if (index >= 0)
        m_marks.removeAt(index);
}

void TGuitarWidget::highlightNote(const TPitch &pitch, bool removable)
{
    TGuitarNote note = notePosition(pitch);
    // A pitch without a position, or one whose position is already marked, changes nothing, and
    // the old mark keeps its removable flag.
    if (note.string < 0 || indexOfNote(note) >= 0)
        return;
    note.removable = removable;
    m_marks.append(note);
    update();
}

void TGuitarWidget::unhighlightNote(const TPitch &pitch)
{
    const TGuitarNote note = notePosition(pitch);
    if (note.string < 0)
        return;
    // The mark at the pitch's computed position goes whether or not it is removable; a mark made
    // by a click on a lower string sits elsewhere and is not found this way.
    removeNote(note);
    update();
}

void TGuitarWidget::highlightNotes(const TPitchList &pitches, bool firstRemovable)
{
    clearHighlights();
    // The flag is kept for relayouts. Only the first pitch can be fixed: [C4, E4] with
    // firstRemovable false leaves C4 fixed and E4 removable.
    m_firstNoteRemovable = firstRemovable;
    // i counts pitches, not marks, so the second pitch is removable even when the first had no
    // position.
    for (int i = 0; i < pitches.size(); ++i)
        highlightNote(pitches.at(i), firstRemovable || i > 0);
}

void TGuitarWidget::highlightedPitches(TPitchList &pitches) const
{
    for (const TGuitarNote &note : m_marks)
        if (!pitches.contains(note.pitch))
            pitches.append(note.pitch);
}

void TGuitarWidget::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    // Runs the hover handling for the press point first, so the desktop's hover mark follows a
    // press that had no move before it.
    mouseMoveEvent(event);
    const TGuitarNote hit = positionAt(event->pos().x(), event->pos().y());
    // Presses outside the string bands or right of the last fret are ignored.
    if (hit.string < 0 || hit.fret < 0)
        return;
    const int index = indexOfNote(hit);
    // In sticky mode a press on a marked position toggles it: a removable mark goes and note-off
    // is sent, while a fixed one stays and nothing is sent.
    if (m_sticky && index >= 0) {
        if (m_marks.at(index).removable) {
            m_marks.removeAt(index);
            update();
            emit guitarEvent(hit.pitch.noteName, hit.pitch.octave, false);
        }
        return;
    }
    // Otherwise the press marks the position if needed and always sends note-on, also for a
    // position already marked.
    if (index < 0) {
        m_marks.append(hit);
        update();
    }
    emit guitarEvent(hit.pitch.noteName, hit.pitch.octave, true);
}

void TGuitarWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    mouseMoveEvent(event);
    const TGuitarNote hit = positionAt(event->pos().x(), event->pos().y());
    // Sticky marks stay until pressed again. Otherwise the mark under the release point goes,
    // which after a drag can differ from the pressed one, and note-off is sent even when no mark
    // was there.
    if (m_sticky || hit.string < 0 || hit.fret < 0)
        return;
    removeNote(hit);
    update();
    emit guitarEvent(hit.pitch.noteName, hit.pitch.octave, false);
}

QRect TGuitarWidget::markRect(int string, int fret) const
{
    const int bw = m_buttonSize.width();
    const int bh = m_buttonSize.height();
    // Centres the button vertically in its string's band: with top 30, spacing 59 and a 40-pixel
    // button, string 0 gives 30 + 29.5 - 20 = 39.5, truncated to 39.
    const int top = int(float(m_stringTop) + float(string) * m_stringSpacing + 0.5f * m_stringSpacing - float(bh / 2));
    int left;
    // Fret 0 centres in the open zone left of fretRight[0], and fret f between the edges of frets
    // f - 1 and f, each width cut by a few pixels; at full scale fret 1 centres at 94 + 91 = 185,
    // less half the button.
    if (fret <= 0)
        left = (m_fretRight[0] - 4) / 2 - bw / 2;
    else
        left = m_fretRight[fret - 1] + (m_fretRight[fret] - m_fretRight[fret - 1] - 2) / 2 - bw / 2;
    return QRect(left, top, bw, bh);
}

void TGuitarWidget::drawNote(QPainter &painter, const TGuitarNote &note, const QPixmap &button) const
{
    const QRect box = markRect(note.string, note.fret);
    painter.drawPixmap(box.topLeft(), button);
    // Positions without a pitch have an empty name and get the button alone.
    if (note.name.isEmpty())
        return;
    painter.setPen(Qt::white);
    painter.setBrush(Qt::NoBrush);
    painter.drawText(box, Qt::AlignCenter, note.name);
}

void TGuitarWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(font());
    // The fretboard picture is drawn first, then every mark over it with the blue button image.
    painter.drawPixmap(0, 0, m_picture);
    for (const TGuitarNote &note : m_marks)
        drawNote(painter, note, m_noteButton);
}

void TGuitarWidget::setFretGeometry(int width, double scale)
{
    // 59 and 30 are the band spacing and first band top of the unscaled picture, scaled along with
    // it.
    m_stringSpacing = float(59 * scale);
    m_stringTop = int(30 * scale);
    // Fret edges scale by width / 2386, so a 1193-pixel picture puts fretRight[0] at int(0.5 * 94)
    // = 47.
    for (int i = 0; i < fretCount; ++i)
        m_fretRight[i] = int(width / fretTableWidth * fretTable[i]);
}

// ---- desktop ---------------------------------------------------------------------------------------

TGuitarWidgetDesktop::TGuitarWidgetDesktop(QWidget *parent, Qt::WindowFlags flags) : TGuitarWidget(parent, flags)
{
    // This point size holds only until the first layout replaces the font with a pixel-sized one.
    QFont own = font();
    own.setPointSize(10);
    setFont(own);
}

void TGuitarWidgetDesktop::respellHover()
{
    // The hover mark is spelled by the widget's settings, unlike the marks, so it is renamed when
    // they change; an invalid hover is left alone.
    if (m_hoverNote.string >= 0 && m_hoverNote.fret >= 0)
        m_hoverNote = spellPosition(m_hoverNote.string, m_hoverNote.fret);
}

void TGuitarWidgetDesktop::setNoteSpellings(const TPitchClassSpelling &spellings)
{
    // Repeats the base setter so the hover is respelled before the repaint.
    m_noteSpellings = spellings;
    respellHover();
    update();
}

void TGuitarWidgetDesktop::setTreatAsSharp(bool sharp)
{
    if (sharp == m_treatAsSharp)
        return;
    m_treatAsSharp = sharp;
    respellHover();
    update();
}

void TGuitarWidgetDesktop::mouseMoveEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    const TGuitarNote hit = positionAt(event->pos().x(), event->pos().y());
    // Repaints only when the position under the mouse changes; a point outside still becomes the
    // hover note, with string or fret -1, and so hides the mark.
    if (hit.string != m_hoverNote.string || hit.fret != m_hoverNote.fret) {
        m_hoverNote = hit;
        update();
    }
}

void TGuitarWidgetDesktop::leaveEvent(QEvent *event)
{
    // Setting fret -1 alone is enough to hide the hover, since painting needs both the string and
    // the fret.
    if (m_hoverNote.fret != -1) {
        m_hoverNote.fret = -1;
        m_hoverNote.pitch = TPitch::none();
        m_hoverNote.name.clear();
        update();
    }
    TGuitarWidget::leaveEvent(event);
}

void TGuitarWidgetDesktop::paintEvent(QPaintEvent *event)
{
    TGuitarWidget::paintEvent(event);
    // The base painter is gone by now, so a second one draws the black hover button on top of the
    // marks, also over a marked position.
    if (m_hoverNote.string < 0 || m_hoverNote.fret < 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(font());
    drawNote(painter, m_hoverNote, m_hoverButton);
}

void TGuitarWidgetDesktop::layoutGuitar()
{
    double ratio = 1.0;
    QSize screen(-1, -1);
    if (QWindow *native = window()->windowHandle()) {
        ratio = native->devicePixelRatio();
        // Only a top-level guitar takes a screen size; an embedded one gets -1 by -1 and keeps the
        // picture at its loaded size.
        if (isWindow() && native->screen())
            screen = native->screen()->size();
    }
    layoutFor(screen, ratio);
}

void TGuitarWidgetDesktop::layoutFor(const QSize &screenSize, double pixelRatio)
{
    // Any pixel ratio of 2 or more uses the @2x pictures, and anything lower uses the plain ones.
    const double wanted = pixelRatio >= 2 ? 2.0 : 1.0;
    // Pictures are reloaded only when none is loaded yet or their ratio is not the one wanted.
    if (m_guitarSource.isNull() || !qFuzzyCompare(m_guitarSource.devicePixelRatio(), wanted)) {
        const QString suffix = wanted >= 2 ? QStringLiteral("@2x") : QString();
        auto load = [&](const char *name) {
            QPixmap pixmap(QStringLiteral(":/images/%1%2.png").arg(QLatin1String(name), suffix));
            pixmap.setDevicePixelRatio(wanted);
            return pixmap;
        };
        m_guitarSource = load("guitar");
        m_blueSource = load("guitar_notebutton_blue");
        m_blackSource = load("guitar_notebutton_black");
    }
    // Nothing else changes when the screen and the ratio are those of the last layout.
    if (screenSize == m_screenSize && qFuzzyCompare(wanted, m_pixelRatio))
        return;
    m_screenSize = screenSize;
    m_pixelRatio = wanted;

    // The target width is three quarters of a screen wider than 1280, else the width less 50: 1440
    // on a 1920 screen and 974 on a 1024 one; no screen leaves -1.
    int target = -1;
    TPitchList pitches;
    if (screenSize.width() > 1280)
        target = int(0.75 * screenSize.width());
    else if (screenSize.width() >= 1)
        target = screenSize.width() - 50;
    // Without a screen the marks are kept as they are instead of being rebuilt.
    if (screenSize.width() > 0)
        highlightedPitches(pitches);
    const double ratio = m_guitarSource.isNull() ? 1.0 : m_guitarSource.devicePixelRatio();
    const int pictureHeight = int(m_guitarSource.height() / ratio);
    // A picture taller than a quarter of the screen shrinks the target in proportion: a 300-pixel
    // picture on a 1080 screen allows 270, so 1440 becomes 1296.
    if (pictureHeight > 0.25 * screenSize.height())
        target = int(target * 0.25 * screenSize.height() / pictureHeight);
    double scale = 1.0;
    const int pictureWidth = int(m_guitarSource.width() / ratio);
    // The picture only ever shrinks: scale stays 1 unless the picture is at least as wide as the
    // target, giving for instance 1440 / 2386 for a picture 2386 pixels wide.
    if (target >= 1 && pictureWidth >= target)
        scale = double(target) / pictureWidth;

    // Sizes are in device pixels and round half up; the copy gets the source's pixel ratio so it
    // draws at its device-independent size.
    auto scaled = [scale](const QPixmap &source) {
        if (source.isNull())
            return QPixmap();
        QPixmap pixmap = source.scaled(roundHalfUp(source.width() * scale), roundHalfUp(source.height() * scale),
                                       Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(source.devicePixelRatio());
        return pixmap;
    };
    m_picture = scaled(m_guitarSource);
    m_noteButton = scaled(m_blueSource);
    m_hoverButton = scaled(m_blackSource);
    // Widget, fret and button sizes are device-independent: the picture's size divided by its
    // ratio.
    m_size = QSize(qRound(m_picture.width() / ratio), qRound(m_picture.height() / ratio));
    m_buttonSize = QSize(qRound(m_noteButton.width() / ratio), qRound(m_noteButton.height() / ratio));
    setFretGeometry(m_size.width(), scale);
    setFixedSize(m_size);

    // Marks are rebuilt from their pitches, so each goes back to the highest string that carries
    // it and a clicked mark on a lower string moves. The first mark is fixed or removable as the
    // last highlightNotes call said, and the rest become removable.
    if (!pitches.isEmpty()) {
        const bool first = m_firstNoteRemovable;
        clearHighlights();
        m_firstNoteRemovable = first;
        for (int i = 0; i < pitches.size(); ++i)
            highlightNote(pitches.at(i), i > 0 || m_firstNoteRemovable);
    }
    QFont markFont(QStringLiteral("Open Sans"));
    // Labels are 60% of the button height and at least one pixel, so a 40-pixel button gives 24.
    markFont.setPixelSize(qMax(1, int(0.6 * m_buttonSize.height())));
    setFont(markFont);
}

void TGuitarWidgetDesktop::showEvent(QShowEvent *event)
{
    layoutGuitar();
    // Only a show the program asks for, of a top-level guitar, places the window; a spontaneous
    // one from the window system leaves it where it is.
    if (!event->spontaneous() && isWindow())
        TDrillForm::placeToolWindow(this);
    TGuitarWidget::showEvent(event);
}

// ---- mobile ----------------------------------------------------------------------------------------

TGuitarWidgetMobile::TGuitarWidgetMobile(QAbstractScrollArea *scrollArea, QWidget *parent, Qt::WindowFlags flags)
    : TGuitarWidget(parent, flags), m_scrollArea(scrollArea)
{
    // A skin change triggers a relayout through screenSizeChanged.
    connect(TSkinning::instance(), &TSkinning::skinChanged, this, &TGuitarWidgetMobile::screenSizeChanged);
}

void TGuitarWidgetMobile::setScrollArea(QAbstractScrollArea *scrollArea)
{
    m_scrollArea = scrollArea;
}

void TGuitarWidgetMobile::screenSizeChanged()
{
    // A negative width makes the check at the top of layoutGuitar fail, so it lays out again.
    if (m_size.width() > 0)
        m_size.setWidth(-1);
    layoutGuitar();
}

void TGuitarWidgetMobile::layoutGuitar()
{
    // Skips when the loaded picture is as wide as the last layout's size; only screenSizeChanged
    // invalidates that.
    if (!m_picture.isNull() && m_picture.width() == m_size.width())
        return;
    float spacing = m_stringSpacing;
    float top = m_stringTop;
    // Size class 1 halves the large layout's geometry; any other class keeps the previous spacing
    // and top.
    const int sizeClass = TSkinning::instance()->deviceKind();
    // The picture's own geometry for the large layout, and for a skin without a size class when
    // none was set before (the bands would otherwise be empty).
    if (sizeClass == 2 || (sizeClass != 1 && spacing <= 0)) {
        spacing = 59;
        top = 30;
    } else if (sizeClass == 1) {
        spacing = 29.5f;
        top = 15;
    }
    TPitchList pitches;
    // A positive height means a layout ran before, so there may be marks to rebuild.
    if (m_size.height() > 0)
        highlightedPitches(pitches);
    // Pictures are reloaded at full size each time, so successive scalings never compound.
    m_picture = QPixmap(QStringLiteral(":/images/guitar.png"));
    m_noteButton = QPixmap(QStringLiteral(":/images/guitar_notebutton_blue.png"));
    // A viewport shorter than the picture scales the picture, button, spacing and top by its
    // ratio: with a 200-pixel viewport and a 400-pixel picture, spacing 59 becomes 29.5 and top 30
    // becomes 15, with the top truncated to whole pixels.
    if (m_scrollArea && !m_picture.isNull() && m_scrollArea->viewport()->height() < m_picture.height()) {
        const double ratio = double(m_scrollArea->viewport()->height()) / m_picture.height();
        m_picture = m_picture.scaledToHeight(m_scrollArea->viewport()->height(), Qt::SmoothTransformation);
        m_noteButton = m_noteButton.scaledToHeight(int(m_noteButton.height() * ratio), Qt::SmoothTransformation);
        spacing = float(spacing * ratio);
        top = float(int(top * ratio));
    }
    m_stringSpacing = spacing;
    m_stringTop = int(top);
    m_size = m_picture.size();
    m_buttonSize = m_noteButton.size();
    // Fret edges follow the picture's width as in setFretGeometry.
    for (int i = 0; i < fretCount; ++i)
        m_fretRight[i] = int(m_size.width() / fretTableWidth * fretTable[i]);
    setFixedSize(m_size);
    QFont markFont(QStringLiteral("Open Sans"));
    markFont.setPixelSize(qMax(1, int(0.6 * m_buttonSize.height())));
    setFont(markFont);
    // Marks are rebuilt as on the desktop, after the new geometry is set.
    if (!pitches.isEmpty()) {
        const bool first = m_firstNoteRemovable;
        clearHighlights();
        m_firstNoteRemovable = first;
        for (int i = 0; i < pitches.size(); ++i)
            highlightNote(pitches.at(i), i > 0 || m_firstNoteRemovable);
    }
}

int TGuitarWidgetMobile::scrollTarget() const
{
    if (m_marks.isEmpty())
        return width() / 2;
    if (m_marks.size() == 1)
        return markRect(m_marks.first().string, m_marks.first().fret).left();
    // With several marks the target is the midpoint of the leftmost and rightmost button lefts, so
    // 100 and 700 give 400.
    int smallest = width();
    int largest = 0;
    for (const TGuitarNote &note : m_marks) {
        const int left = markRect(note.string, note.fret).left();
        smallest = qMin(smallest, left);
        largest = qMax(largest, left);
    }
    return (smallest + largest) / 2;
}

void TGuitarWidgetMobile::resizeEvent(QResizeEvent *event)
{
    TGuitarWidget::resizeEvent(event);
    // ensureVisible belongs to QScrollArea, so any other kind of scroll area, or a guitar not yet
    // laid out, gets no scrolling.
    auto *area = qobject_cast<QScrollArea *>(m_scrollArea.data());
    if (!area || m_size.width() <= 0)
        return;
    // A horizontal margin of half the viewport keeps the target near the viewport's middle.
    area->ensureVisible(scrollTarget(), height(), area->viewport()->width() / 2, 50);
}

void TGuitarWidgetMobile::showEvent(QShowEvent *event)
{
    layoutGuitar();
    TGuitarWidget::showEvent(event);
}
