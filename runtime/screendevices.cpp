/*
 * Holds the one installed factory of screen devices and builds device objects through it; null
 * before a factory is set.
 */
#include "runtime/screendevices.h"

IScreenDevices::~IScreenDevices() = default;

namespace screendevices {
namespace {
Factory &factoryRef()
{
    static Factory factory;
    return factory;
}
} // namespace

void setFactory(Factory factory)
{
    factoryRef() = std::move(factory);
}

IScreenDevices *create(QObject *parent, QObject *owner)
{
    const Factory &factory = factoryRef();
    return factory ? factory(parent, owner) : nullptr;
}

} // namespace screendevices
