// Start-up of the signal filter: registers its classes for streaming (after the
// pipeline's). Called by the program (and the tests); idempotent.
#pragma once

void FiltersStartup();
