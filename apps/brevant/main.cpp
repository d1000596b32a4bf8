// The file analyser program: the application object, the look, the title, the windowed
// message boxes and the registrations of the charts, tools, controls and editors, then the
// main window and the message loop. The program reads no command line.
#include <QApplication>
#include <memory>

#include "apps/brevant/brevant_app.h"
#include "apps/brevant/brevant_form.h"
#include "apps/brevant/program_startup.h"
#include "platform/user_prompts.h"
#include "visual/controls/qt_user_prompts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BrevantProgramStartup(app);
    SetUserPrompts(std::make_unique<TQtUserPrompts>());
    TBrevantApp brevant;
    TBrevantForm form(brevant);
    TBrevantDisplayDialogs dialogs(form);
    form.show();
    return app.exec();
}
