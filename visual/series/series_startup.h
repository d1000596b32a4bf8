// Start-up of the series folder, called once by a program after ChartStartup: the grid,
// fast-line and signal series join the chart gallery in group "Ostrel Research", the
// fast-line and discrete signal series' editor forms join the chart editor, the signal and
// spectrum charts are registered for streaming, and the quick chart's two commands join
// the matrix editor's "Chart" menu. Shut-down saves and frees the quick chart's window and
// removes the rest again.
#pragma once

void SeriesStartup();
void SeriesShutdown();
