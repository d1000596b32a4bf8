// The signal generator: lines against numpy transcriptions across blocks, the resync,
// the postfix evaluation with its messages, and the preparation errors.
#include <cmath>
#include <memory>
#include <string>

#include "dsp/generator/signal_generator.h"
#include "platform/streams.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_signal_generator {

constexpr const char* GeneratorTable = "dsp/generator/dsp_generator.txt";

// A relative bound: the table test multiplies it by the largest expected sample of the row.
double Tolerance() { return TPrecisionTraits::Single ? 2e-5 : 1e-12; }

// Values fill P1, P2 and so on in order, and parameters not given keep the record's defaults:
// {1000, 10, 1} sets P1 to P3 only. P may hold at most seven values, since dst has no eighth
// place.
TFuncSignalRecord Function(TFuncSignalType F, std::initializer_list<double> P, bool Continuous = true) {
    TFuncSignalRecord r;
    r.Checked = true;
    r.OpType = optFunction;
    r.Func = F;
    r.Continuous = Continuous;
    double* dst[] = {&r.P1, &r.P2, &r.P3, &r.P4, &r.P5, &r.P6, &r.P7};
    int i = 0;
    for (double p : P) *dst[i++] = p;
    return r;
}

TFuncSignalRecord Operator(TOperSignalType O, double P1 = 0, double P2 = 0) {
    TFuncSignalRecord r;
    r.Checked = true;
    r.OpType = optOperator;
    r.Oper = O;
    r.P1 = P1;
    r.P2 = P2;
    return r;
}

// A generator with one selected template holding Lines, in the order in which the postfix
// evaluation takes them. Nothing is prepared or computed until the first Block.
struct TGenRig {
    std::unique_ptr<TSignalGenerator> G = std::make_unique<TSignalGenerator>(nullptr);
    TGenRig(double Fs, int Length, std::initializer_list<TFuncSignalRecord> Lines) {
        G->SetName("Gen");
        G->SetSamplingFrequency(Fs);
        G->SetLength(Length);
        G->Sounds().AddTemplate("Sound");
        for (const TFuncSignalRecord& r : Lines) G->Sounds().Template().Add(r);
    }
    // Each call pulls the next block and returns a reference to the generator's own data, not a
    // copy. Samples that have to survive a later pull must be copied out first.
    const TVec& Block() {
        EXPECT_EQ(G->Pull(), pipeOK);
        return G->Data();
    }
};

void ExpectAllZero(const TVec& V, const std::string& Trace) {
    for (int i = 0; i < V.Length(); ++i) ASSERT_EQ(V.Values()[i], 0) << Trace << " at " << i;
}

TEST(Generator, LinesEqualNumpyAcrossBlocks) {
    for (const OracleRow& row : ReadOracleTable(GeneratorTable)) {
        const std::string trace = OracleRowTrace(GeneratorTable, row);
        const std::string& kind = row.words[0];
        // Any word other than "sine" and "chirp" is taken as an impulse row.
        const TFuncSignalType f = kind == "sine" ? funSine : kind == "chirp" ? funChirp : funImpulse;
        const double fs = row.values[0];
        const int length = static_cast<int>(row.values[1]);
        const std::vector<double>& v = row.values;
        // Row layout: sampling frequency, block length, P1 to P7, the sample count at index 9 and
        // the samples from index 10. The count is checked first because the loops below index the
        // row directly.
        TGenRig rig(fs, length, {Function(f, {v[2], v[3], v[4], v[5], v[6], v[7], v[8]})});
        ASSERT_EQ(static_cast<int>(v[9]), 2 * length) << trace;
        double top = 0;
        for (int i = 0; i < 2 * length; ++i) top = std::max(top, std::fabs(v[10 + static_cast<size_t>(i)]));
        // Two blocks in a row, because a line that restarted or skipped a sample at the block
        // border would still match in the first one. Block b starts at 10 + b * length in the row.
        for (int b = 0; b < 2; ++b) {
            const TVec& d = rig.Block();
            ASSERT_EQ(d.Length(), length) << trace;
            EXPECT_EQ(rig.G->ComputeMessage(), "") << trace;
            for (int i = 0; i < length; ++i)
                ASSERT_NEAR(d.Values()[i], v[10 + static_cast<size_t>(b * length + i)], Tolerance() * top)
                    << trace << " block " << b << " at " << i;
        }
        if (f == funSine) {
            // After a resync the phase restarts: the next block is the first one again.
            int fired = -1;
            // The callback receives the index of the line that was resynced; -1 can only remain if
            // it never ran.
            rig.G->SetOnResync([&](TObject*, int Line) { fired = Line; });
            rig.G->ResyncFunction(0);
            EXPECT_EQ(fired, 0);
            // The generator has already produced two blocks here, so a match with the row's first
            // samples means the phase really went back to its start.
            const TVec& d = rig.Block();
            for (int i = 0; i < length; ++i)
                ASSERT_NEAR(d.Values()[i], v[10 + static_cast<size_t>(i)], Tolerance() * top) << trace << " resync";
        }
    }
}

TEST(Generator, ClosedFormLines) {
    {
        TGenRig rig(1000, 16, {Function(funSquare, {250, 0, 1, 0})});
        const TVec& d = rig.Block();
        // 250 Hz at 1000 Hz is a period of four samples: two at 1, then two at -1.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(d.Values()[i], i % 4 < 2 ? 1 : -1) << i;
    }
    {
        // A phase below -180 degrees shifts the square like the same phase plus a turn.
        TGenRig late(1000, 16, {Function(funSquare, {250, -270, 1, 0})});
        // -270 + 360 = 90, so both lines must agree sample by sample.
        TGenRig early(1000, 16, {Function(funSquare, {250, 90, 1, 0})});
        const std::vector<TSample> a(late.Block().Values(), late.Block().Values() + 16);
        const TVec& b = early.Block();
        for (int i = 0; i < 16; ++i) EXPECT_EQ(a[static_cast<size_t>(i)], b.Values()[i]) << i;
        // Agreement alone would not show the direction of the shift. 90 degrees is one sample of
        // the four, so an advance gives 1, -1, -1, 1, while a delay would begin with -1.
        EXPECT_EQ(a[0], 1);
    }
    // Exact equality with a formula evaluated in double only makes sense when the samples are
    // doubles too.
    if (!TPrecisionTraits::Single) {
        // The sweep's phase in the order of its formula, to the last bit:
        // w·(2π·P1·D/N + 0.5·w·2π·(P5 − P1)·D/N²), wrapped to ±π.
        const double p1 = 10, p3 = 1, p4 = 0.1, p5 = 100, p6 = 0.5;
        TGenRig rig(1000, 200, {Function(funChirp, {p1, 0, p3, p4, p5, p6, 0})});
        const TVec& d = rig.Block();
        // D is the block's duration in seconds, 200 samples / 1000 Hz = 0.2, and N its length in
        // samples.
        const double pi = 3.141592653589793, D = 0.2, N = 200;
        for (int i = 0; i < 200; ++i) {
            const double w = i;
            const double phase = w * (2 * pi * p1 * D / N + 0.5 * w * 2 * pi * (p5 - p1) * D / (N * N));
            // The amplitude runs in a straight line from p3 at the start towards p6 at the end,
            // and p4 is an offset: at i = 100 it is (1 * 100 + 0.5 * 100) / 200 = 0.75.
            const double x = p4 + std::sin(std::remainder(phase, 2 * pi)) * (p3 * (N - w) + p6 * w) / N;
            ASSERT_EQ(d.Values()[i], x) << i;
        }
    }
    {
        TGenRig rig(1000, 1024, {Function(funUnitImpulse, {})});
        const TVec& d = rig.Block();
        // The impulse stands on the first sample only, with half the block length as its height:
        // 1024 / 2 = 512.
        EXPECT_EQ(d.Values()[0], 512);
        for (int i = 1; i < 1024; ++i) ASSERT_EQ(d.Values()[i], 0);
    }
    {
        // An impulse train without a period gives silence, not undefined samples.
        TGenRig rig(1000, 32, {Function(funImpulse, {0, 0, 0, 0, 3})});
        ExpectAllZero(rig.Block(), "no period");
        EXPECT_EQ(rig.G->ComputeMessage(), "");
    }
    {
        // For a complex constant P1 is the real part and P2 the imaginary part. The last sample is
        // checked, so the fill must reach the end of the block.
        TFuncSignalRecord c = Function(funConstant, {1.5, -2});
        c.Cplx = true;
        TGenRig rig(1000, 4, {c});
        const TVec& d = rig.Block();
        ASSERT_TRUE(d.Complex());
        EXPECT_EQ(d.CValues()[3].Re, 1.5);
        EXPECT_EQ(d.CValues()[3].Im, -2);
    }
    {
        // A non-continuous noise line repeats its seeded block; a continuous one runs on.
        TGenRig fixed(1000, 64, {Function(funRandGauss, {0, 1}, false)});
        const std::vector<TSample> a(fixed.Block().Values(), fixed.Block().Values() + 64);
        const TVec& b = fixed.Block();
        for (int i = 0; i < 64; ++i) ASSERT_EQ(b.Values()[i], a[static_cast<size_t>(i)]);
        TGenRig running(1000, 64, {Function(funRandUniform, {-1, 1})});
        const std::vector<TSample> c(running.Block().Values(), running.Block().Values() + 64);
        const TVec& d = running.Block();
        int same = 0;
        for (int i = 0; i < 64; ++i) {
            // The comparison adds 1 for each equal sample. Single coincidences are allowed; only
            // 64 equal samples would mean that the block was repeated.
            same += d.Values()[i] == c[static_cast<size_t>(i)];
            ASSERT_GE(d.Values()[i], -1);
            ASSERT_LE(d.Values()[i], 1);
        }
        EXPECT_LT(same, 64);
    }
}

TEST(Generator, PostfixEvaluation) {
    // The operands run alone in their own generators, and each generator is pulled exactly once
    // per round. That keeps all six at the same block, so the combined results can be compared
    // with the operands sample by sample.
    TGenRig sine(8000, 256, {Function(funSine, {1000, 10, 1})});
    TGenRig square(8000, 256, {Function(funSquare, {50, 0, 0.5})});
    TGenRig sum(8000, 256, {Function(funSine, {1000, 10, 1}), Function(funSquare, {50, 0, 0.5}), Operator(opAdd)});
    TGenRig product(8000, 256, {Function(funSine, {1000, 10, 1}), Function(funSquare, {50, 0, 0.5}), Operator(opMul)});
    TGenRig absolute(8000, 256, {Function(funSine, {1000, 10, 1}), Operator(opAbs)});
    // For opLimit P1 is the upper bound and P2 the lower one, the reverse of the order std::clamp
    // takes below.
    TGenRig limited(8000, 256, {Function(funSine, {1000, 10, 1}), Operator(opLimit, 0.5, -0.25)});
    // The second round shows that lines inside an expression carry their phase on just as a line
    // on its own does.
    for (int b = 0; b < 2; ++b) {
        const TVec& s = sine.Block();
        const TVec& q = square.Block();
        const TVec& a = sum.Block();
        const TVec& m = product.Block();
        const TVec& x = absolute.Block();
        const TVec& l = limited.Block();
        for (int i = 0; i < 256; ++i) {
            ASSERT_NEAR(a.Values()[i], s.Values()[i] + q.Values()[i], 1e-6) << i;
            ASSERT_NEAR(m.Values()[i], s.Values()[i] * q.Values()[i], 1e-6) << i;
            ASSERT_NEAR(x.Values()[i], std::fabs(s.Values()[i]), 1e-6) << i;
            ASSERT_NEAR(l.Values()[i], std::clamp<double>(s.Values()[i], -0.25, 0.5), 1e-6) << i;
        }
        EXPECT_EQ(sum.G->ComputeMessage(), "");
    }
}

// A malformed expression is not a failed pull: Block still expects pipeOK, the block keeps its
// full length filled with zeros, and the reason is found in ComputeMessage.
TEST(Generator, EvaluationErrorsGiveSilenceAndAMessage) {
    struct Case {
        const char* name;
        std::vector<TFuncSignalRecord> lines;
        const char* message;
    };
    // Two operands without an operator leave two results at the end. A binary operator at position
    // 1 has one operand where it needs two, and an operator at position 0 has none, whatever
    // follows it.
    const Case cases[] = {
        {"no operator", {Function(funSine, {100, 0, 1}), Function(funSquare, {10, 0, 1})},
         "Invalid expression: Missing operator!"},
        {"opNon", {Function(funSine, {100, 0, 1}), Operator(opNon)}, "Expression stack size limit exceeded!"},
        {"binary operator at position 1", {Function(funSine, {100, 0, 1}), Operator(opAdd)}, "Invalid expression!"},
        {"operator at position 0", {Operator(opSub), Function(funSine, {100, 0, 1})}, "Invalid expression!"},
        {"unary operator at position 0", {Operator(opAbs), Function(funSine, {100, 0, 1})}, "Invalid expression!"},
        {"a lone operator", {Operator(opAbs)}, "Invalid expression!"},
    };
    for (const Case& c : cases) {
        TGenRig rig(1000, 64, {});
        // The lines are added afterwards because the rig's constructor takes an initializer list
        // and the case holds a vector.
        for (const TFuncSignalRecord& r : c.lines) rig.G->Sounds().Template().Add(r);
        const TVec& d = rig.Block();
        EXPECT_EQ(rig.G->ComputeMessage(), c.message) << c.name;
        ASSERT_EQ(d.Length(), 64) << c.name;
        ExpectAllZero(d, c.name);
    }
}

// Unlike evaluation errors, these come out of Pull as exceptions, with the component's name "Gen"
// in front of the text.
TEST(Generator, PreparationErrorsComeFromTheUpdate) {
    // Returns the message of the exception, or an empty string when the pull succeeds, so a
    // missing error shows up as a text mismatch.
    auto errorOf = [](TSignalGenerator& G) -> std::string {
        try {
            G.Pull();
        } catch (const Exception& e) {
            return e.Message();
        }
        return "";
    };
    {
        TGenRig rig(1000, 64, {Function(funSine, {100, 0, 1})});
        rig.Block();
        // The generator computes from working lines of its own, made from the template during
        // preparation, so editing the template does not touch them at once.
        EXPECT_EQ(rig.G->WorkingLines(0).P1, 100);
        // 22 lines: refused before any working line changes.
        rig.G->Sounds().Template().Items(0).P1 = 300;
        // One line plus 21 makes 22, one more than the limit. The first template line was set to
        // 300 before, so a copy started ahead of the count check would show up as 300 instead of
        // 100.
        for (int i = 0; i < 21; ++i) rig.G->Sounds().Template().Add(Function(funSine, {1, 0, 1}));
        // Marks the generator as unprepared, so the next pull has to prepare again and meets the
        // limit.
        rig.G->Reset();
        EXPECT_EQ(errorOf(*rig.G), "Gen: Max stack size = 21!");
        EXPECT_EQ(rig.G->WorkingLines(0).P1, 100);
        EXPECT_FALSE(rig.G->Prepared());
    }
    {
        TGenRig rig(1000, 64, {Function(funSine, {100, 0, 1})});
        // The setter accepts 0; the error only arises when the next pull prepares.
        rig.G->SetSamplingFrequency(0);
        EXPECT_EQ(errorOf(*rig.G), "Gen: SamplingFrequency = 0");
    }
    {
        TGenRig rig(1000, 64, {Function(funInput1, {})});
        // One input exists, with index 0, while funInput1 asks for index 1.
        rig.G->GetInputs().Add();
        EXPECT_EQ(errorOf(*rig.G), "Gen: i > Inputs.Count-1");
    }
    {
        // An input line copies its input.
        TSignal in(nullptr);
        // The signal is declared before the rig and so is destroyed after it; the generator never
        // holds an input that is already gone.
        in.SetLength(64);
        in.Data().Ramp();
        // The ramp runs from 0 to 63 and is never negative, so opAbs passes it on unchanged and
        // the last sample must be 63.
        TGenRig rig(1000, 64, {Function(funInput0, {}), Operator(opAbs)});
        rig.G->GetInputs().Add()->SetInput(&in);
        const TVec& d = rig.Block();
        EXPECT_EQ(rig.G->ComputeMessage(), "");
        EXPECT_TRUE(rig.G->UsesInputs());
        EXPECT_EQ(d.Values()[63], 63);
    }
}

TEST(Generator, ResyncRefusesIndexesThatNameNoLine) {
    TGenRig rig(1000, 64, {Function(funSine, {100, 0, 1}), Function(funSine, {200, 0, 1}), Operator(opAdd)});
    // Pulling once prepares the working lines before any resync is asked for.
    rig.Block();
    // Valid indexes are 0 to 2. 3 is the first one past the end, and 21 is the maximum number of
    // lines, so the check has to use the lines present and not the capacity.
    for (int index : {-1, 3, 4, 21, 1000}) {
        EXPECT_THROW(
            {
                try {
                    rig.G->ResyncFunction(index);
                } catch (const Exception& e) {
                    EXPECT_EQ(e.Message(), "(TemplateLineIndex-1) > Template.Count");
                    // Passed on after its text was checked, since EXPECT_THROW needs to see the
                    // exception itself.
                    throw;
                }
            },
            Exception)
            << index;
    }
    int fired = 0;
    rig.G->SetOnResync([&](TObject*, int) { ++fired; });
    rig.G->ResyncAll();
    // The event fires once for each line, the operator included, so three lines give three calls.
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(rig.G->WorkingLines(1).ResetContinuous);
}

// The sounds travel with the component stream: every template, the selected one and its
// lines; a loaded generator produces the loaded sound even when it had run before, and a
// refused stream leaves the generator as it was.
TEST(Generator, SoundsRoundTripThroughTheComponentStream) {
    TGenRig rig(8000, 64, {Function(funSine, {1000, 10, 1}), Function(funSquare, {50, 0, 0.5}), Operator(opAdd)});
    rig.G->Sounds().AddTemplate("Second");
    // AddTemplate selected "Second", so the line goes there, and the stream is saved with index 1
    // selected.
    rig.G->Sounds().Template().Add(Function(funSquare, {2000, 0, 1}));
    const std::vector<TSample> second(rig.Block().Values(), rig.Block().Values() + 64);
    TMemoryStream s;
    rig.G->SaveToStream(s);
    // Kept as a plain copy so that the shortened streams further down can be cut from it.
    const std::vector<uint8_t> saved = s.Bytes();

    // A different sound, pulled once, so the generator holds prepared lines that the load must
    // replace.
    TGenRig back(8000, 64, {Function(funSine, {300, 0, 2})});
    back.Block();  // prepared with its own sound
    s.SetPosition(0);
    back.G->LoadFromStream(s);
    ASSERT_EQ(back.G->Sounds().Templates().Count(), 2);
    EXPECT_EQ(back.G->Sounds().TemplateIndex(), 1);
    EXPECT_EQ(back.G->Sounds().TemplateName(), "Second");
    ASSERT_EQ(back.G->Sounds().Template().Count(), 1);
    EXPECT_EQ(back.G->Sounds().Items(0).Func, funSquare);
    const TVec& d = back.Block();
    // 2000 Hz at 8000 Hz is four samples per period, so 64 samples hold 16 whole periods and
    // consecutive blocks are alike. The comparison therefore does not depend on how many blocks
    // the first generator had made.
    for (int i = 0; i < 64; ++i) ASSERT_EQ(d.Values()[i], second[static_cast<size_t>(i)]) << i;
    // Selecting the other template shows that its three lines were saved as well. It also makes
    // the state differ from the stream, where index 1 is selected, so a load that took effect in
    // part would be noticed below.
    back.G->Sounds().SetTemplateIndex(0);
    ASSERT_EQ(back.G->Sounds().Template().Count(), 3);
    EXPECT_EQ(back.G->Sounds().Items(2).Oper, opAdd);

    // The cuts run from an empty stream to one that lacks just its last byte. Even then everything
    // read before the end must be dropped again.
    for (size_t length : {size_t(0), size_t(20), saved.size() / 2, saved.size() - 1}) {
        TMemoryStream before, after;
        back.G->SaveToStream(before);
        TMemoryStream cut(std::vector<uint8_t>(saved.begin(), saved.begin() + static_cast<long>(length)));
        EXPECT_THROW(back.G->LoadFromStream(cut), Exception) << length;
        EXPECT_EQ(back.G->Sounds().TemplateIndex(), 0) << length;
        ASSERT_EQ(back.G->Sounds().Template().Count(), 3) << length;
        // Saving before and after compares everything the stream covers, beyond the index and the
        // line count checked by hand.
        back.G->SaveToStream(after);
        EXPECT_EQ(after.Bytes(), before.Bytes()) << length;
    }
}

}  // namespace test_signal_generator
}  // namespace
