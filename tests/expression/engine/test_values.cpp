// Expression values: ranges, kind changes, assignment and copies, text, and the bytes
// of the binary property "Data".
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "expression/engine/value_rec.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/streams.h"
#include "tests/support/address_limited_child.h"

namespace {
namespace test_values {

namespace {

// A value holding the unexpanded range of the numbers given.
void MakeRange(TValueRec& v, const std::vector<double>& numbers) {
    // The kind is set first because it provides the vector that is filled next. The numbers go in
    // through HeldVector, since VectorValue would expand the range before it is complete.
    v.DefineRange();
    TVec& h = *v.HeldVector();
    h.Size(int(numbers.size()), false);
    int i = 0;
    for (double x : numbers) h[i++] = TSample(x);
}

std::vector<double> Values(const TVec& v) {
    std::vector<double> r;
    for (int i = 0; i < v.Length(); ++i) r.push_back(v[i]);
    return r;
}

TEST(ValueRanges, ExpandOnFirstRead) {
    struct TCase {
        std::vector<double> Numbers;
        std::vector<double> Expected;
    };
    // Two numbers are start and stop with a step of 1 towards the stop; three are start, step and
    // stop. The count is the distance divided by the size of the step, plus one, and then rounded:
    // for 0, 2, 7 that is 3.5 + 1 = 4.5, which rounds to 4.
    const TCase cases[] = {
        {{5, 2}, {5, 4, 3, 2}},
        {{2, 5}, {2, 3, 4, 5}},
        {{3, 3}, {3}},
        {{1, -1, 5}, {1, 0, -1, -2, -3}},  // the count ignores the step's sign
        {{0, 2, 7}, {0, 2, 4, 6}},
        {{0.5, 3}, {0.5, 1.5, 2.5, 3.5}},  // count Round(3.5) = 4, halves to even
    };
    for (const auto& c : cases) {
        TValueRec v;
        MakeRange(v, c.Numbers);
        EXPECT_TRUE(v.SilentRange());
        EXPECT_EQ(Values(*v.VectorValue()), c.Expected);
        // The first read must clear this mark. The vector now holds data, and a second expansion
        // would take its values for start, step and stop.
        EXPECT_FALSE(v.SilentRange());
        EXPECT_EQ(Values(*v.VectorValue()), c.Expected);  // expanded once
    }
    TValueRec tenths;
    MakeRange(tenths, {0, 0.1, 1});
    const TVec& t = *tenths.VectorValue();
    // The count 1/0.1 + 1 comes to 11 despite the inexact step, and the check guards the read of
    // t[10].
    ASSERT_EQ(t.Length(), 11);
    EXPECT_NEAR(t[10], 1.0, 1e-6);
}

TEST(ValueRanges, RefuseCountsTheLibraryCannotHold) {
    // The first and fourth ask for about 1e12 and 1e15 values; the others have a NaN or an
    // infinite number among them, so no count can be formed. All are refused with the parser's
    // error instead of reaching an allocation.
    const std::vector<double> refused[] = {{0, 1e12}, {0, NAN}, {INFINITY, 1}, {0, 1e-12, 1e3}, {0, NAN, 3}};
    for (const auto& numbers : refused) {
        TValueRec v;
        MakeRange(v, numbers);
        EXPECT_THROW(v.VectorValue(), ERixParseError);
    }
    TValueRec zero;
    MakeRange(zero, {0, 0, 3});
    // A zero step is reported as a division by zero, not as a count that is too large.
    EXPECT_THROW(zero.VectorValue(), EDivByZero);
}

#if !defined(WAVEMIRE_TEST_ALLOCATORS_CHECKED)
TEST(ValueRanges, FailedAllocationEndsInOutOfMemory) {
    // In a child with 1 GB of address space: 0:3e8 needs 2.4 GB of doubles.
    test_support::ExpectChildWithLimitedMemoryExitsZero([] {
        // The code becomes the child's exit status: 0 for the expected exception, 2 if the
        // expansion succeeded, 3 for any other exception. The count itself is acceptable, so the
        // failure has to come from the allocation.
        int code = 1;
        try {
            TValueRec v;
            MakeRange(v, {0, 3e8});
            v.VectorValue();
            code = 2;
        } catch (const EOutOfMemory&) {
            code = 0;
        } catch (...) {
            code = 3;
        }
        return code;
    });
}
#endif

TEST(ValueRanges, PromoteChecksTheBounds) {
    TValueRec ok;
    // A final index of -1 is the one negative number that passes; -2 is refused below.
    MakeRange(ok, {0, -1});
    ok.PromoteRange();
    EXPECT_EQ(ok.ValueType(), vtRangeValue);
    EXPECT_EQ(ok.RangeValueInt(), (std::vector<int32_t>{0, -1}));
    TValueRec rounded;
    MakeRange(rounded, {2.5, 1, 3.5});
    rounded.PromoteRange();
    // Promotion keeps start, step and stop as integers and does not expand them. Halves go to the
    // even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
    EXPECT_EQ(rounded.RangeValueInt(), (std::vector<int32_t>{2, 1, 4}));

    // The first number is checked as start and the last as final index, whether or not a step
    // stands between them. NaN and numbers too large for a 32-bit integer fail the same checks and
    // give the same messages.
    const std::pair<std::vector<double>, const char*> refused[] = {
        {{0, -2}, "colon: final index must be >= 0"},
        {{-1, 3}, "colon: start index must be >= 0"},
        {{0, 1, -5}, "colon: final index must be >= 0"},
        {{NAN, 3}, "colon: start index must be >= 0"},
        {{0, 1e20}, "colon: final index must be >= 0"},
    };
    for (const auto& [numbers, message] : refused) {
        TValueRec v;
        MakeRange(v, numbers);
        try {
            v.PromoteRange();
            ADD_FAILURE();
        } catch (const EKorvaneException& e) {
            EXPECT_EQ(e.Message(), message);
        }
        // The checks come before any change, so a refused value is still an unexpanded range and
        // can be read as data.
        EXPECT_TRUE(v.SilentRange());  // unchanged
    }
    // And back to data.
    rounded.PromoteRangeToVector();
    EXPECT_EQ(rounded.ValueType(), vtVectorValue);
    // The expansion starts from the rounded integers 2, 1, 4; the original 2.5 and 3.5 are gone.
    EXPECT_EQ(Values(*rounded.VectorValue()), (std::vector<double>{2, 3, 4}));
}

// An integer range of other than 2 or 3 numbers turns back into data as any such range
// expands: into no values, without touching storage past its numbers.
TEST(ValueRanges, BackToDataOfAnOddLengthGivesNoValues) {
    for (const std::vector<double>& numbers : {std::vector<double>{4}, std::vector<double>{1, 2, 3, 4}}) {
        TValueRec v;
        MakeRange(v, numbers);
        // Promotion does not object to the number of entries; the odd length only matters on the
        // way back.
        v.PromoteRange();
        v.PromoteRangeToVector();
        EXPECT_EQ(v.ValueType(), vtVectorValue);
        EXPECT_EQ(v.VectorValue()->Length(), 0);
    }
}

// Writing into a value that holds no object is refused instead of writing through nothing.
TEST(ValueKinds, SettingDataOfAValueWithoutObjectIsRefused) {
    TValueRec v;
    v.DefineDouble();
    TVec x;
    x.SetIt({1});
    TRix m;
    m.Size(1, 1);
    // The setters copy into an object that must already be there, so DefineVector or DefineMatrix
    // has to come first. A refused call leaves the kind as it was.
    EXPECT_THROW(v.SetVectorValue(x), ERixParseError);
    EXPECT_THROW(v.SetMatrixValue(m), ERixParseError);
    EXPECT_EQ(v.ValueType(), vtDoubleValue);
}

TEST(ValueKinds, DefineKeepsAnOwnedObject) {
    TValueRec v;
    v.DefineVector();
    v.VectorValue()->SetIt({1, 2, 3});
    TVec* held = v.VectorValue();
    v.DefineVector();
    // Defining the same kind again keeps both the object and its contents, so a pointer taken
    // earlier stays usable. A caller wanting an empty vector must clear it.
    EXPECT_EQ(v.VectorValue(), held);
    EXPECT_EQ(Values(*held), (std::vector<double>{1, 2, 3}));
    // Changing to a scalar kind gives the object up; held must not be used from here on.
    v.SetValueType(vtDoubleValue);
    EXPECT_EQ(v.HeldVector(), nullptr);

    TVec own;
    own.SetIt({4, 5});
    v.DefineVector(own);
    // The value only refers to the caller's vector, which therefore has to outlive that reference.
    EXPECT_FALSE(v.Owned());
    v.DefineVector();  // a referenced vector is not kept
    EXPECT_TRUE(v.Owned());
    EXPECT_NE(v.VectorValue(), &own);
    EXPECT_EQ(Values(own), (std::vector<double>{4, 5}));  // never freed nor changed
}

// AssignOper by kind of destination (rows) and source (columns).
TEST(ValueAssignment, FollowsTheKindOfTheDestination) {
    // The vector has three elements and the matrix is 3 by 1, so the shapes agree and the table
    // below depends on the kinds alone.
    auto make = [](TValueRec& v, TValueType kind) {
        switch (kind) {
            case vtDoubleValue: v.DefineDouble(); v.SetDoubleValue(2); break;
            case vtComplexValue: v.DefineComplex(); v.SetComplexValue(TCplx(1, -1)); break;
            case vtVectorValue: v.DefineVector(); v.VectorValue()->SetIt({7, 8, 9}); break;
            case vtMatrixValue: v.DefineMatrix(); v.MatrixValue()->Size(3, 1); v.MatrixValue()->SetVal(4); break;
            case vtString: v.DefineString(); break;
            default: break;
        }
    };
    // A scalar destination takes no vector or matrix, and a double takes no complex number. A
    // vector or matrix keeps its size and is filled by a scalar: 2 assigned to 7, 8, 9 gives 2, 2,
    // 2.
    const TValueType kinds[] = {vtDoubleValue, vtComplexValue, vtVectorValue, vtMatrixValue};
    // Expected text of the destination afterwards, or the error.
    const std::map<std::pair<TValueType, TValueType>, std::string> expected = {
        {{vtDoubleValue, vtDoubleValue}, "2"},
        {{vtDoubleValue, vtComplexValue}, "assign: Incompatible value types: Src:complex, Dst:double"},
        {{vtDoubleValue, vtVectorValue}, "assign: Incompatible value types: Src:vector, Dst:double"},
        {{vtDoubleValue, vtMatrixValue}, "assign: Incompatible value types: Src:matrix, Dst:double"},
        {{vtComplexValue, vtDoubleValue}, "2"},
        {{vtComplexValue, vtComplexValue}, "1-i"},
        {{vtComplexValue, vtVectorValue}, "assign: Incompatible value types: Src:vector, Dst:complex"},
        {{vtComplexValue, vtMatrixValue}, "assign: Incompatible value types: Src:matrix, Dst:complex"},
        {{vtVectorValue, vtDoubleValue}, "3x1(2,2,2)"},
        {{vtVectorValue, vtComplexValue}, "3x1(1-i,1-i,1-i)"},
        {{vtVectorValue, vtVectorValue}, "3x1(7,8,9)"},
        {{vtVectorValue, vtMatrixValue}, "3x1(4,4,4)"},
        {{vtMatrixValue, vtDoubleValue}, "3x1(2,2,2)"},
        {{vtMatrixValue, vtComplexValue}, "3x1(1-i,1-i,1-i)"},
        {{vtMatrixValue, vtVectorValue}, "3x1(7,8,9)"},
        {{vtMatrixValue, vtMatrixValue}, "3x1(4,4,4)"},
    };
    for (TValueType dst : kinds)
        for (TValueType src : kinds) {
            SCOPED_TRACE(std::string(TypeNames[dst]) + " <- " + TypeNames[src]);
            TValueRec d, s;
            make(d, dst);
            make(s, src);
            // The text before the assignment is kept to prove that a refused one changed nothing.
            const std::string before = d.AsString();
            std::string result;
            try {
                d.AssignOper(s);
                result = d.AsString();
                EXPECT_EQ(d.ValueType(), dst);
            } catch (const ERixParseError& e) {
                result = e.Message();
                EXPECT_EQ(d.AsString(), before);  // unchanged
            }
            // A pair without an entry makes at throw, so a kind added to the list needs its
            // results in the table too.
            EXPECT_EQ(result, expected.at({dst, src}));
        }
    // An undefined source has its own message, the same one an undefined variable gives during
    // evaluation, and not the one about incompatible kinds.
    TValueRec u, d;
    d.DefineDouble();
    try {
        d.AssignOper(u);
        ADD_FAILURE();
    } catch (const ERixParseError& e) {
        EXPECT_EQ(e.Message(), "Unrecognized function or undefined variable!");
    }
    TValueRec s;
    s.DefineString();
    EXPECT_THROW(d.AssignOper(s), ERixParseError);
}

TEST(ValueAssignment, ComplexSourceTurnsAVectorComplex) {
    TValueRec v, z;
    v.DefineVector();
    v.VectorValue()->SetIt({1, 2});
    z.DefineComplex();
    z.SetComplexValue(TCplx(3, 4));
    v.AssignOper(z);
    const TVec& r = *v.VectorValue();
    // The destination was real and must switch to complex storage while keeping its two elements.
    // CValues is read only after this check.
    ASSERT_TRUE(r.Complex());
    ASSERT_EQ(r.Length(), 2);
    EXPECT_EQ(r.CValues()[1].Re, 3);
    EXPECT_EQ(r.CValues()[1].Im, 4);
}

// One object on both sides reaches the library's copy, which refuses it while condition
// checks are on; the values stay.
TEST(ValueAssignment, OneObjectOnBothSidesIsRefusedByTheCopy) {
    TVec shared;
    shared.SetIt({1, 2, 3});
    TValueRec a, b;
    // Two separate values refer to the same vector, so assigning one to the other is a copy of an
    // object onto itself even though the values differ.
    a.DefineVector(shared);
    b.DefineVector(shared);
    TRix m;
    m.Size(1, 2);
    TValueRec c;
    c.DefineMatrix(m);
    // The cases are two values sharing a vector, a value assigned to itself, and the same for a
    // matrix. The message is identical because all three end in the same library copy.
    const std::function<void()> assignments[] = {[&] { a.AssignOper(b); }, [&] { a.AssignOper(a); },
                                                 [&] { c.AssignOper(c); }};
    for (const auto& assign : assignments) {
        try {
            assign();
            ADD_FAILURE() << "no refusal";
        } catch (const EKorvaneInvalidArgument& e) {
            EXPECT_EQ(e.Message(), "TKorvane.Copy: Vec = Self");
        }
    }
    EXPECT_EQ(Values(shared), (std::vector<double>{1, 2, 3}));
    // A scalar assigned to itself keeps its value.
    TValueRec d;
    d.DefineDouble();
    d.SetDoubleValue(4);
    d.AssignOper(d);
    EXPECT_EQ(d.DoubleValue(), 4);
}

TEST(ValueCopy, OwnedObjectsAreCopiedReferencedOnesShared) {
    TValueRec owned;
    owned.DefineVector();
    owned.VectorValue()->SetIt({1, 2});
    TValueRec c;
    // The copy gets a vector of its own, so later changes to one value do not reach the other.
    c.Copy(owned);
    EXPECT_TRUE(c.Owned());
    EXPECT_NE(c.VectorValue(), owned.VectorValue());
    EXPECT_EQ(Values(*c.VectorValue()), (std::vector<double>{1, 2}));

    TVec own;
    own.SetIt({5});
    TValueRec ref;
    ref.DefineVector(own);
    // The vector that c owned gives way to a reference to the caller's, and c does not become its
    // owner.
    c.Copy(ref);
    EXPECT_FALSE(c.Owned());
    EXPECT_EQ(c.VectorValue(), &own);

    TValueRec range;
    MakeRange(range, {0, 3});
    // The source is still unexpanded here; reading the copy gives the full 0, 1, 2, 3.
    c.Copy(range);
    EXPECT_EQ(Values(*c.VectorValue()), (std::vector<double>{0, 1, 2, 3}));

    TValueRec text;
    text.DefineString();
    // The kind is checked before the destination is touched, so c keeps the four values from the
    // previous copy.
    try {
        c.Copy(text);
        ADD_FAILURE();
    } catch (const ERixParseError& e) {
        EXPECT_EQ(e.Message(), "TValueRec.Copy: Unexpected value type: string");
    }
    EXPECT_EQ(Values(*c.VectorValue()), (std::vector<double>{0, 1, 2, 3}));  // unchanged
}

// A copy of an integer range indexes the same positions; a value copied onto itself keeps
// its object and values.
TEST(ValueCopy, RangesKeepTheirIntegersAndSelfCopiesChangeNothing) {
    TValueRec range;
    MakeRange(range, {1, 2, 5});
    range.PromoteRange();
    TValueRec c;
    // The destination already holds two integers of its own, so the copy has to replace them,
    // including their number, and not merely fill in.
    MakeRange(c, {0, 0});
    c.PromoteRange();
    c.Copy(range);
    EXPECT_EQ(c.ValueType(), vtRangeValue);
    EXPECT_EQ(c.RangeValueInt(), (std::vector<int32_t>{1, 2, 5}));

    TValueRec owned;
    owned.DefineVector();
    owned.VectorValue()->SetIt({1, 2});
    TVec* held = owned.VectorValue();
    // A copy that gave up its own object first would lose the source as well. The unchanged
    // pointer shows that nothing was replaced.
    owned.Copy(owned);
    EXPECT_EQ(owned.VectorValue(), held);
    EXPECT_EQ(Values(*held), (std::vector<double>{1, 2}));
    TVec own;
    own.SetIt({3});
    TValueRec ref;
    ref.DefineVector(own);
    ref.Copy(ref);
    EXPECT_EQ(ref.VectorValue(), &own);
    EXPECT_FALSE(ref.Owned());
}

TEST(ValueText, HasNoBlanks) {
    // The same value passes through every kind below, so each definition also has to discard what
    // the previous kind left.
    TValueRec v;
    EXPECT_EQ(v.AsString(), "Undefined");
    v.DefineComplex();
    v.SetComplexValue(TCplx(1, 2));
    EXPECT_EQ(v.AsString(), "1+2i");
    v.DefineDouble();
    v.SetDoubleValue(0.25);
    EXPECT_EQ(v.AsString(), "0.25");
    MakeRange(v, {1, 3});
    // Asking for the text of a range expands it: 1, 3 is shown as the three values 1, 2, 3.
    EXPECT_EQ(v.AsString(), "3x1(1,2,3)");
    v.DefineString();
    try {
        v.AsString();
        ADD_FAILURE();
    } catch (const ERixParseError&) {
        ADD_FAILURE() << "a plain exception is expected";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TValueRec.GetAsString: Unexpected value type: 4");
    }
}

// ===== The property "Data" ===============================================================

std::map<std::string, std::string> GoldenData() {
    // Each line holds a name and its bytes in hexadecimal. If the file is missing the map is
    // empty, and the tests then fail where they look up a name.
    std::map<std::string, std::string> golden;
    std::ifstream in(std::string(WAVEMIRE_TEST_DATA) + "/expression/engine/expression_value_data.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string name, hex;
        s >> name >> hex;
        golden[name] = hex;
    }
    return golden;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string r;
    for (uint8_t b : bytes) {
        // The high four bits come first and the letters are lower case, so 0xA7 becomes a7; the
        // strings in the file must follow the same form to compare equal.
        r += digits[b >> 4];
        r += digits[b & 15];
    }
    return r;
}

std::vector<uint8_t> Bytes(const std::string& hex) {
    std::vector<uint8_t> r;
    // The reverse of Hex: 0aff gives 10 and 255. A single digit left at the end is ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) r.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return r;
}

TEST(ValueData, BytesEqualTheGoldenStrings) {
    const auto golden = GoldenData();
    // The stored bytes of some kinds depend on the precision of the build, so their names in the
    // file carry this suffix.
    const std::string build = TPrecisionTraits::Single ? ".s" : ".d";
    std::map<std::string, TValueRec> values;
    // Looking the name up is enough to create the entry, and a new value is undefined.
    values["undefined"];
    values["double"].DefineDouble();
    values["double"].SetDoubleValue(-1.5);
    values["complex"].DefineComplex();
    values["complex"].SetComplexValue(TCplx(0.5, -2));
    values["vector"].DefineVector();
    values["vector"].VectorValue()->SetIt({1, 2, 3});
    // Writing expands the range to 4, 3, 2, so what is read back below is an ordinary vector with
    // the same text.
    MakeRange(values["range"], {4, 2});  // written expanded
    values["matrix"].DefineMatrix();
    values["matrix"].MatrixValue()->Size(2, 3, true);
    for (int i = 0; i < 6; ++i) values["matrix"].MatrixValue()->CValues()[i] = TCplx(TSample(i), TSample(-i));
    for (auto& [name, value] : values) {
        SCOPED_TRACE(name);
        // An entry for this precision takes precedence; kinds whose bytes are the same in both
        // builds have one entry under the plain name.
        auto it = golden.find(name + build);
        if (it == golden.end()) it = golden.find(name);
        ASSERT_NE(it, golden.end());
        TMemoryStream stream;
        value.WriteBinData(stream);
        EXPECT_EQ(Hex(stream.Bytes()), it->second);
        // And back.
        TMemoryStream in(Bytes(it->second));
        TValueRec read;
        read.ReadBinData(in);
        EXPECT_EQ(read.ValueType(), value.ValueType());
        if (value.ValueType() != vtUndefined) {
            EXPECT_EQ(read.AsString(), value.AsString());
        }
        // Reading must consume exactly the bytes of one value, or whatever follows it in a stream
        // would be misread.
        EXPECT_EQ(in.Remaining(), 0);
    }
}

TEST(ValueData, OtherKindsAreRefused) {
    TValueRec text;
    text.DefineString();
    TMemoryStream out;
    try {
        text.WriteBinData(out);
        ADD_FAILURE();
    } catch (const ERixParseError& e) {
        EXPECT_EQ(e.Message(), "TValueRec.WriteBinData: Unexpected value type");
    }
    EXPECT_EQ(out.Size(), 1);  // the kind byte went first

    TValueRec v;
    v.DefineDouble();
    v.SetDoubleValue(7);
    for (uint8_t kind : {uint8_t(3), uint8_t(4), uint8_t(10), uint8_t(255)}) {
        // Eight bytes follow the kind, so the refusal comes from the kind itself and not from a
        // stream that is too short.
        TMemoryStream in(std::vector<uint8_t>{kind, 0, 0, 0, 0, 0, 0, 0, 0});
        try {
            v.ReadBinData(in);
            ADD_FAILURE();
        } catch (const ERixParseError& e) {
            EXPECT_EQ(e.Message(), "TValueRec.ReadBinData: Unexpected value type");
        }
        // The kind is checked before the old value is given up, so 7 survives each of the four
        // attempts.
        EXPECT_EQ(v.DoubleValue(), 7);
    }
    // A vector stream cut inside its header leaves the value as it was. (One cut inside
    // its values loads as far as it goes.)
    const auto golden = GoldenData();
    const std::string build = TPrecisionTraits::Single ? ".s" : ".d";
    std::vector<uint8_t> bytes = Bytes(golden.at("vector" + build));
    // Keeps the kind byte and 20 bytes after it, which ends the stream within the vector's header.
    bytes.resize(1 + 20);
    TMemoryStream in(bytes);
    EXPECT_ANY_THROW(v.ReadBinData(in));
    EXPECT_EQ(v.ValueType(), vtDoubleValue);
    EXPECT_EQ(v.DoubleValue(), 7);
}

TEST(ValueData, ReadsIntoTheCallersObject) {
    const auto golden = GoldenData();
    const std::string build = TPrecisionTraits::Single ? ".s" : ".d";
    TVec own;
    TValueRec v;
    v.DefineVector(own);
    TMemoryStream in(Bytes(golden.at("vector" + build)));
    v.ReadBinData(in);
    // Reading a vector into a value that refers to one fills the caller's object instead of
    // putting a new one in its place, so the data arrive in own.
    EXPECT_EQ(v.VectorValue(), &own);
    EXPECT_EQ(Values(own), (std::vector<double>{1, 2, 3}));
}

// A stored vector read into a value that holds an unexpanded range is data: the three
// values read are not taken for start, step and stop.
TEST(ValueData, AStoredVectorReplacesAnUnexpandedRange) {
    const auto golden = GoldenData();
    const std::string build = TPrecisionTraits::Single ? ".s" : ".d";
    TValueRec v;
    MakeRange(v, {0, 9});
    TMemoryStream in(Bytes(golden.at("vector" + build)));
    v.ReadBinData(in);
    // Reading has to clear the range mark. Otherwise the stored 1, 2, 3 would be expanded from 1
    // in steps of 2 up to 3 and come out as 1, 3.
    EXPECT_FALSE(v.SilentRange());
    EXPECT_EQ(Values(*v.VectorValue()), (std::vector<double>{1, 2, 3}));
}

}  // namespace

}  // namespace test_values
}  // namespace
