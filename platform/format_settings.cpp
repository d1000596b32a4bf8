/*
 * Formats dates with the separator held in the process-wide settings, read again on each call.
 */
#include "platform/format_settings.h"

#include <chrono>
#include <cstdio>

TFormatSettings FormatSettings;

std::string ShortDateText(const std::tm& Date) {
    char text[48];
    const char sep = FormatSettings.DateSeparator;
    // tm_mon counts from 0 and tm_year from 1900, so 11 and 126 print as 12 and 2026.
    std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", Date.tm_mday, sep, Date.tm_mon + 1, sep,
                  Date.tm_year + 1900);
    return text;
}

std::string TodayShortDateText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return ShortDateText(local);
}
