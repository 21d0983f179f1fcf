#include "reportkit/reportfactories.h"

RKReportDataSource *RKReportDummyDataSourceFactory::createCustomDataSource(const QString &)
{
    return nullptr;
}

RKReportDummyDataSourceFactory *RKReportDummyDataSourceFactory::instance()
{
    static RKReportDummyDataSourceFactory factory;
    return &factory;
}
