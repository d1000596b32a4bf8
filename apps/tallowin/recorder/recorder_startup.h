// Start-up of the recorder's own components: registers the state and the statistics,
// overview and clipping stages with their lists, and the stream components (the sound
// server's capture and render components and the driver host), for streaming by class
// name (after the pipeline's classes and the expression layer's). Called by the program
// (and the tests); idempotent.
#pragma once

void RecorderStartup();
