// Start-up of the series folder, called once by a program after ChartStartup: the grid and
// signal series join the chart gallery in group "Ostrel Research", the discrete signal
// series' editor form joins the chart editor, and the signal and spectrum charts are
// registered for streaming. Shut-down removes the series and the form again.
#pragma once

void SeriesStartup();
void SeriesShutdown();
