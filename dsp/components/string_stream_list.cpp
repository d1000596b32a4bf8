/*
 * Pairs names with memory streams by position and turns the pairs into bytes and back. The two
 * containers must keep the same length, because bounds are checked against the names alone while
 * the streams are indexed with the result. Reading collects its data in local containers and
 * replaces the members afterwards. Copying from another stream list is a save into memory followed
 * by a load, so it follows the same format and checks as a stored stream.
 */
#include "dsp/components/string_stream_list.h"

#include <limits>

#include "numeric/core/utils.h"
#include "platform/codepage.h"
#include "platform/component_stream.h"

namespace {

int32_t ReadCount(TStream& Stream) {
    int32_t n;
    Stream.ReadBuffer(&n, 4);
    // A count is followed by at least that many bytes, so 1000 with 200 bytes left raises here,
    // before a buffer of that size is made. Zero is valid and gives an empty text or block.
    if (n < 0 || n > Stream.Remaining()) throw EReadError(platform_messages::ReadError);
    return n;
}

void WriteCount(TStream& Stream, int64_t Count) {
    // The format holds a signed 32-bit count; a larger size would be cut to a wrong value by the
    // cast below.
    if (Count > std::numeric_limits<int32_t>::max()) throw EWriteError(platform_messages::WriteError);
    WriteInteger(Stream, static_cast<int32_t>(Count));
}

}  // namespace

const TClassInfo& TStringStreamList::StaticClassInfo() {
    // No properties are declared here; the content travels through DefineProperties.
    static const TClassInfo info = TClassInfo::Make<TStringStreamList>("TStringStreamList", nullptr, [](auto&) {});
    return info;
}

int TStringStreamList::Add(const std::string& S) {
    FStreams.push_back(std::make_unique<TMemoryStream>());
    try {
        return FNames.Add(S);
    } catch (...) {
        // The stream went in first, so a name that cannot be added must take it out again to keep
        // names and streams paired.
        FStreams.pop_back();
        throw;
    }
}

void TStringStreamList::Delete(int Index) {
    // Checks the index before either container is changed.
    Streams(Index);
    FStreams.erase(FStreams.begin() + Index);
    FNames.Delete(Index);
}

void TStringStreamList::Clear() {
    FNames.Clear();
    FStreams.clear();
}

const TMemoryStream& TStringStreamList::Streams(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return *FStreams[static_cast<size_t>(Index)];
}

TMemoryStream& TStringStreamList::Streams(int Index) {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return *FStreams[static_cast<size_t>(Index)];
}

void TStringStreamList::SetStreams(int Index, TStream& V) {
    TMemoryStream& s = Streams(Index);
    // V may be this line's own stream, and clearing that first would lose the content, so it
    // passes through a copy.
    TMemoryStream copy;
    copy.CopyFrom(V, 0);
    s.Clear();
    copy.SetPosition(0);
    s.CopyFrom(copy, 0);
    s.SetPosition(0);
}

void TStringStreamList::WriteBlocks(TStream& Stream) const {
    for (const auto& s : FStreams) {
        WriteCount(Stream, s->Size());
        s->SaveToStream(Stream);
    }
}

void TStringStreamList::ReadBlocks(TStream& Stream, int Lines, std::vector<std::unique_ptr<TMemoryStream>>& Blocks) const {
    // The format has no block count: Lines comes from the names read before, and a block missing
    // at the end raises in ReadCount.
    Blocks.clear();
    for (int i = 0; i < Lines; ++i) {
        const int32_t size = ReadCount(Stream);
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        Stream.ReadBuffer(bytes.data(), size);
        Blocks.push_back(std::make_unique<TMemoryStream>(std::move(bytes)));
    }
}

void TStringStreamList::SaveToStream(TStream& Stream) const {
    BeforeSave();
    // The length is counted after conversion. The names A and é give 6 bytes with their line ends,
    // where UTF-8 would take 7.
    const std::string text = Utf8ToCp1252(FNames.Text());
    WriteCount(Stream, static_cast<int64_t>(text.size()));
    Stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    WriteBlocks(Stream);
}

void TStringStreamList::LoadFromStream(TStream& Stream) {
    const int32_t length = ReadCount(Stream);
    std::string text(static_cast<size_t>(length), '\0');
    Stream.ReadBuffer(text.data(), length);
    TStringList names;
    names.SetText(Cp1252ToUtf8(text));
    std::vector<std::unique_ptr<TMemoryStream>> blocks;
    ReadBlocks(Stream, names.Count(), blocks);
    // Nothing is replaced until names and blocks are complete. The names go first because their
    // copy can still fail, while moving the vector cannot.
    FNames.Assign(names);
    FStreams = std::move(blocks);
}

void TStringStreamList::AppendFromStream(TStream& Stream) {
    // Reading into a separate list first means that a damaged stream appends nothing.
    TStringStreamList list;
    list.LoadFromStream(Stream);
    AppendFromList(list);
}

void TStringStreamList::AppendFromList(TStringStreamList& List) {
    // Appending to itself would raise Count with each Add and the loop below would never reach its
    // end, so a copy is the source.
    if (&List == this) {
        TStringStreamList copy;
        copy.Assign(List);
        AppendFromList(copy);
        return;
    }
    for (int i = 0; i < List.Count(); ++i) {
        TMemoryStream& src = List.Streams(i);
        src.SetPosition(0);
        const int line = Add(List.Strings(i));
        Streams(line).CopyFrom(src, 0);
        Streams(line).SetPosition(0);
    }
}

void TStringStreamList::Assign(const TPersistent& Source) {
    if (const auto* list = dynamic_cast<const TStringStreamList*>(&Source)) {
        if (list == this) return;
        TMemoryStream stream;
        // Saving runs the source's handler, so its holder can refresh the blocks before they are
        // copied. This list's own handler stays as it is.
        list->SaveToStream(stream);
        stream.SetPosition(0);
        LoadFromStream(stream);
        return;
    }
    if (const auto* names = dynamic_cast<const TStringList*>(&Source)) {
        Clear();
        for (int i = 0; i < names->Count(); ++i) Add(names->Strings(i));
        return;
    }
    TPersistent::Assign(Source);
}

void TStringStreamList::DefineProperties(TFiler& Filer) {
    TPersistent::DefineProperties(Filer);
    Filer.DefineProperty(
        "Strings",
        [this](TReader& Reader) {
            // The names are collected before Clear, so a failure while reading them keeps the
            // present lines.
            TStringList names;
            Reader.ReadListBegin();
            while (!Reader.EndOfList()) names.Add(Reader.ReadString());
            Reader.ReadListEnd();
            Clear();
            for (int i = 0; i < names.Count(); ++i) Add(names.Strings(i));
        },
        [this](TWriter& Writer) {
            Writer.WriteListBegin();
            for (int i = 0; i < Count(); ++i) Writer.WriteString(Strings(i));
            Writer.WriteListEnd();
        },
        true);
    Filer.DefineBinaryProperty(
        "StreamBinaryData",
        [this](TStream& S) {
            std::vector<std::unique_ptr<TMemoryStream>> blocks;
            // Count is the number of names already read, so "Strings" must come before this
            // property in the stream; defining it first gives that order when writing.
            ReadBlocks(S, Count(), blocks);
            FStreams = std::move(blocks);
        },
        [this](TStream& S) {
            // The handler is needed here as well, since this path does not go through
            // SaveToStream.
            BeforeSave();
            WriteBlocks(S);
        },
        true);
}
