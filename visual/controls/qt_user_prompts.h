// The user prompts over Qt: a message box, the system beep, and Qt's file dialogs
// with filters written "Description|pattern|Description|pattern".
#pragma once

#include <QStringList>
#include <string>

#include "platform/user_prompts.h"

class TQtUserPrompts : public TUserPrompts {
public:
    void ShowMessage(const std::string& Text) override;
    void Beep() override;
    bool ChooseOpenFile(TFileChoice& Choice) override;
    bool ChooseSaveFile(TFileChoice& Choice) override;
};

// "Config files (*.cfg)|*.cfg|All files (*.*)|*.*" as Qt's name filters
// ("Config files (*.cfg)", "All files (*.*)"); a description without its pattern in
// brackets gets it added.
QStringList QtNameFilters(const std::string& Filter);
