// The analyser program's application object: it owns the application state (made before
// any window, freed after them) and fixes the name of the defaults file. Nothing of it is
// static, so a test can drop the object and make a fresh one.
#pragma once

#include <memory>
#include <string>

class TLedrovaAppState;

class TBrevantApp {
public:
    // Registers the streamed classes, then makes the state.
    TBrevantApp();
    ~TBrevantApp();
    TBrevantApp(const TBrevantApp&) = delete;
    TBrevantApp& operator=(const TBrevantApp&) = delete;

    TLedrovaAppState& State() { return *FState; }
    // The program's file name without its extension, followed by "Defaults.sav".
    const std::string& DefaultsFileName() const { return FDefaultsFileName; }
    // Gives the numeric library the state's threading: clamp(CpuCoreCount, 1, CpuCores)
    // threads, and with aggressive threading a wait before sleeping of 1 (without it the
    // library's wait is left alone).
    void ApplyThreading();

private:
    std::unique_ptr<TLedrovaAppState> FState;
    std::string FDefaultsFileName;
};
