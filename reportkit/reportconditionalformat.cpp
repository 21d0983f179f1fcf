/*
 * Parses an item's formatting code one line at a time. parse expands references in each "tag:
 * value" line, runs "{...}" values as scripts, and passes the result to applyTag. applyTag stores
 * it in the font or colour fields and sets the flag for what was given. runAssignments reads the
 * same code separately. It takes only the lines that start with "$V{" and updates report variables
 * numerically.
 */
#include "reportkit/reportconditionalformat.h"

#include "reportkit/reportdef.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportvariable.h"

#include <QStringList>
#include <QTextStream>

namespace {

void replaceReferences(QString &text, RKReportEvaluator *evaluator)
{
    evaluator->evaluateTokens(text, RKReportEvaluator::DataSourceReference);
    evaluator->evaluateTokens(text, RKReportEvaluator::ParameterReference);
    evaluator->evaluateTokens(text, RKReportEvaluator::VariableReference);
}

} // namespace

bool RKReportConditionalFormat::parse(const QString &code, RKReportEvaluator *evaluator)
{
    QString copy = code;
    QTextStream stream(&copy, QIODevice::ReadOnly);
    bool error = false;
    int lineNumber = 0;
    QString line;
    while (stream.readLineInto(&line)) {
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1String("$V{")))
            continue;
        // Only the first two pieces are used, so in "color: a:b" the value is "a". A line with no
        // colon has an empty value and is skipped below.
        const QStringList parts = line.split(QLatin1Char(':'));
        const QString tag = parts.value(0).trimmed();
        // An empty tag records an error but does not stop the loop. m_errorText keeps only the
        // latest message, while the return value reports whether any line failed.
        if (tag.isEmpty()) {
            m_errorText = tr("Invalid tag or missing colon at line %1").arg(lineNumber);
            error = true;
        }
        QString value = parts.value(1).trimmed();
        if (evaluator)
            replaceReferences(value, evaluator);
        if (value.isEmpty())
            continue;
        // Plain text passes through unchanged. A script value is replaced by the evaluator's
        // result, and even when evaluation fails the line still reaches applyTag with whatever
        // result then holds.
        QVariant result = value;
        if (value.startsWith(QLatin1Char('{'))) {
            if (!evaluator || !evaluator->evaluateScript(value, result)) {
                m_errorText = tr("Error in script expression at line %1: %2").arg(lineNumber).arg(result.toString());
                error = true;
            }
        }
        if (!applyTag(tag, result)) {
            m_errorText = tr("Invalid tag: %1").arg(tag);
            error = true;
        }
    }
    return !error;
}

bool RKReportConditionalFormat::applyTag(const QString &tag, const QVariant &value)
{
    // Tags match in any case, so "Font-Size" equals "font-size". A value that names no colour
    // still overwrites the stored colour, but it leaves that colour's set flag as it was.
    const QString name = tag.toLower();
    const auto colorOf = [&value]() {
        QColor color;
        color.setNamedColor(value.toString());
        return color;
    };
    if (name == QLatin1String("color")) {
        m_color = colorOf();
        if (m_color.isValid())
            m_colorSet = true;
    } else if (name == QLatin1String("background-color")) {
        m_backColor = colorOf();
        if (m_backColor.isValid())
            m_backColorSet = true;
    } else if (name == QLatin1String("font-family")) {
        m_font.setFamily(value.toString());
        m_fontChanged = true;
    } else if (name == QLatin1String("font-bold")) {
        m_font.setWeight(value.toBool() ? QFont::Bold : QFont::Normal);
        m_fontChanged = true;
    } else if (name == QLatin1String("font-italic")) {
        m_font.setItalic(value.toBool());
        m_fontChanged = true;
    } else if (name == QLatin1String("font-underline")) {
        m_font.setUnderline(value.toBool());
        m_fontChanged = true;
    } else if (name == QLatin1String("font-size")) {
        const int size = value.toString().trimmed().toInt();
        if (size >= 1) {
            m_font.setPointSize(size);
            m_fontChanged = true;
        }
    } else if (name == QLatin1String("font-weight")) {
        const int weight = value.toString().trimmed().toInt();
        if (weight >= 1) {
            m_font.setWeight(std::min(weight, 99));
            m_fontChanged = true;
        }
    } else if (name == QLatin1String("font-strikeout")) {
        m_font.setStrikeOut(value.toBool());
        m_fontChanged = true;
    } else if (name == QLatin1String("letter-spacing")) {
        m_font.setLetterSpacing(QFont::PercentageSpacing, value.toString().trimmed().toInt());
        m_fontChanged = true;
    } else if (name == QLatin1String("capitalization")) {
        const int mode = value.toString().trimmed().toInt();
        // The mode is clamped to 0..4, so 7 becomes 4 and -2 becomes 0. Weights above are capped
        // at 99, and sizes or weights below 1 are ignored.
        m_font.setCapitalization(QFont::Capitalization(std::max(0, std::min(mode, 4))));
        m_fontChanged = true;
    } else {
        return false;
    }
    return true;
}

bool runAssignments(const QString &code, RKReportEvaluator *evaluator)
{
    // With no evaluator or definition nothing can be assigned, so the result is true only when
    // "$V{" appears nowhere in the code.
    if (!evaluator || !evaluator->reportDef())
        return !code.contains(QLatin1String("$V{"));
    static const char *const kOperators[] = {"+=", "-=", "/=", "*=", "="};
    QString copy = code;
    QTextStream stream(&copy, QIODevice::ReadOnly);
    QString line;
    while (stream.readLineInto(&line)) {
        if (!line.startsWith(QLatin1String("$V{")))
            continue;
        QString op;
        // The first operator in list order found anywhere in the line wins. Because compound
        // operators come before "=", "$V{a} += 2" is read as "+=".
        for (const char *candidate : kOperators) {
            if (line.contains(QLatin1String(candidate))) {
                op = QLatin1String(candidate);
                break;
            }
        }
        if (op.isEmpty())
            return false;
        const int first = line.indexOf(op);
        const QString left = line.left(first).trimmed();
        if (left.size() < 4)
            return false;
        // The name lies between "$V{" and the last character: "$V{total}" has size 9 and gives
        // mid(3, 5) = "total".
        RKReportVariable *variable = evaluator->reportDef()->variable(left.mid(3, left.size() - 4));
        if (!variable)
            return false;
        const int second = line.indexOf(op, first + op.size());
        QString right = (second < 0 ? line.mid(first + op.size())
                                    : line.mid(first + op.size(), second - first - op.size()))
                            .trimmed();
        if (right.isEmpty())
            return false;
        replaceReferences(right, evaluator);
        double result = 0;
        if (!evaluator->evaluateScript(right, result))
            continue;
        // Worked case with current value 10 and script result 4: "+=" gives 14, "-=" gives 6, "*="
        // gives 40, "/=" gives 2.5 and "=" gives 4.
        const double current = variable->value().toDouble();
        double next = result;
        if (op == QLatin1String("+="))
            next = current + result;
        else if (op == QLatin1String("-="))
            next = current - result;
        else if (op == QLatin1String("*="))
            next = current * result;
        else if (op == QLatin1String("/="))
            next = current / result;
        variable->setNumericValue(next);
    }
    return true;
}
