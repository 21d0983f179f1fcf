// The one way the program asks for file names: an installed answerer gets every request as the caller
// made it, and without one the Qt file dialog shows that request (caption, folder, proposed name,
// filters) and returns what the user chose in it.
#include "support/testmain.h"
#include "ui/filechooser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using velnor::ui::FileRequest;

bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// Acts on the next file dialog once its model has loaded the folder it shows. The dialog is seen as it
// shows, before its event loop runs, so the model's report of the load (which comes through that loop)
// cannot pass unseen. A dialog that never reports the load is rejected after a generous bound, so the
// test fails instead of hanging.
class LoadedDialogHand : public QObject
{
public:
    explicit LoadedDialogHand(std::function<void(QFileDialog *)> act) : m_act(std::move(act))
    {
        qApp->installEventFilter(this);
    }
    ~LoadedDialogHand() override { qApp->removeEventFilter(this); }

    bool acted() const { return m_acted; }
    bool timedOut() const { return m_timedOut; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = event->type() == QEvent::Show ? qobject_cast<QFileDialog *>(watched) : nullptr;
        if (!dialog || m_dialog)
            return false;
        m_dialog = dialog;
        auto *model = dialog->findChild<QFileSystemModel *>();
        if (!model)
            return false;
        connect(model, &QFileSystemModel::directoryLoaded, this, [this](const QString &path) {
            if (m_acted || !m_dialog || canonical(path) != canonical(m_dialog->directory().absolutePath()))
                return;
            m_acted = true;
            m_act(m_dialog);
        });
        QTimer::singleShot(60000, dialog, [this, dialog] {
            if (!m_acted) {
                m_timedOut = true;
                dialog->reject();
            }
        });
        return false;
    }

private:
    std::function<void(QFileDialog *)> m_act;
    QPointer<QFileDialog> m_dialog;
    bool m_acted = false;
    bool m_timedOut = false;
};

// Types `names` into the dialog's file name box, as a user does, and accepts it once the answer runs.
void typeAndAccept(QFileDialog *dialog, const QString &names)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(names);
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

} // namespace

class TstFileChooser : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { velnor::ui::setFileAnswerer({}); }

    // Each kind of request reaches the answerer as the caller made it; the answer comes back, with
    // the filter the answerer picked, and an empty answer is a cancel.
    void answererGetsEveryRequest()
    {
        QWidget parent;
        QList<FileRequest> asked;
        QStringList answer{"/tmp/a.txt", "/tmp/b.txt"};
        velnor::ui::setFileAnswerer([&](const FileRequest &request) {
            asked << request;
            if (request.selectedFilter)
                *request.selectedFilter = QStringLiteral("All (*)");
            return answer;
        });
        QString filter = QStringLiteral("Text (*.txt)");
        QCOMPARE(velnor::ui::chooseSaveFile(&parent, "Save", "/tmp/proposed.txt", "Text (*.txt);;All (*)", &filter),
                 QString("/tmp/a.txt"));
        QCOMPARE(filter, QString("All (*)"));
        QCOMPARE(velnor::ui::chooseOpenFile(nullptr, "Open", "/tmp", "Text (*.txt)"), QString("/tmp/a.txt"));
        QCOMPARE(velnor::ui::chooseOpenFiles(nullptr, "Open many"), answer);
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked[0].kind, FileRequest::Save);
        QCOMPARE(asked[0].parent, &parent);
        QCOMPARE(asked[0].caption, QString("Save"));
        QCOMPARE(asked[0].proposed, QString("/tmp/proposed.txt"));
        QCOMPARE(asked[0].filter, QString("Text (*.txt);;All (*)"));
        QCOMPARE(asked[1].kind, FileRequest::Open);
        QCOMPARE(asked[1].proposed, QString("/tmp"));
        QVERIFY(!asked[1].selectedFilter);
        QCOMPARE(asked[2].kind, FileRequest::OpenMany);
        QCOMPARE(asked[2].filter, QString());

        answer.clear();
        QCOMPARE(velnor::ui::chooseSaveFile(nullptr, "Save"), QString());
        QCOMPARE(velnor::ui::chooseOpenFiles(nullptr, "Open many"), QStringList());
    }

    // Without an answerer the save dialog shows the request: its caption, the proposed name in its
    // folder, the filters with the one asked for shown first; it returns the name typed and the
    // filter chosen.
    void saveDialogShowsTheRequest()
    {
        QTemporaryDir dir;
        QVERIFY(touch(dir.filePath("other.txt")));
        QString shownTitle, shownFolder, shownName, shownFilter;
        QStringList shownFilters;
        LoadedDialogHand hand([&](QFileDialog *dialog) {
            shownTitle = dialog->windowTitle();
            shownFolder = dialog->directory().absolutePath();
            shownName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            shownFilters = dialog->nameFilters();
            shownFilter = dialog->selectedNameFilter();
            dialog->selectNameFilter(QStringLiteral("Text (*.txt)"));
            typeAndAccept(dialog, QStringLiteral("chosen.txt"));
        });
        QString filter = QStringLiteral("All (*)");
        const QString chosen = velnor::ui::chooseSaveFile(nullptr, QStringLiteral("Save the list"), dir.filePath("proposed.txt"),
                                                          QStringLiteral("Text (*.txt);;All (*)"), &filter);
        QVERIFY(!hand.timedOut());
        QVERIFY(hand.acted());
        QCOMPARE(shownTitle, QString("Save the list"));
        QCOMPARE(canonical(shownFolder), canonical(dir.path()));
        QCOMPARE(shownName, QString("proposed.txt"));
        QCOMPARE(shownFilters, QStringList({"Text (*.txt)", "All (*)"}));
        QCOMPARE(shownFilter, QString("All (*)"));
        QCOMPARE(canonical(QFileInfo(chosen).absolutePath()), canonical(dir.path()));
        QCOMPARE(QFileInfo(chosen).fileName(), QString("chosen.txt"));
        QCOMPARE(filter, QString("Text (*.txt)"));
    }

    // The open dialog for several files starts in the folder asked for and returns every name typed.
    void openDialogTakesSeveralFiles()
    {
        QTemporaryDir dir;
        QVERIFY(touch(dir.filePath("a.txt")) && touch(dir.filePath("b.txt")) && touch(dir.filePath("c.txt")));
        QString shownFolder;
        LoadedDialogHand hand([&](QFileDialog *dialog) {
            shownFolder = dialog->directory().absolutePath();
            typeAndAccept(dialog, QStringLiteral("\"a.txt\" \"c.txt\""));
        });
        QStringList chosen = velnor::ui::chooseOpenFiles(nullptr, QStringLiteral("Import"), dir.path(), QStringLiteral("Text (*.txt)"));
        QVERIFY(!hand.timedOut());
        QVERIFY(hand.acted());
        QCOMPARE(canonical(shownFolder), canonical(dir.path()));
        for (QString &file : chosen)
            file = canonical(file);
        chosen.sort();
        QCOMPARE(chosen, QStringList({canonical(dir.filePath("a.txt")), canonical(dir.filePath("c.txt"))}));
    }

    // A cancelled dialog returns no name.
    void cancelledDialogReturnsNothing()
    {
        QTemporaryDir dir;
        LoadedDialogHand hand([](QFileDialog *dialog) { QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection); });
        QCOMPARE(velnor::ui::chooseOpenFile(nullptr, QStringLiteral("Open"), dir.path()), QString());
        QVERIFY(!hand.timedOut());
        QVERIFY(hand.acted());
    }
};

VELNOR_TEST_CLASS(TstFileChooser);
#include "tst_filechooser.moc"
