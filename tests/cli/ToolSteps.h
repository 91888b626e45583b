// What the tests that run the real verbelo-cli share: where the tool is, and its output read
// back.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// How a run of the tool ended: its exit status (-1 when it did not end by itself) and what it
// wrote on standard output and standard error.
struct ToolRun
{
    int status = -1;
    std::string out;
    std::string err;
};

// The tool sits beside the test program in the build tree.
inline std::string toolPath()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / "src" / "cli" /
            "verbelo-cli")
        .lexically_normal()
        .string();
}

inline std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
