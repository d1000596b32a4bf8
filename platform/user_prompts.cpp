#include "platform/user_prompts.h"

#include <cstdio>

namespace {

class TConsolePrompts : public TUserPrompts {
public:
    void ShowMessage(const std::string& Text) override { std::fprintf(stderr, "%s\n", Text.c_str()); }
    void Beep() override {}
    bool ChooseOpenFile(TFileChoice&) override { return false; }
    bool ChooseSaveFile(TFileChoice&) override { return false; }
};

std::unique_ptr<TUserPrompts>& Installed() {
    static std::unique_ptr<TUserPrompts> prompts = std::make_unique<TConsolePrompts>();
    return prompts;
}

}  // namespace

bool TUserPrompts::InputQuery(const std::string&, const std::string&, std::string&) { return false; }
bool TUserPrompts::AskYesNo(const std::string&) { return false; }
bool TUserPrompts::ChooseFolder(const std::string&, std::string&) { return false; }
bool TUserPrompts::ChooseColor(uint32_t&) { return false; }

std::string InputBox(const std::string& Title, const std::string& Prompt, const std::string& Default) {
    std::string value = Default;
    return UserPrompts().InputQuery(Title, Prompt, value) ? value : Default;
}

TUserPrompts& UserPrompts() { return *Installed(); }

std::unique_ptr<TUserPrompts> SetUserPrompts(std::unique_ptr<TUserPrompts> Prompts) {
    if (!Prompts) Prompts = std::make_unique<TConsolePrompts>();
    std::swap(Installed(), Prompts);
    return Prompts;
}

bool ShowErrors(const std::function<void()>& Action) {
    try {
        Action();
        return true;
    } catch (const std::exception& e) {
        UserPrompts().ShowMessage(e.what());
    } catch (...) {
        UserPrompts().ShowMessage("Unknown exception");
    }
    return false;
}
