// Awkward numbers in the streams of every class the recorder registers, its own and those
// of the libraries below it: refused, or loaded and saved back.
#include <gtest/gtest.h>

#include "apps/tallowin/recorder/recorder_startup.h"
#include "tests/apps/stream_field_startups.h"
#include "tests/support/stream_field_round_trip.h"

namespace {
namespace test_stream_fields {

TEST(StreamFields, EveryRegisteredClassRefusesOrKeepsAwkwardNumbers) {
    RegisterLibraryClasses();
    RecorderStartup();
    const stream_fields::TCheckResult r = stream_fields::CheckEveryRegisteredClass();
    EXPECT_GT(r.Classes.size(), 100u);
    EXPECT_GT(r.Validated, 0);
    EXPECT_GT(r.Refused, 0);
    for (const std::string& c : r.Uncovered) ADD_FAILURE() << c << " streams numbers that the table does not classify";
    for (const stream_fields::TFinding& f : r.Findings) ADD_FAILURE() << f.Text();
}

}  // namespace test_stream_fields
}  // namespace
