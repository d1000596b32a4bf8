// Making file jobs by class name (the batch keeps class names). The jobs are a category
// of the class registry (platform/class_registry.h): names ignore case, and registering
// and making are safe from any thread. ProcessorsStartup registers the jobs of this
// folder; a job elsewhere registers itself from its own start-up.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "signalio/processors/file_processor.h"

using TFileProcessorFactory = std::function<std::unique_ptr<TFileProcessor>()>;
// A second registration of a name replaces the first.
void RegisterFileProcessor(const std::string& ClassName, TFileProcessorFactory Create);
// Registers the jobs of this folder first. Raises EKorvaneException "Unknown file
// processor: <name>" for a name not registered.
std::unique_ptr<TFileProcessor> CreateFileProcessor(const std::string& ClassName);
// Registers the jobs of this folder; idempotent.
void ProcessorsStartup();
