#pragma once
// The ids of administration forms, pages and the main window's own actions: one number space,
// shared by the form registry, the page registry and TAdminForm/TAdminPage::showAdmin.
//
// Registered forms (TAdminManager): 11, 12, 16, 21, 31, 38, 50, 51, 52, 54, 56.
// Registered pages (TAdminPageFactory): 10, 15, 17, 22, 23, 24, 26, 30, 32, 38, 39, 40, 41, 43, 44, 60, 61.
// Pages in a host form, by (id, showPage): 10/1 user settings, 13/0-2 class pages, 14/1 scoring,
// 22-24/1 course entries, 32/0 question categories, 46/0 question list (TAdminHostRegistrar).
// Handled by the main window itself: 48 and 70 to 80.
#include <qnamespace.h>

enum TAdminId : int {
    ADMIN_USER = 10,
    ADMIN_SECURITY = 11,
    ADMIN_NETWORK = 12,
    ADMIN_CLASS = 13,
    ADMIN_SCORING = 14,
    ADMIN_SYLLABUS = 15,
    ADMIN_LANG_TERM = 16,
    ADMIN_REPORT = 17,
    ADMIN_SOUND_PIC = 21,
    ADMIN_COURSE_FULL = 22,
    ADMIN_COURSE_COURSE = 23,
    ADMIN_COURSE_TEST = 24,
    ADMIN_USER_CLASS = 26,
    ADMIN_HELP = 28,
    ADMIN_CONTENT_FILE = 30,
    ADMIN_CONTENT_QUESTION = 31,
    ADMIN_CONTENT_CATEGORY = 32,
    ADMIN_TOPIC = 38,
    ADMIN_NOTATION_EDITOR = 39,
    ADMIN_WEBKIT_VIEWER = 40,
    ADMIN_TOPIC_GROUP = 41,
    ADMIN_SETTINGS = 43,
    ADMIN_SCHOOL_MESSAGES = 44,
    ADMIN_CONTENT_QUESTION_LIST = 46,
    ADMIN_SINGLE_DRILL = 48,
    EDITOR_SCALES = 50,
    EDITOR_CHORDS = 51,
    EDITOR_CONCEPTS = 52,
    EDITOR_TERMS = 54,
    EDITOR_COMPOSERS = 56,
    STUDENT_HOME_PAGE = 60,
    STUDENT_PRACTISE_PAGE = 61,
    ADMIN_CHANGE_DETAILS = 70,
    ADMIN_NOTHING = 71,
    ADMIN_LOGOUT = 72,
    ADMIN_COURSE_START = 73,
    ADMIN_TEST_START = 74,
    ADMIN_MIC_SETUP = 75,
    ADMIN_PRACTISE_START = 77,
    ADMIN_CONTENT_UPDATE = 78,
    ADMIN_COURSE_PREVIEW = 79,
    ADMIN_TEST_PREVIEW = 80,
};

// The window flags of administration windows: fixed dialogs (class pages, scoring and user settings,
// syllabus options, the modal sound dialog) and resizable ones (course entries, library categories,
// notation editor).
constexpr Qt::WindowFlags adminDialogFlags()
{
    return Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint
           | Qt::MSWindowsFixedSizeDialogHint;
}
constexpr Qt::WindowFlags adminResizableFlags()
{
    return Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowMaximizeButtonHint
           | Qt::WindowCloseButtonHint;
}
