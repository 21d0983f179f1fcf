// Damaged MusicXML never crashes the import: documents of the corpus (or a hand-made one when the corpus is
// absent) with numbers changed, lines dropped or elements cut short, each loaded into a score that must
// stay usable (exported again) whatever the outcome.
#include "support/testmain.h"

#include "musicxmltestsupport.h"

#include "notation/notationscore.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest/QTest>

namespace {

QList<QByteArray> sourceDocuments()
{
    QList<QByteArray> documents;
    const QString root = musicxmltest::corpusRoot();
    if (!root.isEmpty()) {
        const QDir dir(root + QStringLiteral("/musicxml-testsuite"));
        for (const QString &name : dir.entryList({"*.xml"}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                documents << file.readAll();
        }
    }
    documents << musicxmltest::partwise({musicxmltest::firstAttributes(2) + musicxmltest::xmlNote("C4", 2, "quarter") +
                                             musicxmltest::xmlNote("r", 2, "quarter") +
                                             "<backup><duration>2</duration></backup>" +
                                             musicxmltest::xmlNote("E4", 4, "half", "<voice>2</voice>"),
                                         musicxmltest::xmlNote("G4", 8, "whole", "<staff>1</staff>")});
    return documents;
}

QByteArray damaged(const QByteArray &document, QRandomGenerator &random)
{
    QList<QByteArray> lines = document.split('\n');
    const int kind = random.bounded(3);
    const int at = random.bounded(lines.size());
    if (kind == 0) {
        // A number changed: to 0, a negative, a large or a tiny value.
        static const char *const values[] = {"0", "-1", "7", "3", "100000", "2147483648", "1.5", ""};
        QByteArray &line = lines[at];
        for (int i = 0; i < line.size(); ++i)
            if (line.at(i) >= '0' && line.at(i) <= '9') {
                int end = i;
                while (end < line.size() && line.at(end) >= '0' && line.at(end) <= '9')
                    ++end;
                line.replace(i, end - i, values[random.bounded(int(sizeof values / sizeof *values))]);
                break;
            }
    } else if (kind == 1) {
        lines.removeAt(at);
    } else {
        // Cut short.
        lines = lines.mid(0, at);
    }
    return lines.join('\n');
}

} // namespace

class TestMusicXmlDamaged : public QObject
{
    Q_OBJECT

private slots:
    void neverCrashes()
    {
        const QList<QByteArray> documents = sourceDocuments();
        QRandomGenerator random(velnor::test::testSeed());
        for (int i = 0; i < 400; ++i) {
            const QByteArray bytes = damaged(documents.at(random.bounded(documents.size())), random);
            TNotationScore score;
            const QString error = score.loadFromData(bytes);
            Q_UNUSED(error)
            score.setViewportSize(1000, 800);
            score.refresh();
            // Whatever was kept is a score that lays out and can be written again.
            QVERIFY(!score.toMusicXml().isEmpty());
        }
    }
};

VELNOR_TEST_CLASS(TestMusicXmlDamaged);
#include "tst_musicxmldamaged.moc"
