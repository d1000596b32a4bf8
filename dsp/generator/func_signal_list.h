// The lines of a generator sound: one function or operator per line, in postfix order
// (TFuncSignalRecord), its 76-byte stream form, the owning line list and its stream, the
// named sound templates (TSignalSounds), the state objects a running function line owns,
// and the display texts of the two vocabularies.
//
// Line-list stream: Count + 1 records of 76 bytes and nothing else. Record 0 is all zero
// but its Counter, which holds Count; records 1..Count are the lines in order. Reading
// checks the count against the bytes left and every ordinal against its vocabulary
// before the list changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dsp/components/stream_templates.h"
#include "dsp/routines/signal_states.h"
#include "numeric/vector/vec.h"

enum TOpType : uint8_t { optFunction, optOperator };

enum TFuncSignalType : uint8_t {
    funSine,
    funUnitImpulse,
    funImpulse,
    funTriangle,
    funSquare,
    funRandGauss,
    funRandUniform,
    funChirp,
    funConstant,
    funInput0,
    funInput1,
    funInput2,
    funInput3,
    funInput4,
    funInput5,
    funInput6,
    funInput7,
    funNone
};

enum TOperSignalType : uint8_t {
    opAdd,
    opSub,
    opMul,
    opDiv,
    opSin,
    opCos,
    opTan,
    opExp,
    opLn,
    opLog,
    opAbs,
    opRound,
    opTrunc,
    opLimit,
    opNon
};

using TOnResync = std::function<void(TObject* Sender, int LineIndex)>;

#pragma pack(push, 1)
// The stream form of one line (little-endian).
// Copies P1 .. P7 between lines, working lines and their stream form.
template <class D, class S>
void CopyLineParameters(D& Dst, const S& Src) {
    Dst.P1 = Src.P1;
    Dst.P2 = Src.P2;
    Dst.P3 = Src.P3;
    Dst.P4 = Src.P4;
    Dst.P5 = Src.P5;
    Dst.P6 = Src.P6;
    Dst.P7 = Src.P7;
}

struct TFuncSignalRecordDouble {
    uint8_t Checked;
    uint8_t OpType;
    uint8_t Func;
    uint8_t Oper;
    uint8_t Cplx;
    double P1, P2, P3, P4, P5, P6, P7;
    uint8_t Continuous;
    uint8_t ResetContinuous;
    int32_t Data;     // always written as 0
    int32_t Pointer;  // always written as 0
    int32_t Counter;
    uint8_t Done;
};
#pragma pack(pop)
static_assert(sizeof(TFuncSignalRecordDouble) == 76);

// The running state of a sine line.
class TCToneState : public TObject {
public:
    TToneState State;
};

// The running state of a triangle line.
class TCTriangleState : public TObject {
public:
    TTriangleState State;
};

class TFuncSignalRecord : public TObject {
public:
    bool Checked = false;
    TOpType OpType = optFunction;
    TFuncSignalType Func = funSine;
    TOperSignalType Oper = opAdd;
    bool Cplx = false;
    double P1 = 0, P2 = 0, P3 = 0, P4 = 0, P5 = 0, P6 = 0, P7 = 0;
    bool Continuous = false;
    bool ResetContinuous = false;
    std::unique_ptr<TVec> Data;        // working lines only
    std::unique_ptr<TObject> Pointer;  // TCToneState, TCTriangleState or none
    int32_t Counter = 0;
    bool Done = false;

    TFuncSignalRecord() = default;
    // Lines copy as values: every field but Data and Pointer.
    TFuncSignalRecord(const TFuncSignalRecord& Src) : TObject() { Assign(Src); }
    TFuncSignalRecord& operator=(const TFuncSignalRecord& Src) {
        Assign(Src);
        return *this;
    }
    // Every field but Data and Pointer.
    void Assign(const TFuncSignalRecord& Src);
    void Assign(const TFuncSignalRecordDouble& Src);
    void AssignTo(TFuncSignalRecordDouble& Dst) const;
};

class TFuncSignalList : public TStreamedList {
public:
    // Appends a copy of Item; answers its index.
    int Add(const TFuncSignalRecord& Item);
    // Appends Item itself, which the list then owns.
    int AddPointer(std::unique_ptr<TFuncSignalRecord> Item);
    // Line Index; outside 0 .. Count - 1: EListError.
    const TFuncSignalRecord& Items(int Index) const;
    TFuncSignalRecord& Items(int Index);
    // Refused: Exception "Operation not supported".
    void SetItems(int Index, const TFuncSignalRecord& Value);

    void SaveToStream(TStream& Dst) override;
    // A short or damaged stream raises EReadError and leaves the lines as they were.
    void LoadFromStream(TStream& Src) override;
};

// The sound templates of a generator; the working Template is a TFuncSignalList.
class TSignalSounds : public TStreamTemplates {
    WAVEMIRE_PUBLISHED(TSignalSounds)

    explicit TSignalSounds(TComponent* AOwner) : TStreamTemplates(AOwner) {}

    TFuncSignalList& Template();
    TFuncSignalRecord& Items(int Index) { return Template().Items(Index); }
    // Refused like the list's: Exception "Operation not supported".
    void SetItems(int Index, const TFuncSignalRecord& Value) { Template().SetItems(Index, Value); }
    std::unique_ptr<TStreamedList> CreateTemplateList() override { return std::make_unique<TFuncSignalList>(); }
};

// "Sine", "Unit impulse", ..., "Input 7"; "Unrecognized" for anything else.
std::string FuncSignalTypeName(TFuncSignalType Value);
// "+", "-", "*", "/", "Sin", ..., "Limit"; "Unrecognized" for anything else.
std::string OperSignalTypeName(TOperSignalType Value);
