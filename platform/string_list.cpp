/*
 * Keeps lines and their object pointers in two parallel vectors; whatever adds, removes or
 * reorders lines does the same to both, so one index serves for line and object. Loading decodes
 * the stream's bytes to UTF-8 and lets SetText split them, while saving writes the joined result
 * of Text. Find relies on the order that Sort produces, as both use CompareTextAscii. StringList
 * forwards to a shared list that List() creates on first use.
 */
#include "platform/string_list.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/streams.h"
#include "platform/text.h"

namespace {

[[noreturn]] void RaiseIndex(int Index) {
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// The zero byte is left out on purpose: SetDelimitedText stops at it instead of skipping it. The
// unsigned cast keeps bytes from 0x80 up, as in UTF-8 letters, from counting as blanks.
bool IsBlankOrControl(char C) {
    const auto u = static_cast<unsigned char>(C);
    return u >= 1 && u <= ' ';
}

}  // namespace

// The marks are tested first and removed from the result. Without one, a lone byte E9 is not valid
// UTF-8, so the whole text is converted from code page 1252.
std::string DecodeTextFileBytes(const std::string& Bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(Bytes.data());
    const size_t n = Bytes.size();
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return Bytes.substr(3);
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) return Utf16ToUtf8(p + 2, n - 2, false);
    if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) return Utf16ToUtf8(p + 2, n - 2, true);
    return IsValidUtf8(Bytes) ? Bytes : Cp1252ToUtf8(Bytes);
}

void TStringList::Assign(const TPersistent& Source) {
    // The cast also accepts lists derived from TStringList. Only lines and objects are copied; the
    // delimiter and update depth stay as they were.
    if (const auto* list = dynamic_cast<const TStringList*>(&Source)) {
        if (list != this) {
            FItems = list->FItems;
            FObjects = list->FObjects;
        }
        return;
    }
    TPersistent::Assign(Source);
}

void TStringList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) RaiseIndex(Index);
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* AObject) {
    FItems.push_back(S);
    FObjects.push_back(AObject);
    return Count() - 1;
}

void TStringList::AddStrings(const TStringList& Strings) {
    // Copies first: Strings may be this list.
    const std::vector<std::string> items = Strings.FItems;
    const std::vector<TObject*> objects = Strings.FObjects;
    FItems.insert(FItems.end(), items.begin(), items.end());
    FObjects.insert(FObjects.end(), objects.begin(), objects.end());
}

void TStringList::InsertObject(int Index, const std::string& S, TObject* AObject) {
    // Count itself is allowed here, unlike in CheckIndex, because it means inserting after the
    // last line.
    if (Index < 0 || Index > Count()) RaiseIndex(Index);
    FItems.insert(FItems.begin() + Index, S);
    FObjects.insert(FObjects.begin() + Index, AObject);
}

const std::string& TStringList::Strings(int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)];
}

void TStringList::SetStrings(int Index, const std::string& S) {
    CheckIndex(Index);
    FItems[static_cast<size_t>(Index)] = S;
}

TObject* TStringList::Objects(int Index) const {
    CheckIndex(Index);
    return FObjects[static_cast<size_t>(Index)];
}

void TStringList::SetObjects(int Index, TObject* AObject) {
    CheckIndex(Index);
    FObjects[static_cast<size_t>(Index)] = AObject;
}

void TStringList::Clear() {
    FItems.clear();
    FObjects.clear();
}

void TStringList::Delete(int Index) {
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
    FObjects.erase(FObjects.begin() + Index);
}

void TStringList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
    std::swap(FObjects[static_cast<size_t>(Index1)], FObjects[static_cast<size_t>(Index2)]);
}

void TStringList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    // Both indexes are checked before anything changes, so a bad one leaves the list whole.
    // NewIndex is the line's final place: Move(0, 2) on A, B, C, D deletes A, then inserts it at
    // 2, giving B, C, A, D.
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    std::string s = std::move(FItems[static_cast<size_t>(CurIndex)]);
    TObject* o = FObjects[static_cast<size_t>(CurIndex)];
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
}

int TStringList::IndexOf(const std::string& S) const {
    for (int i = 0; i < Count(); ++i)
        if (SameTextAscii(FItems[static_cast<size_t>(i)], S)) return i;
    return -1;
}

int TStringList::IndexOfName(const std::string& Name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& line = FItems[static_cast<size_t>(i)];
        const size_t eq = line.find('=');
        // Lines without '=' are passed over. For "Path=a=b" the name is "Path", as the first '='
        // ends it.
        if (eq != std::string::npos && SameTextAscii(line.substr(0, eq), Name)) return i;
    }
    return -1;
}

int TStringList::IndexOfObject(const TObject* AObject) const {
    for (int i = 0; i < Count(); ++i)
        if (FObjects[static_cast<size_t>(i)] == AObject) return i;
    return -1;
}

bool TStringList::Find(const std::string& S, int& Index) const {
    bool found = false;
    int l = 0;
    int h = Count() - 1;
    while (l <= h) {
        const int i = l + (h - l) / 2;
        const int c = CompareTextAscii(FItems[static_cast<size_t>(i)], S);
        if (c < 0) {
            l = i + 1;
        } else {
            h = i - 1;
            // Setting l to i while h is i - 1 ends the loop at this match, which need not be the
            // first of several equal lines: in a, b, b, b, c a search for b gives index 2. On a
            // miss, l ends as the insertion place.
            if (c == 0) {
                found = true;
                l = i;
            }
        }
    }
    Index = l;
    return found;
}

void TStringList::Sort() {
    // Sorts indexes rather than lines, so one permutation can be applied to both vectors; the
    // strings are moved out only after the last comparison.
    std::vector<size_t> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return CompareTextAscii(FItems[a], FItems[b]) < 0; });
    std::vector<std::string> items;
    std::vector<TObject*> objects;
    items.reserve(order.size());
    objects.reserve(order.size());
    for (const size_t i : order) {
        items.push_back(std::move(FItems[i]));
        objects.push_back(FObjects[i]);
    }
    FItems = std::move(items);
    FObjects = std::move(objects);
}

// The comparison sees the list as it is being sorted (it compares lines by index), so the
// lines are exchanged in place.
void TStringList::QuickSort(int L, int R, const TCompare& Compare) {
    while (L < R) {
        int i = L;
        int j = R;
        // The pivot is held as an index because Compare takes indexes, not line values.
        int pivot = L + (R - L) / 2;
        while (i <= j) {
            while (Compare(*this, i, pivot) < 0) ++i;
            while (Compare(*this, j, pivot) > 0) --j;
            if (i <= j) {
                if (i != j) Exchange(i, j);
                // If the exchange moved the pivot line, its index must follow, or later
                // comparisons would use another line. With i 0, j 1 and pivot 1, the pivot line is
                // now at 0.
                if (pivot == i)
                    pivot = j;
                else if (pivot == j)
                    pivot = i;
                ++i;
                --j;
            }
        }
        // Recurse into the shorter side, loop over the longer one.
        if (j - L < R - i) {
            // Recursing only into the shorter side keeps the recursion depth logarithmic in the
            // number of lines.
            if (L < j) QuickSort(L, j, Compare);
            L = i;
        } else {
            if (i < R) QuickSort(i, R, Compare);
            R = j;
        }
    }
}

void TStringList::CustomSort(const TCompare& Compare) {
    // An empty Compare leaves the order alone. Unlike Sort, this may reorder lines that compare
    // equal.
    if (Count() > 1 && Compare) QuickSort(0, Count() - 1, Compare);
}

bool TStringList::Equals(const TStringList& Strings) const { return FItems == Strings.FItems; }

std::string TStringList::Text() const {
    std::string text;
    for (const std::string& line : FItems) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void TStringList::SetText(const std::string& Value) {
    Clear();
    const size_t n = Value.size();
    size_t start = 0;
    while (start < n) {
        size_t end = start;
        while (end < n && Value[end] != '\r' && Value[end] != '\n') ++end;
        Add(Value.substr(start, end - start));
        // One line break: CR LF, CR or LF.
        if (end < n && Value[end] == '\r') ++end;
        // CR LF is consumed as one break, but LF CR as two: "a\n\rb" gives "a", an empty line and
        // "b".
        if (end < n && Value[end] == '\n') ++end;
        start = end;
    }
}

// With a comma as delimiter, a, "b ""c""" ,d gives the fields a, b "c" and d. A blank alone also
// separates, so "a b" gives two fields, and a zero byte outside quotes ends the parsing.
void TStringList::SetDelimitedText(const std::string& Value) {
    Clear();
    const size_t n = Value.size();
    size_t p = 0;
    auto skipBlanks = [&] {
        while (p < n && IsBlankOrControl(Value[p])) ++p;
    };
    skipBlanks();
    while (p < n && Value[p] != '\0') {
        std::string field;
        if (Value[p] == '"') {
            // A quoted field: up to the closing quote, "" standing for one quote; an
            // unclosed quote takes the rest.
            ++p;
            while (p < n) {
                if (Value[p] == '"') {
                    if (p + 1 < n && Value[p + 1] == '"') {
                        field += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += Value[p++];
            }
        } else {
            const size_t start = p;
            while (p < n && static_cast<unsigned char>(Value[p]) > ' ' && Value[p] != FDelimiter) ++p;
            // The field is empty when the delimiter comes at once, so "a,,b" gives an empty middle
            // field.
            field = Value.substr(start, p - start);
        }
        Add(field);
        skipBlanks();
        if (p < n && Value[p] == FDelimiter) {
            // Without this, "a," would give one field, since the loop ends once the delimiter is
            // passed.
            if (p + 1 == n) Add(std::string());
            ++p;
            skipBlanks();
        }
    }
}

void TStringList::LoadFromStream(TStream& Stream) {
    std::string bytes(static_cast<size_t>(Stream.Remaining()), '\0');
    if (!bytes.empty()) Stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    SetText(DecodeTextFileBytes(bytes));
}

void TStringList::LoadFromFile(const std::string& FileName) {
    // A file that cannot be opened raises here, before the present lines are touched.
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TStringList::SaveToStream(TStream& Stream) const {
    const std::string text = Text();
    Stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void TStringList::SaveToFile(const std::string& FileName) const {
    TFileStream file(FileName, fmCreate);
    SaveToStream(file);
}

TInterfacedStringList& StringList::List() {
    // Copies share a list only once it exists: copying a StringList before its first operation
    // copies a null pointer, and each then makes its own list.
    if (!FList) FList = std::make_shared<TInterfacedStringList>();
    return *FList;
}

std::unique_ptr<char[]> StringList::GetText() {
    const std::string text = Text();
    auto copy = std::make_unique<char[]>(text.size() + 1);
    // The extra byte copies the terminating zero that c_str() guarantees.
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}
