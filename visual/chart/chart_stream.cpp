#include "visual/chart/chart_stream.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/class_registry.h"
#include "platform/component_stream.h"
#include "platform/published.h"
#include "visual/chart/chart_tools.h"

namespace {

constexpr const char* InvalidStreamFormat = "Invalid stream format";
constexpr int MaxNesting = 32;
// A chart holds a few dozen series and tools; a block claiming more is damaged.
constexpr int MaxChildren = 100000;

[[noreturn]] void Invalid() { throw EReadError(InvalidStreamFormat); }

// One object of the block: its class and name and its properties as raw name and value bytes.
struct TObjectText {
    std::string ClassName, Name;
    std::vector<std::pair<std::string, std::string>> Properties;  // path, tagged value bytes
    std::vector<TObjectText> Children;
};

// Reads the block from a stream, bounded by the bytes the stream has left.
class TBlockParser {
public:
    explicit TBlockParser(TStream& S) : FStream(S) {}

    TObjectText Root() {
        char sig[4];
        Take(sig, 4);
        if (std::string(sig, 4) != "TPF0") Invalid();
        TObjectText root = Object(0);
        return root;
    }

private:
    void Take(void* Buffer, int64_t Count) {
        if (Count < 0 || FStream.Read(Buffer, Count) != Count) Invalid();
    }
    uint8_t Byte() {
        uint8_t b = 0;
        Take(&b, 1);
        return b;
    }
    std::string Bytes(int64_t Count) {
        if (Count < 0 || Count > FStream.Size() - FStream.Position()) Invalid();
        std::string s(static_cast<size_t>(Count), '\0');
        Take(s.data(), Count);
        return s;
    }
    std::string ShortString() { return Bytes(Byte()); }
    int64_t Length32() {
        int32_t n = 0;
        Take(&n, 4);
        if (n < 0) Invalid();
        return n;
    }

    TObjectText Object(int Depth) {
        if (Depth > 1) Invalid();  // a chart's children have no children
        TObjectText o;
        o.ClassName = ShortString();
        o.Name = ShortString();
        for (uint8_t tag = Peek(); tag != 0; tag = Peek()) {
            std::string name = ShortString();
            std::string value;
            Value(value, 0);
            o.Properties.emplace_back(std::move(name), std::move(value));
        }
        Byte();
        for (uint8_t tag = Peek(); tag != 0; tag = Peek()) {
            if (Depth > 0 || o.Children.size() >= MaxChildren) Invalid();
            o.Children.push_back(Object(Depth + 1));
        }
        Byte();
        return o;
    }

    uint8_t Peek() {
        const uint8_t b = Byte();
        FStream.Seek(-1, TSeekOrigin::soCurrent);
        return b;
    }

    // One tagged value, appended to Out as it stands in the stream.
    void Value(std::string& Out, int Depth) {
        if (Depth > MaxNesting) Invalid();
        const uint8_t tag = Byte();
        Out += static_cast<char>(tag);
        auto fixed = [&](int64_t n) { Out += Bytes(n); };
        auto counted32 = [&] {
            const int64_t n = Length32();
            Out.append(reinterpret_cast<const char*>(&n), 4);
            Out += Bytes(n);
        };
        switch (tag) {
            case vaList:
                while (Peek() != vaNull) Value(Out, Depth + 1);
                Out += static_cast<char>(Byte());
                break;
            case vaInt8: fixed(1); break;
            case vaInt16: fixed(2); break;
            case vaInt32:
            case vaSingle: fixed(4); break;
            case vaInt64:
            case vaDouble: fixed(8); break;
            case vaExtended: fixed(10); break;
            case vaFalse:
            case vaTrue:
            case vaNil:
            case vaNull: break;
            case vaString:
            case vaIdent: {
                const std::string s = ShortString();
                Out += static_cast<char>(s.size());
                Out += s;
                break;
            }
            case vaSet:
                for (;;) {
                    const std::string s = ShortString();
                    Out += static_cast<char>(s.size());
                    Out += s;
                    if (s.empty()) break;
                }
                break;
            case vaLString:
            case vaUTF8String:
            case vaBinary: counted32(); break;
            case vaCollection:
                while (Peek() != vaNull) {
                    // An item: optional order value, then vaList, its properties, 0.
                    if (Peek() != vaList) Value(Out, Depth + 1);
                    if (Byte() != vaList) Invalid();
                    Out += static_cast<char>(vaList);
                    while (Peek() != vaNull) {
                        const std::string name = ShortString();
                        Out += static_cast<char>(name.size());
                        Out += name;
                        Value(Out, Depth + 1);
                    }
                    Out += static_cast<char>(Byte());
                }
                Out += static_cast<char>(Byte());
                break;
            default: Invalid();
        }
    }

    TStream& FStream;
};

std::string ShortStr(const std::string& S) {
    if (S.size() > 255) throw EWriteError("Name too long to be written: " + S.substr(0, 32));
    return std::string(1, static_cast<char>(S.size())) + S;
}

// Reads the object's properties into Obj through the component reader, which refuses a
// property Obj does not publish (EReadError). The block leaves out what holds the writer's
// default, which is not always what a new object holds (a series' float that is 0): the
// properties go back to those defaults first.
void ReadObject(TComponent& Obj, const TObjectText& Text) {
    ResetPropertiesToDefault(Obj);
    std::string body = "TPF0" + ShortStr(Text.ClassName) + ShortStr(std::string());
    for (const auto& [name, value] : Text.Properties) body += ShortStr(name) + value;
    body += std::string(2, '\0');
    TMemoryStream s(std::vector<uint8_t>(body.begin(), body.end()));
    TReader reader(s);
    reader.ReadRootComponent(Obj);
}

// Builds the chart from the parsed block: its own properties, then its series and tools.
void Apply(TCustomChart& Chart, const TObjectText& Root) {
    ReadObject(Chart, Root);
    for (const TObjectText& child : Root.Children) {
        const TRegisteredClass* cls = GetRegisteredClass(child.ClassName);
        if (!cls || !cls->Create) throw EReadError("Class " + child.ClassName + " not found");
        std::unique_ptr<TComponent> c(cls->Create(&Chart));
        if (auto* s = dynamic_cast<TChartSeries*>(c.get())) {
            s->SetParentChart(&Chart);
        } else if (auto* t = dynamic_cast<TTeeCustomTool*>(c.get())) {
            t->SetParentChart(&Chart);
            if (t->ParentChart() != &Chart) continue;  // the tool refuses this chart
        } else {
            continue;
        }
        try {
            c->SetName(child.Name);
        } catch (const EComponentError& e) {
            throw EReadError(e.what());
        }
        ReadObject(*c, child);
        c.release();
    }
}

std::vector<uint8_t> Body(TComponent& C) {
    TMemoryStream s;
    TWriter w(s);
    w.WriteRootComponent(C);
    return s.Bytes();
}

// A new chart of the same class as Chart (a plain chart when the class is not registered).
std::unique_ptr<TCustomChart> FreshChart(const TCustomChart& Chart) {
    if (const TRegisteredClass* cls = GetRegisteredClass(Chart.ClassName()); cls && cls->Create)
        if (auto* c = dynamic_cast<TCustomChart*>(cls->Create(nullptr))) return std::unique_ptr<TCustomChart>(c);
    return std::make_unique<TCustomChart>(nullptr);
}

}  // namespace

void ChartToStream(TCustomChart& Chart, TStream& Stream, uint8_t Flag) {
    std::vector<uint8_t> out = Body(Chart);
    out.pop_back();  // the child list follows
    auto add = [&out](TComponent& C) {
        const std::vector<uint8_t> body = Body(C);
        const size_t header = 4 + 1 + C.ClassName().size() + 1;
        const std::string head = ShortStr(C.ClassName()) + ShortStr(C.Name());
        out.insert(out.end(), head.begin(), head.end());
        out.insert(out.end(), body.begin() + static_cast<std::ptrdiff_t>(header), body.end());
    };
    for (int i = 0; i < Chart.SeriesCount(); ++i) add(*Chart.Series(i));
    for (int i = 0; i < Chart.ToolCount(); ++i) add(*Chart.Tools(i));
    out.push_back(0);
    Stream.WriteBuffer(&Flag, 1);
    Stream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

void ChartFromStream(TCustomChart& Chart, TStream& Stream) {
    uint8_t flag = 0;
    if (Stream.Read(&flag, 1) != 1) Invalid();
    const TObjectText root = TBlockParser(Stream).Root();
    // The block is read into a fresh chart, so a bad one costs the chart nothing.
    std::unique_ptr<TCustomChart> fresh = FreshChart(Chart);
    Apply(*fresh, root);
    // A name the chart's own other components hold would stop the move half way: refuse first.
    auto goingAway = [&Chart](TComponent* C) {
        for (int i = 0; i < Chart.SeriesCount(); ++i)
            if (Chart.Series(i) == C) return true;
        for (int i = 0; i < Chart.ToolCount(); ++i)
            if (Chart.Tools(i) == C) return true;
        return false;
    };
    for (int i = 0; i < fresh->ComponentCount(); ++i)
        if (TComponent* clash = Chart.FindComponent(fresh->Components(i)->Name()); clash && !goingAway(clash))
            throw EReadError("A component named " + clash->Name() + " already exists");
    // Success: the chart takes the fresh chart's settings, series and tools.
    Chart.SetAutoRepaint(false);
    Chart.FreeAllSeries();
    Chart.ClearTools();
    {
        TMemoryStream s;
        TWriter w(s);
        w.SetSnapshot(true);
        w.WriteRootComponent(*fresh);
        s.SetPosition(0);
        TReader r(s);
        r.ReadRootComponent(Chart);
    }
    // Tools first: a series leaving the fresh chart would unbind the tools pointing at it.
    while (fresh->ToolCount() > 0) {
        TTeeCustomTool* t = fresh->Tools(0);
        auto* axisTool = dynamic_cast<TTeeCustomToolAxis*>(t);
        const int axis = axisTool ? axisTool->AxisID() : -1;
        Chart.InsertComponent(t);
        t->SetParentChart(&Chart);
        if (t->ParentChart() != &Chart) {
            delete t;
            continue;
        }
        if (axisTool) axisTool->SetAxisID(axis);
    }
    while (fresh->SeriesCount() > 0) {
        TChartSeries* s = fresh->Series(0);
        const int h = s->CustomHorizAxis() ? fresh->AxisIndex(s->CustomHorizAxis()) : -1;
        const int v = s->CustomVertAxis() ? fresh->AxisIndex(s->CustomVertAxis()) : -1;
        Chart.InsertComponent(s);
        s->SetParentChart(&Chart);
        s->SetCustomHorizAxis(Chart.AxisByIndex(h));
        s->SetCustomVertAxis(Chart.AxisByIndex(v));
    }
    // The loaded chart repaints itself from now on, and at once.
    Chart.SetAutoRepaint(true);
}
