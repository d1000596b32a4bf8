/*
 * Tests names against a file mask and lists a folder's matching entries. Both public functions go
 * through Matches, which tries the whole mask with MatchesWildcards and then, for a mask ending in
 * ".*", the part before it. A name is therefore judged alike whether it comes from a caller or
 * from the folder.
 */
#include "visual/common/find_files.h"

#include <dirent.h>

#include "platform/string_list.h"

namespace {

// Folds A to Z only; every other byte must match exactly.
char Lower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

// '*' and '?' with one point of return: on a mismatch the last '*' takes one more
// character, which finds a match whenever one exists and never backtracks further.
bool MatchesWildcards(const char* Name, size_t NameLength, const char* Mask, size_t MaskLength) {
    size_t n = 0, m = 0;
    // starMask equal to MaskLength means that no '*' has been met yet.
    size_t starMask = MaskLength, starName = 0;
    while (n < NameLength) {
        if (m < MaskLength && Mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < MaskLength && (Mask[m] == '?' || Lower(Mask[m]) == Lower(Name[n]))) {
            ++m;
            ++n;
        } else if (starMask != MaskLength) {
            // "*ab" against "aab": 'b' fails on the second 'a', so the star takes the first 'a'
            // and "ab" is tried again from there.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < MaskLength && Mask[m] == '*') ++m;
    return m == MaskLength;
}

bool Matches(const char* Name, size_t NameLength, const std::string& Mask) {
    if (MatchesWildcards(Name, NameLength, Mask.data(), Mask.size())) return true;
    const size_t length = Mask.size();
    return length >= 2 && Mask[length - 2] == '.' && Mask[length - 1] == '*' &&
           MatchesWildcards(Name, NameLength, Mask.data(), length - 2);
}

}  // namespace

bool MatchesFileMask(const std::string& Name, const std::string& Mask) {
    return Matches(Name.data(), Name.size(), Mask);
}

void FindFiles(const std::string& Mask, const std::string& Path, TStringList& Dst) {
    if (Path.empty() || Path.front() != '/' || Path.back() != '/') return;
    DIR* folder = opendir(Path.c_str());
    if (!folder) return;
    std::string entry = Path;
    while (const dirent* item = readdir(folder)) {
        const char* name = item->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        const size_t length = std::char_traits<char>::length(name);
        if (!Matches(name, length, Mask)) continue;
        // Cuts off the previous name and keeps the folder prefix.
        entry.resize(Path.size());
        entry.append(name, length);
        Dst.Add(entry);
    }
    closedir(folder);
}
