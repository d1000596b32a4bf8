// A list of names, each owning one memory stream: the named blocks of a template set.
//
// Stream (little-endian): a 4-byte signed byte count T and T bytes of names in code
// page 1252, each followed by CR LF; then per line a 4-byte signed size S and S bytes.
// Inside a component stream the list is two declared properties: "Strings" (the names
// as a list of strings) and "StreamBinaryData" (per line the 4-byte size and the bytes).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/published.h"
#include "platform/streams.h"
#include "platform/string_list.h"

class TStringStreamList : public TPersistent {
    WAVEMIRE_PUBLISHED(TStringStreamList)

    TStringStreamList() = default;

    int Count() const { return FNames.Count(); }
    const std::string& Strings(int Index) const { return FNames.Strings(Index); }
    void SetStrings(int Index, const std::string& S) { FNames.SetStrings(Index, S); }
    // The first line equal to S ignoring case, or -1.
    int IndexOf(const std::string& S) const { return FNames.IndexOf(S); }
    // Appends line S with an empty stream; answers its index.
    int Add(const std::string& S);
    // Frees the line's stream and deletes the line; outside 0 .. Count - 1: EListError.
    void Delete(int Index);
    void Clear();

    // The line's stream; outside 0 .. Count - 1: EListError.
    const TMemoryStream& Streams(int Index) const;
    TMemoryStream& Streams(int Index);
    // Empties the line's stream and copies V's whole content into it.
    void SetStreams(int Index, TStream& V);

    void SaveToStream(TStream& Stream) const;
    // Replaces every line. The text length and each block size are checked against the
    // bytes left before anything is allocated; a stream that fails leaves the list as it was.
    void LoadFromStream(TStream& Stream);
    // Appends the lines of a stream of this format, or of another list (whose streams are
    // read from their start and left at their end).
    void AppendFromStream(TStream& Stream);
    void AppendFromList(TStringStreamList& List);

    // From another stream list: its names and blocks; from a string list: its names with
    // empty streams; otherwise the persistent default.
    void Assign(const TPersistent& Source) override;
    void DefineProperties(TFiler& Filer) override;

    // Called before the blocks are written anywhere, so that a holder can bring them up to date.
    void SetOnBeforeSave(std::function<void()> Handler) { FOnBeforeSave = std::move(Handler); }

private:
    void BeforeSave() const {
        if (FOnBeforeSave) FOnBeforeSave();
    }
    void ReadBlocks(TStream& Stream, int Lines, std::vector<std::unique_ptr<TMemoryStream>>& Blocks) const;
    void WriteBlocks(TStream& Stream) const;

    TStringList FNames;
    std::vector<std::unique_ptr<TMemoryStream>> FStreams;
    std::function<void()> FOnBeforeSave;
};
