// Start-up of the pipeline stages: registers the signal and spectrum stages, their lists
// and the connector collections and items for streaming. Called by the program (and the
// tests); idempotent.
#pragma once

void PipelineStartup();
