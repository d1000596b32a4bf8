/*
 * Copies generator lines between their in-memory record and a packed stream record, and moves
 * whole line lists through a stream. Saving converts line by line with AssignTo; loading goes back
 * through Assign, after LoadFromStream has checked each record's ordinals, because Assign casts
 * them unchecked. Data and Pointer take no part in a copy, so a copied line carries settings and
 * counters but no samples or running state. The display texts are looked up by enum ordinal.
 */
#include "dsp/generator/func_signal_list.h"

#include <bit>
#include <vector>

#include "platform/streams.h"

static_assert(std::endian::native == std::endian::little, "the line stream is written in the machine's byte order");

void TFuncSignalRecord::Assign(const TFuncSignalRecord& Src) {
    Checked = Src.Checked;
    OpType = Src.OpType;
    Func = Src.Func;
    Oper = Src.Oper;
    Cplx = Src.Cplx;
    CopyLineParameters(*this, Src);
    Continuous = Src.Continuous;
    ResetContinuous = Src.ResetContinuous;
    Counter = Src.Counter;
    Done = Src.Done;
}

// Takes any nonzero flag byte as true and casts the three ordinals without a range check, so bytes
// from a stream must be tested first, as LoadFromStream does.
void TFuncSignalRecord::Assign(const TFuncSignalRecordDouble& Src) {
    Checked = Src.Checked != 0;
    OpType = static_cast<TOpType>(Src.OpType);
    Func = static_cast<TFuncSignalType>(Src.Func);
    Oper = static_cast<TOperSignalType>(Src.Oper);
    Cplx = Src.Cplx != 0;
    CopyLineParameters(*this, Src);
    Continuous = Src.Continuous != 0;
    ResetContinuous = Src.ResetContinuous != 0;
    Counter = Src.Counter;
    Done = Src.Done != 0;
}

void TFuncSignalRecord::AssignTo(TFuncSignalRecordDouble& Dst) const {
    // Clearing the whole record gives its Data and Pointer fields their zero, as nothing below
    // sets them.
    Dst = TFuncSignalRecordDouble{};
    Dst.Checked = Checked ? 1 : 0;
    Dst.OpType = OpType;
    Dst.Func = Func;
    Dst.Oper = Oper;
    Dst.Cplx = Cplx ? 1 : 0;
    CopyLineParameters(Dst, *this);
    Dst.Continuous = Continuous ? 1 : 0;
    Dst.ResetContinuous = ResetContinuous ? 1 : 0;
    Dst.Counter = Counter;
    Dst.Done = Done ? 1 : 0;
}

// ---------------------------------------------------------------------------------
// Line list

int TFuncSignalList::Add(const TFuncSignalRecord& Item) {
    auto r = std::make_unique<TFuncSignalRecord>();
    r->Assign(Item);
    return TStreamedList::Add(std::move(r));
}

int TFuncSignalList::AddPointer(std::unique_ptr<TFuncSignalRecord> Item) { return TStreamedList::Add(std::move(Item)); }

const TFuncSignalRecord& TFuncSignalList::Items(int Index) const {
    // The downcast relies on the list holding only TFuncSignalRecord objects, which is what Add,
    // AddPointer and LoadFromStream put in.
    return static_cast<const TFuncSignalRecord&>(*TStreamedList::Items(Index));
}

TFuncSignalRecord& TFuncSignalList::Items(int Index) {
    return static_cast<TFuncSignalRecord&>(*TStreamedList::Items(Index));
}

void TFuncSignalList::SetItems(int, const TFuncSignalRecord&) { throw Exception("Operation not supported"); }

void TFuncSignalList::SaveToStream(TStream& Dst) {
    TFuncSignalRecordDouble r{};
    // The header reuses the line layout, so 3 lines take 4 * 76 = 304 bytes and an empty list
    // still writes 76.
    r.Counter = Count();
    Dst.WriteBuffer(&r, sizeof r);
    for (int i = 0; i < Count(); ++i) {
        Items(i).AssignTo(r);
        Dst.WriteBuffer(&r, sizeof r);
    }
}

void TFuncSignalList::LoadFromStream(TStream& Src) {
    TFuncSignalRecordDouble r{};
    Src.ReadBuffer(&r, sizeof r);
    // Whole records left after the header: with 200 bytes, 200 / 76 = 2 lines fit and a count of 3
    // is refused. Testing before reserve keeps a damaged count from asking for a huge allocation.
    const int64_t fits = Src.Remaining() / static_cast<int64_t>(sizeof r);
    if (r.Counter < 0 || r.Counter > fits)
        throw EReadError("Generator lines: count " + std::to_string(r.Counter) + " does not fit the stream");
    std::vector<std::unique_ptr<TFuncSignalRecord>> lines;
    lines.reserve(static_cast<size_t>(r.Counter));
    // Kept apart because each read below overwrites r and with it the header's Counter.
    const int n = r.Counter;
    for (int i = 0; i < n; ++i) {
        Src.ReadBuffer(&r, sizeof r);
        // The end markers funNone and opNon are accepted; only ordinals beyond them are refused.
        if (r.OpType > optOperator || r.Func > funNone || r.Oper > opNon)
            throw EReadError("Generator line " + std::to_string(i) + ": unknown line type, function or operator");
        auto line = std::make_unique<TFuncSignalRecord>();
        line->Assign(r);
        lines.push_back(std::move(line));
    }
    // The old lines go only once every record has been read and accepted; clearing earlier would
    // lose them when a read fails.
    ClearPointers();
    for (auto& line : lines) TStreamedList::Add(std::move(line));
}

// ---------------------------------------------------------------------------------
// Sound templates

const TClassInfo& TSignalSounds::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalSounds>(
        "TSignalSounds", &TStreamTemplates::StaticClassInfo(), [](TPropertyBuilder<TSignalSounds>&) {});
    return info;
}

TFuncSignalList& TSignalSounds::Template() { return static_cast<TFuncSignalList&>(*TStreamTemplates::Template()); }

// ---------------------------------------------------------------------------------
// Display texts

std::string FuncSignalTypeName(TFuncSignalType Value) {
    // The order must follow TFuncSignalType, since the ordinal is the index. The 17 texts cover 0
    // .. 16, so funNone (17) gets the fallback.
    static const char* const names[] = {"Sine",     "Unit impulse", "Impulse", "Triangle", "Square",  "RandGauss",
                                        "RandUniform", "Chirp",     "Constant", "Input 0", "Input 1", "Input 2",
                                        "Input 3",  "Input 4",      "Input 5", "Input 6",  "Input 7"};
    const auto i = static_cast<size_t>(Value);
    return i < std::size(names) ? names[i] : "Unrecognized";
}

std::string OperSignalTypeName(TOperSignalType Value) {
    // Same rule for TOperSignalType: 14 texts cover 0 .. 13, and opNon (14) gets the fallback.
    static const char* const names[] = {"+",  "-",   "*",   "/",     "Sin",   "Cos",  "Tan",
                                        "Exp", "Ln", "Log", "Abs", "Round", "Trunc", "Limit"};
    const auto i = static_cast<size_t>(Value);
    return i < std::size(names) ? names[i] : "Unrecognized";
}
