#include "sound/mediasource.h"

TMediaSource::TMediaSource(Kind kind, QObject *parent) : QObject(parent), m_kind(kind) {}

TMediaSource::~TMediaSource() = default;

QString TMediaSource::open()
{
    m_resultCode = m_open ? 26 : 0;
    m_open = true;
    return QString();
}

void TMediaSource::rewind() {}
