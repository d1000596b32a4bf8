// The binary component stream: one component's published state as typed, named values.
//
// Layout (integers little-endian; a short string is one length byte and that many bytes):
//   "TPF0", the class name and the component name as short strings (the name written
//   empty), then the properties, a 0 byte ending them, and a 0 byte ending the (empty)
//   list of child components. A property is its name as a short string (sub-object
//   properties by dotted path, "Stats.Averaging") followed by a tagged value:
//     vaInt8/16/32/64    the smallest that holds an integer (64 bits only for Int64 properties)
//     vaFalse / vaTrue   Booleans
//     vaIdent            an enumeration value's name, or a referenced component's Name
//     vaSet              element names as short strings, an empty one ending them
//     vaDouble           8 bytes; vaExtended 10 bytes (80-bit layout) for extended properties;
//                        vaSingle 4 bytes for single-precision properties
//     vaUTF8String       4-byte length and UTF-8 bytes; vaString (1-byte length) and
//                        vaLString (4-byte length) are read as code page 1252 text
//     vaNil              no component (read only)
//     vaCollection       per item vaList, the item's properties, 0; then 0
//     vaList             values up to a 0 (lists of strings of declared properties)
//     vaBinary           4-byte length and the bytes of a declared binary property
// Only stored published properties that differ from their defaults are written, then
// the properties the object declares in DefineProperties.
//
// Reading checks every length against the bytes left before allocating, bounds the
// nesting of collections, and raises EReadError on anything malformed. Component
// references are resolved by name among the root's owner's components after the whole
// stream is read; a name that names none leaves the reference as it was before the
// body (nil after the reset that precedes every component body).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/streams.h"

enum TValueType : uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

// The 10-byte extended layout (64-bit mantissa with explicit integer bit, 15-bit
// exponent biased by 16383, sign), converted without relying on the host's long double.
void LongDoubleToExtended(long double Value, uint8_t Bytes[10]);
long double ExtendedToLongDouble(const uint8_t Bytes[10]);

class TWriter : public TFiler {
public:
    explicit TWriter(TStream& Stream) : FStream(Stream) {}

    // The whole body of Root. A class name or property name longer than 255 bytes
    // raises EWriteError before it is written.
    void WriteRootComponent(TComponent& Root);
    // Snapshot mode: every property that is ever stored is written, defaults included,
    // whatever its stored-function answers now; reading such a body back after
    // ResetPropertiesToDefault restores the object exactly.
    void SetSnapshot(bool Value) { FSnapshot = Value; }

    // Values, for the writers of declared properties.
    void WriteListBegin() { WriteByte(vaList); }
    void WriteListEnd() { WriteByte(vaNull); }
    void WriteInteger(int32_t Value);
    // The smallest integer value that holds Value, vaInt64 beyond 32 bits.
    void WriteInt64(int64_t Value);
    void WriteBoolean(bool Value) { WriteByte(Value ? vaTrue : vaFalse); }
    void WriteDouble(double Value);
    void WriteSingle(float Value);
    void WriteString(const std::string& Value);

    void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;
    void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;

private:
    void WriteProperties(TPersistent& Obj, const std::string& Prefix, int Depth);
    void WriteProperty(TPersistent& Obj, const TPropInfo& Prop, const std::string& Prefix, int Depth);
    void WriteCollection(TCollection& Collection, int Depth);
    void WriteByte(uint8_t Value) { FStream.WriteBuffer(&Value, 1); }
    void WriteShortString(const std::string& Value);

    TStream& FStream;
    std::string FPrefix;  // path of the object whose declared properties are being written
    bool FSnapshot = false;
};

class TReader : public TFiler {
public:
    explicit TReader(TStream& Stream) : FStream(Stream) {}

    // Reads a body written by TWriter::WriteRootComponent into Root (whose Name is kept),
    // with Root in its loading state meanwhile. Every value goes through its property's
    // setter, which keeps what the setter makes of it.
    void ReadRootComponent(TComponent& Root);

    // Values, for the readers of declared properties. A value of another type raises
    // EReadError "Invalid property value".
    TValueType NextValue();
    bool EndOfList() { return NextValue() == vaNull; }
    void ReadListBegin();
    void ReadListEnd();
    int32_t ReadInteger();
    // Any integer value, vaInt64 included.
    int64_t ReadInt64();
    bool ReadBoolean();
    long double ReadFloat();
    std::string ReadString();
    TStream& Stream() { return FStream; }

    void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;
    void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;

private:
    struct TFixup {
        TPersistent* Object;
        const TPropInfo* Prop;
        std::string Name;
        std::vector<const TCollection*> Within;  // collections whose items hold Object
    };

    void ReadProperties(TPersistent& Obj);
    void ReadProperty(TPersistent& Obj);
    void ReadValueInto(TPersistent& Obj, const TPropInfo& Prop);
    void ReadCollection(TCollection& Collection);
    void ResolveFixups(TComponent& Root);
    uint8_t ReadByte();
    int32_t ReadInt32();
    std::string ReadShortString();
    std::string ReadBytes(int64_t Count);

    TStream& FStream;
    std::vector<TFixup> FFixups;
    std::vector<const TCollection*> FCollections;  // the collections being read, outermost first
    std::string FWanted;                           // declared property being looked for
    bool FFound = false;
};

// Runs Load (a component's load from a stream) and gives Field back the value it had
// when Load raises: for a field whose setter cannot restore every value it may hold (the
// 0 of an object never set up, say), which the failed load's restore goes through.
template <class T, class F>
void LoadKeepingOnFailure(T& Field, F&& Load) {
    const T kept = Field;
    try {
        Load();
    } catch (...) {
        Field = kept;
        throw;
    }
}
