// What the batch pool needs of a job: the options wizard implements it (its page runs
// with Execute), tests script it. The pool reads the file list and the thread count only
// after Execute has answered true.
#pragma once

#include <string>

class TSignalFilter;
class TSignalGeneratorList;

class TBatchJob {
public:
    virtual ~TBatchJob() = default;
    // Runs the wizard on Page; false when the user cancelled.
    virtual bool Execute(int Page) = 0;
    virtual int FileCount() const = 0;
    virtual std::string FileName(int Index) const = 0;
    // The slot the file came from (IDE mode); the processor's Tag.
    virtual int FileTag(int Index) const = 0;
    // The number of processors of the job (1 to 32).
    virtual int ThreadCount() const = 0;
    // The templates the filter and generator jobs copy.
    virtual TSignalFilter& SignalFilter() = 0;
    virtual TSignalGeneratorList& SignalGenerators() = 0;
};
