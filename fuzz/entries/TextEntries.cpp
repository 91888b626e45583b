// The two texts an edit is kept in: the non-reversible list of the registry and the record
// file of verbelo-cli.
#include "EntrySupport.h"
#include "FuzzEntries.h"

#include "cli/RecordFile.h"
#include "pipeline/LuStdSettings.h"

namespace VerbeloFuzz {

using Osp::Base::Collection::QueueT;
using Osp::Graphics::Rectangle;

std::string ReadEditList(Bytes input)
{
    // The registry's texts end at a NUL, as the String made from them does.
    const std::string bytes(input.begin(), input.end());
    QueueT<Rectangle> list;
    LuFunctions::nonReversibleFromText(Osp::Base::String(bytes.c_str()), list);
    // Whatever was read is written as a text that reads back as the same list.
    const Osp::Base::String written = LuFunctions::nonReversibleToText(list);
    QueueT<Rectangle> again;
    LuFunctions::nonReversibleFromText(written, again);
    if (again != list)
        return "the written list " + written.ToUtf8() + " reads back as " +
               LuFunctions::nonReversibleToText(again).ToUtf8();
    return "";
}

std::string ReadRecordFile(Bytes input)
{
    const std::string path = WriteScratchFile("record", input);
    LuFunctions::LuStdSettings record;
    std::string error;
    if (LuCli::readRecordFile(path, record, error)) {
        if (!LuFunctions::isWithinRange(record)) return "a record out of range was accepted";
        return "";
    }
    if (error.empty()) return "a refused record without a message";
    // A message quotes the file only once it is known to be text.
    for (const char c : error)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r')
            return "a message with a control character";
    return "";
}

} // namespace VerbeloFuzz
