#pragma once

class QScrollBar;

// Thin dark scroll bars for the help pages, in the kit's colours, so that a scroll bar
// does not stand out as a light desktop control on the dark sheet.
namespace helpscrollbars {

void style(QScrollBar* bar);

} // namespace helpscrollbars
