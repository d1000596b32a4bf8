// Start-up of the analysis reports: installs the makers the analyzers make their reports
// with (after the analyzers' own start-up). Called by the program (and the tests) before
// a report is asked for; idempotent.
#pragma once

void ReportsStartup();
