/*
 * Turns an edit's text into a number through one chain: the 32-bit reader calls the whole-number
 * reader, which rounds what the real reader parsed. A step that fails answers false and leaves the
 * caller's Value untouched.
 */
#include "visual/editors/editor_number_text.h"

#include <cmath>
#include <limits>

#include "numeric/math/number_text.h"
#include "platform/exceptions.h"
#include "visual/controls/float_edit.h"

namespace editor_number_text {

bool ReadReal(const TRixFloatEdit* Edit, double& Value) {
    // The text in double precision, whatever the width of the build's samples: a band edge
    // typed as 0.1 is stored as 0.1.
    const std::string text = Edit->text().trimmed().toStdString();
    if (text.empty()) return false;
    try {
        const double x = StrToDouble(text);
        if (!std::isfinite(x)) return false;
        Value = x;
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool ReadWhole(const TRixFloatEdit* Edit, int64_t Low, int64_t High, int64_t& Value) {
    double x = 0;
    if (!ReadReal(Edit, x)) return false;
    // The range is tested after rounding. In the default rounding mode a tie goes to the even
    // neighbour: 2.5 becomes 2, 3.5 becomes 4.
    x = std::nearbyint(x);
    if (!(x >= static_cast<double>(Low) && x <= static_cast<double>(High))) return false;
    Value = static_cast<int64_t>(x);
    return true;
}

bool ReadInt(const TRixFloatEdit* Edit, int& Value) {
    int64_t v = 0;
    if (!ReadWhole(Edit, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v)) return false;
    Value = static_cast<int>(v);
    return true;
}

}  // namespace editor_number_text
