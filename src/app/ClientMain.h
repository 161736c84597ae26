#pragma once

class QApplication;

// The client's run after its QApplication exists: the application's names, the
// clean-up the launch flags ask for, the one window, and the event loop. A fixture
// whose harness does not match the sample world prints its message to standard error
// and ends the run with a failure status. Returns the process's exit status.
int runClient(QApplication& app, const char* version);
