#pragma once

// How stacks of pages meet assistive tools. Qt presents a QStackedWidget as a "layered
// pane", which screen readers name aloud each time the focus enters it, though it is
// only where a screen's pages sit. Once enabled, every stacked widget is a plain
// container instead: its pages and their controls are read as before, the stack itself
// says nothing.
namespace stackaccessibility {

// Installs the interface, once per process; screens that hold stacks call it.
void enable();

} // namespace stackaccessibility
