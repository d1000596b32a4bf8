// The user prompts over Qt: a message box, the system beep, Qt's file dialogs with
// filters written "Description|pattern|Description|pattern", the input dialog, a Yes/No
// message box, and the folder and colour dialogs.
#pragma once

#include <QStringList>
#include <string>

#include "platform/user_prompts.h"

class TQtUserPrompts : public TUserPrompts {
public:
    void ShowMessage(const std::string& Text) override;
    void ShowMessageBox(const std::string& Text, TMessageKind Kind) override;
    void Beep() override;
    bool ChooseOpenFile(TFileChoice& Choice) override;
    bool ChooseSaveFile(TFileChoice& Choice) override;
    bool InputQuery(const std::string& Title, const std::string& Prompt, std::string& Value) override;
    bool AskYesNo(const std::string& Text) override;
    bool Ask(const std::string& Text, TMessageKind Kind, TQuestionButtons Buttons) override;
    bool ChooseFolder(const std::string& Title, std::string& Folder) override;
    bool ChooseColor(uint32_t& Color) override;
};

// "Config files (*.cfg)|*.cfg|All files (*.*)|*.*" as Qt's name filters
// ("Config files (*.cfg)", "All files (*.*)"); a description without its pattern in
// brackets gets it added.
QStringList QtNameFilters(const std::string& Filter);
