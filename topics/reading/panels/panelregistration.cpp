// The reference panels registered by the type names that lesson pages give their object elements.
#include "runtime/panelregistry.h"
#include "topics/reading/panels/absolutepitchpanel.h"
#include "topics/reading/panels/chordpanel.h"
#include "topics/reading/panels/chordscalepanel.h"
#include "topics/reading/panels/conceptpanels.h"
#include "topics/reading/panels/harmonychordspanel.h"
#include "topics/reading/panels/instrumentkeypanel.h"
#include "topics/reading/panels/instrumentpanels.h"
#include "topics/reading/panels/polyrhythmpanel.h"
#include "topics/reading/panels/scalepanels.h"
#include "topics/reading/panels/symboltermpanels.h"

namespace {

// Factory for panels built with a parent only; the int the registry passes in is ignored.
template <class Panel>
QWidget *makePanel(int)
{
    return new Panel(nullptr);
}

// Factory for panels that take the registry's int as their duration naming.
template <class Panel>
QWidget *makeNamingPanel(int durationNaming)
{
    return new Panel(durationNaming, nullptr);
}

// Runs while this file's statics are initialized, so every type name is registered before any page
// can ask for it. ok ends false if any single registration returned false.
const bool panelsRegistered = [] {
    bool ok = true;
    ok &= panelregistry::registerPanel(QStringLiteral("absolute_pitch_info"), makePanel<TAAbsPitInfoWidget>);
    ok &= panelregistry::registerPanel(QStringLiteral("chord_info"), makePanel<TMChoInfoWidget>);
    ok &= panelregistry::registerPanel(QStringLiteral("harmony_chords_info"), makePanel<TAChoProInfoWidget>);
    ok &= panelregistry::registerPanel(QStringLiteral("choscarel_info"), makePanel<TMChoScaRelInfoWidget>);
    // Concept, polyrhythm and symbol panels are the naming panels; each gets the registry's int.
    ok &= panelregistry::registerPanel(QStringLiteral("concept_info"), makeNamingPanel<TMConInfoWidget>);
    ok &= panelregistry::registerPanel(QStringLiteral("guitar_symbol_info"), makePanel<TMGuiSymInfoWidget>);
    // The type names are the ones lesson pages use; renaming one here makes pages that give the
    // old name unable to find their panel.
    ok &= panelregistry::registerPanel(QStringLiteral("inskey_info"), makePanel<TMInsKeyInfoWidget>);
    ok &= panelregistry::registerPanel(QStringLiteral("inskno_info"), makePanel<TMInsKnoInfoWidget>);
    ok &= panelregistry::registerPanel(QStringLiteral("insrec_info"), makePanel<TMInsRecInfoWidget>);
    ok &= panelregistry::registerPanel(QStringLiteral("polrhy_info"), makeNamingPanel<TMPolRhyInfoWidget>);
    ok &= panelregistry::registerPanel(QStringLiteral("scale_info"), makePanel<TMScaInfoWidget>);
    ok &= panelregistry::registerPanel(QStringLiteral("scale_home_info"), makePanel<TMScaHomKeyInfoWidget>);
    ok &= panelregistry::registerPanel(QStringLiteral("symbol_info"), makeNamingPanel<TMSymInfoWidget>);
    ok &= panelregistry::registerPanel(QStringLiteral("term_info"), makePanel<TMTerInfoWidget>);
    return ok;
}();

} // namespace
