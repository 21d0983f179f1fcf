/*
 * Serves the rows of a QAbstractItemModel, looked up by id among the definition's item models,
 * through the data source interface with a row cursor. read resolves the model once. The
 * navigation calls first check it and report an error when it is missing. next and previous clamp
 * the cursor at the ends and set the end or start flags. value reads the cell at the cursor or,
 * for some negative roles, the column header. evaluate prepares the spec text that open and update
 * send with updateRequest.
 */
#include "reportkit/reportmodeldatasource.h"

#include "reportkit/reportdef.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reporttextdatasource.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"

#include <QAbstractItemModel>

RKReportItemModelDataSource::RKReportItemModelDataSource(QObject *parent) : RKReportDataSource(parent)
{
    setDataSourceType(ModelSource);
    for (int role : {Qt::FontRole, Qt::TextAlignmentRole, Qt::BackgroundRole, Qt::ForegroundRole})
        addModelRole(role);
}

// Returns -1 without a model, as distinct from 0 for an empty one.
int RKReportItemModelDataSource::rowCount() const
{
    return m_model ? m_model->rowCount() : -1;
}

int RKReportItemModelDataSource::columnCount() const
{
    return m_model ? m_model->columnCount() : -1;
}

// The attributes are read even when the model id is unknown; in that case false is returned and
// m_model is left unchanged.
bool RKReportItemModelDataSource::read(RKReportXMLReader *reader)
{
    m_modelID = reader->attribValue(QStringLiteral("modelID"));
    if (reader->isAttrib(QStringLiteral("parentID")))
        setParentID(reader->attribValue(QStringLiteral("parentID")));
    if (reader->isAttrib(QStringLiteral("useFormatRoles")))
        setUseModelRoles(reader->attribToBool(QStringLiteral("useFormatRoles")));
    const RKReportDef *def = reader->definition();
    if (!def || !def->itemModels().contains(m_modelID))
        return false;
    m_model = def->itemModels().value(m_modelID);
    return true;
}

bool RKReportItemModelDataSource::write(RKReportXMLWriter *writer) const
{
    writer->writeAttribute(QStringLiteral("modelID"), m_modelID);
    if (useModelRoles())
        writer->writeAttribute(QStringLiteral("useFormatRoles"), QStringLiteral("true"));
    return true;
}

bool RKReportItemModelDataSource::checkModel()
{
    if (m_model)
        return true;
    reportError(tr("Item model not found. Data source ID: %1 Model ID: %2").arg(id(), m_modelID), -1);
    return false;
}

bool RKReportItemModelDataSource::open()
{
    if (!checkModel())
        return false;
    // m_evaluatedSpec is set only by evaluate, so evaluate must run before open for the emitted
    // spec to be current.
    currentRowRef() = 0;
    setOpened(true);
    emit updateRequestFKey(id(), foreignKeyValue());
    emit updateRequest(id(), m_evaluatedSpec);
    return true;
}

bool RKReportItemModelDataSource::close()
{
    if (!checkModel())
        return false;
    setOpened(false);
    eofFlag() = false;
    return true;
}

bool RKReportItemModelDataSource::first()
{
    if (!checkModel())
        return false;
    eofFlag() = false;
    currentRowRef() = 0;
    return true;
}

bool RKReportItemModelDataSource::last()
{
    if (!checkModel())
        return false;
    currentRowRef() = m_model->rowCount() - 1;
    bofFlag() = false;
    return true;
}

bool RKReportItemModelDataSource::next()
{
    if (!checkModel())
        return false;
    // Stepping past the last row goes back onto it and sets the end flag: with 3 rows at row 2,
    // row 3 fails the test, the cursor returns to 2 and next returns false. With no rows, the
    // cursor ends at -1.
    ++currentRowRef();
    if (currentRow() < m_model->rowCount()) {
        bofFlag() = false;
        return true;
    }
    currentRowRef() = m_model->rowCount() - 1;
    eofFlag() = true;
    return false;
}

bool RKReportItemModelDataSource::previous()
{
    if (!checkModel())
        return false;
    // Stepping back before row 0 leaves the cursor at 0 with the start flag set.
    --currentRowRef();
    if (currentRow() < 0) {
        currentRowRef() = 0;
        bofFlag() = true;
        return false;
    }
    return true;
}

bool RKReportItemModelDataSource::hasNext()
{
    return m_model && currentRow() < m_model->rowCount() - 1;
}

bool RKReportItemModelDataSource::seek(int row)
{
    if (!m_model || row >= m_model->rowCount())
        return false;
    currentRowRef() = row;
    return true;
}

bool RKReportItemModelDataSource::update()
{
    // Sends the request again and rewinds with first; the result of first is not part of the
    // return value.
    const bool result = RKReportDataSource::update();
    emit updateRequest(id(), m_evaluatedSpec);
    first();
    return result;
}

QVariant RKReportItemModelDataSource::value(const QString &column, bool *ok, int role) const
{
    return value(columnIndexByName(column), ok, role);
}

QVariant RKReportItemModelDataSource::value(int column, bool *ok, int role) const
{
    if (!m_model) {
        if (ok)
            *ok = false;
        return QVariant();
    }
    const QModelIndex index = m_model->index(currentRow(), column);
    // ok tells only whether the cell exists; header roles still return header data for an invalid
    // row.
    if (ok)
        *ok = index.isValid();
    // -2 prefers the header's edit role and falls back to the cell's user role. Any other negative
    // role, such as -1, reads the cell's edit role.
    switch (role) {
    case -5:
        return m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole);
    case -3:
        return m_model->headerData(column, Qt::Horizontal, Qt::DecorationRole);
    case -6:
        return m_model->headerData(column, Qt::Horizontal, Qt::ToolTipRole);
    case -4:
        return m_model->headerData(column, Qt::Horizontal, Qt::UserRole);
    case -2: {
        const QVariant header = m_model->headerData(column, Qt::Horizontal, Qt::EditRole);
        if (header.isValid() && !header.isNull())
            return header;
        return index.data(Qt::UserRole);
    }
    default:
        return index.data(role < 0 ? int(Qt::EditRole) : role);
    }
}

bool RKReportItemModelDataSource::isValid() const
{
    // Checks the first column only, so a cursor at -1 on an empty model is invalid.
    return m_model && m_model->index(currentRow(), 0).isValid();
}

void RKReportItemModelDataSource::evaluate(RKReportEvaluator *evaluator)
{
    // Copies the spec so specText keeps its tokens; without an evaluator, the spec is used
    // unexpanded.
    m_evaluatedSpec = specText();
    if (evaluator)
        evaluator->evaluateTokens(m_evaluatedSpec, RKReportEvaluator::DataSourceReference);
}

QString RKReportItemModelDataSource::columnName(int column) const
{
    return m_model ? m_model->headerData(column, Qt::Horizontal, Qt::EditRole).toString() : QString();
}

QString RKReportItemModelDataSource::columnTitle(int column) const
{
    return m_model ? m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : columnName(column);
}

QString RKReportItemModelDataSource::rowTitle(int row) const
{
    return m_model ? m_model->headerData(row, Qt::Vertical, Qt::DisplayRole).toString() : QString();
}

QString RKReportItemModelDataSource::columnToolTip(int column) const
{
    return m_model ? m_model->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString() : columnName(column);
}

int RKReportItemModelDataSource::columnIndexByName(const QString &name) const
{
    // Text after the first ':' is ignored, so "price:2" matches the header "price". Unmatched
    // names go to RKReportDelimiter::indexFromName.
    const QString key = name.section(QLatin1Char(':'), 0, 0);
    const int count = m_model ? m_model->columnCount() : 0;
    for (int i = 0; i < count; ++i)
        if (columnName(i) == key)
            return i;
    return RKReportDelimiter::indexFromName(key);
}
