/*
 * Registers the streamable controls and installs the progress window factory and the user prompts,
 * once per process even when called from several threads. Later calls do nothing, so they do not
 * replace prompts installed in the meantime.
 */
#include "visual/controls/controls_startup.h"

#include <mutex>

#include "dsp/progress/progress_dialog.h"
#include "platform/class_registry.h"
#include "visual/controls/float_edit.h"
#include "visual/controls/position_panel.h"
#include "visual/controls/progress_window.h"
#include "visual/controls/qt_user_prompts.h"
#include "visual/controls/rix_dialog.h"

void ControlsStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        ProgressStartup();
        RegisterClass<TRixDialog>();
        RegisterClass<TRixFloatEdit>();
        RegisterClass<TRixPositionPanel>();
        SetProgressWindowFactory(
            [](TRixProgressDialog& Dialog) -> std::unique_ptr<TProgressWindow> {
                return std::make_unique<TProgressForm>(Dialog);
            });
        SetUserPrompts(std::make_unique<TQtUserPrompts>());
    });
}
