/*
 * The kit's default products: the source factory makes a plain RKReportSource, and the single
 * static dummy data-source factory returns null for every id.
 */
#include "reportkit/reportfactories.h"

#include "reportkit/reportsource.h"

RKReportSource *RKReportSourceFactory::createReportSource()
{
    return new RKReportSource;
}

RKReportDataSource *RKReportDummyDataSourceFactory::createCustomDataSource(const QString &)
{
    return nullptr;
}

RKReportDummyDataSourceFactory *RKReportDummyDataSourceFactory::instance()
{
    static RKReportDummyDataSourceFactory factory;
    return &factory;
}
