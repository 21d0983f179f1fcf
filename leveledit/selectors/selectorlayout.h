#pragma once
// Small helpers the option selectors share: the resize rule applied after a part of a selector is
// shown or hidden, and re-polishing a widget whose "style" property changed.
class QWidget;

namespace selectorlayout {

// adjustSize() unless the widget's horizontal or vertical size policy is Fixed.
void applyResizeRule(QWidget *widget);
// The style unpolishes and polishes the widget again, so the style sheet applies to a changed "style".
void repolish(QWidget *widget);

} // namespace selectorlayout
