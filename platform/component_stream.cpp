/*
 * Writes an object's published properties to a binary stream as names followed by tagged values,
 * and reads them back into an existing object. The writer walks the class's property table,
 * flattening sub-objects into dotted names and framing collection items as lists; the reader
 * resolves each name through the same kind of table. Properties outside the table go through
 * DefineProperties, which both sides call with themselves as the argument. References to
 * components are read as names and set only after all properties, in ResolveFixups. The reader
 * peeks at tags and the writer patches sizes, so the stream must be able to seek.
 */
#include "platform/component_stream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/codepage.h"
#include "platform/collection.h"
#include "platform/string_list.h"
#include "platform/text.h"

static_assert(std::endian::native == std::endian::little, "the stream layout is written from little-endian memory");

namespace {

constexpr char Signature[4] = {'T', 'P', 'F', '0'};
constexpr const char* InvalidStreamFormat = "Invalid stream format";
constexpr const char* InvalidPropertyValue = "Invalid property value";
// Sub-objects and collections nest a handful deep in real components; deeper input is refused.
constexpr int MaxDepth = 32;

[[noreturn]] void InvalidValue() { throw EReadError(InvalidPropertyValue); }
[[noreturn]] void NoSuchProperty(const std::string& Name) {
    throw EReadError("Property " + Name + " does not exist");
}

// The bytes of one binary property, seen as a stream of their own: reads stop at its
// end, whatever the reader asks for.
class TStreamWindow : public TStream {
public:
    TStreamWindow(TStream& Base, int64_t Start, int64_t Length) : FBase(Base), FStart(Start), FLength(Length) {}
    int64_t Read(void* Buffer, int64_t Count) override {
        // A seek may leave the position outside the window, and a read from there yields 0 bytes.
        // With length 10 and position 8, a request for 5 bytes is cut to 2.
        if (Count <= 0 || FPosition < 0 || FPosition >= FLength) return 0;
        Count = std::min(Count, FLength - FPosition);
        // The base is positioned anew for each read, so the window does not depend on where other
        // users of the base left it.
        FBase.SetPosition(FStart + FPosition);
        const int64_t n = FBase.Read(Buffer, Count);
        FPosition += n;
        return n;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
        switch (Origin) {
            case TSeekOrigin::soBeginning: FPosition = Offset; break;
            case TSeekOrigin::soCurrent: FPosition += Offset; break;
            case TSeekOrigin::soEnd: FPosition = FLength + Offset; break;
        }
        return FPosition;
    }
    int64_t Size() override { return FLength; }
    void SetSize(int64_t) override { throw EStreamError("A property's bytes cannot be resized"); }

private:
    TStream& FBase;
    int64_t FStart, FLength, FPosition = 0;
};

// The object that holds the property a dotted path names (Name: its last part), or null.
TPersistent* PathTarget(TPersistent& Obj, const std::string& Path, std::string& Name) {
    TPersistent* target = &Obj;
    size_t start = 0;
    int depth = 0;
    // For "Axis.Title.Text" the loop steps into Axis, then Title, and leaves "Text" in Name
    // without looking it up; a path without dots stays at Obj. An unknown part, a part that is no
    // sub-object, a null sub-object or more than 32 steps gives null.
    for (size_t dot = Path.find('.'); dot != std::string::npos; dot = Path.find('.', start)) {
        const TClassInfo* info = target->ClassInfo();
        const TPropInfo* p = info ? info->Find(Path.substr(start, dot - start)) : nullptr;
        if (!p || p->Kind != TPropKind::pkObject || ++depth > MaxDepth) return nullptr;
        target = p->GetObject(*target);
        if (!target) return nullptr;
        start = dot + 1;
    }
    Name = Path.substr(start);
    return target;
}

int SetElementIndex(const TPropInfo& Prop, const std::string& Name) {
    // Serves sets and enumerations alike: the position in Names is the bit number or the ordinal.
    // Case is ignored, and an unknown name raises instead of returning a marker.
    for (size_t i = 0; i < Prop.Names.size(); ++i)
        if (SameTextAscii(Prop.Names[i], Name)) return static_cast<int>(i);
    InvalidValue();
}

}  // namespace

// ---------------------------------------------------------------------------------
// Extended values

void LongDoubleToExtended(long double Value, uint8_t Bytes[10]) {
    // The ten bytes hold a 64-bit mantissa with an explicit top bit, then 15 exponent bits and the
    // sign. A normal value is mantissa x 2^(exponent - 16383 - 63); zero keeps both fields at 0.
    uint64_t mantissa = 0;
    unsigned exponent = 0;
    if (std::isnan(Value)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(Value)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (Value != 0) {
        const long double a = std::fabs(Value);
        int e = 0;
        const long double m = std::frexp(a, &e);  // a = m * 2^e, 0.5 <= m < 1
        // frexp gives 1.0 as 0.5 x 2^1, so biased is 1 - 1 + 16383 = 16383 and the mantissa
        // becomes 0.5 x 2^64 = 2^63, just the top bit. As m is at least 0.5 and below 1, a normal
        // mantissa has its top bit set and still fits 64 bits.
        const int biased = e - 1 + 16383;
        if (biased >= 0x7FFF) {
            exponent = 0x7FFF;
            mantissa = 0x8000000000000000ull;
        } else if (biased <= 0) {
            mantissa = static_cast<uint64_t>(std::ldexp(a, 16445));  // exponent field 0: mantissa x 2^-16445
        } else {
            exponent = static_cast<unsigned>(biased);
            mantissa = static_cast<uint64_t>(std::ldexp(m, 64));
        }
    }
    // signbit also sees the sign of -0.0, which a comparison with 0 would lose.
    if (std::signbit(Value)) exponent |= 0x8000;
    std::memcpy(Bytes, &mantissa, 8);
    const auto top = static_cast<uint16_t>(exponent);
    std::memcpy(Bytes + 8, &top, 2);
}

long double ExtendedToLongDouble(const uint8_t Bytes[10]) {
    uint64_t mantissa;
    uint16_t top;
    std::memcpy(&mantissa, Bytes, 8);
    std::memcpy(&top, Bytes + 8, 2);
    const bool negative = (top & 0x8000) != 0;
    const int exponent = top & 0x7FFF;
    long double value;
    // Shifting out the top mantissa bit leaves the fraction: zero means infinity, anything else
    // NaN. Exponent field 0 uses the scale of field 1, which is 1 - 16383 - 63 = -16445, the same
    // factor the writer applies to its smallest values.
    if (exponent == 0x7FFF)
        value = (mantissa << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                     : std::numeric_limits<long double>::quiet_NaN();
    else if (exponent == 0)
        value = std::ldexp(static_cast<long double>(mantissa), -16445);
    else
        value = std::ldexp(static_cast<long double>(mantissa), exponent - 16383 - 63);
    return negative ? -value : value;
}

// ---------------------------------------------------------------------------------
// Writer

void TWriter::WriteShortString(const std::string& Value) {
    // The length goes into a single byte, so longer text cannot be represented.
    if (Value.size() > 255) throw EWriteError("Name longer than 255 bytes: " + Value.substr(0, 64) + "...");
    WriteByte(static_cast<uint8_t>(Value.size()));
    FStream.WriteBuffer(Value.data(), static_cast<int64_t>(Value.size()));
}

void TWriter::WriteRootComponent(TComponent& Root) {
    FStream.WriteBuffer(Signature, 4);
    WriteShortString(Root.ClassName());
    // ReadRootComponent discards this name, so an empty one loses nothing there.
    WriteShortString(std::string());
    WriteProperties(Root, std::string(), 0);
    WriteByte(vaNull);  // end of properties
    WriteByte(vaNull);  // end of child components
}

void TWriter::WriteInteger(int32_t Value) {
    // Takes the narrowest form that fits: with its tag, 100 takes 2 bytes, 200 takes 3 and 40000
    // takes 5. ReadInteger accepts all three, so the width does not matter to the reader.
    if (Value >= -128 && Value <= 127) {
        const auto v = static_cast<int8_t>(Value);
        WriteByte(vaInt8);
        FStream.WriteBuffer(&v, 1);
    } else if (Value >= -32768 && Value <= 32767) {
        const auto v = static_cast<int16_t>(Value);
        WriteByte(vaInt16);
        FStream.WriteBuffer(&v, 2);
    } else {
        WriteByte(vaInt32);
        FStream.WriteBuffer(&Value, 4);
    }
}

void TWriter::WriteInt64(int64_t Value) {
    if (Value >= std::numeric_limits<int32_t>::min() && Value <= std::numeric_limits<int32_t>::max()) {
        WriteInteger(static_cast<int32_t>(Value));
        return;
    }
    WriteByte(vaInt64);
    FStream.WriteBuffer(&Value, 8);
}

void TWriter::WriteDouble(double Value) {
    WriteByte(vaDouble);
    FStream.WriteBuffer(&Value, 8);
}

void TWriter::WriteSingle(float Value) {
    WriteByte(vaSingle);
    FStream.WriteBuffer(&Value, 4);
}

void TWriter::WriteString(const std::string& Value) {
    if (Value.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw EWriteError(platform_messages::WriteError);
    const auto n = static_cast<int32_t>(Value.size());
    WriteByte(vaUTF8String);
    FStream.WriteBuffer(&n, 4);
    FStream.WriteBuffer(Value.data(), n);
}

void TWriter::WriteProperties(TPersistent& Obj, const std::string& Prefix, int Depth) {
    if (Depth > MaxDepth) throw EWriteError("Objects nest too deep to be written");
    // A snapshot considers every property not marked NeverStored, and WriteProperty then keeps
    // default values too. Otherwise IsStored decides, and values equal to the default are left
    // out.
    if (const TClassInfo* info = Obj.ClassInfo())
        for (const TPropInfo& p : info->Properties())
            if (FSnapshot ? !p.NeverStored : p.IsStored(Obj)) WriteProperty(Obj, p, Prefix, Depth);
    // DefineProperties calls back into DefineProperty and DefineBinaryProperty, which receive only
    // a bare name, so the dotted prefix reaches them through FPrefix.
    const std::string saved = FPrefix;
    FPrefix = Prefix;
    Obj.DefineProperties(*this);
    FPrefix = saved;
}

void TWriter::WriteProperty(TPersistent& Obj, const TPropInfo& Prop, const std::string& Prefix, int Depth) {
    if (Prop.Kind == TPropKind::pkObject) {
        // A sub-object has no value of its own. With Prefix "Axis." and a property Title, its
        // properties get names such as "Axis.Title.Text", the form PathTarget takes apart. A null
        // sub-object writes nothing.
        if (TPersistent* sub = Prop.GetObject(Obj)) WriteProperties(*sub, Prefix + Prop.Name + ".", Depth + 1);
        return;
    }
    // The reader leaves an omitted property as it is, so the receiver must already hold the
    // default for the result to match.
    if (!FSnapshot && Prop.HoldsDefault(Obj)) return;
    // Fetched before the name goes out, because once a name is written a value has to follow it.
    const TComponent* target = Prop.Kind == TPropKind::pkComponent ? Prop.GetComponent(Obj) : nullptr;
    // A component without a name cannot be found again: the reference is not written.
    if (target && target->Name().empty()) return;
    WriteShortString(Prefix + Prop.Name);
    switch (Prop.Kind) {
        case TPropKind::pkInteger: WriteInteger(static_cast<int32_t>(Prop.GetOrdinal(Obj))); break;
        case TPropKind::pkInt64: WriteInt64(Prop.GetOrdinal(Obj)); break;
        case TPropKind::pkBoolean: WriteBoolean(Prop.GetOrdinal(Obj) != 0); break;
        case TPropKind::pkEnumeration: {
            const int64_t v = Prop.GetOrdinal(Obj);
            if (v < 0 || v >= static_cast<int64_t>(Prop.Names.size()))
                throw EWriteError("Property " + Prop.Name + " holds no value of its enumeration");
            WriteByte(vaIdent);
            WriteShortString(Prop.Names[static_cast<size_t>(v)]);
            break;
        }
        case TPropKind::pkSet: {
            const auto mask = static_cast<uint64_t>(Prop.GetOrdinal(Obj));
            WriteByte(vaSet);
            // Bits 0 and 2 write the first and third names, and the empty string after the loop
            // ends the list. Bits beyond the names are not written.
            for (size_t i = 0; i < Prop.Names.size(); ++i)
                if (mask & (uint64_t{1} << i)) WriteShortString(Prop.Names[i]);
            WriteShortString(std::string());
            break;
        }
        case TPropKind::pkSingle: WriteSingle(static_cast<float>(Prop.GetFloat(Obj))); break;
        case TPropKind::pkDouble: WriteDouble(static_cast<double>(Prop.GetFloat(Obj))); break;
        case TPropKind::pkExtended: {
            uint8_t bytes[10];
            LongDoubleToExtended(Prop.GetFloat(Obj), bytes);
            WriteByte(vaExtended);
            FStream.WriteBuffer(bytes, 10);
            break;
        }
        case TPropKind::pkString: WriteString(Prop.GetString(Obj)); break;
        case TPropKind::pkComponent:
            if (!target) {
                WriteByte(vaNil);
                break;
            }
            WriteByte(vaIdent);
            WriteShortString(target->Name());
            break;
        case TPropKind::pkCollection: WriteCollection(*Prop.Collection(Obj), Depth + 1); break;
        case TPropKind::pkObject: break;
    }
}

void TWriter::WriteCollection(TCollection& Collection, int Depth) {
    WriteByte(vaCollection);
    for (int i = 0; i < Collection.Count(); ++i) {
        WriteListBegin();
        // Names restart without a prefix, since the reader resolves them from the item itself. The
        // list end after each item is the terminator that ReadProperties consumes; the one after
        // the loop closes the collection.
        WriteProperties(*Collection.Items(i), std::string(), Depth);
        WriteListEnd();
    }
    WriteListEnd();
}

void TWriter::DefineBinaryProperty(const std::string& Name, TStreamProc, TStreamProc WriteData, bool HasData) {
    if (!HasData) return;
    WriteShortString(FPrefix + Name);
    WriteByte(vaBinary);
    // The size is unknown until WriteData has run, so a zero count is written first and patched
    // afterwards. With the count at 100 and 20 bytes of data, end is 124, and 124 - 100 - 4 = 20
    // goes back to position 100. WriteData must leave the stream at the end of its data, because
    // end is taken from there.
    const int64_t countAt = FStream.Position();
    int32_t count = 0;
    FStream.WriteBuffer(&count, 4);
    if (WriteData) WriteData(FStream);
    const int64_t end = FStream.Position();
    const int64_t written = end - countAt - 4;
    if (written > std::numeric_limits<int32_t>::max()) throw EWriteError("Property " + Name + " exceeds 2 GB");
    count = static_cast<int32_t>(written);
    FStream.SetPosition(countAt);
    FStream.WriteBuffer(&count, 4);
    FStream.SetPosition(end);
}

void TWriter::DefineProperty(const std::string& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
    if (!HasData || !WriteData) return;
    WriteShortString(FPrefix + Name);
    // No length is recorded, so WriteData must write just what the matching ReadData consumes;
    // otherwise the next property name is read from the wrong place.
    WriteData(*this);
}

// ---------------------------------------------------------------------------------
// Reader

uint8_t TReader::ReadByte() {
    uint8_t b;
    FStream.ReadBuffer(&b, 1);
    return b;
}

int32_t TReader::ReadInt32() {
    int32_t v;
    FStream.ReadBuffer(&v, 4);
    return v;
}

std::string TReader::ReadBytes(int64_t Count) {
    // Checked before the string is allocated, so a corrupt length raises an error instead of
    // asking for up to 2 GB of memory.
    if (Count < 0 || Count > FStream.Remaining()) throw EReadError(platform_messages::ReadError);
    std::string s(static_cast<size_t>(Count), '\0');
    FStream.ReadBuffer(s.data(), Count);
    return s;
}

std::string TReader::ReadShortString() { return ReadBytes(ReadByte()); }

TValueType TReader::NextValue() {
    const uint8_t b = ReadByte();
    FStream.Seek(-1, TSeekOrigin::soCurrent);
    return static_cast<TValueType>(b);
}

void TReader::ReadListBegin() {
    if (ReadByte() != vaList) InvalidValue();
}

void TReader::ReadListEnd() {
    if (ReadByte() != vaNull) InvalidValue();
}

int32_t TReader::ReadInteger() {
    switch (ReadByte()) {
        case vaInt8: {
            int8_t v;
            FStream.ReadBuffer(&v, 1);
            return v;
        }
        case vaInt16: {
            int16_t v;
            FStream.ReadBuffer(&v, 2);
            return v;
        }
        case vaInt32: return ReadInt32();
        default: InvalidValue();
    }
}

int64_t TReader::ReadInt64() {
    // WriteInt64 stores values that fit 32 bits in the shorter integer forms, so any tag but
    // vaInt64 is left for ReadInteger to read and judge.
    if (NextValue() != vaInt64) return ReadInteger();
    ReadByte();
    int64_t v;
    FStream.ReadBuffer(&v, 8);
    return v;
}

bool TReader::ReadBoolean() {
    switch (ReadByte()) {
        case vaFalse: return false;
        case vaTrue: return true;
        default: InvalidValue();
    }
}

long double TReader::ReadFloat() {
    // The tag is only peeked at, because the default branch hands the value to ReadInteger, which
    // reads the tag itself. A number stored as an integer is thus accepted for a floating-point
    // property.
    switch (NextValue()) {
        case vaExtended: {
            ReadByte();
            uint8_t bytes[10];
            FStream.ReadBuffer(bytes, 10);
            return ExtendedToLongDouble(bytes);
        }
        case vaDouble: {
            ReadByte();
            double v;
            FStream.ReadBuffer(&v, 8);
            return v;
        }
        case vaSingle: {
            ReadByte();
            float v;
            FStream.ReadBuffer(&v, 4);
            return v;
        }
        default: return ReadInteger();
    }
}

std::string TReader::ReadString() {
    // vaString has a 1-byte length and vaLString a 4-byte one, and the bytes of both are converted
    // from code page 1252. vaUTF8String bytes are taken over unchanged.
    switch (ReadByte()) {
        case vaString: return Cp1252ToUtf8(ReadShortString());
        case vaLString: return Cp1252ToUtf8(ReadBytes(ReadInt32()));
        case vaUTF8String: return ReadBytes(ReadInt32());
        default: InvalidValue();
    }
}

void TReader::ReadRootComponent(TComponent& Root) {
    char signature[4];
    FStream.ReadBuffer(signature, 4);
    if (std::memcmp(signature, Signature, 4) != 0) throw EReadError(InvalidStreamFormat);
    ReadShortString();  // class name: the caller has matched the class already
    ReadShortString();  // component name: the receiver keeps its own
    FFixups.clear();
    FCollections.clear();
    Root.SetLoading(true);
    // References are resolved while Loading is still true, so setters see the same state for them
    // as for the other properties. A failure ends the loading state and drops the pending
    // references, but properties already set keep their new values.
    try {
        ReadProperties(Root);
        if (ReadByte() != vaNull) throw EReadError(InvalidStreamFormat);  // child components are not supported
        ResolveFixups(Root);
    } catch (...) {
        Root.SetLoading(false);
        FFixups.clear();
        throw;
    }
    Root.SetLoading(false);
}

// The next byte is either the length of a property name or vaNull, so a peek tells whether another
// property follows. The terminator is consumed here, and callers must not read it again.
void TReader::ReadProperties(TPersistent& Obj) {
    while (NextValue() != vaNull) ReadProperty(Obj);
    ReadByte();
}

void TReader::ReadProperty(TPersistent& Obj) {
    const std::string path = ReadShortString();
    std::string name;
    TPersistent* target = PathTarget(Obj, path, name);
    if (!target) NoSuchProperty(path);
    const TClassInfo* info = target->ClassInfo();
    const TPropInfo* p = info ? info->Find(name) : nullptr;
    if (p && p->Kind != TPropKind::pkObject) {
        ReadValueInto(*target, *p);
        return;
    }
    // The name is no plain published value, so DefineProperties offers its own names to
    // DefineProperty and DefineBinaryProperty; the one that matches FWanted, ignoring case, sets
    // FFound and handles the value. If none matches, the form of the value is unknown and it
    // cannot be skipped, so reading stops with an error.
    FWanted = name;
    FFound = false;
    target->DefineProperties(*this);
    const bool found = FFound;
    FFound = false;
    FWanted.clear();
    if (!found) NoSuchProperty(path);
}

void TReader::ReadValueInto(TPersistent& Obj, const TPropInfo& Prop) {
    switch (Prop.Kind) {
        case TPropKind::pkInteger: Prop.SetOrdinal(Obj, ReadInteger()); break;
        case TPropKind::pkInt64: Prop.SetOrdinal(Obj, ReadInt64()); break;
        case TPropKind::pkBoolean: Prop.SetOrdinal(Obj, ReadBoolean() ? 1 : 0); break;
        case TPropKind::pkEnumeration:
            if (ReadByte() != vaIdent) InvalidValue();
            Prop.SetOrdinal(Obj, SetElementIndex(Prop, ReadShortString()));
            break;
        case TPropKind::pkSet: {
            if (ReadByte() != vaSet) InvalidValue();
            uint64_t mask = 0;
            // Elements are ORed in, so a repeated name changes nothing; the first and third names
            // give 1 | 4 = 5. The empty string ends the list, and an immediate one gives the empty
            // set.
            for (std::string element = ReadShortString(); !element.empty(); element = ReadShortString())
                mask |= uint64_t{1} << SetElementIndex(Prop, element);
            Prop.SetOrdinal(Obj, static_cast<int64_t>(mask));
            break;
        }
        case TPropKind::pkSingle:
        case TPropKind::pkDouble:
        case TPropKind::pkExtended: Prop.SetFloat(Obj, ReadFloat()); break;
        case TPropKind::pkString: Prop.SetString(Obj, ReadString()); break;
        case TPropKind::pkComponent:
            switch (ReadByte()) {
                case vaNil: Prop.SetComponent(Obj, nullptr); break;
                // The component is looked up only in ResolveFixups. The collections open at this
                // moment are stored with the entry, so that ReadCollection can tell which
                // references lie in items it is about to free.
                case vaIdent: FFixups.push_back(TFixup{&Obj, &Prop, ReadShortString(), FCollections}); break;
                default: InvalidValue();
            }
            break;
        case TPropKind::pkCollection: {
            TCollection* c = Prop.Collection(Obj);
            if (!c) InvalidValue();
            ReadCollection(*c);
            break;
        }
        case TPropKind::pkObject: InvalidValue();
    }
}

void TReader::ReadCollection(TCollection& Collection) {
    if (ReadByte() != vaCollection) InvalidValue();
    if (static_cast<int>(FCollections.size()) >= MaxDepth) throw EReadError("Collections nest too deep");
    // References waiting in items about to be freed are dropped with them.
    std::erase_if(FFixups, [&](const TFixup& f) {
        return std::find(f.Within.begin(), f.Within.end(), &Collection) != f.Within.end();
    });
    // Joins the clearing and all additions into one update. Both ways out of the try block must
    // call EndUpdate and take the collection off FCollections again, or later references would be
    // recorded as lying within it.
    Collection.BeginUpdate();
    FCollections.push_back(&Collection);
    try {
        // The stream's items replace the existing ones; nothing is merged. After a failure the
        // collection keeps the items read so far.
        Collection.Clear();
        while (!EndOfList()) {
            const TValueType t = NextValue();
            if (t == vaInt8 || t == vaInt16 || t == vaInt32) ReadInteger();  // an item's order: not used
            ReadListBegin();
            // ReadProperties consumes the item's closing vaNull, so no ReadListEnd follows here;
            // the one after the loop belongs to the collection.
            ReadProperties(*Collection.Add());
        }
        ReadListEnd();
    } catch (...) {
        FCollections.pop_back();
        Collection.EndUpdate();
        throw;
    }
    FCollections.pop_back();
    Collection.EndUpdate();
}

void TReader::ResolveFixups(TComponent& Root) {
    // Names are sought among the components of Root's owner, Root itself included, and not among
    // those Root owns. Without an owner, or when no component has the name, the property keeps the
    // value it had.
    TComponent* owner = Root.Owner();
    for (const TFixup& f : FFixups)
        if (TComponent* found = owner ? owner->FindComponent(f.Name) : nullptr) f.Prop->SetComponent(*f.Object, found);
    FFixups.clear();
}

void TReader::DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc, bool) {
    if (FFound || !SameTextAscii(Name, FWanted)) return;
    // Set before the value is read, so a later definition of the same name in this
    // DefineProperties call is passed over.
    FFound = true;
    if (ReadByte() != vaBinary) InvalidValue();
    const int32_t count = ReadInt32();
    if (count < 0 || count > FStream.Remaining()) throw EReadError(platform_messages::ReadError);
    const int64_t start = FStream.Position();
    if (ReadData) {
        TStreamWindow window(FStream, start, count);
        ReadData(window);
    }
    // Moves to the end given by the count, so ReadData may consume less than the whole property,
    // and a null ReadData skips it.
    FStream.SetPosition(start + count);
}

void TReader::DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc, bool) {
    if (FFound || !SameTextAscii(Name, FWanted)) return;
    FFound = true;
    // Unlike a binary property, this one has no stored length to skip by, so a missing ReadData is
    // an error.
    if (!ReadData) NoSuchProperty(Name);
    ReadData(*this);
}
