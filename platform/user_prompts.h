// How the system speaks to the user outside its own windows: message boxes, the warning
// beep, the open and save file choices, a line of text asked for, a Yes/No question and
// the folder and colour choices. The programs install a windowed set at
// start-up (the controls library has one over Qt); tests install one that records and
// answers. Until one is installed, messages go to the standard error stream, the beep
// is silent and every question or choice answers "cancelled" (a question: No).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A file choice: the caller fills Filter ("Text|*.txt|All|*.*"), FilterIndex (1-based)
// and a proposed FileName (a folder ending in "/" starts the choice there); a confirmed
// choice holds the chosen name and filter. DefaultExt (without the dot) is added to a
// typed name that has no extension. With MultiSelect an open choice takes several files:
// a confirmed one holds all of them in FileNames, the first (or the name typed) in FileName.
struct TFileChoice {
    std::string Title;
    std::string Filter;
    int FilterIndex = 1;
    std::string FileName;
    std::string DefaultExt;
    bool MultiSelect = false;
    std::vector<std::string> FileNames;
    // A save choice asks before it replaces an existing file unless this is cleared.
    bool ConfirmOverwrite = true;
    // An open choice takes only existing files unless this is cleared; then a typed name
    // that names nothing is taken as well.
    bool MustExist = true;
};

// The look of a message box: its icon and, for a question, its caption.
enum class TMessageKind { mkInformation, mkWarning, mkError, mkConfirmation };
// The two buttons of a question; the first one answers True.
enum class TQuestionButtons { qbYesNo, qbOkCancel, qbYesCancel };

class TUserPrompts {
public:
    virtual ~TUserPrompts() = default;
    virtual void ShowMessage(const std::string& Text) = 0;
    // A message box of the given kind with only an OK button (the plain ShowMessage is an
    // information box). The default shows it through ShowMessage.
    virtual void ShowMessageBox(const std::string& Text, TMessageKind Kind);
    virtual void Beep() = 0;
    // True when the user confirmed a choice (Choice then holds it), false when cancelled.
    virtual bool ChooseOpenFile(TFileChoice& Choice) = 0;
    virtual bool ChooseSaveFile(TFileChoice& Choice) = 0;
    // Asks for a line of text under Title with Prompt beside the field, which starts with
    // Value; True (Value then holds the answer) when confirmed, false when cancelled.
    virtual bool InputQuery(const std::string& Title, const std::string& Prompt, std::string& Value);
    // A Yes/No question: True for Yes.
    virtual bool AskYesNo(const std::string& Text);
    // A question of the given kind and buttons: True for the first button (Yes or OK). The
    // default asks through AskYesNo.
    virtual bool Ask(const std::string& Text, TMessageKind Kind, TQuestionButtons Buttons);
    // A folder, starting at Folder; True (Folder then holds the choice) when confirmed.
    virtual bool ChooseFolder(const std::string& Title, std::string& Folder);
    // A colour in the stored 0x00BBGGRR form, starting at Color; True when confirmed.
    virtual bool ChooseColor(uint32_t& Color);
};

// InputQuery that answers Default when cancelled.
std::string InputBox(const std::string& Title, const std::string& Prompt, const std::string& Default);

// The installed set (GUI thread); never null.
TUserPrompts& UserPrompts();
// A set that shows nothing and answers every question and choice "cancelled" (tools and
// benchmarks that drive the windows unattended).
std::unique_ptr<TUserPrompts> SilentUserPrompts();
// Installs Prompts (null: the default set) and hands back the one it replaces.
std::unique_ptr<TUserPrompts> SetUserPrompts(std::unique_ptr<TUserPrompts> Prompts);

// Runs Action; an exception it raises is shown in an error box instead of passing on
// (the way errors end inside event handlers, which must not raise into the event loop).
// Answers whether Action completed.
bool ShowErrors(const std::function<void()>& Action);
