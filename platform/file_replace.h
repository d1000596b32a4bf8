// Saving a file without risking the old one: the new content is written in full to a
// temporary file in the same folder, which then takes the old file's place in one step.
// When anything fails the old file is left as it was and the temporary file is removed.
#pragma once

#include <functional>
#include <string>

#include "platform/streams.h"

// Write produces the content; its exceptions pass to the caller. Creating or renaming
// the file raises EFCreateError; a short write EWriteError. A new file gets the usual
// permissions (0666 less the umask), a replaced one keeps its own.
void SaveFileReplacing(const std::string& FileName, const std::function<void(TStream& Stream)>& Write);
