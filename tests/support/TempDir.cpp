/*
 * Gives a test a fresh folder of its own with binary read and write helpers, and removes it with
 * its contents at the end.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir()
{
    std::string templ = (std::filesystem::temp_directory_path() / "verbelo-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so templ then holds the real path.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    mPath = templ;
}

TempDir::~TempDir()
{
    // With an error code remove_all reports failure without throwing, which would end the program
    // in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(mPath, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const
{
    std::string p = file(name);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

std::string TempDir::read(const std::string& name) const
{
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
