// Jobs that copy the source to the destination: the format, precision, ScaleFactor,
// Expression, selection and Channel make the difference.
#pragma once

#include "signalio/processors/file_processor.h"

class TFileConvert : public TFileProcessor {
    WAVEMIRE_PUBLISHED(TFileConvert)
protected:
    void Connect() override;
};
class TFileScale : public TFileConvert {
    WAVEMIRE_PUBLISHED(TFileScale)
};
class TFileFunction : public TFileConvert {
    WAVEMIRE_PUBLISHED(TFileFunction)
};
// Copies SelectionStart .. SelectionStop. Process raises "SelectionStop - SelectionStart
// < 1" and "SelectionStop > SRead.RecordLength" (SelectionStop -1: to the end).
class TFileSignalCut : public TFileConvert {
    WAVEMIRE_PUBLISHED(TFileSignalCut)
protected:
    void Connect() override;
};
