#pragma once

// Registers the streamable analysis components and lists (once; later calls do nothing).
void AnalysersStartup();
