// A list of text lines: the progress logs of the numeric routines are written into one,
// the names of template sets are kept in one, and the programs keep temporary file lists
// and parsed clipboard text in the value-type StringList below.
//
// Case: IndexOf, IndexOfName, Find and Sort ignore the case of ASCII letters (the list
// compares as the platform's list does by default); Equals compares exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/persistent.h"

class TStream;

class TStringList : public TPersistent {
public:
    using TCompare = std::function<int(const TStringList& List, int Index1, int Index2)>;

    TStringList() = default;
    std::string ClassName() const override { return "TStringList"; }
    // From another string list: its lines and objects; otherwise the persistent default.
    void Assign(const TPersistent& Source) override;
    // Appends S and returns its index.
    int Add(const std::string& S);
    int AddObject(const std::string& S, TObject* AObject);
    void Append(const std::string& S) { Add(S); }
    // Appends the lines and objects of Strings.
    void AddStrings(const TStringList& Strings);
    void Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }
    // Index may be Count (appends); outside 0 .. Count raises EListError.
    void InsertObject(int Index, const std::string& S, TObject* AObject);
    int Count() const { return static_cast<int>(FItems.size()); }
    // Line Index; an index outside 0 .. Count - 1 raises EListError
    // "List index out of bounds (Index)".
    const std::string& Strings(int Index) const;
    // Replaces line Index; the same bounds as Strings.
    void SetStrings(int Index, const std::string& S);
    // The object of line Index (not owned); the same bounds as Strings.
    TObject* Objects(int Index) const;
    void SetObjects(int Index, TObject* AObject);
    void Clear();
    // Deletes line Index; the same bounds as Strings.
    void Delete(int Index);
    // Swaps two lines with their objects; the same bounds as Strings.
    void Exchange(int Index1, int Index2);
    // Takes line CurIndex out and puts it in at NewIndex; nothing when they are equal.
    void Move(int CurIndex, int NewIndex);
    // Callers bracket a batch of changes; the list has no change event, so only the depth is kept.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() {
        if (FUpdateCount > 0) --FUpdateCount;
    }

    // The first line equal to S ignoring case, or -1.
    int IndexOf(const std::string& S) const;
    // The first line whose name (the text before its first '=') equals Name ignoring case, or -1.
    int IndexOfName(const std::string& Name) const;
    // The first line holding AObject, or -1.
    int IndexOfObject(const TObject* AObject) const;
    // Binary search of a list sorted ignoring case: true when S is found, Index its line;
    // otherwise Index is where S would be inserted.
    bool Find(const std::string& S, int& Index) const;
    // Orders the lines ignoring case (a stable order for lines that differ only in case).
    void Sort();
    // Orders the lines by Compare (negative, zero or positive for the lines at two indexes).
    void CustomSort(const TCompare& Compare);
    // The same lines in the same order, case included.
    bool Equals(const TStringList& Strings) const;

    // Every line followed by CR LF.
    std::string Text() const;
    // Replaces the lines by those of Value, split at CR LF, CR or LF; a line break at
    // the end starts no further line.
    void SetText(const std::string& Value);
    char Delimiter() const { return FDelimiter; }
    void SetDelimiter(char Value) { FDelimiter = Value; }
    // Replaces the lines by the fields of Value: fields end at the delimiter and, outside
    // double quotes, at blanks and control characters; a quoted field keeps its blanks and
    // reads "" as one quote. A delimiter at the very end adds an empty field.
    void SetDelimitedText(const std::string& Value);

    // Reads the rest of Stream as text: a byte-order mark (UTF-8, UTF-16 LE or BE) says the
    // encoding; without one, UTF-8 when the bytes are valid UTF-8, else code page 1252.
    void LoadFromStream(TStream& Stream);
    void LoadFromFile(const std::string& FileName);
    // Writes Text as UTF-8 without a byte-order mark.
    void SaveToStream(TStream& Stream) const;
    void SaveToFile(const std::string& FileName) const;

    // The lines, for range-based loops.
    std::vector<std::string>::const_iterator begin() const { return FItems.begin(); }
    std::vector<std::string>::const_iterator end() const { return FItems.end(); }

private:
    void CheckIndex(int Index) const;
    void QuickSort(int L, int R, const TCompare& Compare);

    std::vector<std::string> FItems;
    std::vector<TObject*> FObjects;
    int FUpdateCount = 0;
    char FDelimiter = ',';
};

// Bytes read from a text file: the text as UTF-8 (see TStringList::LoadFromStream).
std::string DecodeTextFileBytes(const std::string& Bytes);

// The list a StringList shares: a string list that knows how many StringList values
// refer to it.
class TInterfacedStringList : public TStringList, public std::enable_shared_from_this<TInterfacedStringList> {
public:
    std::string ClassName() const override { return "TInterfacedStringList"; }
    // The number of StringList values sharing this list.
    int RefCount() const { return static_cast<int>(weak_from_this().use_count()); }
};

// A string list used like a value: the first operation makes its list, copies share that
// list (no copy on write), and the list goes with the last copy.
class StringList {
public:
    StringList() = default;

    int Add(const std::string& S) { return List().Add(S); }
    int AddObject(const std::string& S, TObject* AObject) { return List().AddObject(S, AObject); }
    void AddStrings(const TStringList& Strings) { List().AddStrings(Strings); }
    void Append(const std::string& S) { List().Append(S); }
    void Assign(const TPersistent& Source) { List().Assign(Source); }
    void BeginUpdate() { List().BeginUpdate(); }
    void EndUpdate() { List().EndUpdate(); }
    void Clear() { List().Clear(); }
    void Delete(int Index) { List().Delete(Index); }
    bool Equals(const TStringList& Strings) { return List().Equals(Strings); }
    void Exchange(int Index1, int Index2) { List().Exchange(Index1, Index2); }
    int IndexOf(const std::string& S) { return List().IndexOf(S); }
    int IndexOfName(const std::string& Name) { return List().IndexOfName(Name); }
    int IndexOfObject(const TObject* AObject) { return List().IndexOfObject(AObject); }
    void Insert(int Index, const std::string& S) { List().Insert(Index, S); }
    void InsertObject(int Index, const std::string& S, TObject* AObject) { List().InsertObject(Index, S, AObject); }
    void LoadFromFile(const std::string& FileName) { List().LoadFromFile(FileName); }
    void LoadFromStream(TStream& Stream) { List().LoadFromStream(Stream); }
    void SaveToFile(const std::string& FileName) { List().SaveToFile(FileName); }
    void SaveToStream(TStream& Stream) { List().SaveToStream(Stream); }
    void Move(int CurIndex, int NewIndex) { List().Move(CurIndex, NewIndex); }
    void CustomSort(const TStringList::TCompare& Compare) { List().CustomSort(Compare); }
    bool Find(const std::string& S, int& Index) { return List().Find(S, Index); }
    void Sort() { List().Sort(); }

    int Count() { return List().Count(); }
    const std::string& Strings(int Index) { return List().Strings(Index); }
    std::string Text() { return List().Text(); }
    void SetText(const std::string& Value) { List().SetText(Value); }
    // A null-terminated copy of Text that the caller owns.
    std::unique_ptr<char[]> GetText();
    // Sets Text from a null-terminated text (nothing for null).
    void SetText(const char* Value) { List().SetText(Value ? std::string(Value) : std::string()); }
    void SetDelimitedText(const std::string& Value) { List().SetDelimitedText(Value); }
    void SetDelimiter(char Value) { List().SetDelimiter(Value); }

    // The shared list itself.
    TInterfacedStringList& Data() { return List(); }
    operator TStringList&() { return List(); }
    explicit operator std::string() { return Text(); }
    std::vector<std::string>::const_iterator begin() { return List().begin(); }
    std::vector<std::string>::const_iterator end() { return List().end(); }

    // Equal when both hold the same lines in the same order (C++ gives the reversed order
    // and != from these).
    friend bool operator==(StringList& A, StringList& B) { return A.List().Equals(B.List()); }
    friend bool operator==(StringList& A, const TStringList& B) { return A.List().Equals(B); }

private:
    TInterfacedStringList& List();

    std::shared_ptr<TInterfacedStringList> FList;
};
