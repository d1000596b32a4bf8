// The benchmarks' answer to every box: none is shown, every choice is cancelled.
#pragma once

#include <string>

#include "platform/user_prompts.h"

namespace bench {

class TSilentPrompts : public TUserPrompts {
public:
    void ShowMessage(const std::string&) override {}
    void Beep() override {}
    bool ChooseOpenFile(TFileChoice&) override { return false; }
    bool ChooseSaveFile(TFileChoice&) override { return false; }
};

}  // namespace bench
