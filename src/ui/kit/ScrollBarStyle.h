#pragma once

class QScrollBar;

// Thin dark scroll bars in the kit's colours, so that a scroll bar does not stand out
// as a light desktop control on a dark panel or sheet.
namespace scrollbarstyle {

void apply(QScrollBar* bar);

} // namespace scrollbarstyle
