/*
 * Edits the process-wide scale catalogue. For each scale the user sets the main and custom names,
 * the description, the enharmonic-entry flag, the tonality, the solfège base degree and the notes,
 * which are entered on a one-staff notation with a note palette and played with the play button.
 * The frame's hooks map onto TScaleList: rows and showRecord read it, storeRecord copies the
 * widgets back and flags modified scales, createRecord appends, markDeleted flags, and saveRecords
 * writes the whole list. A scale cannot be deleted while a chord-scale relation, a mode home key
 * or a level's table names it, and a reload reads those two lists again together with the scales.
 */
#include "admin/refeditors/scaleeditor.h"

#include "adminframework/adminmanager.h"
#include "admin/refeditors/staffentry.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "records/catalogue/scale.h"
#include "sound/front/audiosystem.h"
#include "soundmidi/playstring.h"
#include "sound/midiplay.h"
#include "theory/notename.h"
#include "uiwidgets/tlistwidget.h"
#include "uiwidgets/ttexteditor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

VELNOR_REGISTER_ADMIN_FORM(TfrmEditorScales, EDITOR_SCALES, 2);

// Returns a translated text naming the first level, and its syllabus, whose level definition has a
// row in one of `tables` with `column` equal to `number`; the result is empty when no table has
// one. A table whose query cannot be prepared, fails or finds no row is passed over, so a failure
// reads as unused.
QString refeditorsLevelUse(const QSqlDatabase &connection, const QStringList &tables, const QString &column, int number)
{
    // Table and column names come from the editors' own fixed lists; the number is bound.
    for (const QString &table : tables) {
        TTaskResult result;
        TSqlQuery query(connection);
        // The left join keeps a level that has no syllabus, and first 1 limits each table's query
        // to one row.
        const QString sql = QStringLiteral("select first 1 l.LEVEL_NAME, s.SYLLABUS_NAME from G_LEVEL l "
                                           "left join G_SYLLABUS s on s.SYLLABUS_NUM = l.SYLLABUS_NUM "
                                           "where l.LEVEL_DEF_NUM in (select t.LEVEL_DEF_NUM from %1 t where t.%2 = :num)")
                                .arg(table, column);
        if (!query.prepare(result, sql))
            continue;
        query.bindValue(QStringLiteral(":num"), number);
        if (query.exec(result) && query.next())
            return QCoreApplication::translate("TReferenceEditor", "the level '%1' of the syllabus '%2'")
                .arg(query.valueStringAt(0), query.valueStringAt(1));
    }
    return QString();
}

TfrmEditorScales::TfrmEditorScales(int formId, QObject *owner, QWidget *parent) : TReferenceEditor(formId, owner, parent)
{
    setObjectName(QStringLiteral("frmEditorScales"));
    list()->setObjectName(QStringLiteral("lwScales"));
    insertButton()->setObjectName(QStringLiteral("btnInsertScale"));
    deleteButton()->setObjectName(QStringLiteral("btnDeleteScale"));
    QWidget *area = detailsArea();
    area->setMinimumWidth(400);
    auto *layout = new QVBoxLayout(area);
    auto *names = new QGridLayout;
    // The label order is fixed as 0 name, 1 custom name, 2 description, 3 tonality and 4 base
    // degree, matching the text array in retranslate.
    for (QLabel *&label : m_labels)
        label = new QLabel(area);
    m_name = new QLineEdit(area);
    m_name->setObjectName(QStringLiteral("leScaleName"));
    m_userName = new QLineEdit(area);
    m_userName->setObjectName(QStringLiteral("leScaleNameUser"));
    names->addWidget(m_labels[0], 0, 0);
    names->addWidget(m_name, 0, 1);
    names->addWidget(m_labels[1], 1, 0);
    names->addWidget(m_userName, 1, 1);
    layout->addLayout(names);
    layout->addWidget(m_labels[2]);
    m_description = new TTextEdit(area);
    m_description->setObjectName(QStringLiteral("teScaleDesc"));
    m_description->setMaximumHeight(150);
    m_description->setTabChangesFocus(true);
    m_description->setAcceptRichText(false);
    layout->addWidget(m_description);
    m_enharmonic = new QCheckBox(area);
    m_enharmonic->setObjectName(QStringLiteral("cbScaleChromatic"));
    layout->addWidget(m_enharmonic);
    auto *tonality = new QGridLayout;
    m_major = new QRadioButton(area);
    m_major->setObjectName(QStringLiteral("tonMajor"));
    m_minor = new QRadioButton(area);
    m_minor->setObjectName(QStringLiteral("tonMinor"));
    m_baseDegree = new QSpinBox(area);
    m_baseDegree->setObjectName(QStringLiteral("baseDegree"));
    // The range is degrees 1 to 7, and a stored value outside it is clamped when shown. A stored
    // 0, for example, shows as 1, and storing then writes 1 and flags the scale modified.
    m_baseDegree->setRange(1, 7);
    tonality->addWidget(m_labels[3], 0, 0);
    tonality->addWidget(m_major, 0, 1);
    tonality->addWidget(m_minor, 0, 2);
    tonality->addWidget(m_labels[4], 1, 0);
    tonality->addWidget(m_baseDegree, 1, 1);
    tonality->setColumnStretch(3, 1);
    layout->addLayout(tonality);
    m_instructions = new QLabel(area);
    m_instructions->setAlignment(Qt::AlignCenter);
    m_instructions->setWordWrap(true);
    layout->addWidget(m_instructions);
    layout->addStretch(1);

    // The base constructor made a QGridLayout whose rows 0 and 1 are taken. The staff therefore
    // goes in row 2, and the palette and play button in row 3, both spanning the two columns.
    auto *grid = static_cast<QGridLayout *>(this->layout());
    m_notation = new TNotation(this);
    m_notation->setObjectName(QStringLiteral("notation"));
    m_notation->setMinimumHeight(180);
    grid->addWidget(m_notation, 2, 0, 1, 2);
    auto *bottom = new QHBoxLayout;
    m_palette = new TfrmNotePalette(this);
    m_palette->setObjectName(QStringLiteral("notePalette"));
    m_palette->setButtonLayout(TfrmNotePalette::V5AccsAll);
    m_palette->setOptions(TNotePaletteOptions(TNotePaletteOptions::DefaultMask));
    bottom->addWidget(m_palette);
    bottom->addStretch(1);
    m_play = new QToolButton(this);
    m_play->setObjectName(QStringLiteral("btnPlayVoiced"));
    m_play->setProperty("style", QStringLiteral("btnTool"));
    m_play->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(m_play);
    grid->addLayout(bottom, 3, 0, 1, 2);

    // At least 1, whatever length the catalogue reports.
    m_name->setMaxLength(qMax(1, TScale::nameMaxLength(connection())));
    refeditors::setUpStaff(m_notation, {TClefTypeClass::ctTreble});
    m_notation->setNotePalette(m_palette);
    // textEdited fires only when the user types, so the row text follows the name as it is typed
    // but not when showRecord sets it.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { setCurrentRowText(text); });
    connect(m_play, &QToolButton::clicked, this, &TfrmEditorScales::playStaff);
    resize(690, 623);
    // finishSetup fills the list and shows the first scale, so every widget that showRecord uses
    // must exist by this point; the minimum height is set after its adjustSize.
    finishSetup();
    setMinimumHeight(670);
}

TfrmEditorScales::~TfrmEditorScales()
{
    // The notation drops its palette pointer before the child widgets, the palette among them, are
    // deleted.
    m_notation->setNotePalette(nullptr);
}

void TfrmEditorScales::retranslate()
{
    const char *c = "frmEditorScales";
    retranslateFrame();
    captionLabel()->setText(QCoreApplication::translate(c, "Scale Editor"));
    // During finishSetup the editor is still loading, so the title set by the base constructor
    // stays until a later retranslate.
    if (!isLoading())
        setWindowTitle(QCoreApplication::translate(c, "Scale Editor"));
    const char *const labels[5] = {"Scale Name:", "Custom Name:", "Scale Description:", "Tonality:", "Base degree:"};
    for (int i = 0; i < 5; ++i)
        m_labels[i]->setText(QCoreApplication::translate(c, labels[i]));
    m_enharmonic->setText(QCoreApplication::translate(c, "Allow enharmonic equivalents for answer entry"));
    m_major->setText(QCoreApplication::translate(c, "Major"));
    m_minor->setText(QCoreApplication::translate(c, "Minor"));
    m_instructions->setText(QCoreApplication::translate(
        c, "NOTE: Ensure that you enter your scales as if there was a key signature with no sharps or flats."));
    m_play->setToolTip(QCoreApplication::translate(c, "Play"));
    m_play->setText(QCoreApplication::translate(c, "Play"));
}

void TfrmEditorScales::playStaff()
{
    TMidiPlayNoteList notes;
    // Only staff 0 is played, and every note gets the duration value 8.
    appendPlayString(notes, refeditors::staffPlayString(m_notation, 0), false);
    setDurationValues(notes, 8);
    TMidiPlay *player = TAudioSystem::instance()->midiPlay();
    if (!player)
        return;
    // Any playback still running is stopped first; an empty staff only stops it.
    player->stop();
    if (!notes.isEmpty())
        player->playNotes(notes);
}

TReferenceEditor::Texts TfrmEditorScales::texts() const
{
    const char *c = "TfrmEditorScales";
    return {QCoreApplication::translate(c, "We couldn't get a new scale number."),
            QCoreApplication::translate(c, "Are you sure you wish to delete the '%1' scale?"),
            QCoreApplication::translate(c, "You may not delete the scale '%1'."),
            QCoreApplication::translate(c, "We couldn't save scale details."),
            QCoreApplication::translate(c, "We couldn't commit scale details.")};
}

QList<QPair<int, QString>> TfrmEditorScales::rows() const
{
    QList<QPair<int, QString>> out;
    // The list follows the catalogue's order, so a new scale sits at the end until a save sorts
    // the catalogue by name.
    for (const TScale *scale : *TScaleList::instance())
        if (!scale->deleted)
            out.append({scale->SCALE_NUM, scale->name(0)});
    return out;
}

void TfrmEditorScales::showRecord(int number)
{
    const TScale *scale = TScaleList::instance()->findScale(number);
    // With no scale (number 0 or an unknown number), a default-constructed TScale blanks the
    // fields.
    const TScale none;
    const TScale &s = scale ? *scale : none;
    const bool editable = scale && scale->EDITABLE;
    m_name->setText(s.name(0));
    m_userName->setText(s.name(2));
    m_description->setPlainText(s.description);
    m_enharmonic->setChecked(s.ENHARMONIC_NOTE_ENTRY);
    // Any tonality other than 2 shows as major.
    m_major->setChecked(s.TONALITY != 2);
    m_minor->setChecked(s.TONALITY == 2);
    m_baseDegree->setValue(s.SOLFEGE_BASE_DEGREE);
    refeditors::setStaffPlayString(m_notation, 0, s.NOTES_MP);
    // The custom name field is not in this list, so it stays enabled even for a scale that is not
    // editable.
    for (QWidget *w : std::initializer_list<QWidget *>{m_name, m_description, m_enharmonic, m_major, m_minor,
                                                       m_baseDegree, m_palette})
        w->setEnabled(editable);
    refeditors::setStaffEditable(m_notation, editable);
}

QString TfrmEditorScales::storeRecord(int number)
{
    TScaleList *scales = TScaleList::instance();
    TScale *scale = scales->findScale(number);
    if (!scale)
        return QString();
    // Flags the scale modified whenever a comparison differs and returns that comparison, so each
    // field is tested and recorded in one call.
    auto changed = [scale](bool differs) {
        if (differs)
            scale->modified = true;
        return differs;
    };
    if (changed(m_name->text() != scale->name(0)))
        scale->setName(0, m_name->text());
    if (changed(m_userName->text() != scale->name(2)))
        scale->setName(2, m_userName->text());
    if (changed(m_description->toPlainText() != scale->description))
        scale->description = m_description->toPlainText();
    if (changed(m_enharmonic->isChecked() != scale->ENHARMONIC_NOTE_ENTRY))
        scale->ENHARMONIC_NOTE_ENTRY = m_enharmonic->isChecked();
    // Only 1 or 2 is written back. A stored tonality of 0 shows as major, stores 1 and so marks
    // the scale modified.
    const int tonality = m_minor->isChecked() ? 2 : 1;
    if (changed(tonality != scale->TONALITY))
        scale->TONALITY = tonality;
    if (changed(m_baseDegree->value() != scale->SOLFEGE_BASE_DEGREE))
        scale->SOLFEGE_BASE_DEGREE = m_baseDegree->value();
    // Notes are compared by spelling, and only for editable scales, whose staff the user can
    // change.
    if (scale->EDITABLE) {
        const QString notes = refeditors::staffPlayString(m_notation, 0);
        if (changed(!refeditors::sameSpelling(scale->NOTES_MP, notes)))
            scale->NOTES_MP = notes;
    }
    // The edited values are already in the scale when validation runs, so a refused record keeps
    // them in the catalogue while its row stays selected.
    QString problem = scale->validate(connection());
    // Checked only when validation passed; a non-negative index from duplicateNameIndex for this
    // scale's position counts as a clash.
    if (problem.isEmpty() && scales->duplicateNameIndex(scales->indexOf(scale)) >= 0)
        problem = QStringLiteral("You cannot have two scales with the same Name");
    return problem;
}

QWidget *TfrmEditorScales::mainField() const
{
    return m_name;
}

int TfrmEditorScales::newNumber(TTaskResult &result)
{
    return TScaleList::newScaleNumber(result, connection());
}

QString TfrmEditorScales::createRecord(int number)
{
    // A new scale is editable, flagged new, and named with a placeholder that insertRecord selects
    // so the user can type over it.
    auto *scale = new TScale;
    scale->SCALE_NUM = number;
    scale->setName(0, QCoreApplication::translate("TfrmEditorScales", " < NEW Scale > "));
    scale->EDITABLE = true;
    scale->newRecord = true;
    TScaleList::instance()->append(scale);
    return scale->name(0);
}

bool TfrmEditorScales::isEditable(int number) const
{
    const TScale *scale = TScaleList::instance()->findScale(number);
    return scale && scale->EDITABLE;
}

QString TfrmEditorScales::recordName(int number) const
{
    const TScale *scale = TScaleList::instance()->findScale(number);
    return scale ? scale->name(0) : QString();
}

QString TfrmEditorScales::usedBy(int number) const
{
    // Chord-scale relations and mode home keys hold the scale itself: a scale they name stays.
    const TScale *scale = TScaleList::instance()->findScale(number);
    bool related = false;
    for (const TChordScaleRelation *relation : *TChordScaleRelationList::instance())
        related = related || relation->scales.indexOf(const_cast<TScale *>(scale)) >= 0;
    for (const TScaleHomeKey *home : *TScaleHomeKeyList::instance())
        related = related || home->scale == scale || home->sourceScale == scale;
    if (related)
        return QCoreApplication::translate("TfrmEditorScales",
                                           "The scale '%1' cannot be deleted: chords or modes of the catalogue refer to it.")
            .arg(recordName(number));
    // The database's level table is checked only when nothing in memory refers to the scale.
    const QString use = refeditorsLevelUse(connection(), {QStringLiteral("L_SCALE")}, QStringLiteral("SCALE_NUM"), number);
    if (use.isEmpty())
        return QString();
    return QCoreApplication::translate("TfrmEditorScales", "The scale '%1' cannot be deleted: %2 uses it.")
        .arg(recordName(number), use);
}

void TfrmEditorScales::markDeleted(int number)
{
    // Only flagged: the scale stays in the list, and rows() hides it from then on.
    if (TScale *scale = TScaleList::instance()->findScale(number))
        scale->deleted = true;
}

bool TfrmEditorScales::hasChanges() const
{
    // Every scale in the list is asked, including those flagged deleted.
    for (const TScale *scale : *TScaleList::instance())
        if (scale->isChanged())
            return true;
    return false;
}

bool TfrmEditorScales::saveRecords(TTaskResult &result, TSqlQuery &query)
{
    return TScaleList::instance()->save(result, query);
}

void TfrmEditorScales::afterCommit(bool wrote)
{
    // Sorted only when rows were written; a close with nothing to write keeps the order.
    if (wrote)
        TScaleList::instance()->sortByName();
}

bool TfrmEditorScales::reloadCatalogue(TTaskResult &result)
{
    // The relations and home keys point at the scales: they are read again with them.
    const bool ok = TScaleList::instance()->load(result, connection())
                    && TChordScaleRelationList::instance()->load(result, connection())
                    && TScaleHomeKeyList::instance()->load(result, connection());
    fillList(0);
    return ok;
}
