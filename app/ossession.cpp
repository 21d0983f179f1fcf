/*
 * Holds the out-of-line destructors and the lazily made null session, which is kept for the life
 * of the process.
 */
#include "app/ossession.h"

TOSSession::~TOSSession() = default;
TOSSessionNull::~TOSSessionNull() = default;

TOSSessionNull *TOSSessionNull::instance()
{
    static TOSSessionNull *session = new TOSSessionNull;
    return session;
}
