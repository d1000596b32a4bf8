// The process-wide number and date format settings that text conversions read.
#pragma once

#include <ctime>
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

// A date as the process writes a short date: day, month and four-digit year, joined by
// FormatSettings.DateSeparator ("18/12/2026").
std::string ShortDateText(const std::tm& Date);
// Today's local date as ShortDateText writes it.
std::string TodayShortDateText();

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
