// Writes the analyser's defaults file (and copies of it under further names) from the
// state a first start makes: run by the build beside the program. It starts the main
// window on Qt's offscreen platform with a scratch home, so that the folders the fresh
// state names are gone when the file is loaded later (a folder that does not exist is not
// taken: the user's own folders stay), and nothing of the user's settings is read or written.
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/brevant/brevant_app.h"
#include "apps/brevant/brevant_form.h"
#include "apps/brevant/program_startup.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "platform/user_prompts.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <defaults file> [copies...]\n", argv[0]);
        return 2;
    }
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    const QByteArray path = home.path().toUtf8();
    qputenv("HOME", path);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) qunsetenv(name);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    int result = 0;
    {
        QApplication app(argc, argv);
        BrevantProgramStartup(app);
        // The first start's own message (no defaults file yet) is expected; anything asked for is
        // refused.
        SetUserPrompts(SilentUserPrompts());
        TBrevantApp brevant;
        TBrevantForm form(brevant);
        try {
            // The signal generator display stores its generators' rate and length, and
            // its generators take the display's own ("FS:", "Samples:") only when its
            // channels are first built, which a window that never showed the display has
            // not done: without this the file would bring the generators' bare 128 and
            // 128 to every first start.
            TSignalGeneratorUnitForm& generator = form.SignalGeneratorForm();
            generator.SetChannelCount(generator.ChannelCount());
            form.SaveConfiguration(argv[1]);
            for (int i = 2; i < argc; ++i)
                std::filesystem::copy_file(argv[1], argv[i], std::filesystem::copy_options::overwrite_existing);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            result = 1;
        }
    }
    return result;
}
