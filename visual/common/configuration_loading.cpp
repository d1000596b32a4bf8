#include "visual/common/configuration_loading.h"

#include <QString>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/streams.h"
#include "platform/user_prompts.h"

namespace fs = std::filesystem;

namespace {

// A reader's message may repeat what it read (a property's name, a class name), and in a
// damaged file those are bytes of any value: each run of bytes that are no text (not UTF-8, or
// control characters) is shown as one "?".
std::string ReadableText(const std::string& Message) {
    const QString decoded = QString::fromUtf8(Message.data(), static_cast<qsizetype>(Message.size()));
    QString shown;
    bool gap = false;
    for (const QChar c : decoded) {
        const bool text = c != QChar::ReplacementCharacter && (c == QLatin1Char('\n') || c.isPrint() || c.isSurrogate());
        if (text) shown += c;
        else if (!gap) shown += QLatin1Char('?');
        gap = !text;
    }
    return shown.toStdString();
}

TConfigLoadOutcome Damaged(const std::exception& Error) {
    TConfigLoadOutcome outcome;
    outcome.Result = TConfigLoadResult::Damaged;
    outcome.Error = ReadableText(Error.what());
    return outcome;
}

}  // namespace

TFreshChartHandling::TFreshChartHandling(const TChartHandling& Real) : FHandling(Real.ChartCount()) {
    for (int i = 0; i < Real.ChartCount(); ++i)
        if (TCustomChart* chart = Real.GetChart(i)) {
            FCharts.push_back(FreshLike(*chart));
            FHandling.SetChart(i, FCharts.back().get());
        }
}

TConfigLoadOutcome ReadAllOrNothing(TStream& Src, const std::function<bool(TStream&)>& Header,
                                    const std::function<void(TStream&)>& IntoFresh,
                                    const std::function<void(TStream&)>& IntoReal) {
    try {
        if (!Header(Src)) {
            TConfigLoadOutcome outcome;
            outcome.Result = TConfigLoadResult::Incompatible;
            return outcome;
        }
        const int64_t blocks = Src.Position();
        IntoFresh(Src);
        Src.SetPosition(blocks);
        IntoReal(Src);
    } catch (const std::exception& e) {
        return Damaged(e);
    }
    return {};
}

TConfigLoadOutcome LoadConfigurationFile(const std::string& FileName,
                                         const std::function<TConfigLoadOutcome(TStream&)>& Read) {
    std::error_code error;
    if (!fs::exists(FileName, error)) {
        TConfigLoadOutcome outcome;
        outcome.Result = TConfigLoadResult::NotFound;
        return outcome;
    }
    // The readers move back and forth in small steps and read every block twice: from the
    // file itself each step would be a system call of its own.
    TMemoryStream bytes;
    try {
        // A folder opens for reading on Linux, with no size a read could use.
        if (!fs::is_regular_file(FileName, error)) throw std::runtime_error(FileName + " is not a file.");
        bytes.LoadFromFile(FileName);
    } catch (const std::exception& e) {
        return Damaged(e);
    }
    return Read(bytes);
}

std::string KeepUnreadFile(const std::string& FileName) {
    for (int n = 0; n < 100; ++n) {
        const std::string kept = FileName + ".damaged" + (n == 0 ? std::string() : "." + std::to_string(n));
        std::error_code error;
        if (fs::exists(kept, error) || error) continue;
        fs::rename(FileName, kept, error);
        if (error) return std::string();
        UserPrompts().ShowMessage("The file was kept as " + kept + ".");
        return kept;
    }
    return std::string();
}
