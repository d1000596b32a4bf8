// The registrations a program makes before it reads a stored window: the chart classes,
// series, tools, controls and editors, each by the class name the stored blocks carry.
// A stored chart whose series or tools are not registered loads without them. Also the
// application's version: the one the programs were built with.
#pragma once

void VisualStartup();
