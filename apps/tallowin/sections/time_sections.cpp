/*
 * Holds the section list with its binary file format, and converts section times to text, sample
 * indexes and file names. Times are doubles in milliseconds throughout. The list owns each section
 * through its own pointer, so sorting or growing moves pointers only, and references to sections
 * stay good until the section is removed. Saving and loading go through a memory stream, and both
 * must keep the same field order.
 */
#include "apps/tallowin/sections/time_sections.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/codepage.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace {

// The bytes are taken as they lie in memory, so the file has the byte order of the machine that
// wrote it.
int32_t ReadInt32(TStream& Stream) {
    int32_t v = 0;
    Stream.ReadBuffer(&v, 4);
    return v;
}

double ReadDouble(TStream& Stream) {
    double v = 0;
    Stream.ReadBuffer(&v, 8);
    return v;
}

// Milliseconds cut toward zero as a whole number; values no integer holds become 0, so a
// text is always made.
int64_t WholeMs(double Value) {
    // Tested before the cast, since converting a double outside the integer's range is undefined.
    if (!std::isfinite(Value) || std::abs(Value) >= 9.0e15) return 0;
    return static_cast<int64_t>(Value);
}

std::string Padded(int64_t Value, int Width) {
    std::string digits = std::to_string(Value < 0 ? -Value : Value);
    // Width counts digits only and the sign goes in front afterwards: -5 at width 2 gives "-05".
    if (static_cast<int>(digits.size()) < Width) digits.insert(0, Width - digits.size(), '0');
    return (Value < 0 ? "-" : "") + digits;
}

// Accepts surrounding spaces, one optional sign and 1 to 9 digits. Value is written only on
// success.
bool ParseInteger(const std::string& Text, int64_t& Value) {
    size_t i = 0;
    while (i < Text.size() && Text[i] == ' ') ++i;
    size_t end = Text.size();
    while (end > i && Text[end - 1] == ' ') --end;
    bool negative = false;
    if (i < end && (Text[i] == '-' || Text[i] == '+')) negative = Text[i++] == '-';
    // Nine digits keep the later product with 60000 far inside 64 bits.
    if (i == end || end - i > 9) return false;
    int64_t v = 0;
    for (; i < end; ++i) {
        if (Text[i] < '0' || Text[i] > '9') return false;
        v = v * 10 + (Text[i] - '0');
    }
    Value = negative ? -v : v;
    return true;
}

// Round halves to even into a 64-bit index; values no index holds are clamped.
int64_t RoundIndex(double Value) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(Value);
    if (std::isnan(r)) return 0;
    if (r >= 9.0e18) return std::numeric_limits<int64_t>::max();
    if (r <= -9.0e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

}  // namespace

TSectionDescriptor& TSectionList::Items(int Index) {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return *FItems[static_cast<size_t>(Index)];
}

const TSectionDescriptor& TSectionList::Items(int Index) const { return const_cast<TSectionList*>(this)->Items(Index); }

TSectionDescriptor& TSectionList::Add() {
    // Each section is allocated on its own, so the returned reference survives later additions.
    FItems.push_back(std::make_unique<TSectionDescriptor>());
    return *FItems.back();
}

void TSectionList::Delete(int Index) {
    // Called only for its range check, which throws before erase could get a bad position.
    Items(Index);
    FItems.erase(FItems.begin() + Index);
}

void TSectionList::Sort() {
    // Sections with equal starts keep their order.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto& a, const auto& b) { return a->Start < b->Start; });
}

void TSectionList::Assign(const TSectionList& Src) {
    // Without this, a list would needlessly copy each section onto itself.
    if (&Src == this) return;
    while (Count() > Src.Count()) FItems.pop_back();
    for (int i = 0; i < Src.Count(); ++i) {
        if (i < Count())
            FItems[static_cast<size_t>(i)]->Assign(Src.Items(i));
        else
            Add().Assign(Src.Items(i));
    }
}

void TSectionList::SaveToStream(TStream& Stream) const {
    const auto count = static_cast<int32_t>(FItems.size());
    // The layout is a 32-bit count, then for each section Start and Stop as doubles, a 32-bit name
    // length and the name's bytes without a terminator.
    Stream.WriteBuffer(&count, 4);
    for (const auto& s : FItems) {
        const std::string name = Utf8ToCp1252(s->Filename);
        if (name.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            throw EWriteError("Section file name too long");
        // The length is that of the converted name, which can be shorter than the UTF-8 text.
        const auto length = static_cast<int32_t>(name.size());
        Stream.WriteBuffer(&s->Start, 8);
        Stream.WriteBuffer(&s->Stop, 8);
        Stream.WriteBuffer(&length, 4);
        Stream.WriteBuffer(name.data(), length);
    }
}

void TSectionList::LoadFromStream(TStream& Stream) {
    FItems.clear();
    // A count of zero or below skips the loop and leaves the list empty.
    const int32_t count = ReadInt32(Stream);
    // Each section is appended as it is read; a short file ends with the stream's read
    // error and the sections before it. Nothing is allocated for what the file cannot hold:
    // neither the count nor a name length is trusted before the bytes are there.
    for (int32_t i = 0; i < count; ++i) {
        TSectionDescriptor s;
        s.Start = ReadDouble(Stream);
        s.Stop = ReadDouble(Stream);
        const int32_t length = ReadInt32(Stream);
        // With 10 bytes left in the stream, a length of 11 is refused before the string is
        // allocated.
        if (length < 0 || length > Stream.Size() - Stream.Position()) throw EReadError(platform_messages::ReadError);
        std::string name(static_cast<size_t>(length), '\0');
        Stream.ReadBuffer(name.data(), length);
        s.Filename = Cp1252ToUtf8(name);
        Add() = s;
    }
}

void TSectionList::SaveToFile(const std::string& FileName) const {
    TMemoryStream s;
    // Built in memory first, so a name that cannot be written raises its error before the file is
    // touched.
    SaveToStream(s);
    s.SaveToFile(FileName);
}

void TSectionList::LoadFromFile(const std::string& FileName) {
    TMemoryStream s;
    // If reading the file throws, the list has not been cleared yet and keeps its sections.
    s.LoadFromFile(FileName);
    LoadFromStream(s);
}

bool TSectionList::VerifyBandLength(double Minimum) const {
    // An empty list passes. A section whose Stop lies before its Start has a negative length and
    // fails any Minimum from 0 up.
    return std::all_of(FItems.begin(), FItems.end(), [&](const auto& s) { return s->Stop - s->Start >= Minimum; });
}

// Compares neighbours in list order, so the list should be sorted first. Sections that merely
// touch pass.
bool TSectionList::VerifyOverlapping() const {
    for (size_t i = 1; i < FItems.size(); ++i)
        if (FItems[i]->Start < FItems[i - 1]->Stop) return false;
    return true;
}

// Both edges count as inside and the search runs backwards: with 0 to 5000 and 5000 to 9000, the
// time 5000 gives index 1.
int TSectionList::SectionAt(double Ms) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (FItems[static_cast<size_t>(i)]->Start <= Ms && Ms <= FItems[static_cast<size_t>(i)]->Stop) return i;
    return -1;
}

std::string SectionTimeToText(double Ms) {
    // Each part is cut toward zero and the rest passed on: 65432 gives 1 minute, rest 5432, 5
    // seconds, 432 ms, so "01:05:432". A negative time carries its sign in each nonzero part:
    // -1500 gives "00:-01:-500", which TextToSectionTime reads back as -1500.
    const int64_t minutes = WholeMs(Ms / 60000);
    const double rest = Ms - 60000.0 * static_cast<double>(minutes);
    const int64_t seconds = WholeMs(rest / 1000);
    const int64_t millis = WholeMs(rest - 1000.0 * static_cast<double>(seconds));
    return Padded(minutes, 2) + ":" + Padded(seconds, 2) + ":" + Padded(millis, 3);
}

// Needs exactly two colons and a number in each field. Fields have no upper limit of 59 or 999,
// and Ms stays untouched on failure.
bool TextToSectionTime(const std::string& Text, double& Ms) {
    const size_t a = Text.find(':');
    if (a == std::string::npos) return false;
    const size_t b = Text.find(':', a + 1);
    if (b == std::string::npos || Text.find(':', b + 1) != std::string::npos) return false;
    int64_t m = 0, s = 0, f = 0;
    if (!ParseInteger(Text.substr(0, a), m) || !ParseInteger(Text.substr(a + 1, b - a - 1), s) ||
        !ParseInteger(Text.substr(b + 1), f))
        return false;
    Ms = static_cast<double>(m * 60000 + s * 1000 + f);
    return true;
}

std::pair<int64_t, int64_t> SectionSampleRange(const TSectionDescriptor& Section, double Fs) {
    // At 44100 samples per second, 5000 ms is index 220500.
    return {RoundIndex(Section.Start * Fs / 1000), RoundIndex(Section.Stop * Fs / 1000)};
}

std::string SectionCompanionName(const std::string& Filename, const std::string& Suffix,
                                 const std::string& Extension) {
    const size_t slash = Filename.rfind('/');
    const size_t dot = Filename.rfind('.');
    // A dot counts only after the last slash: "rec/take.wav" becomes "rec/take-energy.dat", while
    // "rec.d/take" has no extension and becomes "rec.d/take-energy.dat".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? Filename.substr(0, dot) : Filename) + Suffix + Extension;
}
