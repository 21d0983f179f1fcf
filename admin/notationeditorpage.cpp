// The content authors' notation editor as the main window's page 39. Registered here, in a library that
// is linked whole, so that the registrar is never dropped by the linker.
#include "adminframework/adminpage.h"
#include "notationeditor/notationeditoruser.h"

VELNOR_REGISTER_ADMIN_PAGE(TNotationEditorUser, ADMIN_NOTATION_EDITOR, "notation",
                           QT_TRANSLATE_NOOP("TAdminPage", "Notation"));
