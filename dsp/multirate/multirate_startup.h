// Start-up of the rate-change components: registers their classes for streaming (after
// the pipeline's). Called by the program (and the tests); idempotent.
#pragma once

void MultiRateStartup();
