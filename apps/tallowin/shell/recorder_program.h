// The recorder program: the application state (made before any window, freed after them),
// the defaults file's name, the main window and the program's other windows, each made
// once. Nothing of it is static, so a test can drop the program and start a fresh one.
#pragma once

#include <memory>
#include <string>

class QApplication;
class TRecorderAppState;
class TSignalRecordingForm;
class TDebugForm;

class TRecorderProgram {
public:
    // The application's title before the main block sets it: the executable's file name.
    static std::string DefaultsFileName();
    // The defaults file beside the executable.
    static std::string DefaultsFilePath();

    // Registers the streamed classes and makes the state; DefaultsPath names the defaults
    // file the start-up falls back on.
    explicit TRecorderProgram(const std::string& DefaultsPath = DefaultsFilePath());
    ~TRecorderProgram();
    TRecorderProgram(const TRecorderProgram&) = delete;
    TRecorderProgram& operator=(const TRecorderProgram&) = delete;

    // Sets the title, makes the main form first (its start-up runs) and then the others.
    void CreateForms();
    TRecorderAppState& State() { return *FState; }
    TSignalRecordingForm& MainForm() { return *FMainForm; }
    TDebugForm& DebugForm() { return *FDebugForm; }

private:
    std::unique_ptr<TRecorderAppState> FState;
    std::string FDefaultsPath;
    std::unique_ptr<TSignalRecordingForm> FMainForm;
    std::unique_ptr<TDebugForm> FDebugForm;
    struct TForms;
    std::unique_ptr<TForms> FForms;
};

// The main block: the style, the title, the forms, the message loop.
int RunRecorderProgram(QApplication& App);
