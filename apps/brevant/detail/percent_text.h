// The texts of the progress panel: a label followed by the filled share in whole percents.
#pragma once

#include <cstdint>
#include <string>

#include "platform/float_int.h"

namespace brevant_detail {

// Label, the span rounded to a whole number (halves to the even neighbour, as every
// rounding of the program) and a percent sign: "Progress " and 12.5 give "Progress 12%".
inline std::string PercentText(const std::string& Label, double Span) {
    return Label + std::to_string(FloatToIntIndefinite<int64_t>(Span, TIntRounding::Round)) + "%";
}

}  // namespace brevant_detail
