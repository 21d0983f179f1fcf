// A sample form under the compiled style sheet. Besides checking that the sheet reaches the
// widgets, it writes screenshots to $VELNOR_SCREENSHOT_DIR when that is set (for a look under Xvfb).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "support/screenshots.h"
#include "support/testmain.h"
#include "ui/progressform.h"
#include "ui/stylesheetloader.h"
#include "ui/velnorform.h"
#include "uiwidgets/tdrillbuttonbox.h"

namespace {

// Puts one of each common widget kind on a form, so the compiled sheet has rules to apply to
// buttons, fields, lists, the group box, progress bar and drill box. Only the heading and the
// drill box are kept as members, because the test reads them after showing the form.
class StyleSampleForm : public TVelnorForm
{
public:
    // With a null parent the form is a top-level dialog window that has only a title and a close
    // button.
    StyleSampleForm() : TVelnorForm(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    {
        auto *column = new QVBoxLayout(this);
        heading = new QLabel(this);
        // The sheet's attribute selectors match the dynamic "style" property, in the form
        // QPushButton[style="..."]. The test later expects this label to get a larger font than
        // the application's.
        heading->setProperty("style", QStringLiteral("heading1"));
        column->addWidget(heading);

        auto *tools = new QHBoxLayout;
        // The loop gives each tool button only an object name and an icon size, never an icon. A
        // non-null icon on btnPlay later can therefore come only from styling that matches by
        // object name.
        for (const char *name : {"btnPlay", "btnStop", "btnReplay", "btnSkipBack", "btnSkipForward", "btnPrint",
                                 "btnZoomIn", "btnZoomOut", "btnHelp", "btnSettings"}) {
            auto *b = new QToolButton(this);
            b->setObjectName(QLatin1String(name));
            b->setIconSize(QSize(32, 32));
            tools->addWidget(b);
        }
        // The stretch keeps the tool buttons packed to the left instead of spread across the row.
        tools->addStretch();
        column->addLayout(tools);

        auto *group = new QGroupBox(QStringLiteral("Level"), this);
        auto *grid = new QGridLayout(group);
        grid->addWidget(new QLabel(QStringLiteral("Name:"), group), 0, 0);
        // The literal holds UTF-8 escape bytes, so fromUtf8 decodes them rather than reading each
        // byte as a separate character.
        auto *name = new QLineEdit(QString::fromUtf8("Intervals \xe2\x80\x93 major & minor"), group);
        grid->addWidget(name, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Clef:"), group), 1, 0);
        auto *clef = new QComboBox(group);
        clef->addItems({QStringLiteral("Treble"), QStringLiteral("Bass"), QStringLiteral("Alto")});
        grid->addWidget(clef, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Questions:"), group), 2, 0);
        auto *count = new QSpinBox(group);
        count->setValue(20);
        grid->addWidget(count, 2, 1);
        auto *list = new QListWidget(group);
        list->addItems({QStringLiteral("Minor second"), QStringLiteral("Major third"), QStringLiteral("Perfect fifth")});
        list->setCurrentRow(1);
        // Capping the height keeps the list from making the group taller than its label rows need.
        list->setMaximumHeight(70);
        // The list takes rows 0 to 2 of column 2, beside the three label and field rows.
        grid->addWidget(list, 0, 2, 3, 1);
        auto *check = new QCheckBox(QStringLiteral("Play the question first"), group);
        check->setChecked(true);
        grid->addWidget(check, 3, 1);
        auto *radio = new QRadioButton(QStringLiteral("Harmonic"), group);
        radio->setChecked(true);
        grid->addWidget(radio, 3, 2);
        column->addWidget(group);

        auto *bar = new QProgressBar(this);
        bar->setValue(65);
        bar->setTextVisible(false);
        column->addWidget(bar);

        drill = new TDrillButtonBox(this);
        drill->setDrillButtons(TDrillButtonBox::DrillButtons(15));
        column->addWidget(drill);

        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        column->addWidget(buttons);
        // This is called at the end of the constructor, so the title and heading text are set
        // before the first show. Because this class is the one being constructed, the call reaches
        // its own override.
        retranslate();
    }
    void retranslate() override
    {
        setWindowTitle(QStringLiteral("Sample form"));
        heading->setText(QStringLiteral("Interval drill"));
    }
    QLabel *heading = nullptr;
    TDrillButtonBox *drill = nullptr;
};

// Writes only when the variable is set and not empty. The result of save is ignored, so a missing
// or unwritable folder never fails the test. QImage::save picks the format from the file suffix.
void saveShot(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("VELNOR_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(name));
}

} // namespace

class TstStyleSample : public QObject
{
    Q_OBJECT
private slots:
    void sampleFormUnderTheStyleSheet()
    {
        // Building the loader compiles the resource sheet and sets it on the application. The form
        // is created afterwards so its widgets are polished under that sheet.
        TStylesheetLoader loader(2, QStringLiteral(":/styles/common_main.css"));
        QVERIFY2(loader.lastError().isEmpty(), qPrintable(loader.lastError()));
        StyleSampleForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        velnor::test::settle();
        // The image is in device pixels and keeps the screen's device pixel ratio, which the pixel
        // lookup below depends on.
        const QImage shot = form.grab().toImage();
        saveShot(shot, QStringLiteral("sample_form.png"));
        // The compiled sheet goes next to the screenshot, so the picture can be read against the
        // exact CSS that produced it.
        if (!qEnvironmentVariableIsEmpty("VELNOR_SCREENSHOT_DIR")) {
            QFile css(QDir(qEnvironmentVariable("VELNOR_SCREENSHOT_DIR")).filePath(QStringLiteral("compiled.css")));
            if (css.open(QIODevice::WriteOnly))
                css.write(qApp->styleSheet().toUtf8());
        }

        // The Submit button carries the teal face of its border image.
        QPushButton *submit = form.drill->findChild<QPushButton *>(QStringLiteral("btnDrillSubmit"));
        QVERIFY(submit);
        // Picks a point 8 px in from the button's left edge at half its height, in form
        // coordinates, because the grab covers the whole form.
        const QPoint inside = submit->mapTo(&form, QPoint(8, submit->height() / 2));
        // Form coordinates are scaled to device pixels. At ratio 2, form point (40, 100) reads
        // image pixel (80, 200).
        const QColor face = shot.pixelColor(inside * shot.devicePixelRatio());
        // Teal means green beats red by more than 60 and blue beats red by more than 40. For
        // example (20, 140, 130) passes and grey (128, 128, 128) fails. On failure the colour's
        // name is printed.
        QVERIFY2(face.green() > face.red() + 60 && face.blue() > face.red() + 40, qPrintable(face.name()));
        QVERIFY(submit->width() >= 100);
        // Tool buttons got their skin images at polish.
        QVERIFY(!form.findChild<QToolButton *>(QStringLiteral("btnPlay"))->icon().isNull());
        // The heading uses the sheet's larger font.
        QVERIFY(form.heading->fontInfo().pixelSize() > QApplication::font().pixelSize());
        // Clears the sheet so the next test starts from the plain style.
        qApp->setStyleSheet(QString());
    }

    void progressWindowUnderTheStyleSheet()
    {
        TStylesheetLoader loader(2, QStringLiteral(":/styles/common_main.css"));
        // A shown, sized parent gives the progress window an owner on screen.
        QWidget parent;
        parent.resize(600, 400);
        parent.show();
        {
            // The braces bound the task's lifetime, so it is destroyed before the shared form is
            // deleted below.
            TLongRunningTask task(true, &parent, QString::fromUtf8("Upgrading the database\xe2\x80\xa6"), false, 0, 0);
            // This sets the bar to 7 of 12.
            task.setProgressValueMaximum(7, 12);
            velnor::test::settle();
            saveShot(TProgressForm::shared()->grab().toImage(), QStringLiteral("progress_window.png"));
            QVERIFY(TProgressForm::shared()->isVisible());
        }
        // Deletion happens only after the task's scope has closed, so the task's destructor still
        // finds the shared form in place.
        delete TProgressForm::shared();
        qApp->setStyleSheet(QString());
    }
};

VELNOR_TEST_CLASS(TstStyleSample);
#include "tst_stylesample.moc"
