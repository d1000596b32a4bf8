// The class table of a file job: its name under its parent's, without published
// properties (a job's settings are set in code, not streamed).
#pragma once

#include "platform/published.h"

template <class T>
const TClassInfo& JobClassInfo(const char* Name, const TClassInfo& Parent) {
    static const TClassInfo info = TClassInfo::Make<T>(Name, &Parent, [](auto&) {});
    return info;
}
