#include "platform/string_list.h"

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
