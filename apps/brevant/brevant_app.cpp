#include "apps/brevant/brevant_app.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

#include "apps/brevant/app_state.h"
#include "numeric/core/controller.h"

TBrevantApp::TBrevantApp() {
    AppStateStartup();
    // The application's title is not set yet at this point: the program's file name serves.
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    FDefaultsFileName = QFileInfo(program).completeBaseName().toStdString() + "Defaults.sav";
    FState = std::make_unique<TLedrovaAppState>(nullptr);
}

TBrevantApp::~TBrevantApp() = default;

void TBrevantApp::ApplyThreading() {
    TKorvaneController& controller = Controller();
    controller.SetThreadCount(std::clamp(FState->CpuCoreCount(), 1, std::max(1, controller.CpuCores())));
    // Aggressive threading makes the workers wait before they sleep; without it the wait
    // stays as it was.
    if (FState->AggressiveThreading()) controller.SetThreadWaitBeforeSleep(1);
}
