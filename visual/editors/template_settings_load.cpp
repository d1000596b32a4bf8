#include "visual/editors/template_settings_load.h"

#include "dsp/components/stream_templates.h"
#include "dsp/components/string_stream_list.h"
#include "platform/user_prompts.h"
#include "visual/controls/rix_dialog.h"

bool LoadTemplateSettings(TRixComponent& Component, TStreamTemplates& Store, const char* Question) {
    // The working template's edits are in its stream before the copy is taken.
    Store.Consolidate();
    TStringStreamList earlier;
    earlier.Assign(Store.Templates());
    if (!LoadComponentTemplate(Component)) return false;
    if (earlier.Count() > 0 && UserPrompts().AskYesNo(Question)) Store.Templates().AppendFromList(earlier);
    return true;
}
