// The parts of the resource library that RegisterProgramResources() joins.
#pragma once

void RegisterStringTable();
void RegisterTemplates();
void RegisterImages();
