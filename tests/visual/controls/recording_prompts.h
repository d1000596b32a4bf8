// User prompts that record what the controls show and answer file choices from a script.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user_prompts.h"

class TRecordingPrompts : public TUserPrompts {
public:
    std::vector<std::string> Messages;
    int Beeps = 0;
    // The next file choice: confirmed with this name and filter, or cancelled.
    bool Confirm = false;
    std::string Answer;
    int AnswerFilter = 1;
    TFileChoice LastRequest;

    void ShowMessage(const std::string& Text) override { Messages.push_back(Text); }
    void Beep() override { ++Beeps; }
    bool ChooseOpenFile(TFileChoice& Choice) override { return Answer_(Choice); }
    bool ChooseSaveFile(TFileChoice& Choice) override { return Answer_(Choice); }

private:
    bool Answer_(TFileChoice& Choice) {
        LastRequest = Choice;
        if (!Confirm) return false;
        Choice.FileName = Answer;
        Choice.FilterIndex = AnswerFilter;
        return true;
    }
};

// Installs a recording set for the life of a test and puts the previous one back.
class TPromptsScope {
public:
    TPromptsScope() : FPrevious(SetUserPrompts(std::make_unique<TRecordingPrompts>())) {
        FPrompts = static_cast<TRecordingPrompts*>(&UserPrompts());
    }
    ~TPromptsScope() { SetUserPrompts(std::move(FPrevious)); }
    TRecordingPrompts& operator*() { return *FPrompts; }
    TRecordingPrompts* operator->() { return FPrompts; }

private:
    std::unique_ptr<TUserPrompts> FPrevious;
    TRecordingPrompts* FPrompts;
};
