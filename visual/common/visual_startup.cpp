/*
 * Registers the visual classes once per process, even when called from several threads, and sets
 * the program version on every call.
 */
#include "visual/common/visual_startup.h"

#include <mutex>

#include "visual/chart/chart_startup.h"
#include "visual/common/about_form.h"
#include "visual/controls/controls_startup.h"
#include "visual/displays/surface_plot_editor.h"
#include "visual/editors/editors_startup.h"
#include "visual/series/series_startup.h"
#include "visual/tools/tools_startup.h"

void VisualStartup() {
    static std::once_flag once;
    // If a registration throws, the next call runs them all again.
    std::call_once(once, [] {
        ChartStartup();
        SeriesStartup();
        ToolsStartup();
        ControlsStartup();
        EditorsStartup();
        RegisterSurfacePlotEditor();
    });
    SetProgramVersion();
}
