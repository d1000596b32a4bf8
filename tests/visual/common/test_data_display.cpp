/*
 * Pins the numeric values of two enumerations by listing their names in the expected order and
 * comparing each with its array position. A name that is moved, or a new one put in before others,
 * shifts the later values and fails here.
 */
#include <gtest/gtest.h>

#include "visual/common/data_display.h"

namespace {
namespace test_data_display {

// The configuration files store the active display by ordinal: each name keeps its place.
TEST(DataDisplay, OrdinalsAreFixed) {
    const TDataDisplay displays[] = {
        rdSignal,         rdSpectrum,          rdSignalSpectrum,     rdAveragedSpectrum,   rdWaterfall,
        rdSpectrogram,    rdSpectrogram2,      rdSpectrogramSurface, rdSpectrogramDual,    rdSpectrogramSignal,
        rdCipSpectrogram, rdCipDxRotation,     rdCipSprayFrequency,  rdOrbital,            rdCrossSpectral,
        rdBasicDigitalFilter, rdAdvancedFIR,   rdAdvancedIIR,        rdSignalGenerator,    rdBicoherence,
        rdBicoherence2,   rdBicoherenceSurface};
    for (int i = 0; i < static_cast<int>(std::size(displays)); ++i) EXPECT_EQ(displays[i], i);
    // Four bytes is checked as well as the order, since a change of the underlying type would
    // alter the size of a stored value.
    EXPECT_EQ(sizeof(TDataDisplay), 4u);

    const TSignalDataType kinds[] = {sdtSignal, sdtSpectrum, sdtSpectrogram, sdtRotation, sdtDx, sdtSprayFrequency,
                                     sdtEnvelope};
    for (int i = 0; i < static_cast<int>(std::size(kinds)); ++i) EXPECT_EQ(kinds[i], i);
}

}  // namespace test_data_display
}  // namespace
