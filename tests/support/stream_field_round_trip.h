// Awkward numbers in component streams. For every registered component class and every
// numeric field it streams (its own published properties and those of its sub-objects, by
// dotted path), a stream is made that holds the field with one of a few awkward values
// (0, -1, NaN and the infinities, the lowest integer, and the value a fresh object holds),
// everything else as a fresh object writes it. Loading that stream into a fresh object
// either is refused (an exception; a component that loads in place is then as it was) or
// succeeds, the setters making of the value what they make of it; what the object then
// saves must load into another fresh object, and into one that held other values, with
// every published value as it was saved and the same bytes: what the setters made of the
// stream is stable. What a fresh object saves loads.
//
// What was saved is what loads: an object whose stored properties all differ from a new
// one's (set through their setters in declaration order, and again last first, so that a
// setter meets values the stream gives after it), and objects set up by a table of
// configurations whose settings depend on one another, are saved and loaded into a new
// object, into one that held other values, and given by Assign: every published value
// then equals the saved one, but for the values a table names with the reason their
// setters change them. A new object's stream loads into a varied one as a new object
// holds it, and the reset before a body leaves a new object as it is.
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
#include "dsp/pipeline/lists.h"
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

inline bool IsFloatKind(TPropKind K) {
    return K == TPropKind::pkSingle || K == TPropKind::pkDouble || K == TPropKind::pkExtended;
}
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
            case vaSingle: Take(4); break;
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
        case TPropKind::pkSingle: w.WriteSingle(static_cast<float>(V.Float)); break;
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

// ----- values compared, objects varied

// The entries of everything an object would write (Snapshot): every published value.
inline std::vector<std::pair<std::string, TBytes>> Values(TComponent& C) {
    const TBytes all = Snapshot(C);
    return TBodyParser(all, 0).Entries();
}

// A value in which two objects differ: the class of the object that holds it (an item of
// a component list for a difference inside the list's items), its path there, and what
// each object holds.
struct TDifference {
    const TClassInfo* Class;
    std::string Path, Text;
};

inline std::string HexOf(const TBytes& Entry) {
    std::string text;
    for (size_t i = 0; i < Entry.size() && i < 48; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", Entry[i]);
        text += hex;
    }
    return text;
}

// The values in which B differs from A. The items of two component lists of as many
// items are compared item by item instead of as the one block their list writes.
inline std::vector<TDifference> Differences(TComponent& A, TComponent& B, const std::string& Prefix = "") {
    std::vector<TDifference> found;
    auto* listA = dynamic_cast<TRixComponentList*>(&A);
    auto* listB = dynamic_cast<TRixComponentList*>(&B);
    const bool byItem = listA && listB && listA->Count() == listB->Count();
    const auto a = Values(A), b = Values(B);
    for (const auto& [name, bytes] : a) {
        const TBytes* other = nullptr;
        for (const auto& [n, v] : b)
            if (n == name) other = &v;
        if (!other) {
            found.push_back({A.ClassInfo(), Prefix + name, "missing"});
        } else if (*other != bytes) {
            if (byItem && name == "RixDataValues") {
                for (int i = 0; i < listA->Count(); ++i)
                    if (listA->Items(i) && listB->Items(i))
                        for (TDifference& d : Differences(*listA->Items(i), *listB->Items(i),
                                                          Prefix + "Items[" + std::to_string(i) + "]."))
                            found.push_back(std::move(d));
                continue;
            }
            found.push_back({A.ClassInfo(), Prefix + name, HexOf(bytes) + " -> " + HexOf(*other)});
        }
    }
    for (const auto& [name, bytes] : b) {
        bool known = false;
        for (const auto& [n, v] : a) known |= n == name;
        if (!known) found.push_back({A.ClassInfo(), Prefix + name, "added"});
    }
    return found;
}

// Gives every stored property of Obj that has a setter (sub-objects walked as the writer
// walks them) another value than it holds, through the setter: the first of a few
// candidates that the setter takes as given (Seed picks among them, so that two seeds give
// two different objects). A candidate the setter refuses or changes is passed over; a
// property that takes none keeps what it holds. References and collections are left
// as they are. Backwards, the properties are set last first: a setter limited by a
// property that a stream holds after it then meets that property's new value.
inline void Vary(TPersistent& Obj, int Seed, bool Backwards = false, int Depth = 0) {
    const TClassInfo* info = Obj.ClassInfo();
    if (!info || Depth > 16) return;
    std::vector<const TPropInfo*> order;
    for (const TPropInfo& p : info->Properties()) order.push_back(&p);
    if (Backwards) std::reverse(order.begin(), order.end());
    auto attempt = [](auto&& Set, auto&& Holds) {
        try {
            Set();
            return Holds();
        } catch (...) {
            return false;
        }
    };
    for (const TPropInfo* pp : order) {
        const TPropInfo& p = *pp;
        if (p.NeverStored) continue;
        // A value that stays out of the stream whatever it is (the stored-function answers
        // for something else) is put back.
        const bool stored = p.IsStored(Obj);
        const int64_t ordinal = p.GetOrdinal ? p.GetOrdinal(Obj) : 0;
        const long double number = p.GetFloat ? p.GetFloat(Obj) : 0;
        const std::string text = p.GetString ? p.GetString(Obj) : std::string();
        switch (p.Kind) {
            case TPropKind::pkObject:
                if (TPersistent* sub = p.GetObject(Obj)) Vary(*sub, Seed, Backwards, Depth + 1);
                break;
            case TPropKind::pkInteger:
            case TPropKind::pkInt64: {
                if (!p.SetOrdinal) break;
                const int64_t now = p.GetOrdinal(Obj);
                for (int64_t v : {now + 1 + Seed, now + 2 + Seed, int64_t{3} + Seed, now - 1 - Seed, int64_t{1}})
                    if (v != now && attempt([&] { p.SetOrdinal(Obj, v); }, [&] { return p.GetOrdinal(Obj) == v; }))
                        break;
                break;
            }
            case TPropKind::pkBoolean: {
                const int64_t v = p.GetOrdinal(Obj) ? 0 : 1;
                attempt([&] { p.SetOrdinal(Obj, v); }, [&] { return p.GetOrdinal(Obj) == v; });
                break;
            }
            case TPropKind::pkEnumeration:
            case TPropKind::pkSet: {
                const auto n = static_cast<int64_t>(p.Names.size());
                if (n < 2) break;
                const int64_t now = p.GetOrdinal(Obj);
                for (int64_t k = 0; k < n; ++k) {
                    const int64_t v = p.Kind == TPropKind::pkSet ? now ^ (int64_t{1} << ((k + Seed) % n))
                                                                 : (now + 1 + k + Seed) % n;
                    if (v != now && attempt([&] { p.SetOrdinal(Obj, v); }, [&] { return p.GetOrdinal(Obj) == v; }))
                        break;
                }
                break;
            }
            case TPropKind::pkSingle:
            case TPropKind::pkDouble:
            case TPropKind::pkExtended: {
                const long double now = p.GetFloat(Obj);
                const long double s = Seed;
                for (long double v : {now * (1.5L + s), 0.3L + 0.1L * s, 2.5L + s, 0.05L * (1 + s), 7.0L + s}) {
                    if (p.Kind == TPropKind::pkDouble) v = static_cast<double>(v);
                    if (p.Kind == TPropKind::pkSingle) v = static_cast<float>(v);
                    if (v != now && attempt([&] { p.SetFloat(Obj, v); }, [&] { return p.GetFloat(Obj) == v; }))
                        break;
                }
                break;
            }
            case TPropKind::pkString: {
                const std::string now = p.GetString(Obj);
                const std::string n = std::to_string(Seed + 1);
                for (const std::string& v : {"Varied" + n + ".dat", n, "v" + n, "0." + std::string(Seed + 1, '0')})
                    if (v != now && attempt([&] { p.SetString(Obj, v); }, [&] { return p.GetString(Obj) == v; }))
                        break;
                break;
            }
            case TPropKind::pkComponent:
            case TPropKind::pkCollection: break;
        }
        if (stored || p.IsStored(Obj)) continue;
        try {
            if (p.SetOrdinal) p.SetOrdinal(Obj, ordinal);
            if (p.SetFloat) p.SetFloat(Obj, number);
            if (p.SetString) p.SetString(Obj, text);
        } catch (...) {
        }
    }
}

// Whether the property at Path is of a kind that the reset before a body once left alone:
// a text without a default of its own, a set, a 64-bit integer, a reference, a collection.
inline bool NewlyReset(TPersistent& Obj, const std::string& Path) {
    auto [obj, prop] = Resolve(Obj, Path);
    if (!prop) return false;
    switch (prop->Kind) {
        case TPropKind::pkString: return prop->StringDefault.empty();
        case TPropKind::pkSet:
        case TPropKind::pkInt64:
        case TPropKind::pkComponent:
        case TPropKind::pkCollection: return true;
        default: return false;
    }
}

// A value that a load legitimately does not give back as it was saved: the property's
// setter makes another value of the one the stream holds.
struct TChangedOnLoad {
    const char* Class;  // this class and its descendants
    const char* Path;
    const char* Reason;
};

inline bool ChangedOnLoad(const TDifference& D, const std::vector<TChangedOnLoad>& Named) {
    const std::string path = D.Path.substr(D.Path.rfind(']') == std::string::npos ? 0 : D.Path.rfind(']') + 2);
    for (const TChangedOnLoad& n : Named)
        if (path == n.Path)
            for (const TClassInfo* c = D.Class; c; c = c->Parent())
                if (c->Name() == n.Class) return true;
    return false;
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
inline void CheckValue(const TClassUnderTest& C, const TField& Field, const TFieldValue& V,
                       const std::vector<TChangedOnLoad>& Named, TCheckResult& R) {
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
    // Every value, not only the field, loads as saved: into a new object and into one
    // that held other values.
    const auto other = C.Make();
    Vary(*other, 1);
    try {
        C.Load(*other, saved);
    } catch (...) {
        return finding("what it saves is refused by an object that held other values: " +
                       Describe(std::current_exception()));
    }
    for (TComponent* target : {second.get(), other.get()})
        for (const TDifference& d : Differences(*first, *target))
            if (!ChangedOnLoad(d, Named))
                finding(std::string(target == second.get() ? "saved and loaded again" : "saved and loaded into an object "
                                                                                         "that held other values") +
                        ", " + d.Path + " is not as saved: " + d.Text);
}

// Every registered component class (the caller has run the start-ups it links).
inline TCheckResult CheckEveryRegisteredClass(const std::vector<TChangedOnLoad>& Named) {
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
                    CheckValue(cut, f, v, Named, r);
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


// ----- what was saved is what loads

// What Saved holds loads into Target: every published value as in Source, whatever Target
// held before. How: the words of a finding.
inline void ExpectLoadsAsSaved(const TClassUnderTest& C, TComponent& Source, TComponent& Target,
                               const std::string& How, const std::vector<TChangedOnLoad>& Named,
                               std::vector<TFinding>& Findings) {
    const std::string cls = C.Class->Name();
    try {
        C.Load(Target, C.Save(Source));
    } catch (const std::exception& e) {
        Findings.push_back({cls, "-", How, std::string("refused: ") + e.what()});
        return;
    }
    for (const TDifference& d : Differences(Source, Target))
        if (!ChangedOnLoad(d, Named)) Findings.push_back({cls, d.Path, How, "not as saved: " + d.Text});
}

// One setting of a configuration: a property by dotted path and its value as text (an
// enumeration's value name, "True"/"False", a number, a text).
struct TSetting {
    std::string Path, Value;
};

// A configuration of a class: settings applied in order through the setters.
struct TConfiguration {
    std::string Class;
    std::vector<TSetting> Settings;
};

// Applies the settings to Obj; answers what went wrong, or the empty text.
inline std::string Configure(TPersistent& Obj, const std::vector<TSetting>& Settings) {
    for (const TSetting& s : Settings) {
        auto [obj, prop] = Resolve(Obj, s.Path);
        if (!prop) return s.Path + ": no such property";
        try {
            switch (prop->Kind) {
                case TPropKind::pkInteger:
                case TPropKind::pkInt64: prop->SetOrdinal(*obj, std::stoll(s.Value)); break;
                case TPropKind::pkBoolean: prop->SetOrdinal(*obj, s.Value == "True" ? 1 : 0); break;
                case TPropKind::pkEnumeration: {
                    const auto at = std::find(prop->Names.begin(), prop->Names.end(), s.Value);
                    if (at == prop->Names.end()) return s.Path + ": no value " + s.Value;
                    prop->SetOrdinal(*obj, at - prop->Names.begin());
                    break;
                }
                case TPropKind::pkSingle:
                case TPropKind::pkDouble:
                case TPropKind::pkExtended: prop->SetFloat(*obj, std::stold(s.Value)); break;
                case TPropKind::pkString: prop->SetString(*obj, s.Value); break;
                default: return s.Path + ": not a value";
            }
        } catch (const std::exception& e) {
            return s.Path + " = " + s.Value + ": " + e.what();
        }
    }
    return std::string();
}

// Target.Assign(Source) gives Target every published value of Source.
inline void ExpectAssignedAsSource(const TClassUnderTest& C, TComponent& Source, TComponent& Target,
                                   const std::string& How, const std::vector<TChangedOnLoad>& Named,
                                   std::vector<TFinding>& Findings) {
    const std::string cls = C.Class->Name();
    try {
        Target.Assign(Source);
    } catch (const std::exception& e) {
        Findings.push_back({cls, "-", How, std::string("refused: ") + e.what()});
        return;
    }
    for (const TDifference& d : Differences(Source, Target))
        if (!ChangedOnLoad(d, Named)) Findings.push_back({cls, d.Path, How, "not as the source: " + d.Text});
}

// For every registered component class: an object whose stored properties all differ
// from a fresh one's, saved, loads into a fresh object and into one varied otherwise as
// it was saved; a fresh object's stream loads into a varied one as a fresh object holds
// it. Named lists the values a load legitimately changes.
inline std::vector<TFinding> CheckSavedLoadsAsSaved(const std::vector<TChangedOnLoad>& Named) {
    std::vector<TFinding> findings;
    for (const TRegisteredClass* c : RegisteredClasses()) {
        if (!c->Create) continue;
        std::unique_ptr<TComponent> probe(c->Create(nullptr));
        if (!probe) continue;
        const TClassUnderTest cut{c, dynamic_cast<TRixComponent*>(probe.get()) != nullptr};
        try {
            const auto fresh = cut.Make();
            // Texts, sets, 64-bit integers, references and collections that a new object
            // holds stay as they are through the reset before a body: a stream loads into
            // a new object as it did while the reset left these kinds alone.
            const auto reset = cut.Make();
            ResetPropertiesToDefault(*reset);
            for (const TDifference& d : Differences(*fresh, *reset))
                if (NewlyReset(*fresh, d.Path) && !ChangedOnLoad(d, Named))
                    findings.push_back({c->Name(), d.Path, "a new object reset", "changed: " + d.Text});
            const auto again = cut.Make();
            ExpectLoadsAsSaved(cut, *fresh, *again, "fresh, loaded into a fresh object", Named, findings);
            for (const bool backwards : {false, true}) {
                const std::string how = backwards ? "varied backwards" : "varied";
                const auto varied = cut.Make();
                Vary(*varied, 0, backwards);
                const auto intoFresh = cut.Make();
                ExpectLoadsAsSaved(cut, *varied, *intoFresh, how + ", loaded into a fresh object", Named, findings);
                const auto intoOther = cut.Make();
                Vary(*intoOther, 1, !backwards);
                ExpectLoadsAsSaved(cut, *varied, *intoOther, how + ", loaded into another varied object", Named,
                                   findings);
                const auto back = cut.Make();
                Vary(*back, 1, backwards);
                ExpectLoadsAsSaved(cut, *fresh, *back, "fresh, loaded into an object " + how, Named, findings);
                if (!cut.Rix) continue;
                const auto assigned = cut.Make();
                Vary(*assigned, 1, backwards);
                ExpectAssignedAsSource(cut, *fresh, *assigned, "an object " + how + " assigned from a fresh one",
                                       Named, findings);
                ExpectAssignedAsSource(cut, *varied, *assigned, "an object " + how + " assigned from another", Named,
                                       findings);
            }
        } catch (const std::exception& e) {
            findings.push_back({c->Name(), "-", "-", std::string("the check failed: ") + e.what()});
        }
    }
    return findings;
}

// Each configuration, applied to a fresh object of its class, saved, loads as it was saved
// into a fresh object and into a varied one, and is given as it is by Assign.
inline std::vector<TFinding> CheckConfigurationsLoadAsSaved(const std::vector<TConfiguration>& Configurations,
                                                            const std::vector<TChangedOnLoad>& Named) {
    std::vector<TFinding> findings;
    for (const TConfiguration& c : Configurations) {
        const TRegisteredClass* cls = GetRegisteredClass(c.Class);
        if (!cls || !cls->Create) {
            findings.push_back({c.Class, "-", "-", "not a registered component class"});
            continue;
        }
        std::unique_ptr<TComponent> probe(cls->Create(nullptr));
        const TClassUnderTest cut{cls, dynamic_cast<TRixComponent*>(probe.get()) != nullptr};
        std::string settings;
        for (const TSetting& s : c.Settings) settings += (settings.empty() ? "" : ", ") + s.Path + " = " + s.Value;
        try {
            const auto source = cut.Make();
            if (const std::string failed = Configure(*source, c.Settings); !failed.empty()) {
                findings.push_back({c.Class, "-", settings, "cannot be configured: " + failed});
                continue;
            }
            const auto intoFresh = cut.Make();
            ExpectLoadsAsSaved(cut, *source, *intoFresh, settings + ", loaded into a fresh object", Named, findings);
            const auto intoOther = cut.Make();
            Vary(*intoOther, 1);
            ExpectLoadsAsSaved(cut, *source, *intoOther, settings + ", loaded into a varied object", Named, findings);
            if (cut.Rix) {
                const auto assigned = cut.Make();
                Vary(*assigned, 0);
                ExpectAssignedAsSource(cut, *source, *assigned, settings + ", assigned to a varied object", Named,
                                       findings);
            }
        } catch (const std::exception& e) {
            findings.push_back({c.Class, "-", settings, std::string("the check failed: ") + e.what()});
        }
    }
    return findings;
}

}  // namespace stream_fields
