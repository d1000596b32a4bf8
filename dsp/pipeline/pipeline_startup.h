// Start-up of the pipeline stages: registers the signal and spectrum stages and their
// lists for streaming. Called by the program (and the tests); idempotent.
#pragma once

void PipelineStartup();
