#include "platform/format_settings.h"

TFormatSettings FormatSettings;
