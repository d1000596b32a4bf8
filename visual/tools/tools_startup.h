// Start-up of the tools folder, called once by a program after SeriesStartup: the signal
// and spectrum charts become streamable, and the two mark tools, the axis-scale tool and
// the colour box join the chart editor's tool gallery (which also makes them streamable).
// Shut-down takes the four tools out of the gallery again; streamable classes stay
// registered for the life of the program.
#pragma once

void ToolsStartup();
void ToolsShutdown();
