#pragma once
// The program's report evaluator: the kit's evaluator with the script object "velnor" loaded, whose
// functions format times and attempt outcomes in the interface language:
//
//   velnor.formatTime(68)                  "1:08"
//   velnor.formatTimes(30, 90, " / ")      "0:30 / 1:30"
//   velnor.formatAttemptResult(2, 1)       "2 - COMPLETED"
//
// The functions also stand on the script's global object, so "formatTime(68)" works as well.
#include "reportkit/reportevaluator.h"

#include <QString>

class RKReportEvaluatorVN : public RKReportEvaluator
{
public:
    RKReportEvaluatorVN();
    ~RKReportEvaluatorVN() override;

    // The script with the translated words filled in, each escaped for the string literal it stands in.
    static QString velnorScript();
    // Backslashes, quotes and line breaks escaped for a script string literal.
    static QString escapedForLiteral(const QString &text);
};
