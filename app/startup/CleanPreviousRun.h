#pragma once
// Clears what the previous run left behind: the plain files in the data
// folder's temp/, zip/ and dng/ (sub-folders stay), and the image library's
// "magick-" files in its private temp folder; makes zip/ and dng/ when they
// are missing. Any thread, before the workers start.

void CleanPreviousRun();
