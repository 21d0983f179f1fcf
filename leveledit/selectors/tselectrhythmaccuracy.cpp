/*
 * A group box holding one combo box for tapping accuracy, with six entries. The first five name
 * durations in UK or US terms, chosen by the program's langRhythm setting, and the sixth refers to
 * the extract. The choice is exchanged as the combo index. accuracyText gives the untranslated
 * text for an index.
 */
#include "leveledit/selectors/tselectrhythmaccuracy.h"

#include "core/programsettings.h"
#include "uiwidgets/tcombobox.h"

#include <QCoreApplication>
#include <QHBoxLayout>

namespace rhythmaccuracyimpl {

// Both tables name the same choice at each index, so only the wording changes between them.
const char *const usTexts[6] = {QT_TRANSLATE_NOOP("TSelectRhythmAccuracy", "32nd note"),
                                QT_TRANSLATE_NOOP("TSelectRhythmAccuracy", "dotted 32nd note"),
                                QT_TRANSLATE_NOOP("TSelectRhythmAccuracy", "16th note"),
                                QT_TRANSLATE_NOOP("TSelectRhythmAccuracy", "dotted 16th note"),
                                QT_TRANSLATE_NOOP("TSelectRhythmAccuracy", "8th note"),
                                QT_TRANSLATE_NOOP("TSelectRhythmAccuracy", "Half extract's smallest rhythmic value")};
const char *const ukTexts[6] = {QT_TRANSLATE_NOOP("TSelectRhythmAccuracy", "demi semi quaver"),
                                QT_TRANSLATE_NOOP("TSelectRhythmAccuracy", "dotted demi semi quaver"),
                                QT_TRANSLATE_NOOP("TSelectRhythmAccuracy", "semi quaver"),
                                QT_TRANSLATE_NOOP("TSelectRhythmAccuracy", "dotted semi quaver"),
                                QT_TRANSLATE_NOOP("TSelectRhythmAccuracy", "quaver"),
                                QT_TRANSLATE_NOOP("TSelectRhythmAccuracy", "Half extract's smallest rhythmic value")};

const char *entry(int index)
{
    // Returns null outside 0 to 5. The UK table is used only when settings exist and langRhythm is
    // 0, so without settings the US names are used.
    if (index < 0 || index > 5)
        return nullptr;
    const TProgramSettings *settings = TProgramSettings::instance();
    const bool uk = settings && settings->langRhythm == 0;
    return uk ? ukTexts[index] : usTexts[index];
}

} // namespace rhythmaccuracyimpl

TSelectRhythmAccuracy::TSelectRhythmAccuracy(QWidget *parent) : QGroupBox(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("formSelectRhythmAccuracy"));
    setTitle(QCoreApplication::translate("formSelectRhythmAccuracy", "Tapping Accuracy"));
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_combo = new TComboBox(this);
    m_combo->setObjectName(QStringLiteral("accuracy"));
    m_combo->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    row->addWidget(m_combo);
    m_combo->clear();
    // The texts are translated once, when the box is built. A later change of langRhythm or of
    // language therefore shows only in a newly built box.
    for (int i = 0; i < 6; ++i)
        m_combo->addItem(QCoreApplication::translate("TSelectRhythmAccuracy", rhythmaccuracyimpl::entry(i)));
}

TSelectRhythmAccuracy::~TSelectRhythmAccuracy() = default;

void TSelectRhythmAccuracy::setAccuracy(int index)
{
    // An out-of-range index gives -1, an empty selection, which accuracy then returns.
    m_combo->setCurrentIndex(index >= 0 && index < m_combo->count() ? index : -1);
}

int TSelectRhythmAccuracy::accuracy() const
{
    return m_combo->currentIndex();
}

QString TSelectRhythmAccuracy::accuracyText(int index)
{
    const char *text = rhythmaccuracyimpl::entry(index);
    // Returns the untranslated source text from the table the current setting picks, or an empty
    // string for indexes outside 0 to 5.
    return text ? QString::fromLatin1(text) : QString();
}
