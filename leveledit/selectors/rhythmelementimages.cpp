// The rhythm-element images are compiled into this library from a resource the build draws
// (tools/media, velnor_rhythmart); a static library keeps its resource only when something names it.
#include "leveledit/selectors/rhythmelements.h"

// Q_INIT_RESOURCE declares the resource's function where it is used: at global scope.
static bool velnorRegisterRhythmElementImages()
{
    Q_INIT_RESOURCE(velnor_rhythmelements);
    return true;
}

namespace rhythmelements {

void ensureImages()
{
    static const bool registered = velnorRegisterRhythmElementImages();
    Q_UNUSED(registered)
}

} // namespace rhythmelements
