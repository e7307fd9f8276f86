// The registration functions of the resource library's pieces (string table,
// dialog templates, images), which RegisterProgramResources() calls in turn.
#pragma once

void RegisterStringTable();
void RegisterTemplates();
void RegisterImages();
