#include "apps/brevant/program_startup.h"

#include <QApplication>

#include "apps/brevant/brevant_form.h"
#include "visual/chart/chart_startup.h"
#include "visual/common/silver_style.h"
#include "visual/controls/controls_startup.h"
#include "visual/editors/editors_startup.h"
#include "visual/series/series_startup.h"
#include "visual/tools/tools_startup.h"

void BrevantProgramStartup(QApplication& App) {
    ApplySilverStyle(App);
    QApplication::setApplicationDisplayName(TBrevantForm::Title);
    ChartStartup();
    SeriesStartup();
    ToolsStartup();
    ControlsStartup();
    EditorsStartup();
}
