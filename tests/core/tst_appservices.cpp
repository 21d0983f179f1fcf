/*
 * Tests the application-wide services: parsing version strings, the build version singleton and
 * its user agent, reading launch parameters from an XML element's attributes, and the translation
 * system with a replaceable program translator. Each `_data` slot feeds table rows to the test
 * slot of the same name. Singletons are destroyed around their cases so that settings and
 * translators set here reach a fresh instance.
 */
#include "core/i18nsystem.h"
#include "core/ltilaunchparams.h"
#include "core/programversion.h"
#include "core/programsettings.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {
// Translator stub that answers one context and source pair. It lets the lookup path be checked
// without loading a translation file.
class GermanWords : public QTranslator
{
public:
    // QTreanslator reports itself empty when no data was loaded, so this override makes the
    // data-less stub look loaded.
    bool isEmpty() const override { return false; }
    // Only context and source are matched; the disambiguation and the plural count are ignored.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArray(context) == "c_chord.chord_name" && QByteArray(source) == "Major")
            return QStringLiteral("Dur");
        // A null string means "no translation", so the lookup falls through to the next translator
        // or to the source text.
        return QString();
    }
};
} // namespace

class AppServicesTest : public QObject
{
    Q_OBJECT
private slots:
    void versionNumbers_data()
    {
        // parseVersion always yields four numbers. Missing parts are padded with 0 and parts past
        // the fourth are dropped. Blanks around a number are tolerated, and an empty or
        // non-numeric part reads as 0.
        QTest::addColumn<QString>("version");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("5.1") << "5.1" << QList<int>{5, 1, 0, 0};
        QTest::newRow("five parts") << "5.1.2.3.4" << QList<int>{5, 1, 2, 3};
        QTest::newRow("blanks") << " 5 . 1 " << QList<int>{5, 1, 0, 0};
        QTest::newRow("empty part") << "5..3" << QList<int>{5, 0, 3, 0};
        QTest::newRow("text") << "5.x" << QList<int>{5, 0, 0, 0};
        QTest::newRow("empty") << "" << QList<int>{0, 0, 0, 0};
    }
    void versionNumbers()
    {
        QFETCH(QString, version);
        QFETCH(QList<int>, numbers);
        const auto parsed = TProgramVersion::parseVersion(version);
        QCOMPARE((QList<int>{parsed[0], parsed[1], parsed[2], parsed[3]}), numbers);
    }

    void buildVersionAndUserAgent()
    {
        // The app number is set before the singleton is destroyed and rebuilt, so the new instance
        // reads it; with 2 the flavour is expected to be "cloud".
        TProgramSettings::instance()->setAppNum(2);
        TProgramVersion::destroyInstance();
        TProgramVersion *v = TProgramVersion::instance();
        QCOMPARE(v->shortVersion(), QString(VELNOR_PROGRAM_VERSION));
        QCOMPARE(v->copyright(), QString(VELNOR_COPYRIGHT));
        QCOMPARE(v->majorVersion(), 5);
        QCOMPARE(TProgramVersion::flavour(), QString("cloud"));
        QCOMPARE(v->userAgent(), QString("TheorantCloud/%1 (%2)").arg(VELNOR_PROGRAM_VERSION, QSysInfo::prettyProductName()));
        // The same address on both calls shows that userAgent returns a stored string for the
        // instance rather than building a new one per call.
        QCOMPARE(&v->userAgent(), &TProgramVersion::instance()->userAgent());
        // Empty version arguments still give a well-formed agent with an empty version.
        TProgramVersion empty{QString(), QString()};
        QVERIFY(empty.userAgent().startsWith("TheorantCloud/ ("));
    }

    void ltiParse()
    {
        // A default-constructed object already reports a global resource and attempt limits before
        // any parse.
        TLtiLaunchParams p;
        QVERIFY(p.isResourceGlobal());
        QVERIFY(p.hasAttemptLimits());
        // "yes" for edit classes reads as false, so only some exact value counts as true. An empty
        // sourcedid still counts as present, and attempt limits "0" turns the limits off.
        p.parse("<lti resource_link_id=\"r9\" resource_link_title=\"Quiz\" custom_lms_name=\"Campus\" "
                "custom_resource_assessment=\"1\" custom_edit_classes=\"yes\" lis_result_sourcedid=\"\" "
                "custom_attempt_limits=\"0\" custom_role_name=\"Learner\" custom_sonadeck=\"2\"/>");
        QVERIFY(p.hasResourceLink());
        QCOMPARE(p.resourceLinkId(), QString("r9"));
        QCOMPARE(p.resourceLinkTitle(), QString("Quiz"));
        QCOMPARE(p.lmsName(), QString("Campus"));
        QCOMPARE(p.roleName(), QString("Learner"));
        QVERIFY(p.isResourceAssessment());
        QVERIFY(!p.canEditClasses());
        QVERIFY(p.hasResultSource());
        QVERIFY(!p.hasAttemptLimits());
        QVERIFY(p.isSonadeck());
        QVERIFY(p.isResourceGlobal());

        p.parse(QString()); // an empty text keeps everything but the link mark
        QVERIFY(!p.hasResourceLink());
        QCOMPARE(p.resourceLinkTitle(), QString("Quiz"));
        QVERIFY(p.hasResultSource());
        // A root element other than lti sets no resource link.
        p.parse("<other resource_link_id=\"x\"/>");
        QVERIFY(!p.hasResourceLink());
        // Truncated XML leaves the earlier values in place.
        p.parse("<lti resource_link_id=");
        QCOMPARE(p.resourceLinkId(), QString("r9"));

        // Unlike parse, readXml clears every field the element does not carry, so the title and
        // the result source are reset.
        TLtiLaunchParams::readXml(p, "<lti custom_lms_name=\"Other\"/>");
        QCOMPARE(p.lmsName(), QString("Other"));
        QVERIFY(p.resourceLinkTitle().isEmpty());
        QVERIFY(!p.hasResultSource());
    }

    void translatorLookup()
    {
        Ti18nSystem *i18n = Ti18nSystem::instance();
        QCOMPARE(Ti18nSystem::instance(), i18n);
        QCOMPARE(i18n->currentLanguage(), QString("en_US"));
        QVERIFY(i18n->translation("c_chord.chord_name", "Major").isNull());
        // Once installed, the program translator answers both through translation() and through
        // QCoreApplication::translate.
        i18n->setProgramTranslator(std::make_unique<GermanWords>());
        QCOMPARE(i18n->translation("c_chord.chord_name", "Major"), QString("Dur"));
        QVERIFY(i18n->translation("c_chord.chord_name", "Minor").isNull());
        QCOMPARE(QCoreApplication::translate("c_chord.chord_name", "Major"), QString("Dur")); // installed
        QVERIFY(!i18n->setLanguage("xx_YY")); // no such translation resource: nothing changes
        QCOMPARE(i18n->currentLanguage(), QString("en_US"));
        QCOMPARE(QCoreApplication::translate("c_chord.chord_name", "Major"), QString("Dur"));
        // Switching to the source language removes the program translator, so the source text
        // comes back.
        QVERIFY(i18n->setLanguage("en_US")); // the source language needs no file
        QVERIFY(i18n->programTranslator() == nullptr);
        QCOMPARE(QCoreApplication::translate("c_chord.chord_name", "Major"), QString("Major"));
        // Destroyed so that later cases do not inherit the language or the translator.
        Ti18nSystem::destroyInstance();
    }
};

VELNOR_TEST_CLASS(AppServicesTest);
#include "tst_appservices.moc"
