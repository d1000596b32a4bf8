/*
 * Computes each output block by evaluating the working template as a postfix expression over whole
 * blocks. Prepare copies the template lines into fixed working lines and sets up their running
 * state, BuildStack lists the checked ones, and Evaluate fills function lines through Generate and
 * applies operators in place until one line is left, which becomes the output. FStack only points
 * into FLines, so phases and counters survive between blocks although the stack is rebuilt each
 * time. Library errors inside Evaluate give a silent block, whereas those from Prepare and
 * BuildStack reach the caller.
 */
#include "dsp/generator/signal_generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numeric/core/errors.h"
#include "platform/float_int.h"

namespace {

// Each reduction removes at least its operator, and 21 lines hold at most 20 operators beside one
// function, so a valid expression ends before 30 steps.
constexpr int MaxReductionSteps = 30;
// Lies below INT32_MAX (2147483647), so a line's 32-bit Counter returns to 0 before it runs out of
// range.
constexpr int64_t CounterWrap = 2100000001;
constexpr double Pi = std::numbers::pi;

bool IsInput(TFuncSignalType F) { return F >= funInput0 && F <= funInput7; }

// Sets sample i of V (the real part of a complex V) to X.
void SetSample(TVec& V, int i, double X) {
    if (V.Complex())
        V.CValues()[i] = TCplx(static_cast<TSample>(X), 0);
    else
        V.Values()[i] = static_cast<TSample>(X);
}

}  // namespace

const TClassInfo& TSignalGenerator::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalGenerator>(
        "TSignalGenerator", &TSignal::StaticClassInfo(),
        [](TPropertyBuilder<TSignalGenerator>& p) { p.Object("Sounds", &TSignalGenerator::Sounds); });
    return info;
}

TSignalGenerator::TSignalGenerator(TComponent* AOwner)
    : TSignal(AOwner), FSounds(std::make_unique<TSignalSounds>(this)) {
    SetMultiChannel(true);
    SetUsesInputs(false);
    SetSamplingFrequency(128);
    // The working lines exist from the start and are refilled, not replaced, so FStack can hold
    // plain pointers to them.
    for (auto& line : FLines) {
        line = std::make_unique<TFuncSignalRecord>();
        line->Data = std::make_unique<TVec>();
        line->Continuous = true;
    }
}

TSignalGenerator::~TSignalGenerator() = default;

const TFuncSignalRecord& TSignalGenerator::WorkingLines(int Index) const {
    if (Index < 0 || Index >= MaxLines) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return *FLines[static_cast<size_t>(Index)];
}

TFuncSignalRecord& TSignalGenerator::WorkingLines(int Index) {
    if (Index < 0 || Index >= MaxLines) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return *FLines[static_cast<size_t>(Index)];
}

const TFuncSignalRecord& TSignalGenerator::StackItem(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(FStack.size()))
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return *FStack[static_cast<size_t>(Index)];
}

// Index counts within the shrinking stack, not the template. Evaluate depends on the range check:
// an operator with too few operands asks for a negative index and fails here.
TFuncSignalRecord& TSignalGenerator::StackItem(int Index) {
    if (Index < 0 || Index >= static_cast<int>(FStack.size()))
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return *FStack[static_cast<size_t>(Index)];
}

void TSignalGenerator::Reset() {
    TSignal::Reset();
    FPrepared = false;
}

void TSignalGenerator::SaveToStream(TStream& Stream) {
    FSounds->Consolidate();
    TSignal::SaveToStream(Stream);
}

void TSignalGenerator::LoadFromStream(TStream& Stream) {
    const int selected = FSounds->TemplateIndex();
    FSounds->SetTemplateIndex(-1);
    try {
        TSignal::LoadFromStream(Stream);
    } catch (...) {
        // A refused stream changes nothing: the sounds are restored, and with them the
        // sound that was selected and its lines.
        FSounds->SetTemplateIndex(selected);
        throw;
    }
    // The working lines still hold the sound from before the load, so the next block must prepare
    // again.
    FPrepared = false;
}

// ---------------------------------------------------------------------------------
// Preparation

void TSignalGenerator::Prepare() {
    if (FPrepared) return;
    if (Template().Count() > MaxLines) throw Exception("Max stack size = 21!");
    // Cleared first and set again by InitLine for a line that reads an input, so the flag follows
    // the current lines, unchecked ones included.
    SetUsesInputs(false);
    for (int i = 0; i < Template().Count(); ++i) PartialUpdate(i);
    // Reached only when every line succeeded; after an exception the next block tries again.
    FPrepared = true;
}

void TSignalGenerator::PartialUpdate(int i) {
    const TFuncSignalRecord& t = Template().Items(i);
    TFuncSignalRecord& w = WorkingLines(i);
    w.Checked = t.Checked;
    w.OpType = t.OpType;
    // Must run before Func changes, since ResetLine chooses what to clear by the function the line
    // had until now.
    ResetLine(w);
    // Operators need the parameters too: opLimit reads its bounds from P1 and P2.
    CopyLineParameters(w, t);
    if (w.OpType == optFunction) {
        w.Func = t.Func;
        w.Cplx = t.Cplx;
        w.Continuous = t.Continuous;
        // Sized before InitLine, which reads the complex form from Data and may fill it with
        // random values.
        w.Data->Size(Length(), w.Cplx);
        InitLine(w);
    } else {
        w.Oper = t.Oper;
        w.Data->Size(0, false);
    }
}

// Sine and triangle keep their running state in Pointer, so InitLine must follow before the next
// Generate dereferences it. The functions that compute from a sample position restart at 0.
void TSignalGenerator::ResetLine(TFuncSignalRecord& Line) {
    switch (Line.Func) {
        case funSine:
        case funTriangle: Line.Pointer.reset(); break;
        case funUnitImpulse:
        case funImpulse:
        case funSquare:
        case funChirp: Line.Counter = 0; break;
        default: break;
    }
}

void TSignalGenerator::InitLine(TFuncSignalRecord& Line) {
    if (SamplingFrequency() == 0) throw Exception("SamplingFrequency = 0");
    // Cycles per sample: P1 = 16 at 128 Hz gives 0.125, a period of 8 samples. P2 is in degrees,
    // so 90 becomes pi / 2.
    const double f = Line.P1 / SamplingFrequency();
    const double phi = Line.P2 * Pi / 180;
    switch (Line.Func) {
        case funSine: {
            auto s = std::make_unique<TCToneState>();
            ToneInit(s->State, Line.Data->Complex(), f, phi, std::fabs(Line.P3));
            Line.Pointer = std::move(s);
            break;
        }
        case funTriangle: {
            auto s = std::make_unique<TCTriangleState>();
            // P4 is limited to -pi .. pi as it stands, without the degree conversion that P2 gets.
            TriangleInit(s->State, Line.Data->Complex(), f, phi, std::fabs(Line.P3), std::clamp(Line.P4, -Pi, Pi));
            Line.Pointer = std::move(s);
            break;
        }
        case funUnitImpulse:
        case funImpulse: Line.Counter = 0; break;
        case funRandGauss:
            // Generate calls InitLine at every block for a line that is not continuous, so such a
            // line is filled here; a continuous one is filled in Generate.
            if (!Line.Continuous) Line.Data->RandGauss(999u, Line.P1, std::fabs(Line.P2));
            break;
        case funRandUniform:
            if (!Line.Continuous) Line.Data->RandUniform(999u, Line.P1, Line.P2);
            break;
        default:
            if (IsInput(Line.Func)) {
                const int k = Line.Func - funInput0;
                if (k >= GetInputs().Count()) throw Exception("i > Inputs.Count-1");
                SetUsesInputs(GetInputs().Count() > 0);
            }
            break;
    }
}

// Only marks the line; the restart happens in its next Generate, at the start of a block. An
// unchecked line keeps the mark until it is evaluated again.
void TSignalGenerator::ResyncFunction(int TemplateLineIndex) {
    if (TemplateLineIndex < 0 || TemplateLineIndex >= Template().Count() || TemplateLineIndex >= MaxLines)
        throw Exception("(TemplateLineIndex-1) > Template.Count");
    WorkingLines(TemplateLineIndex).ResetContinuous = true;
    if (FOnResync) FOnResync(this, TemplateLineIndex);
}

void TSignalGenerator::ResyncAll() {
    for (int i = 0; i < std::min(Template().Count(), MaxLines); ++i) ResyncFunction(i);
}

// ---------------------------------------------------------------------------------
// One function line

void TSignalGenerator::Generate(TFuncSignalRecord& Line) {
    if (Line.OpType != optFunction) throw Exception("Formula error!");
    // Done means Data already holds an operator's result, which a new fill would destroy.
    if (Line.Done) return;
    TVec& d = *Line.Data;
    // Brings the block back to the current length and the form the line asks for, should either
    // have changed since the last fill.
    if (d.Length() != Length() || d.Complex() != Line.Cplx) d.Size(Length(), Line.Cplx);
    // A line that is not continuous starts afresh at every block; a continuous one only after a
    // resync.
    if (!Line.Continuous || Line.ResetContinuous) {
        ResetLine(Line);
        InitLine(Line);
        Line.ResetContinuous = false;
    }
    const int n = d.Length();
    // SamplingTime / Length, taken as 1 / SamplingFrequency: exact for whole rates.
    const double dt = 1 / SamplingFrequency();
    // Read after the reset above, so a restarted impulse, square or chirp begins at 0. The 64-bit
    // type keeps start + i from overflowing.
    const int64_t start = Line.Counter;
    switch (Line.Func) {
        case funSine: Tone(d, static_cast<TCToneState&>(*Line.Pointer).State); break;
        case funTriangle: Triangle(d, static_cast<TCTriangleState&>(*Line.Pointer).State); break;
        case funUnitImpulse:
            d.SetZero();
            // Every block carries its own pulse at sample 0, with height 64 for 128 samples.
            if (n > 0) SetSample(d, 0, n * 0.5);
            break;
        case funImpulse: {
            const double period = Line.P1 + Line.P2 + Line.P3 + Line.P4;
            if (!(period > 0)) {
                // No period: no pulse.
                d.SetZero();
                break;
            }
            // Rise, hold and fall as degrees of one period; P2 is the rest at zero. With P1 = 0.2,
            // P2 = 0.4, P3 = 0.1 and P4 = 0.1 s the period is 0.8 s, so the pulse rises to 45,
            // holds P5 to 135, falls to 0 at 180 and stays there to 360.
            const double r = 360 * Line.P3 / period, w = 360 * Line.P1 / period, dd = 360 * Line.P4 / period;
            for (int i = 0; i < n; ++i) {
                double theta = 360 * static_cast<double>(start + i) * dt / period;
                theta -= 360 * std::floor(theta / 360);
                if (!(theta >= 0)) continue;
                double x;
                // A zero P3 or P4 never divides by zero: theta < 0 fails for the rise, and r + w +
                // dd equals r + w, so the zero branch takes over before the fall.
                if (theta < r)
                    x = Line.P5 * theta / r;
                else if (theta < r + w)
                    x = Line.P5;
                else if (theta >= r + w + dd)
                    x = 0;
                else
                    x = Line.P5 * (1 - (theta - r - w) / dd);
                SetSample(d, i, x);
            }
            break;
        }
        case funSquare:
            for (int i = 0; i < n; ++i) {
                double theta = Line.P2 + 360 * Line.P1 * dt * static_cast<double>(start + i);
                // The floor also folds negative phases: -90 becomes 270, in the low half. At P1 =
                // 16, P2 = 0 and 128 Hz a sample is 45 degrees, giving four high and four low
                // samples.
                theta -= 360 * std::floor(theta / 360);
                SetSample(d, i, theta >= 0 && theta < 180 ? Line.P4 + Line.P3 : Line.P4 - Line.P3);
            }
            break;
        case funRandGauss:
            if (Line.Continuous) d.RandGauss(Line.P1, std::fabs(Line.P2));
            break;
        case funRandUniform:
            if (Line.Continuous) d.RandUniform(Line.P1, Line.P2);
            break;
        case funChirp: {
            // Sweep length in samples, with P7 counting blocks: P7 = 2 and n = 128 give N = 256, a
            // sweep over two blocks. P7 = 0 means one block.
            const int N = Line.P7 != 0 ? FloatToIntSaturate<int>(n * Line.P7) : n;
            const double D = Line.P7 != 0 ? SamplingTime() * Line.P7 : SamplingTime();
            // A negative or very small P7 leaves no sweep; stopping here also avoids the remainder
            // by zero below.
            if (N <= 0) {
                d.SetZero();
                break;
            }
            // Phase step per sample at the start frequency P1. The term quadratic in w then raises
            // the step linearly until it matches P5 at w = N.
            const double a = 2 * Pi * Line.P1 * D / N;
            const double n2 = static_cast<double>(N) * N;
            for (int i = 0; i < n; ++i) {
                const double w = static_cast<double>((start + i) % N);
                // Folding the phase into -pi .. pi keeps the sine argument small on long sweeps.
                // The amplitude runs linearly from P3 to P6, so at w = N / 2 it is their mean,
                // around the offset P4.
                const double phase = std::remainder(w * (a + 0.5 * w * 2 * Pi * (Line.P5 - Line.P1) * D / n2), 2 * Pi);
                SetSample(d, i, Line.P4 + std::sin(phase) * (Line.P3 * (N - w) + Line.P6 * w) / N);
            }
            break;
        }
        case funConstant:
            if (Line.Cplx) {
                const TCplx c(static_cast<TSample>(Line.P1), static_cast<TSample>(Line.P2));
                for (int i = 0; i < n; ++i) d.CValues()[i] = c;
            } else {
                for (int i = 0; i < n; ++i) d.Values()[i] = static_cast<TSample>(Line.P1);
            }
            break;
        default:
            if (IsInput(Line.Func)) {
                const int k = Line.Func - funInput0;
                // Checked again, because the inputs may have changed since Prepare.
                if (k >= GetInputs().Count()) throw Exception("i > Inputs.Count-1");
                const auto* in = dynamic_cast<TSignal*>(GetInputs().Items(k)->Input());
                if (in == nullptr) throw Exception("Inputs[" + std::to_string(k) + "] = nil!");
                // Operators work in place, so they must act on a copy and not on the input's own
                // block.
                d.Copy(in->Data());
            }
            break;
    }
    // Moves on by one block, so the next one continues in phase. From 2100000000 a block of 128
    // leads to 2100000128; the block after that starts past CounterWrap and sets 0.
    Line.Counter = start >= CounterWrap ? 0 : static_cast<int32_t>(std::min<int64_t>(start + n, INT32_MAX));
}

// ---------------------------------------------------------------------------------
// Evaluation

void TSignalGenerator::BuildStack() {
    FStack.clear();
    if (Template().Count() > MaxLines) throw Exception("Max stack size = 21!");
    for (int i = 0; i < Template().Count(); ++i) {
        TFuncSignalRecord& w = WorkingLines(i);
        // Unchecking drops a line from the expression. In A B + without B, the operator then lacks
        // an operand and the block fails.
        if (!w.Checked) continue;
        // Last block's results are stale, so every function line must be filled again.
        w.Done = false;
        FStack.push_back(&w);
    }
}

void TSignalGenerator::Evaluate() {
    FComputeMessage.clear();
    try {
        // A single line needs no operator. If it is itself an operator, Generate raises the error.
        if (FStack.size() == 1) {
            Generate(*FStack[0]);
        } else {
            int steps = 0;
            while (FStack.size() > 1 && steps < MaxReductionSteps) {
                // The first operator in postfix order has its operands directly before it, all of
                // them function lines or earlier results. Without any operator k stays on the last
                // line, and the check below reports it.
                int k = static_cast<int>(FStack.size()) - 1;
                for (int i = 0; i < static_cast<int>(FStack.size()); ++i)
                    if (FStack[static_cast<size_t>(i)]->OpType != optFunction) {
                        k = i;
                        break;
                    }
                TFuncSignalRecord& op = StackItem(k);
                if (op.OpType != optOperator) {
                    FPrepared = false;
                    FComputeMessage = "Invalid expression: Missing operator!";
                    RaiseKorvaneError(FComputeMessage);
                }
                ++steps;
                switch (op.Oper) {
                    case opAdd:
                    case opSub:
                    case opMul:
                    case opDiv: {
                        TFuncSignalRecord& a = StackItem(k - 2);
                        TFuncSignalRecord& b = StackItem(k - 1);
                        Generate(a);
                        Generate(b);
                        TVec& x = *a.Data;
                        const TVec& y = *b.Data;
                        if (op.Oper == opAdd)
                            x.Add(y);
                        else if (op.Oper == opSub)
                            x.Sub(y);
                        else if (op.Oper == opMul)
                            x.Mul(y);
                        else
                            x.Divide(y);
                        // A later operator may take a as its operand; Done keeps Generate from
                        // overwriting the result.
                        a.Done = true;
                        FStack.erase(FStack.begin() + (k - 1), FStack.begin() + (k + 1));
                        break;
                    }
                    // The stack stays as it is, so the loop uses up its steps and the size check
                    // below raises the error.
                    case opNon: break;
                    default: {
                        TFuncSignalRecord& a = StackItem(k - 1);
                        Generate(a);
                        TVec& x = *a.Data;
                        switch (op.Oper) {
                            case opSin: x.Sin(); break;
                            case opCos: x.Cos(); break;
                            case opTan: x.Tan(); break;
                            case opExp: x.Exp(); break;
                            case opLn: x.Ln(); break;
                            case opLog: x.Log10(); break;
                            case opAbs: x.Abs(); break;
                            case opRound: x.Round(); break;
                            case opTrunc: x.Trunc(); break;
                            default:  // opLimit
                                x.ThreshTop(static_cast<TSample>(op.P1));
                                x.ThreshBottom(static_cast<TSample>(op.P2));
                                break;
                        }
                        a.Done = true;
                        FStack.erase(FStack.begin() + k);
                        break;
                    }
                }
            }
            // Clearing FPrepared makes the next block copy the template again, so a corrected
            // expression is picked up.
            if (FStack.size() > 1) {
                FPrepared = false;
                FComputeMessage = "Expression stack size limit exceeded!";
                throw Exception(FComputeMessage);
            }
        }
        // With no checked line the stack is empty and the output block keeps its content.
        if (!FStack.empty()) Data().Copy(*FStack[0]->Data);
    } catch (const Exception&) {
        // The library's own errors end here: the block is silence and the reason is kept.
        // Anything else (out of memory) passes.
        if (FComputeMessage.empty()) FComputeMessage = "Invalid expression!";
        // The silent block is real and of the current length, whatever form the failed expression
        // had.
        Data().Size(Length(), false);
        Data().SetZero();
    }
}

// Reports pipeOK for a failed expression too; FComputeMessage tells the difference, being empty
// after a good block.
TPipeState TSignalGenerator::ComputeStage() {
    Prepare();
    BuildStack();
    Evaluate();
    return pipeOK;
}
