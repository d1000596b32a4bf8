// Awkward numbers in component streams. For every registered component class and every
// numeric field it streams (its own published properties and those of its sub-objects, by
// dotted path), a stream is made that holds the field with one of a few awkward values
// (0, -1, NaN and the infinities, the lowest integer, and the value a fresh object holds),
// everything else as a fresh object writes it. Loading that stream into a fresh object
// either is refused (an exception; a component that loads in place is then as it was) or
// succeeds, the setters making of the value what they make of it; what the object then
// saves must load into another fresh object that holds the same value and saves the same
// bytes: what the setters made of the stream is stable. What a fresh object saves loads.
//
// Components derived from TRixComponent load and save themselves (LoadFromStream,
// SaveToStream); other components (charts, series, tools, controls, the 3-D plot) go
// through the component block that LoadFromStream is made of: the class-name header,
// the properties put back to their defaults, the body, and the object restored when the
// body is refused.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dsp/components/rix_component.h"
#include "platform/class_registry.h"
#include "platform/component_stream.h"
#include "platform/published.h"
#include "platform/streams.h"

namespace stream_fields {

using TBytes = std::vector<uint8_t>;

// One numeric field: its dotted path from the component.
struct TField {
    std::string Path;
    TPropKind Kind;
};

// What a stream may hold for a field: a float or an integer.
struct TFieldValue {
    long double Float = 0;
    int64_t Ordinal = 0;
    std::string Text;  // for the failure messages
    bool Own = false;  // the value a fresh object holds: what it saves must load
};

inline bool IsFloatKind(TPropKind K) { return K == TPropKind::pkDouble || K == TPropKind::pkExtended; }
inline bool IsIntegerKind(TPropKind K) { return K == TPropKind::pkInteger || K == TPropKind::pkInt64; }

// The object and property a dotted path names, or a null property.
inline std::pair<TPersistent*, const TPropInfo*> Resolve(TPersistent& Root, const std::string& Path) {
    TPersistent* target = &Root;
    size_t start = 0;
    for (size_t dot = Path.find('.'); dot != std::string::npos; dot = Path.find('.', start)) {
        const TClassInfo* info = target->ClassInfo();
        const TPropInfo* p = info ? info->Find(Path.substr(start, dot - start)) : nullptr;
        if (!p || p->Kind != TPropKind::pkObject) return {nullptr, nullptr};
        target = p->GetObject(*target);
        if (!target) return {nullptr, nullptr};
        start = dot + 1;
    }
    const TClassInfo* info = target->ClassInfo();
    return {target, info ? info->Find(Path.substr(start)) : nullptr};
}

// The numeric fields Obj writes when they differ from their defaults, sub-objects walked
// as the writer walks them. Also collects the classes of the sub-objects met.
inline void CollectFields(TPersistent& Obj, const std::string& Prefix, int Depth, std::vector<TField>& Fields,
                          std::vector<const TClassInfo*>& SubClasses) {
    const TClassInfo* info = Obj.ClassInfo();
    if (!info || Depth > 16) return;
    if (Depth > 0) SubClasses.push_back(info);
    for (const TPropInfo& p : info->Properties()) {
        if (!p.IsStored(Obj)) continue;
        if (p.Kind == TPropKind::pkObject) {
            if (TPersistent* sub = p.GetObject(Obj)) CollectFields(*sub, Prefix + p.Name + ".", Depth + 1, Fields, SubClasses);
        } else if ((IsFloatKind(p.Kind) && p.SetFloat) || (IsIntegerKind(p.Kind) && p.SetOrdinal)) {
            Fields.push_back({Prefix + p.Name, p.Kind});
        }
    }
}

inline std::string FloatText(long double V) {
    if (std::isnan(V)) return "NaN";
    if (std::isinf(V)) return V > 0 ? "+Inf" : "-Inf";
    char text[40];
    std::snprintf(text, sizeof text, "%.17Lg", V);
    return text;
}

// The awkward values of a field, the value a fresh object holds last.
inline std::vector<TFieldValue> AwkwardValues(TPropKind Kind, TPersistent& Fresh, const TPropInfo& Prop) {
    std::vector<TFieldValue> values;
    if (IsFloatKind(Kind)) {
        const long double inf = std::numeric_limits<long double>::infinity();
        for (long double v : {0.0L, -1.0L, std::numeric_limits<long double>::quiet_NaN(), inf, -inf})
            values.push_back({v, 0, FloatText(v)});
        const long double own = Prop.GetFloat(Fresh);
        values.push_back({own, 0, "the fresh value " + FloatText(own), true});
    } else {
        const int64_t lowest = Kind == TPropKind::pkInt64 ? std::numeric_limits<int64_t>::min()
                                                         : std::numeric_limits<int32_t>::min();
        for (int64_t v : {int64_t{0}, int64_t{-1}, lowest}) values.push_back({0, v, std::to_string(v)});
        const int64_t own = Prop.GetOrdinal(Fresh);
        values.push_back({0, own, "the fresh value " + std::to_string(own), true});
    }
    return values;
}

// Whether the property holds V (a NaN matches any NaN).
inline bool Holds(TPersistent& Obj, const TPropInfo& Prop, const TFieldValue& V) {
    if (IsIntegerKind(Prop.Kind)) return Prop.GetOrdinal(Obj) == V.Ordinal;
    long double got = Prop.GetFloat(Obj);
    long double want = V.Float;
    if (Prop.Kind == TPropKind::pkDouble) {
        got = static_cast<double>(got);
        want = static_cast<double>(want);
    }
    if (std::isnan(want)) return std::isnan(got);
    return got == want && std::signbit(got) == std::signbit(want);
}

inline std::string HeldText(TPersistent& Obj, const TPropInfo& Prop) {
    return IsIntegerKind(Prop.Kind) ? std::to_string(Prop.GetOrdinal(Obj)) : FloatText(Prop.GetFloat(Obj));
}

// ----- the body of a component stream, entry by entry

class TBodyParser {
public:
    explicit TBodyParser(const TBytes& Bytes, size_t Start) : FBytes(Bytes), FAt(Start) {}

    // The entries (name, bytes of name and value) of the body starting at Start.
    std::vector<std::pair<std::string, TBytes>> Entries() {
        Expect(std::memcmp(Take(4), "TPF0", 4) == 0);
        ShortString();
        ShortString();
        std::vector<std::pair<std::string, TBytes>> entries;
        while (Peek() != vaNull) {
            const size_t from = FAt;
            const std::string name = ShortString();
            SkipValue(0);
            entries.emplace_back(name, TBytes(FBytes.begin() + static_cast<long>(from), FBytes.begin() + static_cast<long>(FAt)));
        }
        Take(2);
        return entries;
    }
    // Where the body ends, once Entries has read it.
    size_t End() const { return FAt; }

private:
    static void Expect(bool Condition) {
        if (!Condition) throw std::runtime_error("not a component stream body");
    }
    uint8_t Peek() const {
        Expect(FAt < FBytes.size());
        return FBytes[FAt];
    }
    const uint8_t* Take(size_t Count) {
        Expect(FAt + Count <= FBytes.size());
        FAt += Count;
        return FBytes.data() + FAt - Count;
    }
    std::string ShortString() {
        const size_t n = *Take(1);
        const auto* p = reinterpret_cast<const char*>(Take(n));
        return std::string(p, n);
    }
    int32_t Int32() {
        int32_t v;
        std::memcpy(&v, Take(4), 4);
        Expect(v >= 0);
        return v;
    }
    void SkipValue(int Depth) {
        Expect(Depth < 32);
        switch (*Take(1)) {
            case vaList:
                while (Peek() != vaNull) SkipValue(Depth + 1);
                Take(1);
                break;
            case vaInt8: Take(1); break;
            case vaInt16: Take(2); break;
            case vaInt32: Take(4); break;
            case vaInt64: Take(8); break;
            case vaDouble: Take(8); break;
            case vaExtended: Take(10); break;
            case vaString: Take(*Take(1)); break;
            case vaLString:
            case vaUTF8String:
            case vaBinary: Take(static_cast<size_t>(Int32())); break;
            case vaIdent: ShortString(); break;
            case vaFalse:
            case vaTrue:
            case vaNil: break;
            case vaSet:
                while (!ShortString().empty()) {
                }
                break;
            case vaCollection:
                while (Peek() != vaNull) {
                    if (Peek() == vaInt8 || Peek() == vaInt16 || Peek() == vaInt32) SkipValue(Depth + 1);
                    Expect(*Take(1) == vaList);
                    while (Peek() != vaNull) {
                        ShortString();
                        SkipValue(Depth + 1);
                    }
                    Take(1);
                }
                Take(1);
                break;
            default: Expect(false);
        }
    }

    const TBytes& FBytes;
    size_t FAt;
};

// ----- loading and saving as the class's owners do

struct TClassUnderTest {
    const TRegisteredClass* Class;
    bool Rix;  // loads and saves itself

    std::unique_ptr<TComponent> Make() const {
        std::unique_ptr<TComponent> c(Class->Create(nullptr));
        if (auto* rix = dynamic_cast<TRixComponent*>(c.get())) rix->Reset();
        return c;
    }
    TBytes Save(TComponent& C) const {
        TMemoryStream s;
        if (Rix)
            dynamic_cast<TRixComponent&>(C).SaveToStream(s);
        else
            SaveComponentBlock(C, s);
        return s.Bytes();
    }
    void Load(TComponent& C, const TBytes& Bytes) const {
        TMemoryStream s(Bytes);
        if (Rix)
            dynamic_cast<TRixComponent&>(C).LoadFromStream(s);
        else
            LoadComponentBlock(C, s);
    }
    // Where the body starts in what Save writes: after the class-name header, which a
    // component may write after blocks of its own (a state writes its slots first).
    size_t BodyStart(const TBytes& Saved) const {
        const std::string name = Class->Name();
        const auto n = static_cast<int32_t>(name.size());
        TBytes header(4);
        std::memcpy(header.data(), &n, 4);
        header.insert(header.end(), name.begin(), name.end());
        header.insert(header.end(), {'T', 'P', 'F', '0'});
        const auto at = std::search(Saved.begin(), Saved.end(), header.begin(), header.end());
        if (at == Saved.end()) throw std::runtime_error("no component block in what " + name + " saves");
        return static_cast<size_t>(at - Saved.begin()) + 4 + name.size();
    }
};

// Everything an object would write, defaults included.
inline TBytes Snapshot(TComponent& C) {
    TMemoryStream s;
    TWriter w(s);
    w.SetSnapshot(true);
    w.WriteRootComponent(C);
    return s.Bytes();
}

inline TBytes EncodedEntry(const std::string& Path, TPropKind Kind, const TFieldValue& V) {
    TMemoryStream s;
    const auto n = static_cast<uint8_t>(Path.size());
    s.WriteBuffer(&n, 1);
    s.WriteBuffer(Path.data(), n);
    TWriter w(s);
    switch (Kind) {
        case TPropKind::pkDouble: w.WriteDouble(static_cast<double>(V.Float)); break;
        case TPropKind::pkExtended: {
            uint8_t bytes[10];
            LongDoubleToExtended(V.Float, bytes);
            const uint8_t tag = vaExtended;
            s.WriteBuffer(&tag, 1);
            s.WriteBuffer(bytes, 10);
            break;
        }
        case TPropKind::pkInt64: w.WriteInt64(V.Ordinal); break;
        default: w.WriteInteger(static_cast<int32_t>(V.Ordinal)); break;
    }
    return s.Bytes();
}

// What Fresh saves, with the field written as holding V: in the place the writer gives it,
// replacing the written value or standing where a default was left out.
inline TBytes StreamHolding(const TClassUnderTest& C, TComponent& Fresh, const std::string& Path, TPropKind Kind,
                            const TFieldValue& V) {
    const TBytes saved = C.Save(Fresh);
    const size_t start = C.BodyStart(saved);
    TBodyParser parser(saved, start);
    const auto written = parser.Entries();
    const TBytes all = Snapshot(Fresh);
    TBytes out(saved.begin(), saved.begin() + static_cast<long>(start));
    // The header of the body: signature, class name and the empty component name.
    const size_t head = 4 + 1 + saved[start + 4] + 1;
    out.insert(out.end(), saved.begin() + static_cast<long>(start), saved.begin() + static_cast<long>(start + head));
    bool placed = false;
    for (const auto& [name, bytes] : TBodyParser(all, 0).Entries()) {
        if (name == Path) {
            const TBytes e = EncodedEntry(Path, Kind, V);
            out.insert(out.end(), e.begin(), e.end());
            placed = true;
            continue;
        }
        for (const auto& [writtenName, writtenBytes] : written)
            if (writtenName == name) {
                out.insert(out.end(), writtenBytes.begin(), writtenBytes.end());
                break;
            }
    }
    if (!placed) throw std::runtime_error(Path + " is not among what the object writes");
    out.push_back(vaNull);
    out.push_back(vaNull);
    out.insert(out.end(), saved.begin() + static_cast<long>(parser.End()), saved.end());
    return out;
}

// ----- the check

// A broken promise, ready for a failure message.
struct TFinding {
    std::string Class, Field, Value, What;
    std::string Text() const { return Class + "." + Field + " = " + Value + ": " + What; }
};

struct TCheckResult {
    std::vector<TFinding> Findings;
    std::vector<std::string> Classes;    // the component classes checked
    std::vector<std::string> Uncovered;  // classes streaming numbers that no checked component holds
    int Cases = 0, Refused = 0;
};

inline std::string Describe(const std::exception_ptr& E) {
    try {
        std::rethrow_exception(E);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of no known class";
    }
}

// One value of one field of one class: a refused stream leaves the object as it was; one
// that loads saves what loads again to the same value and the same bytes.
inline void CheckValue(const TClassUnderTest& C, const TField& Field, const TFieldValue& V, TCheckResult& R) {
    const std::string cls = C.Class->Name();
    auto finding = [&](const std::string& What) { R.Findings.push_back({cls, Field.Path, V.Text, What}); };
    ++R.Cases;
    TBytes stream;
    {
        const auto fresh = C.Make();
        stream = StreamHolding(C, *fresh, Field.Path, Field.Kind, V);
    }
    const auto first = C.Make();
    const TBytes before = Snapshot(*first);
    try {
        C.Load(*first, stream);
    } catch (...) {
        ++R.Refused;
        const std::string why = Describe(std::current_exception());
        if (V.Own) finding("what a fresh object saves is refused: " + why);
        if (Snapshot(*first) != before) finding("refused (" + why + ") but changed");
        return;
    }
    auto [obj, prop] = Resolve(*first, Field.Path);
    if (!prop) return finding("the field is gone after loading");
    TFieldValue loaded = V;
    loaded.Float = prop->GetFloat ? prop->GetFloat(*obj) : 0;
    loaded.Ordinal = prop->GetOrdinal ? prop->GetOrdinal(*obj) : 0;
    const TBytes saved = C.Save(*first);
    const auto second = C.Make();
    try {
        C.Load(*second, saved);
    } catch (...) {
        return finding("what it saves is refused: " + Describe(std::current_exception()));
    }
    auto [obj2, prop2] = Resolve(*second, Field.Path);
    if (!Holds(*obj2, *prop2, loaded))
        return finding("loads as " + HeldText(*obj, *prop) + ", saved and loaded again as " + HeldText(*obj2, *prop2));
    if (C.Save(*second) != saved) finding("saved, loaded and saved again, the bytes differ");
}

// Every registered component class (the caller has run the start-ups it links).
inline TCheckResult CheckEveryRegisteredClass() {
    TCheckResult r;
    std::vector<const TClassInfo*> reached;
    std::vector<const TRegisteredClass*> without;
    for (const TRegisteredClass* c : RegisteredClasses()) {
        if (!c->Create) {
            without.push_back(c);
            continue;
        }
        std::unique_ptr<TComponent> probe(c->Create(nullptr));
        if (!probe) continue;
        const TClassUnderTest cut{c, dynamic_cast<TRixComponent*>(probe.get()) != nullptr};
        r.Classes.push_back(c->Name());
        const auto fresh = cut.Make();
        std::vector<TField> fields;
        CollectFields(*fresh, std::string(), 0, fields, reached);
        for (const TField& f : fields) {
            auto [obj, prop] = Resolve(*fresh, f.Path);
            for (const TFieldValue& v : AwkwardValues(f.Kind, *obj, *prop)) {
                try {
                    CheckValue(cut, f, v, r);
                } catch (const std::exception& e) {
                    r.Findings.push_back({c->Name(), f.Path, v.Text, std::string("the check failed: ") + e.what()});
                }
            }
        }
    }
    // A class without a factory (a collection, an item, a settings object) is checked where
    // a component holds it; one that streams numbers and that no checked component holds
    // is not covered.
    for (const TRegisteredClass* c : without) {
        bool numbers = false;
        for (const TPropInfo& p : c->Info->Properties()) numbers |= IsFloatKind(p.Kind) || IsIntegerKind(p.Kind);
        bool held = false;
        for (const TClassInfo* info : reached) held |= info->InheritsFrom(*c->Info);
        if (numbers && !held) r.Uncovered.push_back(c->Name());
    }
    return r;
}

}  // namespace stream_fields
