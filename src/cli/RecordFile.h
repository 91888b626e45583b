// The edit record as a small text file, one "field=value" line per field:
//
//   # a comment
//   path=/home/me/Pictures/pic.jpg     the picture the record belongs to (optional)
//   format=argb8888                    argb8888 or rgb565
//   white-balance=0                    0 or 1
//   auto-levels=0                      0 or 1
//   brightness=100                     0..200
//   gamma=50                           0..200
//   contrast=100                       0..200
//   saturation=100                     0..200, 0 is grey scale
//   negative=0                         0 or 1
//   flip-rotate=0                      0, 1, 2, 3, 4, 5, 8 or 9
//   ops=12,40,300,200;0,0,-2,-2;       the non-reversible list as the registry stores it
//
// A field that is left out keeps its default; blank lines and lines starting with '#' are
// skipped; spaces around the field name and the value are dropped. An unknown field, a field
// given twice, a line without '=' or a value out of its range makes the whole file invalid.
#pragma once

#include "pipeline/LuStdSettings.h"

#include <string>

namespace LuCli {

// Fills `record` from the text; false with a message naming the line on the first fault
// (the record may then be partly filled).
bool parseRecordText(const std::string& text, LuFunctions::LuStdSettings& record,
                     std::string& error);

// Reads the file and parses it; false with a message when it cannot be read or is invalid.
bool readRecordFile(const std::string& path, LuFunctions::LuStdSettings& record,
                    std::string& error);

} // namespace LuCli
