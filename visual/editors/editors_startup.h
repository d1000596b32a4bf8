// Registers the editor folder's dialog classes for streaming and its editor forms by the
// names the components answer; called once by the program (and the tests) at start-up.
#pragma once

void EditorsStartup();
// The editor forms alone (again): the registrations EditorsStartup makes.
void RegisterEditorForms();
