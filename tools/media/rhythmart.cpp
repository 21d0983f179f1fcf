// The pictures of the 51 one-beat rhythm elements that the level editors' rhythm-element selectors
// show: each element's notes laid out and drawn by the program's own notation (no staff, clef or time
// signature), written as element_<n>.png and element_<n>@2x.png with a resource list under the prefix
// "/topics/a_rhyele".
//
// velnor_rhythmart <share folder with fonts/Bravura.otf> <output folder> <qrc file>
#include "database/resourcefiles.h"
#include "leveledit/selectors/rhythmelements.h"
#include "notation/notationbar.h"
#include "notation/notationcanvas.h"
#include "notation/notationfonts.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    // Every message is prefixed with the program name, and the returned 1 becomes the process's
    // exit status.
    std::fprintf(stderr, "velnor_rhythmart: %s\n", qPrintable(message));
    return 1;
}

// One element as a laid-out score at the zoom; its picture is cut to the ink with a small border.
QImage drawElement(int index, int zoom)
{
    TNotationScore score;
    // Automatic bar lines, clef, time signature, system line, bar rests and all margins are
    // switched off, so that only the element's notes reach the picture.
    score.barLineTypesAuto = false;
    score.clefDraw = false;
    score.timeSigDraw = false;
    score.systemLineDraw = false;
    score.barRestsDraw = false;
    score.defaultClefType = TClefTypeClass::ctPercussion;
    score.setMargin(0);
    score.measureMarginBottom = score.measureMarginTop = 0;
    score.measureMinimumAbove = score.measureMinimumBelow = 0;
    score.systemMarginBottom = score.systemMarginTop = 0;
    // Simple-time elements are laid out in 2/4 with beams grouped by 2, the others in 6/8 grouped
    // by 3, so each element is beamed as it is written.
    const bool simple = rhythmelements::isSimpleTime(index);
    score.defaultTimeSig = simple ? TTimeSigClass::ts24 : TTimeSigClass::ts68;
    score.defaultBeamGrouping = simple ? QStringLiteral("2") : QStringLiteral("3");
    // A single bar with no bar line.
    score.addBar(-1)->barLineType = blNone;
    TNotationPart *part = score.addPart(-1);
    // With no staff lines, the notes stand alone.
    part->staffLines = 0;
    // The element's notes start at position 0 with their stems up.
    part->addMeasure(-1)->addPlayNotes(rhythmelements::notes(index), 0, sdUp);
    score.setZoom(zoom);
    int height = 0;
    int width = 0;
    score.layout(height, width);
    // A 20-pixel margin on every side, with the painter shifted to match, keeps ink that overhangs
    // the laid-out size from being clipped. qMax keeps the image at least 1 pixel even when layout
    // reports zero.
    QImage canvasImage(qMax(1, width) + 40, qMax(1, height) + 40, QImage::Format_ARGB32_Premultiplied);
    canvasImage.fill(Qt::transparent);
    {
        QPainter painter(&canvasImage);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(20, 20);
        TCanvasQt canvas(&painter);
        score.paint(&canvas);
    }
    // Cut to the ink.
    QRect ink;
    // Every pixel with any alpha is added to ink, which grows into the bounding box of all the
    // drawn pixels.
    for (int y = 0; y < canvasImage.height(); ++y)
        for (int x = 0; x < canvasImage.width(); ++x)
            if (qAlpha(canvasImage.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
    // A null image makes run stop with an error for this element.
    if (ink.isEmpty())
        return QImage();
    // Integer division gives a border of 1 pixel at zoom 60 and 2 at zoom 120.
    const int border = zoom / 50;
    return canvasImage.copy(ink.adjusted(-border, -border, border, border));
}

bool writeImage(const QImage &image, const QString &fileName, QString &error)
{
    QSaveFile file(fileName);
    // QSaveFile replaces the file only when commit succeeds, so a failed write leaves the old file
    // in place.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        error = QStringLiteral("cannot write %1").arg(fileName);
        return false;
    }
    return true;
}

int run(const QStringList &args)
{
    // The arguments include the program name, hence four.
    if (args.size() != 4)
        return fail(QStringLiteral("usage: velnor_rhythmart <share folder> <output folder> <qrc file>"));
    // The resource folder is set before loading the fonts, which are taken from it.
    setResourceFolder(args.at(1));
    TTaskResult result;
    if (!notation::loadMusicFonts(result))
        return fail(result.fullText());
    const QDir out(args.at(2));
    if (!out.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot create %1").arg(out.path()));
    QString qrc;
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/topics/a_rhyele\">\n";
    // Each element is drawn twice: at zoom 60 as element_<n>.png and at 120 as element_<n>@2x.png,
    // and both names go into the resource list.
    for (int index = 0; index < rhythmelements::elementCount; ++index) {
        const struct {
            const char *suffix;
            int zoom;
        } sizes[2] = {{"", 60}, {"@2x", 120}};
        for (const auto &size : sizes) {
            const QImage image = drawElement(index, size.zoom);
            if (image.isNull())
                return fail(QStringLiteral("element %1 drew nothing").arg(index));
            const QString name = QStringLiteral("element_%1%2.png").arg(index).arg(QLatin1String(size.suffix));
            QString error;
            if (!writeImage(image, out.filePath(name), error))
                return fail(error);
            list << "    <file>" << name << "</file>\n";
        }
    }
    list << "  </qresource>\n</RCC>\n";
    list.flush();
    // The resource list is written only after every picture has been written.
    QSaveFile file(args.at(3));
    if (!file.open(QIODevice::WriteOnly) || file.write(qrc.toUtf8()) < 0 || !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(args.at(3)));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Painting needs fonts, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return run(app.arguments());
}
