/*
 * Builds a fixed-size dialog with one line edit per scale degree and per form that the degree has,
 * and loads the edits from a copy of a syllable set. Closing the window writes the trimmed texts
 * back into that copy, and the close is refused while any box is empty. editSyllables runs the
 * dialog modally and hands the copy back only when the table chosen by the caller's movable flag
 * differs. Restore Defaults resets the copy and reloads the boxes.
 */
#include "leveledit/dialogs/tsolfegesyllablesform.h"

#include "database/dbconstants.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>

namespace solfegeformimpl {

// Translates under the context "SolfegeSyllablesForm", the same string the form uses as its object
// name.
QString formText(const char *source)
{
    return QCoreApplication::translate("SolfegeSyllablesForm", source);
}

// Whether a degree has a form: no sharp for 3 and 7, no flat for 1 and 4.
bool hasForm(int degree, int form)
{
    // Only the Sharp and Flat forms have gaps: degrees 3 and 7 get no sharp box and degrees 1 and
    // 4 get no flat box. Every other form value exists for all seven degrees.
    if (form == TSolfegeSyllables::Sharp)
        return degree != 3 && degree != 7;
    if (form == TSolfegeSyllables::Flat)
        return degree != 1 && degree != 4;
    return true;
}

// The database is asked only when the main connection is registered. A zero or negative answer,
// like having no connection, falls back to defaultSyllableLength. For example, a reply of 0 gives
// boxes of 10 characters.
int syllableLength()
{
    int length = 0;
    if (QSqlDatabase::contains(mainConnectionName))
        length = TSolfegeSyllables::maxSyllableLength(QSqlDatabase::database(mainConnectionName));
    return length > 0 ? length : TSolfegeSyllablesForm::defaultSyllableLength;
}

} // namespace solfegeformimpl


// These window flags make a fixed-size dialog whose title bar offers only the close button.
TSolfegeSyllablesForm::TSolfegeSyllablesForm(QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                              | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SolfegeSyllablesForm"));
    resize(467, 339);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("windowCaption"));
    m_caption->setProperty("style", QStringLiteral("heading1"));
    outer->addWidget(m_caption, 0, 0);
    // Column 0 holds only the caption. The frame and the button row span both columns, so column 1
    // takes the extra width.
    outer->setColumnStretch(1, 1);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Box);
    auto *grid = new QGridLayout(frame);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // The length is read once, before the loop, so the database is queried once for all the boxes.
    const int length = solfegeformimpl::syllableLength();
    static const char *const prefixes[3] = {"base", "sharp", "flat"};
    // Columns flat, base, sharp; degree 7 at the top down to degree 1.
    static const int columns[3] = {1, 2, 0};
    for (int degree = 1; degree <= 7; ++degree) {
        for (int form = 0; form < 3; ++form) {
            // A skipped cell leaves its m_edits slot null (the array is zero-initialised). edit(),
            // loadEdits and storeEdits all test for that null.
            if (!solfegeformimpl::hasForm(degree, form))
                continue;
            auto *edit = new QLineEdit(frame);
            // The name joins the form's prefix and the degree, so degree 2 in form 1 is named
            // "sharp2".
            edit->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefixes[form])).arg(degree));
            edit->setAlignment(Qt::AlignCenter);
            edit->setMaxLength(length);
            grid->addWidget(edit, 7 - degree, columns[form]);
            m_edits[degree - 1][form] = edit;
        }
    }
    outer->addWidget(frame, 1, 0, 1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_btnRestore = new QPushButton(this);
    m_btnRestore->setObjectName(QStringLiteral("btnRestoreDefaults"));
    m_btnRestore->setProperty("style", QStringLiteral("btnBlank"));
    bottom->addWidget(m_btnRestore);
    outer->addLayout(bottom, 2, 0, 1, 2);
    retranslate();
    // Wires on_btnRestoreDefaults_clicked through the button's object name "btnRestoreDefaults",
    // so it must run after the button exists.
    QMetaObject::connectSlotsByName(this);
}

TSolfegeSyllablesForm::~TSolfegeSyllablesForm() = default;

void TSolfegeSyllablesForm::retranslate()
{
    setWindowTitle(solfegeformimpl::formText("Solfege Syllable Names"));
    m_caption->setText(solfegeformimpl::formText("Syllable Names"));
    m_btnRestore->setText(solfegeformimpl::formText("Restore Defaults"));
}

QLineEdit *TSolfegeSyllablesForm::edit(int degree, int form) const
{
    // Out-of-range arguments return null instead of indexing past the 7×3 array.
    if (degree < 1 || degree > 7 || form < 0 || form > 2)
        return nullptr;
    return m_edits[degree - 1][form];
}

void TSolfegeSyllablesForm::setSyllables(const TSolfegeSyllables &syllables)
{
    m_syllables = syllables;
}

// Runs a fresh form on a copy of the caller's set. The QPointer becomes null if the form is
// destroyed during exec; the method then returns false and the caller's set is untouched.
bool TSolfegeSyllablesForm::editSyllables(TSolfegeSyllables &syllables, QWidget *parent)
{
    QPointer<TSolfegeSyllablesForm> form = new TSolfegeSyllablesForm(parent);
    form->setSyllables(syllables);
    form->loadEdits();
    form->exec();
    if (!form)
        return false;
    // Only the table chosen by the caller's flag is compared. If that table is unchanged, the
    // caller keeps its whole set, even when Restore Defaults altered the other table.
    const bool movable = syllables.usesMovableTable();
    const bool changed = !syllables.sameSyllables(form->syllables(), movable);
    if (changed)
        syllables = form->syllables();
    // deleteLater rather than delete, because the form has only just left its own event loop.
    form->deleteLater();
    return changed;
}

void TSolfegeSyllablesForm::loadEdits()
{
    // The flag is read from m_syllables on each call, so a reload after setDefaults follows the
    // reset set.
    const bool movable = m_syllables.usesMovableTable();
    for (int degree = 1; degree <= 7; ++degree)
        for (int form = 0; form < 3; ++form)
            if (QLineEdit *box = m_edits[degree - 1][form])
                box->setText(m_syllables.syllable(movable, degree, TSolfegeSyllables::Form(form)));
}

QString TSolfegeSyllablesForm::storeEdits()
{
    const bool movable = m_syllables.usesMovableTable();
    bool empty = false;
    for (int degree = 1; degree <= 7; ++degree) {
        for (int form = 0; form < 3; ++form) {
            const QLineEdit *box = m_edits[degree - 1][form];
            if (!box)
                continue;
            const QString text = box->text().trimmed();
            // An empty box does not stop the loop: every box, the empty ones included, is written
            // into m_syllables before the message is returned.
            empty = empty || text.isEmpty();
            m_syllables.setSyllable(movable, degree, TSolfegeSyllables::Form(form), text);
        }
    }
    return empty ? tr("You must put text into all of the boxes.") : QString();
}

void TSolfegeSyllablesForm::on_btnRestoreDefaults_clicked()
{
    // Resets the whole set; loadEdits then shows only the table the flag selects.
    m_syllables.setDefaults();
    loadEdits();
}

void TSolfegeSyllablesForm::closeEvent(QCloseEvent *event)
{
    // Storing happens on every close attempt, so a refused close still leaves the partial edits in
    // m_syllables.
    const QString message = storeEdits();
    if (!message.isEmpty()) {
        showWarning(message);
        event->ignore();
        return;
    }
    TVelnorForm::closeEvent(event);
}
