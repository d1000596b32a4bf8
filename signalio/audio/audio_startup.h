// Start-up of the sound-card components: registers TSignalIn, TSignalOut, TSignalInList
// and TSignalOutList for component streaming. Called by the program (and the tests);
// idempotent. TSignalTimer is not registered.
#pragma once

void AudioStartup();
