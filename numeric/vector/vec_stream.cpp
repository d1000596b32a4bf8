// The vector's value reader: the legacy value counts of old stream versions.
#include "numeric/math/sample_conversions.h"
#include "numeric/core/stream_header.h"
#include "numeric/vector/vec.h"

int TVec::ReadValues(TStream& SrcStream, TPrecision Precision, TEndianness Endian) {
    if (FLength == 0) return 0;
    const int version = RecordedHeaderVersion();
    int bytes = TKorvane::ReadValues(SrcStream, Precision, Endian);
    if (IsLegacyCountVersion(version)) {
        // Old writers stored two more real values (one more complex value); they are
        // consumed and dropped.
        TSample extra[2];
        TCplx extraComplex;
        bytes += static_cast<int>(FComplex ? ReadComplexSamples(SrcStream, &extraComplex, 1, Precision, Endian)
                                           : ReadSamples(SrcStream, extra, 2, Precision, Endian));
    }
    SetRecordedHeaderVersion(NoRecordedVersion);
    return bytes;
}
