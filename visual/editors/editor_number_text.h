// Numbers read from the editor forms' number fields. A text that does not read as a number
// (a half-typed "1e" or "-") answers false, so the handler keeps the setting as it was and
// says nothing: the field is still being typed into.
#pragma once

#include <cstdint>

class TRixFloatEdit;

namespace editor_number_text {

// The field's number read from its text in double precision; false for text that is not a
// number or not finite.
bool ReadReal(const TRixFloatEdit* Edit, double& Value);
// The value rounded to the nearest whole number within Low .. High.
bool ReadWhole(const TRixFloatEdit* Edit, int64_t Low, int64_t High, int64_t& Value);
// The same for 32-bit settings.
bool ReadInt(const TRixFloatEdit* Edit, int& Value);

}  // namespace editor_number_text
