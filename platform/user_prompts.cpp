/*
 * Keeps one installed prompt set behind UserPrompts(), starting with a console one that cancels
 * every choice. SetUserPrompts exchanges that set and gives the old one to the caller. The base
 * class answers its optional questions with a refusal and routes the richer forms to the simpler
 * ones, so a set has to supply only the pure virtual methods.
 */
#include "platform/user_prompts.h"

#include <cstdio>

namespace {

// Cancels every choice; messages go to the standard error stream unless Quiet.
class TConsolePrompts : public TUserPrompts {
public:
    explicit TConsolePrompts(bool Quiet = false) : FQuiet(Quiet) {}
    void ShowMessage(const std::string& Text) override {
        if (!FQuiet) std::fprintf(stderr, "%s\n", Text.c_str());
    }
    void Beep() override {}
    bool ChooseOpenFile(TFileChoice&) override { return false; }
    bool ChooseSaveFile(TFileChoice&) override { return false; }

private:
    bool FQuiet;
};

// Built on first use, and returned as a reference to the pointer so that SetUserPrompts can swap
// its content.
std::unique_ptr<TUserPrompts>& Installed() {
    static std::unique_ptr<TUserPrompts> prompts = std::make_unique<TConsolePrompts>();
    return prompts;
}

}  // namespace

std::unique_ptr<TUserPrompts> SilentUserPrompts() { return std::make_unique<TConsolePrompts>(true); }

bool TUserPrompts::InputQuery(const std::string&, const std::string&, std::string&) { return false; }
bool TUserPrompts::AskYesNo(const std::string&) { return false; }
void TUserPrompts::ShowMessageBox(const std::string& Text, TMessageKind) { ShowMessage(Text); }
bool TUserPrompts::Ask(const std::string& Text, TMessageKind, TQuestionButtons) { return AskYesNo(Text); }
bool TUserPrompts::ChooseFolder(const std::string&, std::string&) { return false; }
bool TUserPrompts::ChooseColor(uint32_t&) { return false; }

std::string InputBox(const std::string& Title, const std::string& Prompt, const std::string& Default) {
    // The dialog edits a copy, so a cancelled one yields Default even if it changed the text.
    std::string value = Default;
    return UserPrompts().InputQuery(Title, Prompt, value) ? value : Default;
}

TUserPrompts& UserPrompts() { return *Installed(); }

std::unique_ptr<TUserPrompts> SetUserPrompts(std::unique_ptr<TUserPrompts> Prompts) {
    if (!Prompts) Prompts = std::make_unique<TConsolePrompts>();
    // After the swap the parameter owns the replaced set; references taken earlier from
    // UserPrompts() live only as long as that one.
    std::swap(Installed(), Prompts);
    return Prompts;
}

bool ShowErrors(const std::function<void()>& Action) {
    try {
        Action();
        return true;
    } catch (const std::exception& e) {
        UserPrompts().ShowMessageBox(e.what(), TMessageKind::mkError);
    } catch (...) {
        UserPrompts().ShowMessageBox("Unknown exception", TMessageKind::mkError);
    }
    return false;
}
