// A list of text lines: the progress logs of the numeric routines are written into one,
// the names of template sets are kept in one.
#pragma once

#include <string>
#include <vector>

#include "platform/persistent.h"

class TStringList : public TPersistent {
public:
    TStringList() = default;
    std::string ClassName() const override { return "TStringList"; }
    // From another string list: its lines; otherwise the persistent default.
    void Assign(const TPersistent& Source) override;
    // Appends S and returns its index.
    int Add(const std::string& S);
    int Count() const { return static_cast<int>(FItems.size()); }
    // Line Index; an index outside 0 .. Count - 1 raises EListError
    // "List index out of bounds (Index)".
    const std::string& Strings(int Index) const;
    // Replaces line Index; the same bounds as Strings.
    void SetStrings(int Index, const std::string& S);
    void Clear() { FItems.clear(); }
    // Deletes line Index; the same bounds as Strings.
    void Delete(int Index);
    // The first line equal to S ignoring case, or -1.
    int IndexOf(const std::string& S) const;
    // Every line followed by CR LF.
    std::string Text() const;
    // Replaces the lines by those of Value, split at CR LF, CR or LF; a line break at
    // the end starts no further line.
    void SetText(const std::string& Value);

private:
    std::vector<std::string> FItems;
};
