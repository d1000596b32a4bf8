// Tallowin: the recorder program (single precision).
#include <QApplication>

#include "apps/tallowin/shell/recorder_program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return RunRecorderProgram(app);
}
