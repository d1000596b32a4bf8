// Start-up of the processing stages and their list twins: registers their classes for
// streaming by class name (after the pipeline's and the filter's). Called by the program
// (and the tests); idempotent.
#pragma once

#include <string>
#include <vector>

void ProcessingStartup();
// The names of the classes ProcessingStartup registers, in registration order.
const std::vector<std::string>& ProcessingClassNames();
