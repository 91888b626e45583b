// The application's resources under /Res: strings by key from /Res/strings/<language>.txt
// (UTF-8 lines "KEY=text", "\n" for a line break), English by default. The text after the
// first "=" is taken as it stands; a line without "=" holds no string (blank lines, comments)
// and a later line for a key replaces an earlier one.
//
// Threads: Construct before other threads start; GetString from any thread afterwards.
#pragma once

#include "platform/base/Result.h"
#include "platform/base/String.h"

#include <memory>
#include <string>

namespace Osp::App {

class AppResource
{
public:
    AppResource();
    ~AppResource();
    // E_FILE_NOT_FOUND when there is no file for the language, E_ILLEGAL_ACCESS without a
    // /Res mount, E_INVALID_ARG for a language that is not a plain tag.
    Base::result Construct(const Base::String& language = "en");
    // The same from the lines of a strings file given here, for a program without resource
    // files.
    Base::result ConstructFromText(const std::string& utf8);

    // A missing key gives E_OBJ_NOT_FOUND and leaves `out` empty (E_INVALID_STATE before
    // Construct).
    Base::result GetString(const Base::String& key, Base::String& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace Osp::App
