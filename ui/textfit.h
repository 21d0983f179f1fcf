#pragma once
// Texts that show whole: the windows' one rule for column header sections and date fields.
class QDateTimeEdit;
class QHeaderView;
class QWidget;

// The width a section needs to show its header text (margins, sort arrow and style included).
int headerTextWidth(const QHeaderView *header, int logicalIndex);
// Widens the section to its header text where it is narrower.
void fitSectionToHeaderText(QHeaderView *header, int logicalIndex);
// Widens each shown fixed or interactive section of a horizontal header that is narrower than its
// header text; for stretched sections that lack width the view asks for more. Content-sized sections
// are the header's own business.
void fitSectionsToHeaderTexts(QHeaderView *header);
// Makes a date or time field at least as wide as the longest text its display format gives, in the
// font and style it shows with (its drop-down arrow or buttons included).
void fitDateTimeEditToTexts(QDateTimeEdit *edit);
// Does both for every horizontal header and date or time field under `root` now, and for headers
// again whenever their texts or sections change later (a window that reloads its columns keeps the
// rule).
void keepTextsWhole(QWidget *root);
