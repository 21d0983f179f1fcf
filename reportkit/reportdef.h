#pragma once
// The in-memory report definition: the fixed sections, the details with their groups, the group
// header and footer sections, variables, parameters, scripts, data sources and the registries of
// application objects a report refers to by name, with the options and the run's error state.
// Created without a parent and held by the facade; filled by the reader or by application code.
//
// Section order numbers: page header 1, report header 5, detail k (from 0) 150 + 100k, its group
// headers detail - 49 + i and footers detail + 49 - i (i the group's index), report footer 999995,
// page footer 999999; sorting by order gives the printing sequence.
//
// Ownership: the definition owns its sections, variables and data sources, except sources of type
// "custom" (the application's) and, when deleteDataSources is off, all sources. Registered
// application objects (models, views, user functions, renderers, factories, providers) are never
// deleted.
#include "reportkit/reporterror.h"
#include "reportkit/reportoptions.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractItemModel;
class QTableView;
class RKReportAbstractItemRendering;
class RKReportCustomDSProvider;
class RKReportDataSource;
class RKReportDataSourceFactory;
class RKReportFieldItem;
class RKReportGroup;
class RKReportItem;
class RKReportSection;
class RKReportUserFunction;
class RKReportVariable;

class RKReportDef : public QObject
{
    Q_OBJECT
public:
    explicit RKReportDef(QObject *parent = nullptr);
    // Clears everything; custom data sources survive.
    ~RKReportDef() override;

    // A new section whose parent is the definition; a subclass may make a subclass of the section.
    virtual RKReportSection *createSection();

    // The fixed sections: add replaces (and deletes) the one held, remove deletes it.
    RKReportSection *addPageHeader();
    RKReportSection *addPageFooter();
    RKReportSection *addReportHeader();
    RKReportSection *addReportFooter();
    void removePageHeader();
    void removePageFooter();
    void removeReportHeader();
    void removeReportFooter();
    RKReportSection *pageHeader() const { return m_pageHeader; }
    RKReportSection *pageFooter() const { return m_pageFooter; }
    RKReportSection *reportHeader() const { return m_reportHeader; }
    RKReportSection *reportFooter() const { return m_reportFooter; }

    // Details in report order; a new detail gets the id "Detail<n>" when it has none, and its order.
    RKReportSection *addDetail();
    // Removes and deletes a detail of this definition with its groups; nothing for any other section.
    void removeDetail(RKReportSection *detail);
    // A new innermost group of the detail.
    RKReportGroup *addGroup(RKReportSection *detail);
    RKReportSection *addGroupHeader(RKReportGroup *group);
    RKReportSection *addGroupFooter(RKReportGroup *group);
    void removeGroupHeader(RKReportGroup *group);
    void removeGroupFooter(RKReportGroup *group);
    // Removes and deletes a group of that detail with its header and footer; nothing for any other group.
    void removeGroup(RKReportSection *detail, RKReportGroup *group);
    void removeGroups(RKReportSection *detail);
    // Orders the detail's groups by level, unless two share a level.
    void sortGroups(RKReportSection *detail);
    void renumberSections();
    const QList<RKReportSection *> &details() const { return m_details; }
    const QList<RKReportSection *> &groupSections() const { return m_groupSections; }

    // Takes the variable; when one with its id is registered, that one takes over every setting of
    // the new one (which is deleted), so pointers to it stay valid.
    void addVariable(RKReportVariable *variable);
    void removeVariable(RKReportVariable *variable);
    RKReportVariable *variable(const QString &id) const { return m_variables.value(id); }
    const QHash<QString, RKReportVariable *> &variables() const { return m_variables; }
    QStringList variableNames() const { return m_variables.keys(); }

    void setParameter(const QString &name, const QVariant &value) { m_parameters.insert(name, value); }
    void addParameters(const QHash<QString, QVariant> &parameters, bool clearFirst);
    void addParameters(const QMap<QString, QVariant> &parameters, bool clearFirst);
    void setParameters(const QHash<QString, QVariant> &parameters) { m_parameters = parameters; }
    int removeParameter(const QString &name) { return m_parameters.remove(name); }
    // Invalid when there is none.
    QVariant parameter(const QString &name) const { return m_parameters.value(name); }
    const QHash<QString, QVariant> &parameters() const { return m_parameters; }
    QStringList parameterNames() const { return m_parameters.keys(); }

    // Registered under the source's id (replacing, not deleting, the one held under that id).
    void addDataSource(RKReportDataSource *source);
    void addDataSources(const QList<RKReportDataSource *> &sources);
    void setDataSources(const QHash<QString, RKReportDataSource *> &sources) { m_dataSources = sources; }
    // When a source is registered under its id: unregisters it and deletes the given source.
    void removeDataSource(RKReportDataSource *source);
    RKReportDataSource *dataSource(const QString &id) const { return m_dataSources.value(id); }
    const QHash<QString, RKReportDataSource *> &dataSources() const { return m_dataSources; }
    QStringList enabledDataSourceIDs() const;
    QStringList dataSourceIDsByOpenRole(int role) const;
    // keepCustom: sources of type "custom" stay; the others are deleted when deleteDataSources is on and
    // only unregistered otherwise. Without keepCustom every source is deleted.
    void clearDataSources(bool keepCustom);
    RKReportDataSourceFactory *dataSourceFactory() const { return m_dataSourceFactory; }
    void setDataSourceFactory(RKReportDataSourceFactory *factory) { m_dataSourceFactory = factory; }
    RKReportCustomDSProvider *customDataSourceProvider() const { return m_customDataSourceProvider; }
    void setCustomDataSourceProvider(RKReportCustomDSProvider *provider) { m_customDataSourceProvider = provider; }
    bool deleteDataSources() const { return m_deleteDataSources; }
    void setDeleteDataSources(bool on) { m_deleteDataSources = on; }

    // Scripts by id, used by "$S{id}" in script code; an empty text when absent.
    const QHash<QString, QString> &scripts() const { return m_scripts; }
    QString script(const QString &id) const { return m_scripts.value(id); }
    void addScript(const QString &id, const QString &text) { m_scripts.insert(id, text); }
    void removeScript(const QString &id) { m_scripts.remove(id); }
    void setScripts(const QHash<QString, QString> &scripts) { m_scripts = scripts; }
    const QHash<QString, QStringList> &stringLists() const { return m_stringLists; }
    void addStringList(const QString &id, const QStringList &list) { m_stringLists.insert(id, list); }
    void setStringLists(const QHash<QString, QStringList> &lists) { m_stringLists = lists; }
    const QHash<QString, QAbstractItemModel *> &itemModels() const { return m_itemModels; }
    void addItemModel(const QString &id, QAbstractItemModel *model) { m_itemModels.insert(id, model); }
    void setItemModels(const QHash<QString, QAbstractItemModel *> &models) { m_itemModels = models; }
    const QHash<QString, QTableView *> &tableViews() const { return m_tableViews; }
    void addTableView(const QString &id, QTableView *view) { m_tableViews.insert(id, view); }
    const QHash<QString, RKReportUserFunction *> &userFunctions() const { return m_userFunctions; }
    RKReportUserFunction *userFunction(const QString &id) const { return m_userFunctions.value(id); }
    void addUserFunction(const QString &id, RKReportUserFunction *function) { m_userFunctions.insert(id, function); }
    void setUserFunctions(const QHash<QString, RKReportUserFunction *> &functions) { m_userFunctions = functions; }
    // Renderers keyed by their own id.
    const QHash<QString, RKReportAbstractItemRendering *> &itemRenderers() const { return m_itemRenderers; }
    void setItemRenderers(const QHash<QString, RKReportAbstractItemRendering *> &renderers)
    {
        m_itemRenderers = renderers;
    }
    // Registers the renderer under its id, replacing (not deleting) one held under that id.
    void addItemRenderer(RKReportAbstractItemRendering *renderer);
    void addItemRenderers(const QList<RKReportAbstractItemRendering *> &renderers);

    // Field items read from the definition, and items whose content is evaluated at run time; both are
    // owned by their sections.
    const QList<RKReportFieldItem *> &fieldItems() const { return m_fieldItems; }
    void addFieldItem(RKReportFieldItem *item) { m_fieldItems.append(item); }
    const QList<RKReportItem *> &evaluatedItems() const { return m_evaluatedItems; }
    void addEvaluatedItem(RKReportItem *item) { m_evaluatedItems.append(item); }

    RKReportOptions &options() { return m_options; }
    const RKReportOptions &options() const { return m_options; }
    RKReportError &error() { return m_error; }
    const RKReportError &error() const { return m_error; }
    // The source a scan block uses when it names none.
    QString defaultDataSourceID() const { return m_defaultDataSourceID; }
    void setDefaultDataSourceID(const QString &id) { m_defaultDataSourceID = id; }
    // Given by the reader to every data source without a connection id.
    QString defaultConnectionID() const { return m_defaultConnectionID; }
    void setDefaultConnectionID(const QString &id) { m_defaultConnectionID = id; }
    // Folder of the barcode generator.
    QString zintPath() const { return m_zintPath; }
    void setZintPath(const QString &path) { m_zintPath = path; }
    void emitZintNotFound() { emit zintNotFound(); }
    // Set once the generator failed to start: later barcodes of the run do not try again.
    bool zintMissing() const { return m_zintMissing; }
    void setZintMissing(bool missing) { m_zintMissing = missing; }

    // Empties the item lists, deletes variables and sections, clears the data sources (keepCustom) and,
    // as flagged, the renderers, parameters, user functions and string lists. Scripts, item models and
    // table views stay.
    void clear(bool renderers, bool parameters, bool userFunctions, bool stringLists, bool keepCustom);
    // clear with the first four flags equal to all, keeping custom sources.
    void reset(bool all);

signals:
    // The barcode generator program could not be started.
    void zintNotFound();

private:
    RKReportSection *replaceFixedSection(RKReportSection *&place, int type, const char *id, int order);
    void removeFixedSection(RKReportSection *&place);
    void setGroupSectionOrder(RKReportGroup *group, RKReportSection *section, bool header) const;

    RKReportSection *m_pageHeader = nullptr;
    RKReportSection *m_pageFooter = nullptr;
    RKReportSection *m_reportHeader = nullptr;
    RKReportSection *m_reportFooter = nullptr;
    RKReportCustomDSProvider *m_customDataSourceProvider = nullptr;
    RKReportDataSourceFactory *m_dataSourceFactory = nullptr;
    bool m_deleteDataSources = true;
    RKReportOptions m_options;
    RKReportError m_error;
    QHash<QString, RKReportDataSource *> m_dataSources;
    QHash<QString, RKReportVariable *> m_variables;
    QHash<QString, QVariant> m_parameters;
    QHash<QString, RKReportUserFunction *> m_userFunctions;
    QHash<QString, QString> m_scripts;
    QHash<QString, RKReportAbstractItemRendering *> m_itemRenderers;
    QHash<QString, QStringList> m_stringLists;
    QHash<QString, QAbstractItemModel *> m_itemModels;
    QHash<QString, QTableView *> m_tableViews;
    QList<RKReportSection *> m_details;
    // A detail was removed since the details were last numbered: the next one added numbers them all.
    bool m_detailNumbersStale = false;
    QList<RKReportSection *> m_groupSections;
    QList<RKReportFieldItem *> m_fieldItems;
    QList<RKReportItem *> m_evaluatedItems;
    QString m_defaultDataSourceID;
    QString m_defaultConnectionID;
    QString m_zintPath;
    bool m_zintMissing = false;
};
