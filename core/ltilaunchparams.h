#pragma once
// Parameters of a learning-platform (LTI) launch, delivered by the cloud's start reply as a small XML
// document whose element "lti" carries them as attributes.
#include <QString>

class TLtiLaunchParams
{
public:
    TLtiLaunchParams() = default;

    // Reads a launch element; fields the text does not supply keep their values, and the link is
    // marked absent unless the text names one. Bad XML or another element changes nothing else.
    void parse(const QString &xml);
    // Resets every parameter to its default, then parses.
    static void readXml(TLtiLaunchParams &params, const QString &xml);

    bool hasResourceLink() const { return m_hasResourceLink; }
    bool isResourceGlobal() const { return m_resourceGlobal; }
    bool isResourceTask() const { return m_resourceTask; }
    bool isResourceAssessment() const { return m_resourceAssessment; }
    bool hasResultSource() const { return m_hasResultSource; }
    bool canEditClasses() const { return m_editClasses; }
    bool isSonadeck() const { return m_sonadeck; }
    bool hasAttemptLimits() const { return m_attemptLimits; }
    const QString &resourceLinkId() const { return m_resourceLinkId; }
    const QString &resourceLinkTitle() const { return m_resourceLinkTitle; }
    const QString &lmsName() const { return m_lmsName; }
    const QString &roleName() const { return m_roleName; }

    bool operator==(const TLtiLaunchParams &other) const;
    bool operator!=(const TLtiLaunchParams &other) const { return !(*this == other); }

private:
    bool m_hasResourceLink = false;
    bool m_resourceGlobal = true;
    bool m_resourceTask = false;
    bool m_resourceAssessment = false;
    bool m_hasResultSource = false;
    bool m_editClasses = false;
    bool m_sonadeck = false;
    bool m_attemptLimits = true;
    QString m_resourceLinkId;
    QString m_resourceLinkTitle;
    QString m_copyResourceLinkId;
    QString m_lmsName;
    QString m_roleName;
};
