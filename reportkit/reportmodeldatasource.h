#pragma once
// Serves the rows of an item model the application registered in the definition (or the owner set)
// as records and its columns as fields. Opening reads nothing: it asks the application, through
// updateRequest, to fill the model for the evaluated request text. With useModelRoles the
// field items bound to it take font, alignment and colours from the model's roles 6 to 9.
#include "reportkit/reportdatasource.h"

#include <QAbstractItemModel>
#include <QPointer>

class RKReportItemModelDataSource : public RKReportDataSource
{
    Q_OBJECT
public:
    explicit RKReportItemModelDataSource(QObject *parent = nullptr);

    int rowCount() const override;
    int columnCount() const override;
    // False when the definition holds no model under "modelID".
    bool read(RKReportXMLReader *reader) override;
    bool write(RKReportXMLWriter *writer) const override;
    bool open() override;
    bool close() override;
    bool first() override;
    bool last() override;
    bool next() override;
    bool previous() override;
    bool hasNext() override;
    bool seek(int row) override;
    int size() const override { return rowCount(); }
    bool update() override;
    QVariant value(const QString &column, bool *ok = nullptr, int role = -1) const override;
    QVariant value(int column, bool *ok = nullptr, int role = -1) const override;
    bool isValid() const override;
    void evaluate(RKReportEvaluator *evaluator) override;
    QString columnName(int column) const override;
    QString columnTitle(int column) const override;
    QString rowTitle(int row) const override;
    QString columnToolTip(int column) const override;
    int columnIndexByName(const QString &name) const override;

    // True with a model; otherwise reports "Item model not found..." and fails.
    virtual bool checkModel();
    void setModel(QAbstractItemModel *model) { m_model = model; }
    QAbstractItemModel *model() const { return m_model; }
    void setModelID(const QString &id) { m_modelID = id; }
    QString modelID() const { return m_modelID; }
    QString evaluatedSpec() const { return m_evaluatedSpec; }

private:
    QPointer<QAbstractItemModel> m_model;
    QString m_modelID;
    QString m_evaluatedSpec;
};
