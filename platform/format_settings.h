// The process-wide number and date format settings that text conversions read.
#pragma once

#include <string>

struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char ListSeparator = ';';
    std::string CurrencyString = "$";
    char DateSeparator = '/';
    char TimeSeparator = ':';
};

// The settings every conversion uses unless it is given its own.
extern TFormatSettings FormatSettings;

// Restores the settings a change made, when it goes out of scope (used by tests and
// by code that must write in a fixed format).
class TFormatSettingsGuard {
public:
    TFormatSettingsGuard() : FSaved(FormatSettings) {}
    ~TFormatSettingsGuard() { FormatSettings = FSaved; }
    TFormatSettingsGuard(const TFormatSettingsGuard&) = delete;
    TFormatSettingsGuard& operator=(const TFormatSettingsGuard&) = delete;

private:
    TFormatSettings FSaved;
};
