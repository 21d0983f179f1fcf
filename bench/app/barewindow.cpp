// The yardstick of the start-up benchmark: a bare Qt widgets program that shows an empty main window
// maximised and says "main window ready" once it has painted, as the program does; then it idles
// until it is ended.
#include <QApplication>
#include <QMainWindow>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {
class TBareWindow : public QMainWindow
{
protected:
    void paintEvent(QPaintEvent *e) override
    {
        QMainWindow::paintEvent(e);
        if (m_painted)
            return;
        m_painted = true;
        // After this paint, as the program reports after its own first page.
        QTimer::singleShot(0, [] {
            std::fputs("main window ready\n", stdout);
            std::fflush(stdout);
        });
    }

private:
    bool m_painted = false;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TBareWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}
