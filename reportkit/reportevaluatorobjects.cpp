// The evaluator's work on report objects: item values, print decisions, variable inputs and group
// break values.
#include "reportkit/reportevaluator.h"

#include "reportkit/report.h"
#include "reportkit/reportbarcodeitem.h"
#include "reportkit/reportdatasource.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportdirector.h"
#include "reportkit/reportgraphitem.h"
#include "reportkit/reportgroup.h"
#include "reportkit/reportimageitem.h"
#include "reportkit/reportlabelitem.h"
#include "reportkit/reportsection.h"
#include "reportkit/reporttextitem.h"
#include "reportkit/reportutils.h"
#include "reportkit/reportvariable.h"

#include <QDate>
#include <QFile>
#include <QFont>
#include <QTextDocument>

// The item caches the binding of its first successful plain read, so later rows read the column
// directly. For example, "orders.total" is first resolved in full, and its source, column index
// and role are stored; each later row calls value() on that binding with no parsing.
bool RKReportEvaluator::evaluateCachedDataSourceValue(const QString &reference, QVariant &result, RKReportItem *item)
{
    RKReportItemData *d = item->itemData();
    // Sources report failures through ok; a read that says nothing succeeded.
    bool ok = true;
    // Both a source and a non-negative column are needed. A reference that ended in a data source
    // function leaves the source null and the column -1, so it is resolved in full on every call.
    if (d->lookupSource && d->lookupColumn >= 0) {
        result = d->lookupSource->value(d->lookupColumn, &ok, d->lookupRole);
    } else {
        ok = evaluateDataSourceValue(reference, result);
        // A row number in the reference moves the source: such a reference is read in full each time.
        if (ok && !reference.contains(QLatin1Char(','))) {
            d->lookupSource = m_lastDataSource;
            // Without a source the column is stored as -1, so the cached path at the top stays
            // closed.
            d->lookupColumn = m_lastDataSource ? m_lastColumnIndex : -1;
            d->lookupRole = m_lastRole;
        }
    }
    // Model roles are only applied after a successful read, so a failed row keeps the previous
    // row's look.
    if (ok)
        applyModelRoles(item);
    return ok;
}

// Styles a label or field item from the model roles of its cached column. This only happens when
// the source asks for model roles; other item types and unbound items are left as they are.
void RKReportEvaluator::applyModelRoles(RKReportItem *item)
{
    RKReportItemData *d = item->itemData();
    RKReportDataSource *source = d->lookupSource;
    if (!source || d->lookupColumn < 0 || !source->useModelRoles())
        return;
    if (item->itemType() != RKReportItem::LabelItem && item->itemType() != RKReportItem::FieldItem)
        return;
    auto *label = static_cast<RKReportLabelItem *>(item);
    // The format is restored first, so a role that gives no value on this row does not keep the
    // previous row's font, colours or alignment.
    label->restoreFormat();
    for (int role : source->modelRoles()) {
        bool ok = true;
        const QVariant value = source->value(d->lookupColumn, &ok, role);
        // A role the source cannot read, or one with no value, leaves that part of the restored
        // format unchanged.
        if (!ok || !value.isValid())
            continue;
        switch (role) {
        case Qt::FontRole:
            label->font() = value.value<QFont>();
            break;
        case Qt::TextAlignmentRole: {
            bool isInt = false;
            const int alignment = value.toInt(&isInt);
            // An alignment that is not an integer becomes 0 rather than whatever toInt() produced.
            label->setAlignment(isInt ? alignment : 0);
            break;
        }
        case Qt::BackgroundRole:
            label->setBackColor(value.value<QColor>());
            break;
        case Qt::ForegroundRole:
            label->setForeColor(value.value<QColor>());
            break;
        default:
            break;
        }
    }
}

bool RKReportEvaluator::evaluateItem(RKReportItem *item)
{
    if (!item)
        return false;
    RKReportItemData *d = item->itemData();
    const QString source = item->text();
    if (source.isEmpty())
        return false;
    bool result = false;
    switch (d->resource) {
    case RKReportItem::DataSourceResource: {
        // The read starts from the current value because a closed source succeeds without touching
        // it; the item then keeps its previous value.
        QVariant value = d->value();
        result = evaluateCachedDataSourceValue(source, value, item);
        if (result)
            d->setValue(value);
        break;
    }
    case RKReportItem::ParameterResource:
        result = true;
        // A parameter is read again only until it is resolved. A string with no references to
        // expand, or a value that is not a string, is resolved at once. A string whose text
        // changes during expansion is expanded again on every call, so its references follow the
        // row.
        if (!d->resolved) {
            QVariant value = getParameterValue(source);
            if (value.type() == QVariant::String) {
                QString text = value.toString();
                const QString before = text;
                for (int kind : {DataSourceReference, ParameterReference, VariableReference})
                    evaluateTokens(text, kind);
                if (text == before)
                    d->resolved = true;
                value = text;
            } else {
                d->resolved = true;
            }
            d->setValue(value);
        }
        break;
    case RKReportItem::VariableResource:
        d->setValue(getVariableValue(source));
        result = true;
        break;
    case RKReportItem::SystemVariableResource:
        d->setValue(getSystemValue(source));
        result = true;
        break;
    case RKReportItem::ExpressionResource: {
        // References go into the code as escaped data; the code then runs.
        QString code = source;
        result = evaluateScriptTags(code);
        for (int kind : {DataSourceReference, ParameterReference, VariableReference, FieldReference})
            if (!replaceReferences(code, kind, true))
                result = false;
        if (result) {
            QVariant value;
            // After a script error the item's value is the error text; after an undefined result
            // it is an empty QVariant.
            result = evaluateScript(code, value);
            d->setValue(value);
        }
        break;
    }
    case RKReportItem::TemplateResource: {
        QString text = source;
        result = evaluate(text);
        // The expanded text is stored even when evaluation fails. A stopped template's message
        // therefore becomes the value.
        d->setValue(text);
        break;
    }
    default:
        return false;
    }
    // Every path that reaches this point reformats field items and clears the computed size,
    // failed evaluations included. The item is then measured again with its new value.
    if (item->itemType() == RKReportItem::FieldItem)
        static_cast<RKReportFieldItem *>(item)->formatValue();
    d->realSizeComputed = false;
    return result;
}

bool RKReportEvaluator::evaluateVariable(RKReportVariable *variable)
{
    if (!variable)
        return false;
    const QString expression = variable->expression();
    RKReportDataSource *current = m_director ? m_director->currentDataSource() : nullptr;
    QVariant input;
    bool fromCurrent = true;
    bool ok = false;
    if (expression.contains(QLatin1String("<%"))) {
        QString text = expression;
        ok = evaluate(text);
        // A "<%" expression is expanded as a template and taken as a number. Text that is not
        // numeric gives 0.0.
        input = text.toDouble();
    } else {
        ok = evaluateDataSourceValue(expression, input);
        if (ok) {
            // A data source function leaves no source, so the variable keeps the source it had
            // before. fromCurrent then compares that older source with the director's current one.
            if (m_lastDataSource)
                variable->setDataSource(m_lastDataSource);
            fromCurrent = variable->dataSource() == current;
        }
    }
    if (!ok)
        return false;
    // With this option, a variable bound to a source other than the current one is skipped but
    // still reports success. Script-based variables always count as current.
    if (m_reportDef && m_reportDef->options().updateOnlyCurrentDataSourceVariables() && !fromCurrent)
        return true;
    variable->update(input, RKReportVariable::TakeRow);
    return true;
}

bool RKReportEvaluator::evaluateGroupExpression(RKReportGroup *group)
{
    if (!group)
        return false;
    const QString expression = group->groupExp();
    if (expression.contains(QLatin1String("<%"))) {
        QString copy = expression;
        const bool ok = evaluate(copy);
        // The group gets the expanded text even when the template fails. That failure is the only
        // way this method returns false.
        group->checkValue(copy);
        return ok;
    }
    // A date part of a column: "$WEEK{orders.shipped}" reads "orders.shipped" and breaks on its
    // week number.
    static const char *const kPrefixes[] = {"$YEAR{", "$MONTH{", "$WEEK{", "$DAY{"};
    int part = -1;
    for (int i = 0; i < 4; ++i)
        if (expression.startsWith(QLatin1String(kPrefixes[i]))) {
            part = i;
            break;
        }
    QVariant value;
    bool ok = false;
    if (part >= 0) {
        const int open = expression.indexOf(QLatin1Char('{'));
        // The reference is the text between the first "{" and the next "}". Without a closing
        // brace it runs to the end of the expression.
        const int close = expression.indexOf(QLatin1Char('}'), open + 1);
        ok = evaluateDataSourceValue(expression.mid(open + 1, close < 0 ? -1 : close - open - 1), value);
        if (ok) {
            QDate date = value.toDate();
            // A value that is not already a date is parsed as ISO text. If that fails too, the
            // date stays invalid and the year is written as 0.
            if (!date.isValid())
                date = QDate::fromString(value.toString(), Qt::ISODate);
            switch (part) {
            case 0:
                value = date.isValid() ? date.year() : 0;
                break;
            case 1:
                value = date.month();
                break;
            case 2:
                value = date.weekNumber();
                break;
            default:
                value = date.dayOfWeek();
                break;
            }
        }
    } else {
        ok = evaluateDataSourceValue(expression, value);
    }
    // A failed read does not fail the group; it breaks on the text "NULL".
    group->checkValue(ok ? value.toString() : QStringLiteral("NULL"));
    return true;
}

bool RKReportEvaluator::evaluatePrintWhen(const QString &condition)
{
    if (condition.isEmpty())
        return true;
    if (RKReportDirector *director = m_director) {
        const int row = director->currentRow();
        // The parity words test currentRow() directly: row 1 gives true for "%2"/"@EVEN" and false
        // for "!%2"/"@ODD", and row 2 gives the opposite.
        if (condition == QLatin1String("%2") || condition == QLatin1String("@EVEN"))
            return row % 2 != 0;
        if (condition == QLatin1String("!%2") || condition == QLatin1String("@ODD"))
            return row % 2 == 0;
        if (condition == QLatin1String("@ISFINISHED"))
            return director->isFinished();
        if (condition == QLatin1String("@ISNOTFINISHED"))
            return !director->isFinished();
        if (condition == QLatin1String("@SKIP_NEXT") || condition == QLatin1String("@NEXT")
            || condition == QLatin1String("@NEXT_TRUE") || condition == QLatin1String("@NEXT_FALSE")) {
            // All four "@NEXT" words advance the current source. Running out of rows marks the
            // director finished and hides the item.
            if (!director->nextRow(director->currentDataSource())) {
                director->setFinished(true);
                return false;
            }
            // Only "@NEXT_TRUE" refreshes the detail items and variables for the new row and
            // prints. The other words advance silently and hide.
            if (condition == QLatin1String("@NEXT_TRUE")) {
                director->updateDetailItems();
                director->updateVariables();
                return true;
            }
            return false;
        }
        if (condition == QLatin1String("@DS2")) {
            const RKReportSection *detail = director->currentDetail();
            if (!detail || detail->secondaryDataSourceID().isEmpty() || !m_reportDef)
                return false;
            const RKReportDataSource *second = m_reportDef->dataSource(detail->secondaryDataSourceID());
            return second && second->isAvailable();
        }
    }
    // Words not handled above, or any condition when there is no director, are expanded as a
    // template. A failed expansion hides the item. Text other than the four literal answers is run
    // as a script that must give true.
    QString text = condition;
    if (!evaluate(text))
        return false;
    if (text == QLatin1String("1") || text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("0") || text == QLatin1String("false"))
        return false;
    bool result = false;
    return evaluateScript(text, result) && result;
}

bool RKReportEvaluator::evaluateItemVisibility(RKReportItem *item)
{
    if (!item)
        return false;
    RKReportItemData *d = item->itemData();
    // The flag is reset on each call. printWhen and suppression are checked in that order, and
    // each can end the method early without calling afterEvaluation.
    d->printable = true;
    if (!d->printWhen.isEmpty()) {
        d->printable = evaluatePrintWhen(d->printWhen);
        if (!d->printable)
            return false;
    }
    if (item->isSuppressed()) {
        d->printable = false;
        return false;
    }
    item->afterEvaluation(this);
    // afterEvaluation() may change the flag, so it is read again here rather than assumed true.
    return d->printable;
}

bool RKReportEvaluator::evaluateTextItem(RKReportTextItem *item, QString *out)
{
    if (!item)
        return false;
    RKReportTextData *d = item->textData();
    const QString source = item->RKReportItem::text();
    QString text = d->content;
    // Reads a file in text mode as UTF-8 after expandedPath(). If the file cannot be opened, the
    // target string is left unchanged.
    const auto readFile = [](const QString &name, QString &into) {
        QFile file(expandedPath(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        into = QString::fromUtf8(file.readAll());
        return true;
    };
    switch (d->resource) {
    case RKReportItem::DataSourceResource: {
        QVariant value;
        if (evaluateDataSourceValue(source, value))
            text = value.toString();
        else
            text.clear();
        // The value is cleared; the column's text goes into the content instead.
        d->setValue(QVariant());
        break;
    }
    case RKReportItem::FileResource:
        // Only a file name containing "$" is expanded and read here. Any other name leaves the
        // text as the stored content.
        if (source.contains(QLatin1Char('$'))) {
            QString name = source;
            for (int kind : {DataSourceReference, ParameterReference, VariableReference})
                evaluateTokens(name, kind);
            if (!readFile(name, text))
                text.clear();
        }
        break;
    case RKReportItem::FileFromDataSourceResource: {
        QVariant value;
        evaluateDataSourceValue(source, value);
        const QString name = value.toString();
        // If the file named by the column cannot be read, the HTML-escaped name appears in a
        // message that is shown as the content. The method still succeeds and skips template
        // evaluation.
        if (!readFile(name, text)) {
            const QString message = QObject::tr("File not found: <i>%1</i>").arg(name.toHtmlEscaped());
            d->content = message;
            if (out)
                *out = message;
            else
                item->setContent(message);
            return true;
        }
        break;
    }
    case RKReportItem::ParameterResource:
        text = getParameterValue(source).toString();
        d->setValue(QVariant());
        break;
    case RKReportItem::InternalResource:
        if (m_director && m_director->report() && m_director->report()->document())
            text = m_director->report()->document()->toHtml();
        break;
    default:
        break;
    }
    if (d->isTemplate) {
        // A template's expansion result is ignored. The stored content is not overwritten on this
        // path, so the template source stays in place for the next row.
        evaluate(text);
        d->setValue(text);
    } else if (d->resource == RKReportItem::StaticResource && !out && text == d->content
               && !d->document->isEmpty()) {
        return true; // fixed content stays loaded
    }
    if (out) {
        *out = text;
    } else {
        if (!d->isTemplate)
            d->content = text;
        item->setContent(text);
    }
    return true;
}

bool RKReportEvaluator::evaluateImageItem(RKReportImageItem *item)
{
    if (!item)
        return false;
    RKReportItemData *d = item->itemData();
    // The previous value is captured before the new one is computed, so the picture is reloaded
    // only when needed.
    const QVariant previous = d->value();
    QVariant value;
    switch (d->resource) {
    case RKReportItem::ParameterResource:
        value = getParameterValue(item->text());
        break;
    case RKReportItem::UrlResource:
    case RKReportItem::FileResource: {
        QString text = item->text();
        evaluate(text);
        value = text;
        break;
    }
    default:
        // A failed column read stores an empty value rather than a stale one.
        if (!evaluateDataSourceValue(item->text(), value))
            value = QVariant();
        break;
    }
    d->setValue(value);
    // An invalid previous value always reloads, so an image without a value reloads on every row.
    if (!previous.isValid() || previous != value)
        return item->loadImage(this);
    return true;
}

bool RKReportEvaluator::evaluateBarcodeItem(RKReportBarcodeItem *item)
{
    if (!item)
        return false;
    RKReportItemData *d = item->itemData();
    const QVariant previous = d->value();
    const QString source = item->text();
    // Starting from the previous value lets a skipped script, or a closed source, keep the old
    // barcode.
    QVariant value = previous;
    switch (d->resource) {
    case RKReportItem::ExpressionResource: {
        QString code = source;
        bool ok = evaluateScriptTags(code);
        for (int kind : {DataSourceReference, ParameterReference, VariableReference, FieldReference})
            if (!replaceReferences(code, kind, true))
                ok = false;
        if (ok)
            evaluateScript(code, value);
        break;
    }
    case RKReportItem::TemplateResource: {
        QString text = source;
        evaluate(text);
        value = text;
        break;
    }
    case RKReportItem::ParameterResource:
        value = getParameterValue(source);
        break;
    case RKReportItem::DataSourceResource:
        evaluateDataSourceValue(source, value);
        break;
    default:
        break;
    }
    d->setValue(value);
    // The barcode is regenerated only when the value changes. The method succeeds whatever the
    // evaluation did.
    if (value != previous)
        item->generateBarcode();
    return true;
}

bool RKReportEvaluator::evaluateGraphItem(RKReportGraphItem *item)
{
    if (!item)
        return false;
    RKReportItemData *d = item->itemData();
    QVariant value = d->value();
    // A failed read keeps the previous value. That previous value is what a column graph's
    // renderer then receives.
    if (evaluateDataSourceValue(item->text(), value))
        d->setValue(value);
    if (d->resource == RKReportItem::DataSourceResource)
        item->graphData()->itemData = d->value().toString();
    return true;
}
