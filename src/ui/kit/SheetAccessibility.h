#pragma once

class QWidget;

// How sheets meet assistive tools. A sheet is a dialog named by its title, and while
// sheets are open the screen they cover is out of the tree: the covered widget lists
// only its sheet host, and the host only its top sheet, so a screen reader's review
// finds nothing of the game behind the card. The widgets below stay as they are; only
// what the tools are told changes.
namespace sheetaccessibility {

// Installs the interfaces, once per process.
void enable();

// Makes `covered`, a widget with a sheet host among its children, hide what it holds
// from assistive tools while a sheet is open, even when the tools have asked about it
// before.
void cover(QWidget* covered);

} // namespace sheetaccessibility
