#pragma once

// Ends the process with `status` without running exit-time destructors; the caller has
// already torn down and saved everything it owns. Qt Multimedia's PulseAudio engine (as
// Qt 6.4 ships it) is such a destructor: it disconnects from the sound server without
// holding its main loop's lock, so a message from the server in that moment (any change
// to the output device) aborts the process on its way out.
// Built with AddressSanitizer it first makes the leak check that the skipped exit would
// have made, so a leak still fails the process.
[[noreturn]] void endProcess(int status);
