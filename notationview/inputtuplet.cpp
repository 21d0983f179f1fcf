/*
 * Builds the tuplet dialog in code: a heading label, then two spin boxes joined by a bold colon,
 * each limited to 2 to 10. setRatio and ratio copy the pair into and out of the boxes. validate
 * checks the pair, and closeEvent runs it, so the window stays open while the ratio is rejected
 * and a warning is shown. When the ratio passes, closeEvent calls accept() and then the base close
 * handling. retranslate sets the caption text and is run once while the dialog is built.
 */
#include "notationview/inputtuplet.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr Qt::WindowFlags dialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                        | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;

QSpinBox *ratioBox(QWidget *parent, const char *name, int value)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The range is set before the value, so QSpinBox clamps any starting value into 2 to 10.
    box->setRange(2, 10);
    box->setValue(value);
    return box;
}
} // namespace

TfrmInputTuplet::TfrmInputTuplet(QWidget *parent) : TVelnorForm(parent, dialogFlags)
{
    setObjectName(QStringLiteral("frmInputTuplet"));
    resize(431, 90);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    auto *captionRow = new QHBoxLayout;
    captionRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    windowCaption = new QLabel(this);
    windowCaption->setObjectName(QStringLiteral("windowCaption"));
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    captionRow->addWidget(windowCaption);
    captionRow->addStretch();
    verticalLayout->addLayout(captionRow);

    auto *ratioRow = new QHBoxLayout;
    ratioRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    // The boxes start at 3 : 2, a triplet.
    edtLeft = ratioBox(this, "edtLeft", 3);
    auto *colon = new QLabel(QStringLiteral(":"), this);
    QFont bold = colon->font();
    bold.setWeight(QFont::Bold);
    colon->setFont(bold);
    colon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    edtRight = ratioBox(this, "edtRight", 2);
    ratioRow->addWidget(edtLeft);
    ratioRow->addWidget(colon);
    ratioRow->addWidget(edtRight);
    ratioRow->addStretch();
    verticalLayout->addLayout(ratioRow);

    retranslate();
    // The caption names the dialog; the title bar stays empty.
    setWindowTitle(QStringLiteral(" "));
}

void TfrmInputTuplet::retranslate()
{
    setWindowTitle(QCoreApplication::translate("frmInputTuplet", "Input tuplet"));
    windowCaption->setText(QCoreApplication::translate("frmInputTuplet", "Tuplet"));
}

void TfrmInputTuplet::setRatio(int left, int right)
{
    // Values outside 2 to 10 are clamped by the spin boxes, so ratio() may return numbers other
    // than the ones passed in.
    edtLeft->setValue(left);
    edtRight->setValue(right);
}

void TfrmInputTuplet::ratio(int &left, int &right) const
{
    left = edtLeft->value();
    right = edtRight->value();
}

QString TfrmInputTuplet::validate() const
{
    const int left = edtLeft->value();
    const int right = edtRight->value();
    // Left must lie between half and twice right and must differ from it. 5 : 2 fails because 5 >
    // 4, 2 : 5 fails because 2.5 > 2, 3 : 3 fails as equal, and 3 : 2 and 2 : 3 pass.
    if (left > 2 * right)
        return tr("Left cannot be higher than twice right.");
    // The 0.5 factor works in floating point, so an odd right is not rounded: with right 5, left 2
    // fails but left 3 passes.
    if (right * 0.5 > left)
        return tr("Left cannot be lower than half right.");
    if (left == right)
        return tr("Left cannot be the same as right.");
    return QString();
}

void TfrmInputTuplet::closeEvent(QCloseEvent *event)
{
    const QString message = validate();
    if (!message.isEmpty()) {
        showWarning(message);
        // Ignoring the event keeps the dialog open, so the user has to change the ratio before it
        // can close.
        event->ignore();
        return;
    }
    // accept() sets the result before the base close handling runs.
    accept();
    TVelnorForm::closeEvent(event);
}
