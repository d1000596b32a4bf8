// A number that a component's setter limits, met in a component stream: the stream is
// what a fresh object of the class saves with the number stored as given; loading it
// into a fresh object leaves the number as the setter makes it, and what that object
// then saves loads into another fresh object that saves the same bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/class_registry.h"
#include "tests/support/stream_field_round_trip.h"

namespace stream_fields {

// The value the property at Path of a fresh Class holds after loading a stream that
// stores Stored for it (NaN when the stream could not be made or loaded: a failure is
// added then).
inline double LoadedNumber(const std::string& Class, const std::string& Path, TPropKind Kind, double Stored) {
    const std::string what = Class + "." + Path + " = " + FloatText(Stored);
    const TClassUnderTest cut{GetRegisteredClass(Class), true};
    if (cut.Class == nullptr) {
        ADD_FAILURE() << what << ": the class is not registered";
        return std::nan("");
    }
    const TFieldValue value{Stored, static_cast<int64_t>(Stored), what};
    TBytes stream;
    {
        const auto fresh = cut.Make();
        stream = StreamHolding(cut, *fresh, Path, Kind, value);
    }
    const auto first = cut.Make();
    try {
        cut.Load(*first, stream);
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << " was refused: " << e.what();
        return std::nan("");
    }
    const auto [obj, prop] = Resolve(*first, Path);
    if (prop == nullptr) {
        ADD_FAILURE() << what << ": no such property";
        return std::nan("");
    }
    const double loaded = IsFloatKind(Kind) ? static_cast<double>(prop->GetFloat(*obj))
                                            : static_cast<double>(prop->GetOrdinal(*obj));
    const TBytes saved = cut.Save(*first);
    const auto second = cut.Make();
    cut.Load(*second, saved);
    EXPECT_TRUE(cut.Save(*second) == saved) << what << ": what it saves does not save back alike";
    return loaded;
}

}  // namespace stream_fields
