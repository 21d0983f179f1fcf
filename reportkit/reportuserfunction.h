#pragma once
// An application's own function, registered in the definition under an id; every item whose "funcID"
// names it calls it on each per-row update. The kit never deletes one.
class RKReportEvaluator;
class RKReportItem;
class RKReportOutput;

class RKReportUserFunction
{
public:
    virtual ~RKReportUserFunction() = default;
    // output may be null (an update outside painting).
    virtual void update(RKReportItem *item, RKReportOutput *output, RKReportEvaluator *evaluator) = 0;

    // A free setting of the function; 2 until set.
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }

private:
    int m_mode = 2;
};
