/*
 * Reads the attributes of an "lti" XML element into launch parameters and compares two parameter
 * sets field by field. parse overwrites only the fields whose attributes are present, so readXml
 * starts from a default-built object to get a fresh set.
 */
#include "core/ltilaunchparams.h"

#include <QDomDocument>
#include <QDomElement>

namespace ltilaunch_detail {
// Integers in decimal text: 0 false, any other number true, anything else false.
bool flagOf(const QString &text)
{
    // " 1 " is trimmed to "1" and gives true, "2" gives true, while "0", "yes" and "" give false.
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok, 10);
    return ok && value != 0;
}
} // namespace ltilaunch_detail

void TLtiLaunchParams::parse(const QString &xml)
{
    // Cleared before either early return, so unparsable text or a different root element leaves
    // the link absent.
    m_hasResourceLink = false;
    QDomDocument doc;
    if (!doc.setContent(xml))
        return;
    const QDomElement lti = doc.documentElement();
    if (lti.tagName() != QLatin1String("lti"))
        return;
    // An absent attribute keeps the field's earlier value, such as the defaults true for
    // m_resourceGlobal and m_attemptLimits.
    auto text = [&lti](const char *name, QString &field) {
        if (lti.hasAttribute(QLatin1String(name)))
            field = lti.attribute(QLatin1String(name));
    };
    auto flag = [&lti](const char *name, bool &field) {
        if (lti.hasAttribute(QLatin1String(name)))
            field = ltilaunch_detail::flagOf(lti.attribute(QLatin1String(name)));
    };
    // The attribute's presence alone marks the link present, even when its value is empty.
    if (lti.hasAttribute(QStringLiteral("resource_link_id"))) {
        m_resourceLinkId = lti.attribute(QStringLiteral("resource_link_id"));
        m_hasResourceLink = true;
    }
    text("custom_copy_resource_link_id", m_copyResourceLinkId);
    text("resource_link_title", m_resourceLinkTitle);
    flag("custom_resource_global", m_resourceGlobal);
    flag("custom_resource_task", m_resourceTask);
    flag("custom_resource_assessment", m_resourceAssessment);
    text("custom_lms_name", m_lmsName);
    text("custom_role_name", m_roleName);
    // Only the attribute's presence counts and its value is ignored. parse never sets this flag
    // back to false.
    if (lti.hasAttribute(QStringLiteral("lis_result_sourcedid")))
        m_hasResultSource = true;
    flag("custom_edit_classes", m_editClasses);
    flag("custom_sonadeck", m_sonadeck);
    flag("custom_attempt_limits", m_attemptLimits);
}

void TLtiLaunchParams::readXml(TLtiLaunchParams &params, const QString &xml)
{
    params = TLtiLaunchParams();
    params.parse(xml);
}

bool TLtiLaunchParams::operator==(const TLtiLaunchParams &o) const
{
    // m_copyResourceLinkId takes part here although no getter exposes it.
    return m_hasResourceLink == o.m_hasResourceLink && m_resourceGlobal == o.m_resourceGlobal
           && m_resourceTask == o.m_resourceTask && m_resourceAssessment == o.m_resourceAssessment
           && m_hasResultSource == o.m_hasResultSource && m_editClasses == o.m_editClasses
           && m_sonadeck == o.m_sonadeck && m_attemptLimits == o.m_attemptLimits
           && m_resourceLinkId == o.m_resourceLinkId && m_resourceLinkTitle == o.m_resourceLinkTitle
           && m_copyResourceLinkId == o.m_copyResourceLinkId && m_lmsName == o.m_lmsName
           && m_roleName == o.m_roleName;
}
