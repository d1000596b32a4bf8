/*
 * Turns a section's times into sample ranges and runs the caller's copier once for each file the
 * run stored. The single, clicked and save-all entry points share SaveSection, so they all stop at
 * the first failed copy; copies finished before it are not undone.
 */
#include "apps/tallowin/sections/section_saving.h"

#include "apps/tallowin/sections/time_sections.h"

bool SaveSection(const TSectionDescriptor& Section, const TRecordingFiles& Files, const TSectionCopier& Copy) {
    struct TPart {
        bool Stored;
        const std::string& Source;
        double Fs;
        std::string Target;
    };
    const TPart parts[] = {
        {Files.StoreRawSignal, Files.Raw, Files.RawFs, Section.Filename},
        {Files.StoreEnvelope, Files.Envelope, Files.EnvelopeFs, SectionCompanionName(Section.Filename, "-envelope", ".dat")},
        {Files.StoreEnergy, Files.Energy, Files.EnergyFs, SectionCompanionName(Section.Filename, "-energy", ".dat")},
    };
    for (const TPart& p : parts) {
        if (!p.Stored) continue;
        // Each file has its own rate: 5000 to 10000 ms is samples 5000 to 10000 at 1000 per
        // second, but 250 to 500 at 50.
        const auto [first, last] = SectionSampleRange(Section, p.Fs);
        if (!Copy(p.Source, p.Target, first, last)) return false;
    }
    return true;
}

bool SaveSectionAt(const TSectionList& Sections, double ClickSeconds, const TRecordingFiles& Files,
                   const TSectionCopier& Copy) {
    const int i = Sections.SectionAt(ClickSeconds * 1000);
    return i < 0 || SaveSection(Sections.Items(i), Files, Copy);
}

bool SaveAllSections(const TSectionList& Sections, const TRecordingFiles& Files, const TSectionCopier& Copy) {
    for (int i = 0; i < Sections.Count(); ++i)
        if (!SaveSection(Sections.Items(i), Files, Copy)) return false;
    return true;
}
