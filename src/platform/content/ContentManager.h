// The content database: saved pictures registered with their provider. One SQLite file in
// the state folder (content.sqlite), written with full syncing and checked when opened; a
// damaged file is set aside as content.sqlite.damaged (then .damaged-2, ...) and a fresh one begun.
//
// Threads: one ContentManager per thread; several may be open at once.
#pragma once

#include "platform/base/Object.h"
#include "platform/base/Result.h"
#include "platform/base/String.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Osp::Base {

// A 128-bit identifier.
class UuId : public Object
{
public:
    UuId() = default;
    explicit UuId(const std::array<std::uint8_t, 16>& bytes) : mBytes(bytes) {}
    bool operator==(const UuId& o) const { return mBytes == o.mBytes; }
    bool operator!=(const UuId& o) const { return mBytes != o.mBytes; }
    bool Equals(const Object& other) const override;
    String ToString() const; // 8-4-4-4-12 lower-case hex
    static result Parse(const String& text, UuId& out);

    static const UuId INVALID_UUID; // all zero

private:
    std::array<std::uint8_t, 16> mBytes{};
};

} // namespace Osp::Base

namespace Osp::Content {

using ContentId = Base::UuId;

class ContentInfo : public Base::Object
{
public:
    Base::String GetContentPath() const { return mPath; }
    Base::String GetThumbnailPath() const { return mThumbnailPath; }
    Base::String GetProvider() const { return mProvider; }
    ContentId GetContentId() const { return mId; }
    Base::result SetProvider(const Base::String& provider);

protected:
    friend class ContentManager;
    Base::String mPath;
    Base::String mThumbnailPath;
    Base::String mProvider;
    ContentId mId;
};

class ImageContentInfo : public ContentInfo
{
public:
    // The file must exist (E_FILE_NOT_FOUND; a folder is E_INVALID_ARG); the path is kept as
    // the program sees it, folded. `thumbnailPath` may be empty.
    Base::result Construct(const Base::String& contentPath, const Base::String& thumbnailPath,
                           bool setGps);
};

class ContentManager : public Base::Object
{
public:
    ContentManager();
    ~ContentManager() override;
    // Opens (or makes) the database in the state folder: E_INVALID_STATE without a state
    // folder, E_IO when the file cannot be used.
    Base::result Construct();

    // Whether the database lives in the process's memory instead of the state folder (off by
    // default). A program whose registrations matter for one run only (the command-line
    // tool's) turns it on: managers open at the same time share the registrations, which go
    // when the last one closes, and nothing is written to disk. It takes effect for managers
    // constructed afterwards.
    static void SetInMemory(bool inMemory);

    // Registers the file and gives the info its identifier: the new identifier, or
    // INVALID_UUID with the last result set. A path registered again replaces its old entry.
    ContentId CreateContent(ContentInfo& info);
    // Stores the info's changeable fields (provider) under its identifier; E_OBJ_NOT_FOUND
    // when nothing is registered under it.
    Base::result UpdateContent(const ContentInfo& info);
    // New info of a registered item, or null (E_OBJ_NOT_FOUND when there is none).
    ContentInfo* GetContentInfoN(const ContentId& id) const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace Osp::Content
