// Start-up of the file readers: registers TSignalRead and TSignalReadList for component
// streaming, so that templates and configuration files create them by class name.
// Called by the program (and the tests); idempotent.
#pragma once

void ReaderStartup();
