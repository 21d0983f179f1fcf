/*
 * One process-wide registry, built on first use and shared by every caller.
 */
#include "app/shellregistry.h"

TShellRegistry &TShellRegistry::instance()
{
    static TShellRegistry registry;
    return registry;
}
