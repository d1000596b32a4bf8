// Start-up of the component framework: registers its streamable classes. Called by
// the program (and the tests) before components are streamed; idempotent and safe
// from any thread. Each folder with components has a start-up function like this one.
#pragma once

void ComponentsStartup();
