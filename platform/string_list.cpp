#include "platform/string_list.h"

#include "platform/text.h"


void TStringList::Assign(const TPersistent& Source) {
    if (const auto* list = dynamic_cast<const TStringList*>(&Source)) {
        if (list != this) FItems = list->FItems;
        return;
    }
    TPersistent::Assign(Source);
}

int TStringList::IndexOf(const std::string& S) const {
    for (int i = 0; i < Count(); ++i)
        if (SameTextAscii(FItems[static_cast<size_t>(i)], S)) return i;
    return -1;
}

int TStringList::Add(const std::string& S) {
    FItems.push_back(S);
    return Count() - 1;
}

const std::string& TStringList::Strings(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[static_cast<size_t>(Index)];
}

std::string TStringList::Text() const {
    std::string text;
    for (const std::string& line : FItems) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void TStringList::SetStrings(int Index, const std::string& S) {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    FItems[static_cast<size_t>(Index)] = S;
}

void TStringList::SetText(const std::string& Value) {
    FItems.clear();
    const size_t n = Value.size();
    size_t start = 0;
    while (start < n) {
        size_t end = start;
        while (end < n && Value[end] != '\r' && Value[end] != '\n') ++end;
        FItems.push_back(Value.substr(start, end - start));
        // One line break: CR LF, CR or LF.
        if (end < n && Value[end] == '\r') ++end;
        if (end < n && Value[end] == '\n') ++end;
        start = end;
    }
}

void TStringList::Delete(int Index) {
    Strings(Index);
    FItems.erase(FItems.begin() + Index);
}
