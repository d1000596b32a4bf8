// The file analyser program: the application object, the look, the title, the windowed
// message boxes and the registrations of the charts, tools, controls and editors, then the
// main window and the message loop. The program reads no command line.
#include <QApplication>
#include <memory>

#include "apps/brevant/brevant_app.h"
#include "apps/brevant/brevant_form.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart_startup.h"
#include "visual/common/silver_style.h"
#include "visual/controls/controls_startup.h"
#include "visual/controls/qt_user_prompts.h"
#include "visual/editors/editors_startup.h"
#include "visual/series/series_startup.h"
#include "visual/tools/tools_startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ApplySilverStyle(app);
    QApplication::setApplicationDisplayName(TBrevantForm::Title);
    SetUserPrompts(std::make_unique<TQtUserPrompts>());
    ChartStartup();
    SeriesStartup();
    ToolsStartup();
    ControlsStartup();
    EditorsStartup();
    TBrevantApp brevant;
    TBrevantForm form(brevant);
    form.show();
    return app.exec();
}
