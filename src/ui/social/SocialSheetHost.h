#pragma once

class QWidget;
class SheetHost;

// The sheet host a social view presents its dialogs and composers on: the nearest one
// covering the widget (a sheet's content finds the host of its own sheet), or none.
SheetHost* sheetHostAbove(QWidget* widget);
