/*
 * Finds a folder of test data, named by an environment variable or, when that is unset or empty,
 * by a path compiled in, and lists the files below it. A missing folder comes back as an empty
 * string or list.
 */
#include "support/TestData.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace TestData {

std::string Root()
{
    const char* env = std::getenv("VERBELO_TESTDATA");
    fs::path root = env && *env ? env : VERBELO_TESTDATA;
    std::error_code ec;
    return fs::is_directory(root, ec) ? fs::canonical(root, ec).string() : std::string();
}

std::string Path(const std::string& relative)
{
    std::string root = Root();
    return root.empty() ? root : root + "/" + relative;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    std::string dir = Path(folder);
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return files;
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file()) files.push_back(e.path().string());
    // Directory iteration has no fixed order, so sorting keeps runs alike.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace TestData
