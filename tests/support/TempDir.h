// A fresh folder for one test, removed with everything in it at the end.
#pragma once

#include <string>

class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return mPath; }
    std::string file(const std::string& name) const { return mPath + "/" + name; }
    // Writes `bytes` to file(name) and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;
    // The whole content of file(name); "" when it cannot be read.
    std::string read(const std::string& name) const;

private:
    std::string mPath;
};
