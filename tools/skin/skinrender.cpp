// Renders the skin's SVG sources into the PNG and GIF files the program loads (each at 1x and
// "@2x") and writes the resource collection file that compiles them in.
//
//   velnor_skinrender <manifest> <source dir> <output dir> <qrc file> [--extra <alias>=<file>]...
//
// Manifest lines (blank lines and lines starting with # are skipped):
//   image   <svg> <png name> <width> <height> [TOKEN=#rrggbb ...]
//   buttons <folder> <size>        every <folder>/<name>.svg as buttons/btn_<name><variant>.png
//   icons   <folder> <size>        every <folder>/<name>.svg as <folder>/<name>.png
//   anim    <svg> <gif name> <width> <height> <frames> <delay ms>
// Colour tokens: the SVGs draw with INK and TINT, replaced per variant or by TOKEN=value.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextStream>
#include <QVector>
#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// The colours the SVG sources are drawn in. readSvg replaces these exact, case-sensitive strings,
// so a source must spell them this way for a variant or a TOKEN= override to take effect.
const char *const kInk = "#2b5d8a";
const char *const kTint = "#d6e6f2";

// One button look: suffix goes between the base name and .png, and ink and tint replace kInk and
// kTint.
struct Variant
{
    const char *suffix;
    const char *ink;
    const char *tint;
};

// The looks of one button image: normal, hovered, pressed (on), disabled and on a dark selection.
const Variant kButtonVariants[] = {
    {"", kInk, kTint},
    {"_over", "#08b89d", "#d3f3ee"},
    {"_click", "#173f61", "#b9d2e6"},
    {"_disabled", "#b4bcc4", "#eef0f2"},
    {"_white", "#ffffff", "#7fb3d5"},
};

// One written file: alias is its name under its resource prefix, and file is its absolute path on
// disk.
struct Output
{
    QString alias;
    QString file;
};

// Filled by writePng and writeAnimation only after a successful write, in write order, and read
// once by main to list the resource files.
QVector<Output> g_outputs;
// Each reported problem adds one. Rendering goes on so that every problem is reported, but any
// nonzero count makes main return 1 before the resource file is written.
int g_failures = 0;

void fail(const QString &message)
{
    std::fprintf(stderr, "velnor_skinrender: %s\n", qPrintable(message));
    ++g_failures;
}

// Returns empty on a read failure, which is counted, and also for an empty file, which is not;
// callers treat empty as nothing to render. Each token key is replaced by its value, so the
// identity map returns the SVG unchanged.
QByteArray readSvg(const QString &path, const QHash<QByteArray, QByteArray> &tokens)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read %1").arg(path));
        return QByteArray();
    }
    QByteArray svg = f.readAll();
    for (auto it = tokens.cbegin(); it != tokens.cend(); ++it)
        svg.replace(it.key(), it.value());
    return svg;
}

// Draws the whole SVG scaled to width by height on a transparent image. For an invalid SVG the
// blank image is still returned and saved, but the counted failure keeps it out of the resource
// file.
QImage renderSvg(const QByteArray &svg, int width, int height, const QString &what)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        fail(QStringLiteral("invalid SVG %1").arg(what));
        return image;
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&p, QRectF(0, 0, width, height));
    return image;
}

void writePng(const QImage &image, const QString &outDir, const QString &alias)
{
    const QString file = QDir(outDir).filePath(alias);
    // Creates the folder an alias such as buttons/btn_x.png needs before saving.
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!image.save(file, "PNG")) {
        fail(QStringLiteral("cannot write %1").arg(file));
        return;
    }
    // Recorded only after a successful save, so the resource file lists only files that exist.
    g_outputs.append({alias, QFileInfo(file).absoluteFilePath()});
}

QString denseName(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return name.left(dot) + QStringLiteral("@2x") + name.mid(dot);
}

// Renders the same token-replaced SVG twice: at the given size under alias, and at double size
// under its @2x name, for example 24x24 and 48x48.
void renderBoth(const QString &svgPath, const QHash<QByteArray, QByteArray> &tokens, const QString &outDir,
                const QString &alias, int width, int height)
{
    const QByteArray svg = readSvg(svgPath, tokens);
    if (svg.isEmpty())
        return;
    writePng(renderSvg(svg, width, height, svgPath), outDir, alias);
    writePng(renderSvg(svg, width * 2, height * 2, svgPath), outDir, denseName(alias));
}

// ---------------------------------------------------------------------------------------------
// Animated GIF: an adaptive palette (popularity of 15-bit colours), index 0 transparent, LZW.

class GifWriter
{
public:
    // encode takes the canvas size from the first frame, so it needs at least one frame;
    // writeAnimation passes frames that all share one size.
    explicit GifWriter(const QVector<QImage> &frames) : m_frames(frames) {}

    QByteArray encode(int delayMs)
    {
        // The palette is built first because indices and nearest depend on it; m_lookup then
        // caches results across all frames.
        buildPalette();
        const int w = m_frames.first().width();
        const int h = m_frames.first().height();
        QByteArray out("GIF89a");
        put16(out, w);
        put16(out, h);
        // 0xF7 sets the top bit for a global table, 7 in the next three bits for 8-bit colour, and
        // 7 in the low three bits for 2^(7+1) = 256 entries.
        out.append(char(0xF7)); // global table, 8-bit resolution, 256 entries
        out.append(char(0));
        out.append(char(0));
        // Pads unused entries with black so the table always has the 256 entries the header
        // announces.
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < m_palette.size() ? m_palette[i] : 0;
            out.append(char(qRed(c)));
            out.append(char(qGreen(c)));
            out.append(char(qBlue(c)));
        }
        out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever
        for (const QImage &frame : m_frames) {
            out.append("\x21\xF9\x04", 3);
            // 0x09 is disposal method 2 in bits 2 to 4 (0x08) plus the transparent-colour flag
            // (0x01).
            out.append(char(0x09)); // restore to background, transparent colour present
            // GIF delays count hundredths of a second: 80 ms gives 8, and anything under 10 ms is
            // raised to 1.
            put16(out, qMax(1, delayMs / 10));
            out.append(char(0));    // transparent index
            out.append(char(0));
            // Image descriptor: placed at 0,0, covering the whole canvas, with flags 0 so there is
            // no local colour table.
            out.append(char(0x2C));
            put16(out, 0);
            put16(out, 0);
            put16(out, w);
            put16(out, h);
            out.append(char(0));
            out.append(char(8)); // minimum code size
            lzw(out, indices(frame));
        }
        // GIF trailer byte ends the file.
        out.append(char(0x3B));
        return out;
    }

private:
    // Writes a little-endian 16-bit value, as GIF requires; higher bits are dropped.
    static void put16(QByteArray &out, int v)
    {
        out.append(char(v & 0xFF));
        out.append(char((v >> 8) & 0xFF));
    }

    // Partly transparent pixels are matted on white; below a quarter of cover they are see-through.
    static bool isClear(QRgb c) { return qAlpha(c) < 64; }
    // Blends over white by alpha: with a = 128, a channel of 0 gives (0 + 255*127)/255 = 127.
    static QRgb matte(QRgb c)
    {
        const int a = qAlpha(c);
        auto mix = [a](int v) { return (v * a + 255 * (255 - a)) / 255; };
        const QColor col = QColor::fromRgba(c);
        return qRgb(mix(col.red()), mix(col.green()), mix(col.blue()));
    }
    // Keeps the top five bits of each channel: (255, 128, 7) gives (31<<10) | (16<<5) | 0 = 32256.
    static int key15(QRgb c) { return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3); }

    // Counts the matted, non-clear pixels of every frame per 15-bit bucket and sums their full
    // channel values, so each palette colour is the mean of its bucket.
    void buildPalette()
    {
        QHash<int, qint64> count;
        QHash<int, QVector<qint64>> sum;
        for (const QImage &frame : m_frames) {
            const QImage img = frame.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < img.height(); ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
                for (int x = 0; x < img.width(); ++x) {
                    if (isClear(line[x]))
                        continue;
                    const QRgb c = matte(line[x]);
                    const int k = key15(c);
                    count[k] += 1;
                    QVector<qint64> &s = sum[k];
                    // A new bucket's sums start at zero.
                    if (s.isEmpty())
                        s = QVector<qint64>(3, 0);
                    s[0] += qRed(c);
                    s[1] += qGreen(c);
                    s[2] += qBlue(c);
                }
            }
        }
        QVector<QPair<qint64, int>> order;
        for (auto it = count.cbegin(); it != count.cend(); ++it)
            order.append({it.value(), it.key()});
        // Most-used buckets come first, and ties go to the lower key, so the palette is the same
        // on every run whatever order QHash yields.
        std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        // Index 0 is reserved for transparency and nearest never returns it. At most 255 buckets
        // follow it, and pixels from the other buckets map to their nearest kept colour.
        m_palette = {qRgb(255, 255, 255)}; // index 0: transparent
        for (int i = 0; i < order.size() && m_palette.size() < 256; ++i) {
            const qint64 n = order[i].first;
            const QVector<qint64> &s = sum[order[i].second];
            // Mean of the bucket: pixels (10,20,30) and (14,20,30) share a bucket and give
            // (12,20,30).
            m_palette.append(qRgb(int(s[0] / n), int(s[1] / n), int(s[2] / n)));
        }
    }

    // Searches indices 1 and up with green weighted most and red least. The result is cached by
    // 15-bit key, so every colour in a bucket gets the index found for the first one looked up.
    int nearest(QRgb c)
    {
        const int k = key15(c);
        auto it = m_lookup.constFind(k);
        if (it != m_lookup.cend())
            return it.value();
        int best = 1;
        int bestDistance = INT_MAX;
        for (int i = 1; i < m_palette.size(); ++i) {
            const int dr = qRed(c) - qRed(m_palette[i]);
            const int dg = qGreen(c) - qGreen(m_palette[i]);
            const int db = qBlue(c) - qBlue(m_palette[i]);
            const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        m_lookup.insert(k, best);
        return best;
    }

    // One byte per pixel in row order. Clear pixels get index 0, and so does every pixel when no
    // colour reached the palette.
    QByteArray indices(const QImage &frame)
    {
        const QImage img = frame.convertToFormat(QImage::Format_ARGB32);
        QByteArray out;
        out.reserve(img.width() * img.height());
        for (int y = 0; y < img.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                out.append(char(isClear(line[x]) ? 0 : (m_palette.size() > 1 ? nearest(matte(line[x])) : 0)));
        }
        return out;
    }

    // GIF LZW with 8-bit pixels: codes start 9 bits wide, 256 is clear, 257 is end, and new codes
    // count up from 258.
    static void lzw(QByteArray &out, const QByteArray &pixels)
    {
        const int minCodeSize = 8;
        const int clearCode = 1 << minCodeSize;
        QByteArray bytes;
        quint32 bitBuffer = 0;
        int bitCount = 0;
        // Packs codes least significant bit first and flushes whole bytes as they fill.
        auto putCode = [&](int code, int size) {
            bitBuffer |= quint32(code) << bitCount;
            bitCount += size;
            while (bitCount >= 8) {
                bytes.append(char(bitBuffer & 0xFF));
                bitBuffer >>= 8;
                bitCount -= 8;
            }
        };
        // Maps the key prefix code << 8 | next pixel to the code for that string.
        QHash<quint32, int> dictionary;
        int codeSize = minCodeSize + 1;
        int maxCode = clearCode + 1;
        // A value of -1 means no string has been started yet.
        int current = -1;
        putCode(clearCode, codeSize);
        for (char ch : pixels) {
            const int next = quint8(ch);
            if (current < 0) {
                current = next;
                continue;
            }
            // While current plus next is already known, the string grows. Otherwise current is
            // emitted, the longer string gets the next code, and a new string starts from next.
            const quint32 key = (quint32(current) << 8) | quint32(next);
            auto it = dictionary.constFind(key);
            if (it != dictionary.cend()) {
                current = it.value();
                continue;
            }
            putCode(current, codeSize);
            dictionary.insert(key, ++maxCode);
            // Widens once the newest code no longer fits: adding code 512 moves from 9 to 10 bits.
            if (maxCode >= (1 << codeSize))
                ++codeSize;
            // At 4095, the largest 12-bit code, a clear code resets the dictionary and the code
            // width.
            if (maxCode == 4095) {
                putCode(clearCode, codeSize);
                dictionary.clear();
                codeSize = minCodeSize + 1;
                maxCode = clearCode + 1;
            }
            current = next;
        }
        // Emits the last string; skipped when the frame has no pixels.
        if (current >= 0)
            putCode(current, codeSize);
        putCode(clearCode, codeSize);
        // The end code goes out at 9 bits, the width after the clear just written.
        putCode(clearCode + 1, minCodeSize + 1);
        // Pads the last partial byte with zero bits.
        if (bitCount > 0)
            bytes.append(char(bitBuffer & 0xFF));
        // Writes the data in sub-blocks of at most 255 bytes, each led by its length: 600 bytes
        // give blocks of 255, 255 and 90, followed by a zero-length terminator.
        for (int i = 0; i < bytes.size(); i += 255) {
            const int n = qMin(255, bytes.size() - i);
            out.append(char(n));
            out.append(bytes.constData() + i, n);
        }
        out.append(char(0));
    }

    QVector<QImage> m_frames;
    // Built by buildPalette; index 0 is the transparent entry.
    QVector<QRgb> m_palette;
    // Maps a 15-bit key to a palette index; filled by nearest.
    QHash<int, int> m_lookup;
};

// Frames of an animation: the element "base" stays, the element "spinner" turns once per cycle
// about the centre of its bounds.
QVector<QImage> animationFrames(const QByteArray &svg, int width, int height, int frames, const QString &what)
{
    QVector<QImage> out;
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        fail(QStringLiteral("invalid SVG %1").arg(what));
        return out;
    }
    // Scale from SVG user units to pixels: a 32-unit-wide view box drawn 64 pixels wide gives sx =
    // 2.
    const QRectF view = renderer.viewBoxF();
    const double sx = width / view.width();
    const double sy = height / view.height();
    // Maps an element's bounds into image pixels, so each element is drawn where it sits in the
    // full picture.
    auto toImage = [&](const QRectF &r) {
        return QRectF((r.x() - view.x()) * sx, (r.y() - view.y()) * sy, r.width() * sx, r.height() * sy);
    };
    // With frames 0 nothing is drawn and an empty list is returned, which writeAnimation treats as
    // nothing to write.
    for (int i = 0; i < frames; ++i) {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (renderer.elementExists(QStringLiteral("base")))
            renderer.render(&p, QStringLiteral("base"), toImage(renderer.boundsOnElement(QStringLiteral("base"))));
        if (renderer.elementExists(QStringLiteral("spinner"))) {
            const QRectF r = toImage(renderer.boundsOnElement(QStringLiteral("spinner")));
            p.translate(r.center());
            // Turns by i/frames of a full circle about the spinner's centre: 12 frames step 30
            // degrees and stop at 330, so the loop restarts without repeating a frame.
            p.rotate(360.0 * i / frames);
            p.translate(-r.center());
            renderer.render(&p, QStringLiteral("spinner"), r);
        }
        // Ends painting before the image is copied into the list.
        p.end();
        out.append(image);
    }
    return out;
}

void writeAnimation(const QString &svgPath, const QString &outDir, const QString &alias, int width, int height,
                    int frames, int delay)
{
    // The identity token map keeps the source colours.
    const QByteArray svg = readSvg(svgPath, {{kInk, kInk}, {kTint, kTint}});
    if (svg.isEmpty())
        return;
    // Writes the 1x file under alias and the double-size file under its @2x name; a failure at 1x
    // skips the @2x file.
    for (int scale : {1, 2}) {
        const QVector<QImage> images = animationFrames(svg, width * scale, height * scale, frames, svgPath);
        if (images.isEmpty())
            return;
        const QString name = scale == 1 ? alias : denseName(alias);
        const QString file = QDir(outDir).filePath(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves any earlier file in place.
        QSaveFile f(file);
        if (!f.open(QIODevice::WriteOnly)) {
            fail(QStringLiteral("cannot write %1").arg(file));
            return;
        }
        // Uses a new GifWriter for each scale, since its palette and lookup belong to one frame
        // set.
        f.write(GifWriter(images).encode(delay));
        if (!f.commit()) {
            fail(QStringLiteral("cannot write %1").arg(file));
            return;
        }
        g_outputs.append({name, QFileInfo(file).absoluteFilePath()});
    }
}

QStringList svgFiles(const QString &folder)
{
    // Sorted by name, so file and resource order are the same on every run.
    QStringList names = QDir(folder).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    return names;
}

QString xmlEscaped(const QString &s)
{
    // Escapes &, <, > and double quotes, which covers text inside the double-quoted alias
    // attribute and the element body.
    return s.toHtmlEscaped();
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before the application object is built, because the platform plugin is chosen then;
    // offscreen lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QStringList extras;
    // Removes each --extra and its value from args. The --i step keeps the argument that moves
    // into position i from being skipped. A trailing --extra with no value is left in args and
    // changes the argument count.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--extra") && i + 1 < args.size()) {
            extras.append(args[i + 1]);
            args.removeAt(i + 1);
            args.removeAt(i);
            --i;
        }
    }
    // Exit codes: 2 for bad usage, 1 for any failure, and 0 once the resource file is written.
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: velnor_skinrender <manifest> <source dir> <output dir> <qrc file> "
                             "[--extra alias=file]...\n");
        return 2;
    }
    const QString manifestPath = args[0];
    const QDir source(args[1]);
    const QString outDir = args[2];
    const QString qrcPath = args[3];

    QFile manifest(manifestPath);
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
        fail(QStringLiteral("cannot read %1").arg(manifestPath));
        return 1;
    }
    int lineNumber = 0;
    while (!manifest.atEnd()) {
        ++lineNumber;
        // Lines are trimmed first, so a # after leading spaces still marks a comment.
        const QString line = QString::fromUtf8(manifest.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Fields are split on runs of spaces only; tabs do not separate them.
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString kind = f.value(0);
        // Tokens start at the sixth field: image logo.svg logo.png 64 32 INK=#000000 draws kInk as
        // #000000 and keeps kTint. An unknown token is counted, but the image is still rendered.
        if (kind == QLatin1String("image") && f.size() >= 5) {
            QHash<QByteArray, QByteArray> tokens{{kInk, kInk}, {kTint, kTint}};
            for (int i = 5; i < f.size(); ++i) {
                const QStringList kv = f[i].split(QLatin1Char('='));
                if (kv.size() == 2 && kv[0] == QLatin1String("INK"))
                    tokens[kInk] = kv[1].toLatin1();
                else if (kv.size() == 2 && kv[0] == QLatin1String("TINT"))
                    tokens[kTint] = kv[1].toLatin1();
                else
                    fail(QStringLiteral("%1:%2: unknown token %3").arg(manifestPath).arg(lineNumber).arg(f[i]));
            }
            renderBoth(source.filePath(f[1]), tokens, outDir, f[2], f[3].toInt(), f[4].toInt());
        } else if (kind == QLatin1String("buttons") && f.size() == 3) {
            const QString folder = source.filePath(f[1]);
            const int size = f[2].toInt();
            for (const QString &name : svgFiles(folder)) {
                const QString base = QFileInfo(name).completeBaseName();
                for (const Variant &v : kButtonVariants) {
                    renderBoth(QDir(folder).filePath(name), {{kInk, v.ink}, {kTint, v.tint}}, outDir,
                               QStringLiteral("buttons/btn_%1%2.png").arg(base, QLatin1String(v.suffix)), size,
                               size);
                }
            }
        } else if (kind == QLatin1String("icons") && f.size() == 3) {
            const QString folder = source.filePath(f[1]);
            const int size = f[2].toInt();
            for (const QString &name : svgFiles(folder)) {
                renderBoth(QDir(folder).filePath(name), {{kInk, kInk}, {kTint, kTint}}, outDir,
                           QStringLiteral("%1/%2.png").arg(f[1], QFileInfo(name).completeBaseName()), size, size);
            }
        } else if (kind == QLatin1String("anim") && f.size() == 7) {
            writeAnimation(source.filePath(f[1]), outDir, f[2], f[3].toInt(), f[4].toInt(), f[5].toInt(),
                           f[6].toInt());
        } else {
            // A line of unknown kind or with the wrong field count is reported with its line
            // number, and parsing continues.
            fail(QStringLiteral("%1:%2: cannot read \"%3\"").arg(manifestPath).arg(lineNumber).arg(line));
        }
    }
    // Any failure, even after other files were written, stops the tool before a resource file
    // could list blank images or missing files.
    if (g_failures)
        return 1;

    QString qrc;
    QTextStream ts(&qrc);
    ts << "<RCC>\n  <qresource prefix=\"/images\">\n";
    for (const Output &o : qAsConst(g_outputs))
        ts << "    <file alias=\"" << xmlEscaped(o.alias) << "\">" << xmlEscaped(o.file) << "</file>\n";
    ts << "  </qresource>\n";
    // Each extra gets its own prefix taken from its alias folder: fonts/a.ttf=build/a.ttf gives
    // prefix fonts, alias a.ttf and the absolute path of build/a.ttf.
    for (const QString &extra : qAsConst(extras)) {
        const int eq = extra.indexOf(QLatin1Char('='));
        const QString alias = extra.left(eq);
        const int slash = alias.lastIndexOf(QLatin1Char('/'));
        ts << "  <qresource prefix=\"" << xmlEscaped(alias.left(slash)) << "\">\n    <file alias=\""
           << xmlEscaped(alias.mid(slash + 1)) << "\">" << xmlEscaped(QFileInfo(extra.mid(eq + 1)).absoluteFilePath())
           << "</file>\n  </qresource>\n";
    }
    ts << "</RCC>\n";
    ts.flush();
    QSaveFile out(qrcPath);
    // Opening, writing and committing must all succeed; if any fails, QSaveFile leaves an existing
    // resource file untouched.
    if (!out.open(QIODevice::WriteOnly) || out.write(qrc.toUtf8()) < 0 || !out.commit()) {
        fail(QStringLiteral("cannot write %1").arg(qrcPath));
        return 1;
    }
    return 0;
}
