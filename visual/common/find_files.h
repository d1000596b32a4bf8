// Lists the entries of a folder whose names match a file mask; the programs use it to
// clear the overview files ("*.peak*") and the work files ("*.*") they made.
#pragma once

#include <string>

class TStringList;

// Whether Name matches Mask as file masks are read on the programs' home platform:
// '*' stands for any run of characters, '?' for one character, letters match either case,
// a leading dot is an ordinary character, and a mask ending in ".*" also matches the names
// its part before ".*" matches ("*.*" is every name, "take.*" takes "take" too).
bool MatchesFileMask(const std::string& Name, const std::string& Mask);

// Adds Path followed by the name of every entry of the folder Path (files, folders and
// every other kind) whose name matches Mask to Dst. Path is an absolute folder name ending
// with "/"; any other Path (empty, relative, without the closing "/") lists nothing, and
// "." and ".." are never listed: callers delete what is listed, and neither the folder
// itself, its parent nor the current folder may be touched that way.
void FindFiles(const std::string& Mask, const std::string& Path, TStringList& Dst);
