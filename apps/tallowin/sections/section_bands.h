// Time sections as colour bands on the navigation chart's bottom (time) axis: one band
// per section, its edges the section's times in seconds, told from the chart's other
// tools (lane lines and the like) by its Tag.
#pragma once

class TCustomChart;
class TColorBandTool;
class TSectionList;
class TTeeCustomTool;

inline constexpr int SectionBandTag = 12;

// A new section band on Chart (not yet placed): the one place that says which band class
// the sections use.
TColorBandTool* NewSectionBand(TCustomChart& Chart);
// Whether Tool is a section band.
bool IsSectionBand(const TTeeCustomTool* Tool);

// Replaces the chart's section bands by one band per section: navy at 80 % transparency,
// both edges resizable with the mouse, the band itself not draggable.
void UpdateColorBands(TCustomChart& Chart, const TSectionList& Sections);
// Takes the sections' times from the chart's bands, in tool order: band k sets section k's
// Start and Stop (ms; swapped when the band's start lies after its end), appending
// sections without a file name as needed; sections beyond the last band are deleted.
// Then sorts the list by Start (file names stay with their sections).
void UpdateSectionsFromColorBands(TCustomChart& Chart, TSectionList& Sections);
