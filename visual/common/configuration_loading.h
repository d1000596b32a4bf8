// Loading a program's configuration file all or nothing, as both programs do.
//
// A configuration file is a run of blocks, each read by the object it belongs to, and one bad
// block halfway would leave the program half loaded. So the blocks are read twice from the
// same position: first into fresh objects of the same classes (FreshLike, TFreshChartHandling),
// and only when every block read there, into the program's own objects. A file that fails
// changes nothing and comes back as a damaged outcome with the reader's message.
//
// A file that could not be read and would be overwritten by the next save is moved aside
// first (KeepUnreadFile), so that the user keeps what could still be recovered from it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/class_registry.h"
#include "platform/component.h"
#include "visual/common/chart_handling.h"

class TStream;

enum class TConfigLoadResult { Loaded, NotFound, Incompatible, Damaged };

struct TConfigLoadOutcome {
    TConfigLoadResult Result = TConfigLoadResult::Loaded;
    // The reader's message when the file was damaged or could not be read.
    std::string Error;

    bool Loaded() const { return Result == TConfigLoadResult::Loaded; }
};

// A fresh object of Real's registered class, owned by nobody; of T itself when that class
// cannot be made by name.
template <class T>
std::unique_ptr<T> FreshLike(const T& Real) {
    if (const TRegisteredClass* cls = GetRegisteredClass(Real.ClassName()); cls && cls->Create) {
        std::unique_ptr<TComponent> made(cls->Create(nullptr));
        if (auto* typed = dynamic_cast<T*>(made.get())) {
            made.release();
            return std::unique_ptr<T>(typed);
        }
    }
    return std::make_unique<T>(static_cast<TComponent*>(nullptr));
}

// A chart handling of the same places, each holding a fresh chart where the real one holds a
// chart, so that a block reads there exactly as far as it would into the real charts.
class TFreshChartHandling {
public:
    explicit TFreshChartHandling(const TChartHandling& Real);
    TChartHandling& Handling() { return FHandling; }

private:
    std::vector<std::unique_ptr<TCustomChart>> FCharts;
    TChartHandling FHandling;
};

// Header reads what stands before the blocks and answers whether the file is of this program
// (false: Incompatible, nothing read further). Then the blocks are read from that position with
// IntoFresh (the fresh objects) and again, from the same position, with IntoReal (the
// program's own): the same bytes read by the same readers into objects of the same classes, so
// the second pass meets only what the first accepted. An exception of the header or the first
// pass leaves the program's objects untouched; any exception comes back as Damaged with its
// message.
TConfigLoadOutcome ReadAllOrNothing(TStream& Src, const std::function<bool(TStream&)>& Header,
                                    const std::function<void(TStream&)>& IntoFresh,
                                    const std::function<void(TStream&)>& IntoReal);

// Opens FileName for reading and hands it to Read: a missing file is NotFound, one that cannot
// be opened is Damaged.
TConfigLoadOutcome LoadConfigurationFile(const std::string& FileName,
                                         const std::function<TConfigLoadOutcome(TStream&)>& Read);

// Moves a file that could not be read aside (name + ".damaged", then ".damaged.1", ...) and
// tells the user where it went ("The file was kept as ..."); answers the new name, or empty
// (and says nothing) when it could not be moved.
std::string KeepUnreadFile(const std::string& FileName);
