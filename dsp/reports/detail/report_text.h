// Number texts of the reports.
#pragma once

#include <string>

#include "numeric/math/number_text.h"

namespace report_text {

// The general form with 15 significant digits.
inline std::string General(double X) { return SampleToStr(static_cast<TSample>(X), 0, 15); }
// By Format, or the general form when Format is empty.
inline std::string Format(double X, const std::string& Format) {
    return Format.empty() ? General(X) : SampleToStr(static_cast<TSample>(X), Format);
}
// The fixed two-decimal form.
inline std::string Fixed2(double X) { return SampleToStr(static_cast<TSample>(X), "0.00"); }

}  // namespace report_text
