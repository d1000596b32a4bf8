/*
 * Carries section times between the list, in milliseconds, and the chart's band tools, in seconds.
 * One direction discards the tagged bands and builds new ones; the other reads them back by
 * position. Tool order is thus the only link between a band and its section.
 */
#include "apps/tallowin/sections/section_bands.h"

#include <utility>
#include <vector>

#include "apps/tallowin/sections/time_sections.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_tools.h"

TColorBandTool* NewSectionBand(TCustomChart& Chart) { return new TColorBandTool(&Chart); }

bool IsSectionBand(const TTeeCustomTool* Tool) {
    // The tag alone could sit on a tool of another class, so the type is tested too.
    return Tool && Tool->Tag() == SectionBandTag && dynamic_cast<const TColorBandTool*>(Tool);
}

void UpdateColorBands(TCustomChart& Chart, const TSectionList& Sections) {
    // The tools are collected first, since removing them while indexing would shift the ones not
    // yet visited.
    std::vector<TTeeCustomTool*> old;
    for (int i = 0; i < Chart.ToolCount(); ++i)
        if (Chart.Tools(i)->Tag() == SectionBandTag) old.push_back(Chart.Tools(i));
    for (TTeeCustomTool* t : old) {
        Chart.RemoveTool(t);
        delete t;
    }
    for (int i = 0; i < Sections.Count(); ++i) {
        const TSectionDescriptor& s = Sections.Items(i);
        TColorBandTool* band = NewSectionBand(Chart);
        band->SetTag(SectionBandTag);
        band->SetParentChart(&Chart);
        band->SetAxis(&Chart.BottomAxis());
        // A section from 5000 to 10000 ms becomes a band from 5 to 10 on the axis.
        band->SetStartValue(s.Start / 1000);
        band->SetEndValue(s.Stop / 1000);
        band->SetResizeStart(true);
        band->SetResizeEnd(true);
        band->SetTransparency(80);
        band->SetColor(clNavy);
    }
    Chart.Repaint();
}

void UpdateSectionsFromColorBands(TCustomChart& Chart, TSectionList& Sections) {
    int k = 0;
    for (int i = 0; i < Chart.ToolCount(); ++i) {
        const auto* band = dynamic_cast<const TColorBandTool*>(Chart.Tools(i));
        if (!band || !IsSectionBand(band)) continue;
        TSectionDescriptor& s = k < Sections.Count() ? Sections.Items(k) : Sections.Add();
        double start = band->StartValue() * 1000, stop = band->EndValue() * 1000;
        if (start > stop) std::swap(start, stop);
        s.Start = start;
        s.Stop = stop;
        ++k;
    }
    while (Sections.Count() > k) Sections.Delete(Sections.Count() - 1);
    Sections.Sort();
}
