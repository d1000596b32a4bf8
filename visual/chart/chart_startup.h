// Registers the chart classes (streamable chart, series in the gallery group "Standard",
// tools by description) and takes them out of the galleries again.
#pragma once

void ChartStartup();
void ChartShutdown();
