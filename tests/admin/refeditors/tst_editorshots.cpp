// Each catalogue editor on a school or supplied row, grabbed for a look (under Xvfb for the real look).
#include "admin/refeditors/chordeditor.h"
#include "admin/refeditors/composereditor.h"
#include "admin/refeditors/knowledgeeditors.h"
#include "admin/refeditors/scaleeditor.h"
#include "refeditorworld.h"
#include "support/testmain.h"

#include <QImage>
#include <QTest>

// Each row opens one editor through the form registry, optionally makes one record current, and
// writes a grab of the window into the directory given by VELNOR_REFEDIT_GRAB_DIR under the row's
// file name.
class EditorShotsTest : public QObject
{
    Q_OBJECT
private slots:
    void grabEachEditor_data()
    {
        QTest::addColumn<int>("formId");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("file");
        QTest::newRow("chords") << 51 << 1 << QStringLiteral("chords.png");
        QTest::newRow("scales") << 50 << 2 << QStringLiteral("scales.png");
        // A number of 0 skips selecting, so the editor is grabbed on the row it opens with; any
        // other number must be in the list or the row fails.
        QTest::newRow("terms") << 54 << 0 << QStringLiteral("terms.png");
        QTest::newRow("concepts") << 52 << 0 << QStringLiteral("concepts.png");
        QTest::newRow("composers") << 56 << 0 << QStringLiteral("composers.png");
    }
    void grabEachEditor()
    {
        QFETCH(int, formId);
        QFETCH(int, number);
        QFETCH(QString, file);
        refedit_test::EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto editor = world.open<TReferenceEditor>(formId);
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        if (number)
            QVERIFY(refedit_test::selectNumber(*editor, number));
        // Runs pending events so the fields refilled for the newly current row are painted before
        // the grab.
        QCoreApplication::processEvents();
        const QImage shot = editor->grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(QStringLiteral(VELNOR_REFEDIT_GRAB_DIR "/") + file));
    }
};

VELNOR_TEST_CLASS(EditorShotsTest);
#include "tst_editorshots.moc"
