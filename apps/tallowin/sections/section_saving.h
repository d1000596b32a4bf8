// Saving time sections of a recording as files of their own: each section's stretch of
// the raw file goes to the section's file name, the envelope's and the energy's to that
// name with "-envelope" and "-energy" and the extension ".dat". The copies themselves are
// the owner's (the recording's file converter); they run in list order and the first
// failure ends the whole save.
//
// A save counts as saving the recording unless a copy failed: a click beside every section,
// or a list without sections, copies nothing and answers true.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TSectionDescriptor;
class TSectionList;

// The recording files a section is cut from, and which of them the run wrote.
struct TRecordingFiles {
    bool StoreRawSignal = true, StoreEnvelope = true, StoreEnergy = true;
    std::string Raw, Envelope, Energy;
    // Samples (values) per second of each file.
    double RawFs = 0, EnvelopeFs = 0, EnergyFs = 0;
};

// Copies samples First .. Last of Source into a new file Target; false when it failed
// (the copier has told the user why).
using TSectionCopier =
    std::function<bool(const std::string& Source, const std::string& Target, int64_t First, int64_t Last)>;

// The copies of one section; false at the first that fails.
bool SaveSection(const TSectionDescriptor& Section, const TRecordingFiles& Files, const TSectionCopier& Copy);
// "Save selection...": the last section holding the time ClickSeconds; false when one of its
// copies failed, true otherwise (also when no section holds that time).
bool SaveSectionAt(const TSectionList& Sections, double ClickSeconds, const TRecordingFiles& Files,
                   const TSectionCopier& Copy);
// "Save all selections": every section in list order; false when a copy failed, true
// otherwise (also without sections).
bool SaveAllSections(const TSectionList& Sections, const TRecordingFiles& Files, const TSectionCopier& Copy);
