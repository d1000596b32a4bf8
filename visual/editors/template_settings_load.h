// "Load settings..." of the editors whose component keeps named templates (the signal
// generator's sounds, the filter's band templates): the templates from before the load can
// be kept after the loaded ones.
#pragma once

class TRixComponent;
class TStreamTemplates;

// Asks for a .cfg file and loads it into Component. When a file was loaded and Store held
// templates before, asks Question (Yes/No) and on Yes appends those templates after the
// loaded ones. Answers whether a file was loaded.
bool LoadTemplateSettings(TRixComponent& Component, TStreamTemplates& Store, const char* Question);
