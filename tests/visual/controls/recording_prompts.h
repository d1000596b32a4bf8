// User prompts that record what the controls show and answer file choices, questions and
// the folder and colour choices from a script.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/user_prompts.h"

class TRecordingPrompts : public TUserPrompts {
public:
    std::vector<std::string> Messages;
    // The kind of each message in Messages (a plain ShowMessage is an information box).
    std::vector<TMessageKind> MessageKinds;
    int Beeps = 0;
    // The next file choice: confirmed with this name and filter, or cancelled. A
    // multi-select choice gets Answers as its files (Answer alone when there are none).
    bool Confirm = false;
    std::string Answer;
    std::vector<std::string> Answers;
    int AnswerFilter = 1;
    TFileChoice LastRequest;
    // Answers to the next input queries in turn (nullopt: cancelled; none left: cancelled),
    // and the title and prompt of every query asked.
    std::deque<std::optional<std::string>> Inputs;
    std::vector<std::string> InputTitles, InputPrompts, InputDefaults;
    // Answers to the next Yes/No questions (none left: No) and the questions asked.
    std::deque<bool> Confirms;
    std::vector<std::string> Questions;
    // The kind and buttons of each question in Questions (AskYesNo: a Yes/No confirmation).
    std::vector<TMessageKind> QuestionKinds;
    std::vector<TQuestionButtons> QuestionButtons;
    // The next folder and colour choices (nullopt: cancelled).
    std::optional<std::string> FolderAnswer;
    std::optional<uint32_t> ColorAnswer;

    void ShowMessage(const std::string& Text) override { ShowMessageBox(Text, TMessageKind::mkInformation); }
    void ShowMessageBox(const std::string& Text, TMessageKind Kind) override {
        Messages.push_back(Text);
        MessageKinds.push_back(Kind);
    }
    void Beep() override { ++Beeps; }
    bool ChooseOpenFile(TFileChoice& Choice) override { return Answer_(Choice); }
    bool ChooseSaveFile(TFileChoice& Choice) override { return Answer_(Choice); }
    bool InputQuery(const std::string& Title, const std::string& Prompt, std::string& Value) override {
        InputTitles.push_back(Title);
        InputPrompts.push_back(Prompt);
        InputDefaults.push_back(Value);
        if (Inputs.empty()) return false;
        const std::optional<std::string> answer = Inputs.front();
        Inputs.pop_front();
        if (!answer) return false;
        Value = *answer;
        return true;
    }
    bool AskYesNo(const std::string& Text) override {
        return Ask(Text, TMessageKind::mkConfirmation, TQuestionButtons::qbYesNo);
    }
    bool Ask(const std::string& Text, TMessageKind Kind, TQuestionButtons Buttons) override {
        Questions.push_back(Text);
        QuestionKinds.push_back(Kind);
        QuestionButtons.push_back(Buttons);
        if (Confirms.empty()) return false;
        const bool yes = Confirms.front();
        Confirms.pop_front();
        return yes;
    }
    bool ChooseFolder(const std::string&, std::string& Folder) override {
        if (!FolderAnswer) return false;
        Folder = *FolderAnswer;
        return true;
    }
    bool ChooseColor(uint32_t& Color) override {
        if (!ColorAnswer) return false;
        Color = *ColorAnswer;
        return true;
    }

private:
    bool Answer_(TFileChoice& Choice) {
        LastRequest = Choice;
        if (!Confirm) return false;
        Choice.FileName = Answer;
        Choice.FilterIndex = AnswerFilter;
        if (Choice.MultiSelect) {
            Choice.FileNames = Answers.empty() ? std::vector<std::string>{Answer} : Answers;
            if (Answer.empty()) Choice.FileName = Choice.FileNames.front();
        }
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
