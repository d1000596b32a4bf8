// Start-up of the controls: registers TRixDialog, TRixFloatEdit and TRixPositionPanel
// for streaming, gives the progress
// worker its window and installs the user prompts over Qt's message box, beep and file
// dialogs. Called once by a program that has a QApplication (tests install their own
// prompts afterwards); idempotent.
#pragma once

void ControlsStartup();
