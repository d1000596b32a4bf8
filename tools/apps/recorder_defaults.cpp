// Writes the recorder's defaults file: the configuration a fresh start has (the built-in
// settings without the user's folders, every slot on every chart, the analysers as made). Run at build time beside the
// program: recorder_defaults <file>. It draws nothing, so it runs on the offscreen platform.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>

#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recording/recording_form.h"
#include "apps/tallowin/shell/recorder_program.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: recorder_defaults <file>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The fresh state makes its work folder: in a scratch home, not the builder's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    QApplication app(argc, argv);
    try {
        TRecorderProgram program(argv[1]);
        TSignalRecordingForm form(program.State());
        form.CreateDisplays();
        // The folders are each user's own: without them recordings and section files go to
        // the user's default folders.
        program.State().SetTemporaryDir("");
        program.State().SetStorageDir("");
        form.SaveConfiguration(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "recorder_defaults: %s\n", e.what());
        return 1;
    }
    return 0;
}
