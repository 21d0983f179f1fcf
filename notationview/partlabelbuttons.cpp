/*
 * Builds a row of four checkable tool buttons for one part and turns their toggles into signals
 * that carry the strip's id. Qt's name-based auto-connection ties each button's toggled signal to
 * its handler, and the public setters reuse those handlers, so a change made from code and a click
 * take the same path. Show governs Edit and Rhythm only, and Play governs whether Rhythm only can
 * be used; these rules run inside the handlers. configure picks the visible buttons and whether
 * the strip reacts, and a hidden button or a disabled strip stays silent.
 */
#include "notationview/partlabelbuttons.h"

#include "ui/buttonimages.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVariant>

namespace {

// Each button starts without text and relies on the icon that the shared button images apply
// later; it is checkable so that its toggled signal drives the handlers.
QToolButton *makeButton(QWidget *parent, const char *name, const QString &toolTip, bool checked)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setCheckable(true);
    b->setChecked(checked);
    b->setIconSize(QSize(20, 20));
    b->setProperty("style", QStringLiteral("btnTool"));
    b->setText(QString());
    b->setToolTip(toolTip);
    return b;
}

} // namespace

TPartLabelButtons::TPartLabelButtons(QWidget *parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TPartLabelButtons"));
    resize(126, 26);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    btnPartPlay = makeButton(this, "btnPartPlay", tr("Play"), true);
    btnPartView = makeButton(this, "btnPartView", tr("Show"), true);
    btnPartEdit = makeButton(this, "btnPartEdit", tr("Edit"), true);
    btnPartPercussion = makeButton(this, "btnPartPercussion", tr("Rhythm only"), false);
    for (QToolButton *b : {btnPartPlay, btnPartView, btnPartEdit, btnPartPercussion}) {
        layout->addWidget(b);
        TButtonImages::instance()->applyToWidget(b);
    }
    // Must come after the buttons are created, because it connects each on_<objectName>_toggled
    // slot through the object names given in makeButton.
    QMetaObject::connectSlotsByName(this);
    // Brings Edit and Rhythm only in line with the initial Show state; id is still -1 here, so any
    // editToggled sent now carries -1.
    applyShowRule();
}

bool TPartLabelButtons::signalling(const QToolButton *button) const
{
    // Changes to a hidden button, and any change while configure has turned signalling off, update
    // the button without telling listeners.
    return signalsEnabled && !button->isHidden();
}

void TPartLabelButtons::applyShowRule()
{
    const bool shown = btnPartView->isChecked();
    btnPartEdit->setEnabled(shown);
    // Edit follows Show, so hiding the part unchecks Edit and showing it checks Edit again.
    setEditChecked(shown);
    btnPartPercussion->setEnabled(shown);
    if (!shown)
        setPercussionChecked(false);
}

void TPartLabelButtons::on_btnPartPlay_toggled()
{
    const bool on = btnPartPlay->isChecked();
    if (signalling(btnPartPlay))
        emit playToggled(id, on);
    // Rhythm only is usable only while Play is on, and unchecking it here runs its own toggled
    // handler and signal; applyShowRule also sets its enabled state, so whichever runs last
    // decides.
    btnPartPercussion->setEnabled(on);
    if (!on)
        btnPartPercussion->setChecked(false);
}

void TPartLabelButtons::on_btnPartView_toggled()
{
    if (signalling(btnPartView))
        emit viewToggled(id, btnPartView->isChecked());
    applyShowRule();
}

void TPartLabelButtons::on_btnPartEdit_toggled()
{
    if (signalling(btnPartEdit))
        emit editToggled(id, btnPartEdit->isChecked());
}

void TPartLabelButtons::on_btnPartPercussion_toggled()
{
    if (signalling(btnPartPercussion))
        emit percussionToggled(id, btnPartPercussion->isChecked());
}

void TPartLabelButtons::configure(bool play, bool view, bool edit, bool percussion, bool enabled)
{
    signalsEnabled = enabled;
    for (QToolButton *b : {btnPartPlay, btnPartView, btnPartEdit, btnPartPercussion})
        b->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    btnPartPlay->setHidden(!play);
    btnPartView->setHidden(!view);
    // Edit is offered only beside Show: with view false it stays hidden even when edit is true.
    btnPartEdit->setHidden(!(view && edit));
    btnPartPercussion->setHidden(!percussion);
    // Shrinks the frame to the buttons still visible.
    adjustSize();
}

void TPartLabelButtons::makeAssessButton()
{
    TButtonImages::instance()->setButtonIcon(btnPartEdit, QStringLiteral("btnPartAssess"));
    btnPartEdit->setToolTip(tr("Assess"));
}

void TPartLabelButtons::makeHighlightButton()
{
    TButtonImages::instance()->setButtonIcon(btnPartEdit, QStringLiteral("btnPartHighlight"));
    btnPartEdit->setToolTip(tr("Highlight"));
}

void TPartLabelButtons::setPlayChecked(bool on)
{
    // A real change goes through the toggled signal and its slot; an unchanged state calls the
    // slot directly, so listeners still hear the current state.
    if (btnPartPlay->isChecked() != on)
        btnPartPlay->setChecked(on);
    else
        on_btnPartPlay_toggled();
}

void TPartLabelButtons::setViewChecked(bool on)
{
    if (btnPartView->isChecked() != on)
        btnPartView->setChecked(on);
    else
        on_btnPartView_toggled();
}

void TPartLabelButtons::setEditChecked(bool on)
{
    if (btnPartEdit->isChecked() != on)
        btnPartEdit->setChecked(on);
    else if (signalling(btnPartEdit))
        emit editToggled(id, on);
}

void TPartLabelButtons::setPercussionChecked(bool on)
{
    if (btnPartPercussion->isChecked() != on)
        btnPartPercussion->setChecked(on);
    else if (signalling(btnPartPercussion))
        emit percussionToggled(id, on);
}

bool TPartLabelButtons::isPlayChecked() const { return btnPartPlay->isChecked(); }
bool TPartLabelButtons::isViewChecked() const { return btnPartView->isChecked(); }
bool TPartLabelButtons::isEditChecked() const { return btnPartEdit->isChecked(); }
bool TPartLabelButtons::isPercussionChecked() const { return btnPartPercussion->isChecked(); }
bool TPartLabelButtons::isPlayShown() const { return !btnPartPlay->isHidden(); }
bool TPartLabelButtons::isViewShown() const { return !btnPartView->isHidden(); }
bool TPartLabelButtons::isEditShown() const { return !btnPartEdit->isHidden(); }
bool TPartLabelButtons::isPercussionShown() const { return !btnPartPercussion->isHidden(); }
