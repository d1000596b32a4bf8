#include "dsp/controls/controls_startup.h"

#include <mutex>

#include "dsp/controls/progress_window.h"
#include "dsp/controls/qt_user_prompts.h"
#include "dsp/controls/rix_dialog.h"
#include "dsp/progress/progress_dialog.h"
#include "platform/class_registry.h"

void ControlsStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        ProgressStartup();
        RegisterClass<TRixDialog>();
        SetProgressWindowFactory(
            [](TRixProgressDialog& Dialog) -> std::unique_ptr<TProgressWindow> {
                return std::make_unique<TProgressForm>(Dialog);
            });
        SetUserPrompts(std::make_unique<TQtUserPrompts>());
    });
}
