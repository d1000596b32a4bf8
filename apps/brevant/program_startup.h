// What the analyser program does before it makes its main window: the look ("Silver"),
// the title and the registrations of the charts, series, tools, controls and editors,
// and of the expression layer's classes.
// The program, the defaults writer and the guided tour start the same way.
#pragma once

class QApplication;

void BrevantProgramStartup(QApplication& App);
