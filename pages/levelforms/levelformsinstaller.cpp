// Practice starts in the full level choice form: installed into the drill runtime when the program
// (or a test program) is loaded, before anything can start a practice.
#include "pages/levelforms/tfrmlevelsyllabuschoose.h"
#include "runtime/levelchooser.h"

namespace {

struct TLevelChooserInstaller
{
    TLevelChooserInstaller()
    {
        levelchooser::setFactory([](int syllabusNum, TDrill *drill, TLessonRunner *lessonRunner, TAppSession *session,
                                    QWidget *parent) -> QWidget * {
            return new TfrmLevelSyllabusChoose(syllabusNum, drill, lessonRunner, session, parent);
        });
    }
};

// Nothing refers to this object: the pages target is linked whole, which keeps it.
const TLevelChooserInstaller installer;

} // namespace
